// The help, welcome and feedback windows and the Help menu of the main
// window, offscreen; feedback goes to a web server the test runs on
// 127.0.0.1.

#include "mainwindowfixture.h"
#include "app/feedbacksender.h"
#include "app/mainsettings.h"
#include "general/feedbackform.h"
#include "general/helptext.h"
#include "general/webhost.h"
#include "localhttpserver.h"
#include "lists/keyvaluemodel.h"
#include "scratchuser.h"
#include "scriptedprompter.h"
#include "shell/feedbackwindow.h"
#include "shell/helpbinding.h"
#include "shell/helpwindow.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/welcomewindow.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {
// The windows load their texts and pictures from this folder. The path is known only once the
// application object exists, so it must not be called from a static initialiser.
QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

// Takes a point in widget coordinates and reads the matching device pixel. At a ratio of 2 the
// point (10, 3) is read at (20, 6); without the factor, checks on a scaled display would look at
// the wrong place.
QColor pixel(const QImage &image, QPoint at)
{
    return image.pixelColor(at * image.devicePixelRatio());
}
} // namespace

// Qt Test calls init() and cleanup() around each data row, so a row starts with a user folder of
// its own. Tests that need the main window call openWindow(); the others build just the window
// they look at.
class TestHelpWindows : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;
    // Set through openWindow(), so it may be used only in a test that has called it.
    MainWindow *window = nullptr;

    void openWindow(bool welcome)
    {
        openMainWindow(window, programDir(), welcome);
        // The pointer stays null if the window could not be opened. Otherwise the question on
        // quitting is switched off, because nobody would answer it when cleanup() closes the
        // window.
        if (window)
            window->controller().settings().setValue(MainEntry::askOnQuit, false);
    }
    HelpBinding &binding() { return *window->findChild<HelpBinding *>(); }

    // Runs trigger; while the modal window it opens is up, look() sees it,
    // then it is closed.
    void whileModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &look)
    {
        bool seen = false;
        // A timer does the looking because trigger() may not return while the modal window is up.
        // Its nested event loop still delivers timer events, so the poll gets its turn inside it.
        QTimer poll;
        poll.setInterval(50);
        // The lambda refers to locals of this function. That holds because the timer is a local
        // too, and the connection ends with it on return.
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || seen || !modal->isVisible())
                return;
            // Set before look() runs, because look() may itself turn the event loop, for instance
            // in a QTRY macro. The next poll would otherwise start a second look on the same
            // window.
            seen = true;
            look(modal);
            // Rejecting the dialog ends its event loop and lets a blocked trigger() return. A
            // modal widget that is not a QDialog is left open.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        poll.start();
        trigger();
        // Covers windows that open without blocking, where trigger() returns before a poll has
        // seen anything. A failure here leaves only this helper; the calling test runs on, so it
        // should also check what look() collected.
        QTRY_VERIFY_WITH_TIMEOUT(seen, 20000);
    }

