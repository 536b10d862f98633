// The tray and the window's visibility: the state pictures, the tray menu
// and its check marks, the icon's lifetime, hiding and showing, minimizing
// where no notification area exists, quitting from the tray, and commands
// from other processes arriving at the window. Offscreen: no tray host
// exists here, so "a tray is shown" is put in where a test needs it.

#include "mainwindowfixture.h"
#include "app/actionnames.h"
#include "app/mainsettings.h"
#include "app/runningcopy.h"
#include "app/windowvisibility.h"
#include "recordingstatusline.h"
#include "scratchuser.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/transportbinding.h"
#include "shell/transportwidgets.h"
#include "shell/statusbarline.h"
#include "shell/traybinding.h"
#include "shell/programicon.h"
#include "shell/traypictures.h"
#include "general/text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

namespace {
// The alpha test leaves out soft edges: QImage::pixel() gives the colour with alpha divided out,
// so a faint red would otherwise count in full. A pixel of red 230, green 40, blue 40 counts at
// alpha 255 and not at alpha 128.
bool isRed(QRgb p)
{
    return qAlpha(p) > 200 && qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Walks the width and height of a, so b must be at least as large. Each comparison adds 0 or 1;
// two 16 by 16 pictures give 0 to 256.
int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// QImage equality also looks at the pixel format, so the icon is brought to one fixed format
// before it is compared with a drawn picture.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A window for the visibility decisions: records what was asked of it.
class FakeWindow : public MainWindowPort
{
public:
    bool visible = true;
    bool minimized = false;
    // The calls in the order they came, one word each, so a test can check which were made and in
    // what sequence.
    QStringList calls;
    bool isWindowVisible() const override { return visible; }
    void showWindow() override
    {
        calls << "show";
        visible = true;
        minimized = false;
    }
    // Leaves minimized as it is; in this fake only showWindow() clears it.
    void hideWindow() override
    {
        calls << "hide";
        visible = false;
    }
    // A minimized window stays visible here, as a QWidget does, so the two flags are independent.
    void minimizeWindow() override
    {
        calls << "minimize";
        minimized = true;
    }
};
}

class TestTray : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;
    MainWindow *window = nullptr;

    // Looked up by type among the window's children and dereferenced at once, so a window must
    // have been created first. The helpers below that go through the window need the same.
    TrayBinding &tray() { return *window->findChild<TrayBinding *>(); }
    QAction *action(const QString &name) { return window->actions()[name]; }
    // Found by object name, not by its text; trayMenuLayout() pins these names.
    QAction *trayItem(const char *name) { return tray().trayMenu()->findChild<QAction *>(QString::fromLatin1(name)); }
    TransportWidgets &widgets() { return window->transport().widgets(); }
    // Trimmed, so that padding around the panel's text does not matter to the comparisons.
    QString statusText() { return window->statusLine().panelText(1).trimmed(); }

    void openWindow()
    {
        openMainWindow(window, QCoreApplication::applicationDirPath());
    }

    // The transport's handlers stay out: the tests see only that the item
    // ran its action.
    QSignalSpy *detachedSpy(const QString &name)
    {
        QAction *a = action(name);
        // Cuts only the connections whose receiver is the transport; others on the same action
        // stay. Nothing reconnects them, so the action stays cut off for as long as this window
        // lives.
        a->disconnect(&window->transport());
        // The caller owns the spy; the tests hold it in a unique_ptr.
        return new QSignalSpy(a, &QAction::triggered);
    }

private Q_SLOTS:
    void init()
    {
        home = new ScratchUser;
        home->become();
    }
    void cleanup()
    {
        // The window goes first: closing can still write settings, and these belong in the scratch
        // user's folder, which must be there until then.
        closeMainWindow(window);
        delete home;
    }

