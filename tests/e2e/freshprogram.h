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
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <QtTest>

// How long a whole-program test waits for something the program does: far
// beyond what it takes, so that a loaded machine only makes the test slower.
constexpr int patientMs = 60000;

// The standard output of a helper program, trimmed.
inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The virtual display that scripts/test starts is there.
inline bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// So are the private sound server and the speech it is fed.
inline bool haveSoundServer()
{
    return !qEnvironmentVariableIsEmpty("PULSE_SERVER") && !qEnvironmentVariableIsEmpty("MURMELBOX_TEST_SPEECH_WAV");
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

// A visible top-level window with exactly this title is on the screen.
inline bool windowVisible(const QString &title)
{
    return !run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
}

// An X window id as xdotool (decimal) or xwininfo ("0x" and hex) writes it.
inline unsigned long windowId(const QString &id)
{
    return id.startsWith("0x") ? id.mid(2).toULong(nullptr, 16) : id.toULong();
}

// A window of the program on the screen other than the main window and
// except: a menu that popped up, for one. Its id, or "".
inline QString popupWindow(const QString &except = {})
{
    for (const QString &id : run("xdotool", {"search", "--onlyvisible", "--class", "murmelbox"}).split('\n'))
        if (!id.isEmpty() && windowId(id) != windowId(except)
            && run("xdotool", {"getwindowname", id}) != "Murmelbox 1.0")
            return id;
    return {};
}

// Presses the key (an xdotool key name) wherever the keyboard is.
inline void pressKey(const QString &name)
{
    run("xdotool", {"key", name});
}

// Activates the window, then presses the key (an xdotool key name).
inline void key(const QString &window, const QString &name)
{
    run("xdotool", {"windowactivate", "--sync", window});
    run("xdotool", {"key", "--clearmodifiers", name});
}

// Activates the window and waits until it has the keyboard, so that what is
// typed next goes to it.
inline bool focusWindow(const QString &window, int timeoutMs = patientMs)
{
    return waitUntil(
        [&] {
            run("xdotool", {"windowactivate", "--sync", window});
            return windowId(run("xdotool", {"getwindowfocus"})) == windowId(window);
        },
        timeoutMs);
}

// Presses the key until done() holds within perPressMs: a press made before
// the program is ready for it is lost, a later one works. window "" presses
// the key wherever the keyboard is.
inline bool pressUntil(const QString &window, const QString &keyName, const std::function<bool()> &done,
                       int perPressMs = 3000, int totalMs = patientMs)
{
    return waitUntil(
        [&] {
            if (window.isEmpty())
                pressKey(keyName);
            else
                key(window, keyName);
            return waitUntil(done, perPressMs);
        },
        totalMs);
}

// Presses the key in window until a window titled title opens; its id, or "".
inline QString openWithKey(const QString &window, const QString &keyName, const QString &title,
                           int totalMs = patientMs)
{
    QString opened;
    pressUntil(window, keyName, [&] { return !(opened = findWindow(title, 300)).isEmpty(); }, 3000, totalMs);
    return opened;
}

// A file's bytes; empty when it cannot be read.
inline QByteArray fileContent(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until the file's bytes satisfy holds(); *last (when given) is what
// it held last.
inline bool waitForFile(const QString &path, const std::function<bool(const QByteArray &)> &holds,
                        int timeoutMs = patientMs, QByteArray *last = nullptr)
{
    QByteArray content;
    const bool held = waitUntil(
        [&] {
            content = fileContent(path);
            return holds(content);
        },
        timeoutMs);
    if (last)
        *last = content;
    return held;
}

// Asks the window to close until the quit question shows (a busy program may
// still be finishing a step); the question's window id, or "" when none came.
// With program given, a program that ends without asking ends the wait too.
inline QString quitQuestion(const QString &window, int timeoutMs = patientMs, const QProcess *program = nullptr)
{
    QString question;
    waitUntil(
        [&] {
            requestWindowClose(window.toULong());
            return waitUntil(
                [&] {
                    question = run("xdotool", {"search", "--onlyvisible", "--name", "^Confirm$"});
                    return !question.isEmpty() || (program && program->state() == QProcess::NotRunning);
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
    const auto shown = [] { return windowVisible("Just a moment"); };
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
    // Off unless asked for too: the first start's question offering a
    // recording hotkey, which comes after the welcome window.
    bool hotkeyOffer = false;
    // Variables set for the program and its commands beyond the user's own
    // (a session bus, a Wayland display); an empty value removes one.
    QProcessEnvironment extraEnvironment;
    // The program's output kept for the test to read instead of shown.
    bool captureOutput = false;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = user.environment();
        for (const QString &name : extraEnvironment.keys()) {
            if (extraEnvironment.value(name).isEmpty())
                env.remove(name);
            else
                env.insert(name, extraEnvironment.value(name));
        }
        return env;
    }

    bool start(const QStringList &arguments = {})
    {
        if (!welcome && !switchWelcomeOff())
            return false;
        if (!hotkeyOffer && !switchHotkeyOfferOff())
            return false;
        QProcessEnvironment env = environment();
        if (!extraEnvironment.contains("QT_QPA_PLATFORM"))
            env.remove("QT_QPA_PLATFORM"); // the real display
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(captureOutput ? QProcess::SeparateChannels : QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationDirPath() + "/murmelbox", arguments);
        return program.waitForStarted();
    }

    QString bank() const { return home + "/Documents/Murmelbox recordings"; }

    // Waits for the bank the first activation makes (which may come well
    // after the window appears): folders.txt and a note for every sample.
    bool waitForBank(int timeoutMs = patientMs) const
    {
        const QStringList samples = QDir(QCoreApplication::applicationDirPath() + "/samples").entryList(QDir::Files);
        return waitUntil(
            [&] {
                if (!QFileInfo::exists(bank() + "/folders.txt"))
                    return false;
                for (QString name : samples)
                    if (!QFileInfo::exists(bank() + "/" + name.replace("sample.", "recording.")))
                        return false;
                return true;
            },
            timeoutMs);
    }

    // The main window's id once it is on the screen, or "".
    QString mainWindow(int timeoutMs = patientMs) const { return findWindow("Murmelbox 1.0", timeoutMs); }

    // Starts the program and waits until its main window is on the screen
    // and the warm-up of the first activation is over: the window's id, or
    // "" when either did not come.
    QString startToMainWindow()
    {
        if (!start())
            return {};
        const QString window = mainWindow();
        return !window.isEmpty() && waitForWarmUp(10000, patientMs) ? window : QString();
    }

    // The program started a second time with one option, as a user's command
    // reaching the running copy: its exit code (-1 when it did not end), and
    // what it said on the error output.
    int command(const QString &option, QString *errors = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QCoreApplication::applicationDirPath() + "/murmelbox", {option});
        if (!p.waitForFinished(patientMs))
            return -1;
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    }

    // "Show splash screen" off in the settings file, added to whatever the
    // test has put there (an entry of its own stays).
    bool switchWelcomeOff() { return addEntry("Form1", "mmShowSplash", "Checked", "0"); }
    // The first start's hotkey question taken as asked, the same way.
    bool switchHotkeyOfferOff() { return addEntry("hotkeySettingsForm", "firstHotkeyOffer", "Done", "1"); }

    // Puts window / component / property = value into the settings file
    // unless the component is there already.
    bool addEntry(const QString &window, const QString &component, const QString &property, const QString &value)
    {
        const QString path = user.configFile("appconfig.json");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QJsonObject root;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            root = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject app = root.value("TApplication").toObject();
        QJsonObject form = app.value(window).toObject();
        if (form.contains(component))
            return true;
        form.insert(component, QJsonObject{{property, value}});
        app.insert(window, form);
        root.insert("TApplication", app);
        const QByteArray bytes = QJsonDocument(root).toJson();
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
            && file.flush();
    }

    ~FreshProgram()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }
};
