// The help windows in the real program under the virtual display: the
// welcome window offered at the first start, "Tell me about it" leading to
// the help window's three pages (Right turns them, Esc closes), F1 on the
// keys page, and the feedback window from the Help menu. Screenshots of
// each for a person to look at.

#include "freshprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {
void shoot(const QString &name)
{
    const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    const QString shot = artifacts + "/" + name;
    QProcess::execute("import", {"-window", "root", shot});
    QVERIFY(QFileInfo(shot).size() > 0);
    qInfo("screenshot: %s", qPrintable(shot));
}

void keyTo(const QString &window, const QString &key)
{
    run("xdotool", {"windowactivate", "--sync", window});
    run("xdotool", {"key", "--clearmodifiers", key});
}

// Presses key in window until a window titled title has come (or gone).
bool pressUntil(const QString &window, const QString &key, const QString &title, bool shown)
{
    return waitUntil(
        [&] {
            keyTo(window, key);
            return waitUntil([&] { return findWindow(title, 300).isEmpty() != shown; }, 3000);
        },
        30000);
}

// Lets the window paint its last change before a picture is taken.
void settle()
{
    QTest::qWait(700);
}
} // namespace

class TestE2eHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpWelcomeAndFeedback()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        fresh.welcome = true;
        QVERIFY(fresh.start());
        const QString main = findWindow("Murmelbox 1.0", 20000);
        QVERIFY(!main.isEmpty());
        QVERIFY(waitForWarmUp(10000, 30000));

        const QString welcome = findWindow("Welcome to Murmelbox!", 30000);
        QVERIFY2(!welcome.isEmpty(), "no welcome window after start");
        settle();
        shoot("welcome-window.png");

        // "Let's do this!" has the focus; the button above is "Tell me about it".
        run("xdotool", {"windowactivate", "--sync", welcome});
        run("xdotool", {"key", "--clearmodifiers", "shift+Tab"});
        QVERIFY(pressUntil(welcome, "space", "Help", true));
        const QString help = findWindow("Help", 5000);
        QVERIFY(findWindow("Welcome to Murmelbox!", 300).isEmpty());
        settle();
        shoot("help-nutshell.png");
        keyTo(help, "Right");
        settle();
        shoot("help-keys.png");
        keyTo(help, "Right");
        settle();
        shoot("help-under-the-hood.png");
        QVERIFY(pressUntil(help, "Escape", "Help", false));

        // F1 in the main window: the keys page.
        QVERIFY(pressUntil(main, "F1", "Help", true));
        settle();
        shoot("help-f1.png");
        QVERIFY(pressUntil(findWindow("Help", 5000), "Escape", "Help", false));

        // The Help menu: open File with the mouse, Left wraps round to Help,
        // then down to "Feedback", the fourth item below the first (the
        // separator is skipped). Whether a menu reached by the keys opens with
        // its first item chosen is the style's affair, so one more step is
        // tried too.
        QString feedback;
        int attempt = 0;
        QVERIFY2(waitUntil(
                     [&] {
                         run("xdotool", {"windowactivate", "--sync", main});
                         run("xdotool", {"mousemove", "--window", main, "18", "10", "click", "1"});
                         QTest::qWait(400);
                         run("xdotool", {"key", "Left"});
                         QTest::qWait(200);
                         for (int i = 0; i < 4 + attempt++ % 2; ++i)
                             run("xdotool", {"key", "Down"});
                         run("xdotool", {"key", "Return"});
                         feedback = findWindow("Feedback", 3000);
                         if (feedback.isEmpty()) // a box or an open menu
                             for (int i = 0; i < 3; ++i)
                                 run("xdotool", {"key", "Escape"});
                         return !feedback.isEmpty();
                     },
                     90000),
                 "the Help menu did not open the feedback window");
        run("xdotool", {"windowactivate", "--sync", feedback});
        run("xdotool", {"type", "--delay", "20", "Recording by one key is just right."});
        run("xdotool", {"key", "Tab"});
        run("xdotool", {"type", "--delay", "20", "Ann"});
        settle();
        shoot("feedback-window.png");
        QVERIFY(fresh.program.state() == QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eHelp)
#include "tst_e2e_help.moc"
