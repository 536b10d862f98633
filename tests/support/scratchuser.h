#pragma once
// A user of the test's own: home, configuration, data and a private runtime
// folder inside one temporary folder, so that nothing touches the real user's
// files and every test starts as a user who never ran the program.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

class ScratchUser
{
public:
    ScratchUser() { makeRuntime(); }

    // Back to a user who never ran the program: every file goes.
    void clear()
    {
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        makeRuntime();
    }

    bool isValid() const { return m_dir.isValid(); }
    QString home() const { return m_dir.path(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    QString runtime() const { return m_dir.filePath(QStringLiteral("run")); }
    // A file in the program's configuration folder.
    QString configFile(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("config/com.brisquel.murmelbox/") + name);
    }
    QString documents() const { return m_dir.filePath(QStringLiteral("Documents")); }

    // This process becomes the user; before the application object, where
    // the runtime folder matters.
    void become() const
    {
        const QProcessEnvironment env = environment();
        for (const QString &name : variables())
            qputenv(name.toUtf8(), env.value(name).toUtf8());
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    // The environment of a program started as the user: no session bus, no
    // folders of the real user.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        return env;
    }

private:
    void makeRuntime() const
    {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static QStringList variables()
    {
        return {QStringLiteral("HOME"), QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"),
                QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("DBUS_SESSION_BUS_ADDRESS")};
    }

    QTemporaryDir m_dir;
};