private Q_SLOTS:
    void init()
    {
        // The scratch user takes over before any window is built, so that settings are read from
        // its folder and not from the real one.
        home = new ScratchUser;
        home->become();
    }
    void cleanup()
    {
        // The window is closed before the user folder goes, so whatever it still writes on closing
        // has a place to go.
        closeMainWindow(window);
        delete home;
    }

    // The page is the tab's index: 0 nutshell, 1 key controls, 2 under the hood. The focus column
    // is the object name of the widget that must take the keys on that page.
    void helpMenuOpensItsPage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focus");
        QTest::newRow("F1: keys") << "mmHelpKey" << 1 << "vleKeyboardHelp";
        QTest::newRow("in a nutshell") << "mmHelpNutshell" << 0 << "tbNutshell";
        QTest::newRow("under the hood") << "mmHelpHood" << 2 << "ScrollBox1";
    }
    void helpMenuOpensItsPage()
    {
        QFETCH(QString, action);
        QFETCH(int, page);
        QFETCH(QString, focus);
        openWindow(false);
        QAction *item = window->actions()[action];
        QVERIFY(item->isEnabled());
        if (action == QLatin1String("mmHelpKey"))
            QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F1));
        whileModal([&] { item->trigger(); },
                   [&](QWidget *modal) {
                       QCOMPARE(modal->objectName(), QStringLiteral("helpForm"));
                       QCOMPARE(modal->windowTitle(), QStringLiteral("Help"));
                       QCOMPARE(modal->findChild<QTabWidget *>("tabs")->currentIndex(), page);
                       // The focus can arrive a little after the window is visible, so the
                       // comparison is repeated. While no widget has the focus the name reads as
                       // an empty string, which avoids a null pointer.
                       QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                                    focus);
                   });
    }

    void helpWindowPagesAndKeys()
    {
        HelpWindow help(programDir());
        QCOMPARE(help.size(), QSize(577, 609));
        QCOMPARE(help.minimumSize(), QSize(500, 300));
        auto *tabs = help.findChild<QTabWidget *>("tabs");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Murmelbox in a nutshell"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Key controls"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Under the hood"));
        // The start page is chosen before the window is shown, as the menu items need it to open
        // on their own page.
        help.setStartPage(HelpWindow::Page::Nutshell);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(tabs->currentIndex(), 0);
        // Keys go to whichever widget has the focus at that moment, as with real typing. A page
        // whose focused widget kept Left or Right to itself would stop the walk through the tabs.
        const auto press = [&](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        press(Qt::Key_Left);
        QCOMPARE(tabs->currentIndex(), 2); // round the start
        press(Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 0); // round the end
        press(Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 1);
        // Turning to the key page also moves the focus into the table, so the next key press is
        // sent there.
        QCOMPARE(QApplication::focusWidget(), help.keyTable());
        // The key table does not take Left and Right for itself.
        press(Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 2);
        press(Qt::Key_Escape);
        QVERIFY(!help.isVisible());
    }

    void keyTableBuiltAndDrawn()
    {
        HelpWindow help(programDir());
        help.setStartPage(HelpWindow::Page::KeyControls);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        KeyValueModel &model = *help.keyModel();
        QCOMPARE(model.rowCount(), 30);
        QCOMPARE(model.rowText(1), QStringLiteral("Left arrow     =   Go to folders list"));
        // Row 11 is an empty line that sets off the next group; its heading follows in row 12.
        QCOMPARE(model.keyAt(11).trimmed(), QString());
        QVERIFY(model.keyAt(12).startsWith("[NOTES AND FOLDERS]"));
        QTableView *table = help.keyTable();
        QVERIFY(table->horizontalHeader()->isHidden());
        QCOMPARE(table->columnWidth(0), 150);
        QCOMPARE(table->rowHeight(0), 25);
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The Tab key must pass the table by. It gets the focus when its page is opened instead.
        QVERIFY(!(table->focusPolicy() & Qt::TabFocus));

        // The viewport is grabbed rather than the table, so y = 0 is the top of the first row,
        // with no frame in between, and row n starts at n * 25.
        const QImage image = table->viewport()->grab().toImage();
        const int width = table->viewport()->width();
        // Heading row: dark across both columns, its title in white.
        QCOMPARE(pixel(image, {width - 5, 3}), QColor(85, 85, 85));
        QCOMPARE(pixel(image, {3, 20}), QColor(85, 85, 85));
        // The exact place of the letters depends on the font, so a region inside the heading's
        // first column is searched until one nearly white pixel turns up.
        bool white = false;
        for (int x = 13; x < 140 && !white; ++x)
            for (int y = 6; y < 22 && !white; ++y)
                white = pixel(image, {x, y}).lightness() > 230;
        QVERIFY(white);
        // Key rows: every other one grey, the key in blue at the right of
        // its column, nothing blue at its left.
        QCOMPARE(pixel(image, {width - 5, 25 + 12}), QColor(240, 240, 240));
        // The sample points lie in the middle of their rows: y = 37 in row 1, which is grey, and y
        // = 62 in row 2, which is white.
        QCOMPARE(pixel(image, {width - 5, 50 + 12}), QColor(Qt::white));
        // Searches one row between two x positions, leaving out 2 pixels at its top and bottom,
        // where the neighbours begin. For row 1 that means y from 27 to 47.
        const auto blueIn = [&](int x0, int x1, int row) {
            for (int x = x0; x < x1; ++x)
                for (int y = row * 25 + 2; y < row * 25 + 23; ++y) {
                    // White, black and the greys have equal red and blue parts and cannot pass the
                    // margin of 40, while the softened edges of blue letters can.
                    const QColor c = pixel(image, {x, y});
                    if (c.blue() > c.red() + 40)
                        return true;
                }
            return false;
        };
        QVERIFY(blueIn(60, 150, 1));
        // Blue between 60 and 149 but none below 25 shows that the key is aligned to the right of
        // its 150 pixel column.
        QVERIFY(!blueIn(0, 25, 1));
    }

    void proseIsReflowed()
    {
        HelpWindow help(programDir());
        const QString nutshell = help.findChild<QLabel *>("fText4")->text();
        // The break after a full stop at the end of a line is kept; other single line breaks are
        // joined away.
        QVERIFY2(nutshell.contains("you have during the day.\nTry and see."), qPrintable(nutshell));
        QVERIFY(nutshell.contains("\n\n"));
        // The pattern finds a single break after anything but a full stop: "a\nb" would match and
        // fail, while "day.\nTry" and the empty line between paragraphs do not match.
        QVERIFY(!nutshell.contains(QRegularExpression("[^\\n.]\\n[^\\n]")));
        for (const char *name : {"fText1", "fText2", "fText3"}) {
            auto *label = help.findChild<QLabel *>(name);
            // Joined paragraphs are long lines, so the label has to wrap them itself.
            QVERIFY(label->wordWrap());
            // The length shows that real text was loaded; a label whose file is missing would be
            // empty.
            QVERIFY2(label->text().size() > 300, name);
        }
        // Here breaks without a full stop must survive, because the example file name stands on a
        // line of its own. The pattern used for the nutshell text would therefore fail on this
        // one.
        QVERIFY(help.findChild<QLabel *>("fText1")->text().contains("for example\nrecording.20181231.235958.002.mp3\nthat is,"));
        QVERIFY(!help.findChild<QLabel *>("banner")->pixmap().isNull());
    }

    void missingFilesStillOpen()
    {
        // An empty folder stands in for a program folder without its text and picture files. The
        // window must still open, with empty prose and no banner.
        QTemporaryDir empty;
        HelpWindow help(empty.path());
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(help.findChild<QLabel *>("banner")->pixmap().isNull());
        QCOMPARE(help.findChild<QLabel *>("fText4")->text(), QString());
        // The key table is complete even so, which means its rows do not come from the program
        // folder.
        QCOMPARE(help.keyModel()->rowCount(), 30);
    }

    void wheelScrollsUnderTheHood()
    {
        HelpWindow help(programDir());
        // The window is made as small as it may be, so that the page is taller than the view and
        // has something to scroll.
        help.resize(500, 300);
        help.setStartPage(HelpWindow::Page::UnderTheHood);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto *box = help.findChild<QScrollArea *>("ScrollBox1");
        QScrollBar *bar = box->verticalScrollBar();
        // The range is known only after the layout has run, hence the retry. It must exceed 200 so
        // that the largest position below, 170, is not cut off at the end.
        QTRY_VERIFY(bar->maximum() > 200);
        const QPoint at = box->viewport()->rect().center();
        const auto wheel = [&](int delta) {
            // The turn is passed as the angle delta, with no pixel delta, like an ordinary mouse
            // wheel. The event goes to the viewport, the widget under the pointer.
            QWheelEvent event(at, box->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box->viewport(), &event);
        };
        // One unit of the angle moves the page by one pixel, against its sign: -120 leads to 120,
        // -50 on to 170, and 100 back to 70. Qt's default of scrolling by lines would give other
        // positions.
        wheel(-120); // towards the user: down
        QCOMPARE(bar->value(), 120);
        wheel(-50);
        QCOMPARE(bar->value(), 170);
        wheel(100);
        QCOMPARE(bar->value(), 70);
    }

    // Esc counts as Close, like the first button, but the frame's close button gives Cancel. The
    // two must stay apart, because after the frame's button the welcome is offered again at the
    // next start.
    void welcomeButtonsAndKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("Let's do this!") << "letsDo" << int(WelcomeWindow::Close);
        QTest::newRow("Tell me about it") << "tellMe" << int(WelcomeWindow::Yes);
        QTest::newRow("Esc") << "esc" << int(WelcomeWindow::Close);
        QTest::newRow("Enter on the focused button") << "enter" << int(WelcomeWindow::Close);
        QTest::newRow("frame's close button") << "close" << int(WelcomeWindow::Cancel);
    }
    void welcomeButtonsAndKeys()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        WelcomeWindow welcome(programDir());
        QCOMPARE(welcome.windowTitle(), QStringLiteral("Welcome to Murmelbox!"));
        QCOMPARE(welcome.size(), QSize(600, 392));
        QSignalSpy finished(&welcome, &QDialog::finished);
        welcome.show();
        // Being exposed is not enough here: the application has no focus widget until one of its
        // windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&welcome));
        QCOMPARE(QApplication::focusWidget(), welcome.letsDoButton());
        if (how == "letsDo")
            QTest::mouseClick(welcome.letsDoButton(), Qt::LeftButton);
        else if (how == "tellMe")
            QTest::mouseClick(welcome.tellMeButton(), Qt::LeftButton);
        else if (how == "esc")
            QTest::keyClick(welcome.tellMeButton(), Qt::Key_Escape);
        else if (how == "enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            welcome.close();
        // One action must finish the window exactly once, with no second signal from the closing
        // that follows.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
        QVERIFY(!welcome.isVisible());
    }

    // Offered at the third tick after the first activation; its answer
    // decides whether it comes again.
    void welcomeOfferedAfterStart_data()
    {
        // The answer is the object name of the button to press. Asking for the help page does not
        // count as having dealt with the welcome, so it is offered again.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("offeredAgain");
        QTest::newRow("Let's do this!") << "bLetsDo" << false;
        QTest::newRow("frame's close button") << "" << true;
        QTest::newRow("Tell me about it") << "bTellMe" << true;
    }
    void welcomeOfferedAfterStart()
    {
        QFETCH(QString, answer);
        QFETCH(bool, offeredAgain);
        openWindow(true);
        WelcomeWindow *welcome = nullptr;
        // The assignment stands inside the condition because the macro evaluates it again on each
        // try. The window does not exist at first, so a pointer fetched once beforehand would stay
        // null.
        QTRY_VERIFY_WITH_TIMEOUT((welcome = window->findChild<WelcomeWindow *>()) && welcome->isVisible(), 10000);
        QVERIFY(welcome->isModal());
        // Centred on the screen, not on the main window.
        const QPoint centre = welcome->screen()->availableGeometry().center();
        // A small distance is allowed for rounding: a centre that is off by 2 and 3 pixels has the
        // length 5 and passes.
        QVERIFY((welcome->geometry().center() - centre).manhattanLength() <= 6);
        if (answer.isEmpty()) {
            welcome->close();
        } else if (answer == "bTellMe") {
            // The help window opens on the nutshell page.
            int page = -1;
            whileModal([&] { QTest::mouseClick(welcome->findChild<QPushButton *>(answer), Qt::LeftButton); },
                       [&](QWidget *modal) {
                           // The welcome window is modal as well, so the name is checked before
                           // the tabs are touched. If another window was seen, page stays -1 and
                           // the comparison fails.
                           if (modal->objectName() == "helpForm")
                               page = modal->findChild<QTabWidget *>("tabs")->currentIndex();
                       });
            QCOMPARE(page, 0);
        } else {
            QTest::mouseClick(welcome->findChild<QPushButton *>(answer), Qt::LeftButton);
        }
        QTRY_VERIFY(!welcome->isVisible());
        QCOMPARE(window->controller().settings().flag(MainEntry::showSplash), offeredAgain);
        // The menu item must show the same answer as the stored setting, or the user would see a
        // tick that does not match the next start.
        QCOMPARE(window->actions()[QStringLiteral("mmShowSplash")]->isChecked(), offeredAgain);
    }

    void welcomeNotOfferedWhenSwitchedOff()
    {
        openWindow(false);
        QTest::qWait(500); // far more than three ticks
        // The window must not have been created at all, not merely be hidden.
        QVERIFY(!window->findChild<WelcomeWindow *>());
    }

    // Without a web address the items that need one are not offered; the
    // Help menu then ends with About (the menu drops the trailing separator).
    void webItemsOnlyWithAnAddress_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("no address") << QString();
        QTest::newRow("address in the settings") << QStringLiteral("https://example.org");
    }
    void webItemsOnlyWithAnAddress()
    {
        QFETCH(QString, host);
        // A build with an address of its own cannot show the case without one, so that row is
        // skipped.
        if (!builtInWebHost().isEmpty() && host.isEmpty())
            QSKIP("this build names a web address");
        if (!host.isEmpty()) {
            QFile file(home->configFile("appconfig.json"));
            // The new user's folder may not have the settings folder yet, and opening a file for
            // writing does not create it.
            QDir().mkpath(QFileInfo(file).absolutePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The nesting is the path under which the setting is looked up: TApplication, Form1,
            // webHost, Text. A different spelling at any level would leave the address unset.
            const QByteArray json =
                "{\"TApplication\":{\"Form1\":{\"webHost\":{\"Text\":\"" + host.toUtf8() + "\"}}}}";
            QCOMPARE(file.write(json), json.size());
            file.close();
        }
        // The settings file is written and closed before this call, so that the window finds the
        // address when it starts.
        openWindow(false);
        for (const char *name : {"mmCheckForUpdates", "mmFeedback", "mmCoffee"})
            QVERIFY2(window->actions()[QString::fromLatin1(name)]->isVisible() == !host.isEmpty(), name);
        // The items that need no address stay visible in both rows.
        for (const char *name : {"mmHelpKey", "mmHelpNutshell", "mmHelpHood", "mmAbout"})
            QVERIFY2(window->actions()[QString::fromLatin1(name)]->isVisible(), name);
    }

    void aboutShowsTheVersion()
    {
        openWindow(false);
        QString text;
        QString title;
        whileModal([&] { window->actions()[QStringLiteral("mmAbout")]->trigger(); },
                   [&](QWidget *modal) {
                       if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                           // The texts are copied while the box is up, since whileModal() closes
                           // it before returning. If the modal window is no message box, both
                           // strings stay empty and the checks below fail.
                           text = box->text();
                           title = box->windowTitle();
                       }
                   });
        QCOMPARE(title, QStringLiteral("About Murmelbox"));
        QVERIFY2(text.startsWith("Murmelbox version 1.0.0.95<br>"), qPrintable(text));
        QVERIFY(text.contains("Thank you for:"));
    }

    void feedbackWindowLayout()
    {
        ScriptedPrompter prompter;
        // The web address comes from a function and not as a fixed text, so each test decides what
        // the window is told.
        FeedbackWindow feedback(programDir(), prompter, [] { return QString(); });
        QCOMPARE(feedback.windowTitle(), QStringLiteral("Feedback"));
        QCOMPARE(feedback.size(), QSize(732, 429));
        QSlider *rating = feedback.overallExperience();
        QCOMPARE(rating->minimum(), -8);
        QCOMPARE(rating->maximum(), 8);
        QCOMPARE(rating->value(), 0);
        QCOMPARE(rating->orientation(), Qt::Vertical);
        QVERIFY(feedback.senderName()->font().italic());
        // The mask removes the vertical part of the alignment, which is free to be anything.
        QCOMPARE(feedback.senderName()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QStringList captions;
        // Captions are gathered from all labels and matched by their whole text, so the labels
        // need no particular object names.
        for (QLabel *label : feedback.findChildren<QLabel *>())
            captions.append(label->text());
        for (const char *caption : {"Overall experience:", "Awesome! I love it!", "What a piece of junk!",
                                    "Tell me about it!", "So, if you have any thoughts, just feel free:",
                                    "Your name (optional)"})
            QVERIFY2(captions.contains(QLatin1String(caption)), caption);
    }

    void feedbackEscOnlyWhileEmpty()
    {
        ScriptedPrompter prompter;
        FeedbackWindow feedback(programDir(), prompter, [] { return QString(); });
        feedback.show();
        QVERIFY(QTest::qWaitForWindowActive(&feedback));
        QCOMPARE(QApplication::focusWidget(), feedback.thoughts());
        QTest::keyClicks(feedback.thoughts(), "x");
        QTest::keyClick(feedback.thoughts(), Qt::Key_Escape);
        // Esc must not throw away what has been typed, even a single letter.
        QVERIFY(feedback.isVisible());
        feedback.thoughts()->clear();
        // This time the key goes to the name field: with the text empty, Esc closes the window
        // from there as well.
        QTest::keyClick(feedback.senderName(), Qt::Key_Escape);
        QVERIFY(!feedback.isVisible());
    }

    void feedbackSent()
    {
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(WebPath::feedback.toUtf8(), 200, "ok");
        ScriptedPrompter prompter;
        // The lambda refers to the server, which is declared first and so outlives the window.
        FeedbackWindow feedback(programDir(), prompter, [&] { return server.host(); });
        QSignalSpy finished(&feedback, &QDialog::finished);
        feedback.show();
        QVERIFY(QTest::qWaitForWindowExposed(&feedback));
        feedback.overallExperience()->setValue(feedback.overallExperience()->maximum());
        feedback.senderName()->setText(QStringLiteral("Ann!"));
        feedback.thoughts()->setPlainText(QStringLiteral("Line one\nLine \"two\" ü"));
        QTest::mouseClick(feedback.submitButton(), Qt::LeftButton);
        // Sending runs on after the click, so these checks see the state in between: the button is
        // off against a second submission and the note is shown.
        QVERIFY(feedback.isSending());
        QVERIFY(!feedback.submitButton()->isEnabled());
        QVERIFY(feedback.sendingNote()->isVisible());
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QCOMPARE(prompter.infos, QStringList{FeedbackText::thanks});
        QCOMPARE(server.requests.size(), 1);
        // The text is escaped with ! first and percent-encoded as UTF-8 afterwards. An ! becomes
        // !0, a line break !r!n and a quote !6; then a space turns into %20 and ü into %C3%BC. The
        // slider at its maximum gives overall=8.
        QCOMPARE(server.requests.first().body,
                 QByteArray("name=Ann!0&overall=8&thoughts=Line%20one!r!nLine%20!6two!6%20%C3%BC"));
        // The texts stay for the next opening.
        QCOMPARE(feedback.thoughts()->toPlainText(), QStringLiteral("Line one\nLine \"two\" ü"));
        QVERIFY(feedback.submitButton()->isEnabled());
    }

    void feedbackFailureKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("withHost");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("server says 500") << true << "500";
        QTest::newRow("no web address") << false << "no web address";
    }
    void feedbackFailureKeepsTheWindow()
    {
        QFETCH(bool, withHost);
        QFETCH(QString, errorPart);
        LocalHttpServer server;
        QVERIFY(server.listen());
        server.answer(WebPath::feedback.toUtf8(), 500, "broken");
        ScriptedPrompter prompter;
        FeedbackWindow feedback(programDir(), prompter, [&] { return withHost ? server.host() : QString(); });
        feedback.show();
        QVERIFY(QTest::qWaitForWindowExposed(&feedback));
        // A long text makes sure that a failed attempt gives back all that was typed, not a
        // shortened copy.
        const QString long10k(10000, QLatin1Char('k'));
        feedback.thoughts()->setPlainText(long10k);
        feedback.submit();
        // Waiting for the end of sending fits both rows, whether the attempt fails after the
        // server's answer or for want of an address.
        QTRY_VERIFY_WITH_TIMEOUT(!feedback.isSending(), 20000);
        // One failed attempt gives one error message, and no thanks beside it.
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY2(prompter.errors.first().contains(errorPart), qPrintable(prompter.errors.first()));
        QVERIFY(prompter.infos.isEmpty());
        QVERIFY(feedback.isVisible());
        QVERIFY(feedback.submitButton()->isEnabled());
        QVERIFY(!feedback.sendingNote()->isVisible());
        QCOMPARE(feedback.thoughts()->toPlainText(), long10k);
    }
};

// The macro creates the QApplication before the slots run, which the widgets and programDir()
// depend on.
QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
