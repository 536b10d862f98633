#pragma once
// The real program started for a user who never ran it: own home, runtime
// folder and no session bus; ended when the object goes.

#include "scratchuser.h"
#include "x11close.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <QtTest>

// The standard output of a helper program, trimmed.
inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Polls until done() holds or the deadline passes; true when it held.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

// The first visible top-level window with exactly this title, or "".
inline QString findWindow(const QString &title, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString ids = run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (!ids.isEmpty())
            return ids.split('\n').first();
        QTest::qWait(200);
    }
    return {};
}

// Activates the window, then presses the key (an xdotool key name).
inline void key(const QString &window, const QString &name)
{
    run("xdotool", {"windowactivate", "--sync", window});
    run("xdotool", {"key", name});
}

// Asks the window to close until the quit question shows (a busy program may
// still be finishing a step); the question's window id, or "" when none came.
inline QString quitQuestion(const QString &window, int timeoutMs = 60000)
{
    QString question;
    waitUntil(
        [&] {
            requestWindowClose(window.toULong());
            return waitUntil(
                [&] {
                    question = run("xdotool", {"search", "--onlyvisible", "--name", "^Confirm$"});
                    return !question.isEmpty();
                },
                5000);
        },
        timeoutMs);
    return question.split('\n').first();
}

// The warm-up window of the first activation has come and gone (it is
// looked for during appearWithinMs; a program that shows none is done).
inline bool waitForWarmUp(int appearWithinMs, int goneWithinMs)
{
    const auto shown = [] {
        return !run("xdotool", {"search", "--onlyvisible", "--name", "^Just a moment$"}).isEmpty();
    };
    waitUntil(shown, appearWithinMs);
    return waitUntil([&] { return !shown(); }, goneWithinMs);
}

class FreshProgram
{
public:
    ScratchUser user;
    const QString home = user.home();
    QProcess program;
    // Off unless asked for: the welcome window, offered a moment after start,
    // would take the keys meant for the main window.
    bool welcome = false;

    bool start()
    {
        if (!welcome) {
            QDir().mkpath(QFileInfo(user.configFile("appconfig.json")).absolutePath());
            QFile settings(user.configFile("appconfig.json"));
            if (!settings.open(QIODevice::WriteOnly)
                || settings.write("{\"TApplication\": {\"Form1\": {\"mmShowSplash\": {\"Checked\": \"0\"}}}}") <= 0
                || !settings.flush())
                return false;
        }
        QProcessEnvironment env = user.environment();
        env.remove("QT_QPA_PLATFORM"); // the real display
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationDirPath() + "/murmelbox");
        return program.waitForStarted();
    }

    QString bank() const { return home + "/Documents/Murmelbox recordings"; }

    ~FreshProgram()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }
};
