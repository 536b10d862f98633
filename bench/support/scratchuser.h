#pragma once
// Window benchmarks run as a user of their own: home, configuration and
// runtime folder in a temporary folder, on the offscreen platform.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Call before the application object is made.
inline void becomeScratchUser()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", scratch().path().toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch().filePath(QStringLiteral("config")).toUtf8());
    QDir().mkpath(scratch().filePath(QStringLiteral("run")));
    QFile::setPermissions(scratch().filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", scratch().filePath(QStringLiteral("run")).toUtf8());
}
