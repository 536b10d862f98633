// The help windows in the real program under the virtual display: the
// welcome window offered at the first start, "Tell me about it" leading to
// the help window's three pages (Right turns them, Esc closes), F1 on the
// keys page, and the feedback window from the Help menu. Screenshots of
// each for a person to look at.

#include "freshprogram.h"
#include "screenshots.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {
// Presses keyName in window until a window titled title has come (or gone).
bool pressUntil(const QString &window, const QString &keyName, const QString &title, bool shown)
{
    return pressUntil(window, keyName, [&] { return windowVisible(title) == shown; });
}
} // namespace

class TestE2eHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpWelcomeAndFeedback()
    {
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        fresh.welcome = true;
        // Feedback is offered only with a web address; nothing is sent here.
        const QString config = fresh.user.configFile("appconfig.json");
        QDir().mkpath(QFileInfo(config).path());
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray json = R"({"TApplication":{"Form1":{"webHost":{"Text":"https://feedback.invalid"}}}})";
        QCOMPARE(file.write(json), json.size());
        file.close();
        const QString main = fresh.startToMainWindow();
        QVERIFY(!main.isEmpty());

        const QString welcome = findWindow("Welcome to Murmelbox!", patientMs);
        QVERIFY2(!welcome.isEmpty(), "no welcome window after start");
        QVERIFY(shoot("welcome-window.png"));

        // "Let's do this!" has the focus; the button above is "Tell me about it".
        key(welcome, "shift+Tab");
        QVERIFY(pressUntil(welcome, "space", "Help", true));
        const QString help = findWindow("Help", patientMs);
        QVERIFY(waitUntil([] { return !windowVisible("Welcome to Murmelbox!"); }, patientMs));
        QVERIFY(shoot("help-nutshell.png"));
        // Each page once the window shows it instead of the one before.
        for (const char *page : {"help-keys.png", "help-under-the-hood.png"}) {
            const QImage before = settledPicture();
            QVERIFY(!before.isNull());
            key(help, "Right");
            QVERIFY(shoot(page, "root", before));
        }
        QVERIFY(pressUntil(help, "Escape", "Help", false));

        // F1 in the main window: the keys page.
        QVERIFY(pressUntil(main, "F1", "Help", true));
        QVERIFY(shoot("help-f1.png"));
        QVERIFY(pressUntil(findWindow("Help", patientMs), "Escape", "Help", false));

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
                         QString menu;
                         if (waitUntil([&] { return !(menu = popupWindow()).isEmpty(); }, 5000)) {
                             // The File menu gives way to the Help menu's own window.
                             run("xdotool", {"key", "Left"});
                             waitUntil([&] { return !popupWindow(menu).isEmpty(); }, 5000);
                         }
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
        QVERIFY(focusWindow(feedback));
        run("xdotool", {"type", "--delay", "20", "Recording by one key is just right."});
        run("xdotool", {"key", "Tab"});
        run("xdotool", {"type", "--delay", "20", "Ann"});
        QVERIFY(shoot("feedback-window.png"));
        QVERIFY(fresh.program.state() == QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eHelp)
#include "tst_e2e_help.moc"