    // At 16 pixels the recording picture is mostly red, the others hardly
    // (the program's icon carries a small red dot), and no two of the four
    // pictures look alike.
    void picturesAt16Pixels()
    {
        const QImage record = drawTrayPicture(TrayPicture::Recording, 16);
        int red = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                red += isRed(record.pixel(x, y));
        // 256 * 4 / 10 is 102 in whole numbers, so at least 103 of the 256 pixels have to be red.
        QVERIFY2(red > 256 * 4 / 10, qPrintable(QString::number(red)));
        // The order here is also the order in the strip below, whose width and loop count on four
        // entries.
        const TrayPicture all[] = {TrayPicture::Default, TrayPicture::Recording, TrayPicture::Playing,
                                   TrayPicture::Busy};
        // Each pair is compared in both orders. More than 40 of 256 pixels must differ, so a
        // change of a few dots is not enough to tell two states apart.
        for (TrayPicture a : all)
            for (TrayPicture b : all)
                if (a != b)
                    QVERIFY(differingPixels(drawTrayPicture(a, 16), drawTrayPicture(b, 16)) > 40);
        // The four at 16 pixels side by side, for a look.
        if (qEnvironmentVariableIsSet("MURMELBOX_TEST_ARTIFACTS")) {
            QImage strip(4 * 16, 16, QImage::Format_ARGB32_Premultiplied);
            strip.fill(Qt::transparent);
            QPainter p(&strip);
            for (int i = 0; i < 4; ++i)
                p.drawImage(16 * i, 0, drawTrayPicture(all[i], 16));
            // The painter has to let go of the image before it is saved.
            p.end();
            QVERIFY(strip.save(qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS") + "/tray-pictures-16px.png"));
        }
        for (TrayPicture a : all) {
            if (a != TrayPicture::Recording) {
                int redHere = 0;
                const QImage other = drawTrayPicture(a, 16);
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        redHere += isRed(other.pixel(x, y));
                // The limit is 32, so at most 31 red pixels: room for the red dot, yet far below
                // the 103 the recording picture needs.
                QVERIFY2(redHere < 256 / 8, qPrintable(QString::number(redHere)));
            }
        }
    }

    void visibilityDecisions_data()
    {
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("command");
        // The first call expected on the window. The rows show that only "minimize" depends on the
        // tray: without one it minimizes and gives the notice, while toggle hides either way,
        // silently.
        QTest::addColumn<QString>("calls");
        QTest::addColumn<bool>("notice");
        QTest::newRow("minimize, tray") << true << true << "minimize" << "hide" << false;
        QTest::newRow("minimize, no tray") << false << true << "minimize" << "minimize" << true;
        QTest::newRow("toggle visible") << true << true << "toggle" << "hide" << false;
        QTest::newRow("toggle hidden") << true << false << "toggle" << "show" << false;
        QTest::newRow("toggle, no tray") << false << true << "toggle" << "hide" << false;
        QTest::newRow("show hidden") << false << false << "show" << "show" << false;
        // Showing a visible window still passes the call on, so that a minimized one gets
        // restored.
        QTest::newRow("show visible") << true << true << "show" << "show" << false;
    }
    void visibilityDecisions()
    {
        QFETCH(bool, trayShown);
        QFETCH(bool, visible);
        QFETCH(QString, command);
        QFETCH(QString, calls);
        QFETCH(bool, notice);
        FakeWindow fake;
        fake.visible = visible;
        RecordingStatusLine status;
        WindowVisibility v(fake, status);
        v.setTrayShown([trayShown] { return trayShown; });
        // Two rounds, because the notice must come on the first and stay away on the second.
        for (int i = 0; i < 2; ++i) {
            if (command == "minimize")
                v.minimizeToTray();
            else if (command == "toggle")
                v.toggleMainWindow();
            else
                v.showMainWindow();
            // Minimize and show start their second round from the row's visibility again. Toggle
            // is left alone, so its second round does the opposite; that does no harm, as only the
            // first call is compared.
            if (command != "toggle")
                fake.visible = visible;
        }
        QCOMPARE(fake.calls.first(), calls);
        // Told once, however often it happens.
        QCOMPARE(status.statusHistory.size(), notice ? 1 : 0);
        if (notice)
            QCOMPARE(status.statusHistory.first(), WindowVisibility::noTrayNotice());
    }

    void toggleTwiceHidesAndShows()
    {
        FakeWindow fake;
        RecordingStatusLine status;
        WindowVisibility v(fake, status);
        // No tray answer is set in this test, so toggling is checked with the class's own default.
        QCOMPARE(v.toggleMainWindow(), WindowVisibility::Done::Hidden);
        QCOMPARE(v.toggleMainWindow(), WindowVisibility::Done::Shown);
        // A minimized but visible window is hidden, not restored.
        fake.minimized = true;
        QCOMPARE(v.toggleMainWindow(), WindowVisibility::Done::Hidden);
        QCOMPARE(fake.calls, (QStringList{"hide", "show", "hide"}));
    }

    void trayMenuLayout()
    {
        openWindow();
        QMenu *menu = tray().trayMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("TrayMenu"));
        QCOMPARE(tray().trayIcon()->objectName(), QStringLiteral("TrayIcon"));
        QCOMPARE(tray().trayIcon()->contextMenu(), menu);
        QStringList rows;
        for (QAction *a : menu->actions())
            rows << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + a->text());
        QCOMPARE(rows, (QStringList{"tmOpen=Open Murmelbox", "tmCancel=Cancel", "-", "tmRecord=Record new note",
                                    "tmPause=Pause recording", "tmPlay=Play last note", "-",
                                    "tmQuit=Quit Murmelbox"}));
        QVERIFY(trayItem("tmPause")->isCheckable());
        QVERIFY(trayItem("tmRecord")->isCheckable());
        QVERIFY(trayItem("tmPlay")->isCheckable());
        QVERIFY(!trayItem("tmOpen")->isCheckable());
    }

