#pragma once
// A session bus of the test's own (dbus-daemon), so that programs under test
// meet each other there and never the real user's desktop. Ended with the
// object.

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class SessionBus
{
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty(); }

    bool start(int timeoutMs = 60000)
    {
        if (!m_dir.isValid())
            return false;
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"),
                                                        QStringLiteral("--address=") + address(),
                                                        QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
        if (!m_daemon.waitForStarted())
            return false;
        return QTest::qWaitFor([this] { return QFileInfo::exists(socketPath()); }, timeoutMs);
    }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("bus")); }
    QString address() const { return QStringLiteral("unix:path=") + socketPath(); }

    // env with this bus as its session bus.
    QProcessEnvironment environment(QProcessEnvironment env) const
    {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address());
        return env;
    }

    ~SessionBus()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};