    // The marks follow what the recorder and the player report; choosing an
    // item runs its toggle and leaves the mark to them.
    void checkMarksFollowTransport()
    {
        openWindow();
        QAction *record = trayItem("tmRecord");
        QAction *play = trayItem("tmPlay");
        QVERIFY(!record->isChecked());
        QVERIFY(!play->isChecked());
        // The state is reported through the widgets, as the transport would do it, so nothing is
        // really recorded or played.
        widgets().setRecordChecked(true);
        QVERIFY(record->isChecked());
        QVERIFY(!play->isChecked());
        widgets().setRecordChecked(false);
        widgets().setPlayChecked(true);
        QVERIFY(!record->isChecked());
        QVERIFY(play->isChecked());
        widgets().setPlayChecked(false);
        QVERIFY(!play->isChecked());

        std::unique_ptr<QSignalSpy> toggledRecord(detachedSpy(Action::toggleRecording));
        std::unique_ptr<QSignalSpy> toggledPlay(detachedSpy(Action::togglePlayLast));
        record->trigger();
        QCOMPARE(toggledRecord->count(), 1);
        // A checkable QAction flips its own mark before it emits triggered(). Finding the mark off
        // again shows that it was put back to the reported state.
        QVERIFY(!record->isChecked());
        widgets().setRecordChecked(true);
        record->trigger();
        QCOMPARE(toggledRecord->count(), 2);
        // The same the other way round: the click flips the mark from on to off, and the report of
        // a running recording turns it on again.
        QVERIFY(record->isChecked());
        play->trigger();
        QCOMPARE(toggledPlay->count(), 1);
        QVERIFY(!play->isChecked());
        // "Cancel" runs nothing and changes nothing.
        trayItem("tmCancel")->trigger();
        QCOMPARE(toggledRecord->count(), 2);
        QCOMPARE(toggledPlay->count(), 1);
        QVERIFY(window->isVisible());
    }

    // Shown at the first activation, with the picture the transport hands
    // over; gone when the window closes.
    void iconLifetimeAndPictures()
    {
        window = new MainWindow;
        window->controller().setProgramFolder(QCoreApplication::applicationDirPath());
        QVERIFY(window->create());
        // The welcome window would take the keys.
        window->controller().settings().setValue(QStringLiteral("mmShowSplash.Checked"), false);
        QSystemTrayIcon *icon = tray().trayIcon();
        QVERIFY(!icon->isVisible());
        QCOMPARE(iconImage(icon->icon()), iconImage(programIcon()));
        window->show();
        window->firstActivation();
        QVERIFY(icon->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
        widgets().setTrayIcon(TrayPicture::Recording);
        QCOMPARE(iconImage(icon->icon()), drawTrayPicture(TrayPicture::Recording, 16));
        widgets().setTrayIcon(TrayPicture::Busy);
        QCOMPARE(iconImage(icon->icon()), drawTrayPicture(TrayPicture::Busy, 16));
        widgets().setTrayIcon(TrayPicture::Default);
        QCOMPARE(iconImage(icon->icon()), iconImage(programIcon()));
        window->controller().settings().setValue(MainEntry::askOnQuit, false);
        QVERIFY(window->close());
        QVERIFY(!icon->isVisible());
    }

    // A notice longer than the status panel: the panel shows it cut short
    // with an ellipsis, its tooltip and the outlet (a message beside the tray
    // icon or on the desktop) have it whole; one that fits goes nowhere else.
    void noticesAreToldInFull()
    {
        QStatusBar bar;
        StatusBarLine line;
        line.attach(&bar);
        QStringList told;
        line.setNoticeOutlet([&told](const QString &text) { told << text; });
        bar.show();
        line.windowShown();
        auto *panel = bar.findChild<QLabel *>("statusPanel1");
        const QString longNotice = QStringLiteral("Hotkey \"Start/stop recording\": Ctrl+Shift+F9 is taken by "
                                                  "another program; choose another in Settings");
        QVERIFY(!line.fitsStatusPanel(longNotice));
        line.showNotice(longNotice);
        QCOMPARE(line.panelText(1), "  " + longNotice);
        QVERIFY(panel->text().endsWith(QChar(0x2026)));
        QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width());
        QCOMPARE(panel->toolTip(), longNotice);
        QCOMPARE(told, QStringList{longNotice});

        line.showNotice(QStringLiteral("Short"));
        QCOMPARE(told.size(), 1);
        QCOMPARE(panel->text(), QStringLiteral("  Short"));
        // The longer one is not lost when the next text comes.
        QCOMPARE(panel->toolTip(), "Earlier notices:\n" + longNotice);
        QCOMPARE(line.recentNotices(), (QStringList{"Short", longNotice}));
        // A plain status text that does not fit is in the tooltip too, but told nowhere else.
        const QString longStatus = QStringLiteral("Waiting for another program to finish changing the note bank ...");
        line.setStatusText(longStatus);
        QVERIFY(panel->toolTip().startsWith(longStatus + "\n"));
        QCOMPARE(told.size(), 1);
    }

    // The note count of a large bank is shown whole: its panel grows, and
    // keeps its width for a small one.
    void noteCountIsNeverCut()
    {
        QStatusBar bar;
        StatusBarLine line;
        line.attach(&bar);
        bar.show();
        auto *panel = bar.findChild<QLabel *>("statusPanel0");
        const int width = panel->width();
        line.setPanelText(0, noteCountText(12));
        QCOMPARE(panel->width(), width);
        for (const qint64 count : {1000000LL, 123456789LL}) {
            line.setPanelText(0, noteCountText(count));
            QCOMPARE(panel->text(), noteCountText(count));
            QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width());
        }
    }

    // Notices of a start with the window out of sight wait until it is
    // first shown; then those the line cannot show go out together.
    void noticesOfAHiddenStartWaitForTheWindow()
    {
        window = new MainWindow;
        window->controller().setProgramFolder(QCoreApplication::applicationDirPath());
        QVERIFY(window->create());
        QStringList told;
        window->statusLine().setNoticeOutlet([&told](const QString &text) { told << text; });
        window->statusLine().showNotice(WindowVisibility::noTrayNotice());
        window->statusLine().showNotice(QStringLiteral("Settings not saved: disk full"));
        QVERIFY(told.isEmpty());
        window->controller().settings().setValue(MainEntry::showSplash, false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(told, QStringList{WindowVisibility::noTrayNotice() + "\nSettings not saved: disk full"});
        QCOMPARE(statusText(), QStringLiteral("Settings not saved: disk full"));
        window->statusLine().showNotice(QStringLiteral("Short"));
        QCOMPARE(told.size(), 1);
    }

    // No notification area here: Ctrl+M and Esc minimize, and say why once.
    void minimizeWithoutTray()
    {
        // The rest of the test rests on this; with a real notification area Ctrl+M would hide the
        // window.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        openWindow();
        QVERIFY(action(Action::minimizeToTray)->isEnabled());
        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(window->isMinimized());
        // Minimized and not hidden: without an icon there would be nothing to click to bring it
        // back.
        QVERIFY(window->isVisible());
        QCOMPARE(statusText(), WindowVisibility::noTrayNotice());

        tray().showMainWindow();
        QTRY_VERIFY(!window->isMinimized());
        // Emptied so that a second notice would be noticed at the end.
        window->statusLine().clearStatusText();
        window->controller().settings().setValue(MainEntry::escMinimizesToTray, true);
        // Only an active window has a focus widget, and the Escape key below is sent to that
        // widget.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(window->isMinimized());
        QVERIFY(window->isVisible());
        QCOMPARE(statusText(), QString()); // told once only
    }

    // With a tray: Ctrl+M hides, a click on the icon brings the window back,
    // the toggle hides and shows.
    void hideToTrayAndBack()
    {
        openWindow();
        // Replaces the answer for this window only; offscreen the real one would be no.
        tray().visibility().setTrayShown([] { return true; });
        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(!window->isVisible());
        // Context stands for the click that opens the menu, which must leave the window hidden.
        Q_EMIT tray().trayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(!window->isVisible());
        Q_EMIT tray().trayIcon()->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());

        action(Action::toggleMainWindow)->trigger();
        QVERIFY(!window->isVisible());
        action(Action::toggleMainWindow)->trigger();
        QVERIFY(window->isVisible());
        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        // A minimized window counts as visible, so the toggle hides it; "Open" then has to both
        // show and restore it.
        action(Action::toggleMainWindow)->trigger();
        QVERIFY(!window->isVisible());
        trayItem("tmOpen")->trigger();
        QVERIFY(window->isVisible());
        QTRY_VERIFY(!window->isMinimized());
        QVERIFY(statusText().isEmpty());
    }

    // Commands from other processes run the same actions.
    void commandsReachTheWindow()
    {
        openWindow();
        tray().visibility().setTrayShown([] { return true; });
        RunningCopyCommands &commands = window->controller().runningCopyCommands();
        QVERIFY(commands.isReady());
        // The command is handed over directly, without a second process. Its effect may come later
        // through the event loop, hence the waiting checks.
        QVERIFY(commands.receive("toggle-window"));
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(commands.receive("show"));
        QTRY_VERIFY(window->isVisible());
        std::unique_ptr<QSignalSpy> toggledRecord(detachedSpy(Action::toggleRecording));
        std::unique_ptr<QSignalSpy> toggledPlay(detachedSpy(Action::togglePlayLast));
        QVERIFY(commands.receive("toggle-record"));
        QVERIFY(commands.receive("toggle-play"));
        QTRY_COMPARE(toggledRecord->count(), 1);
        QTRY_COMPARE(toggledPlay->count(), 1);
    }

    // "Quit Murmelbox" asks nothing even with "Ask on quit", and the exit
    // actions run: the Trash is emptied and the settings are written, also
    // while the window is hidden.
    void quitFromTray()
    {
        openWindow();
        tray().visibility().setTrayShown([] { return true; });
        JsonPropStorage &settings = window->controller().settings();
        // Makes sure the question is on; otherwise a quit without a box would prove nothing.
        QVERIFY(settings.flag(MainEntry::askOnQuit));
        settings.setValue(MainEntry::emptyTrashOnExit, true);
        // A recognisable change, looked for in the written file at the end.
        settings.setValue(MainEntry::strikeThroughHidden, true);
        settings.setValue(MainEntry::askOnNoteDeletion, false);
        const QString bank = window->controller().bank().noteBankPath();
        const QStringList notes = QDir(bank).entryList({"*.mp3"}, QDir::Files);
        QVERIFY(!notes.isEmpty());
        // A fresh bank has no details file yet; the Trash needs one.
        QFile details(bank + "/details.txt");
        if (!details.exists())
            QVERIFY(details.open(QIODevice::WriteOnly));
        details.close();
        QVERIFY(window->controller().operations().trashNotes({bank + "/" + notes.first()}));
        // Trashing leaves the file in the bank, so its absence after quitting shows that the Trash
        // was emptied.
        QVERIFY(QFileInfo::exists(bank + "/" + notes.first()));

        QStringList boxes;
        QTimer watchdog;
        // A modal box would hold the test in its own event loop. The timer still fires there,
        // notes the box's name and closes it, so the test fails on the list instead of hanging.
        connect(&watchdog, &QTimer::timeout, this, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                boxes << box->objectName();
                box->close();
            }
        });
        watchdog.start(50);
        // With the tray put in, this hides the window, so the quit below starts from a hidden one.
        action(Action::minimizeToTray)->trigger();
        QVERIFY(!window->isVisible());
        trayItem("tmQuit")->trigger();
        QVERIFY(window->controller().isClosing());
        QVERIFY(boxes.isEmpty());
        QVERIFY(!tray().trayIcon()->isVisible());
        QVERIFY(!QFileInfo::exists(bank + "/" + notes.first()));
        QFile config(home->configFile("appconfig.json"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QJsonObject form1 = QJsonDocument::fromJson(config.readAll())["TApplication"]["Form1"].toObject();
        // The flag set to true above is stored as the text "1", under the form and control names.
        QCOMPARE(form1["mmStrikeThru"]["Checked"].toString(), QStringLiteral("1"));
    }
};

// Provides main() with a QApplication and runs the private slots. The moc file has to be included
// below because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestTray)
#include "tst_tray.moc"
