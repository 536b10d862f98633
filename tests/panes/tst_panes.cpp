/*
 * Runs a real MainWindow under QtTest with simulated clicks and keys, then reads the result back
 * from widgets, lists, settings and the saved configuration. Before a test, init builds a scratch
 * user, a program folder with three sample notes and an active window whose start has finished;
 * cleanup takes them down again, so tests share no state. Tests find controls by object name and
 * folders by row, counting from the order of a fresh install. Three of the tests take their cases
 * from data tables.
 */
#include "mainwindowfixture.h"
#include "general/webhost.h"
#include "notebank/notebank.h"
#include "scratchuser.h"
#include "panes/foldergrid.h"
#include "panes/folderrowlook.h"
#include "panes/notegrid.h"
#include "panes/panenavigation.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/mediapanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// A menu caption as read, without its access key's mark.
QString withoutAccessKey(QString caption)
{
    // Doubled marks are parked as a control character first, or the removal of single ones would
    // eat them too. "&Finish && save" becomes "&Finish \x01 save", then "Finish \x01 save", and
    // ends as "Finish && save".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
}
} // namespace

// The row numbers in the tests rest on the folder list of a fresh install: 0 All notes, 1 Unfiled,
// 2 Trash, 3 Important, 4 Actionable, 5 Later, 6 Whatever else. A change to the built-in folders
// or their order shifts nearly all the clicks below. QtTest runs init and cleanup around each test
// function, and around each data row of one.
class TestPanes : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;
    // Stands in for the installation folder; it has to outlive the window, which is given its
    // path.
    QTemporaryDir *program = nullptr;
    // Set by init, so the helpers below may be used only inside a test, not in the _data
    // functions.
    MainWindow *window = nullptr;

    NoteBank &bank() { return window->controller().bank(); }
    BankLists &lists() { return window->controller().lists(); }
    // Looks an action up by its object name. In a build without debug checks an unknown name gives
    // null, as unknownActionIsReported shows, so a mistyped name here ends in a null dereference.
    QAction *action(const char *name) { return window->actions()[QString::fromLatin1(name)]; }

    // Clicks the middle of the row's first cell. visualRect answers in viewport coordinates, so
    // the event goes to the viewport and not to the view itself; the row has to be scrolled into
    // view for the click to land. Shift in mods extends the selection from the current row.
    void clickRow(QTableView *view, int row, Qt::KeyboardModifiers mods = {})
    {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, r.center());
    }
    QString panel(int i) { return window->statusLine().panelText(i); }

private Q_SLOTS:
    // The order matters: the scratch user is taken on and the samples are written before the
    // window exists, because the window reads both while it starts. A check that fails in here
    // keeps the test function from running.
    void init()
    {
        home = new ScratchUser;
        program = new QTemporaryDir;
        home->become();
        QDir().mkpath(program->filePath("samples"));
        // These three files are where the "3 notes" of the status line and the row counts of 3 in
        // later tests come from. Each QFile closes at the end of its turn, so the bytes are on
        // disk before the window is made.
        for (const char *name : {"sample.20240101.090000.000.mp3", "sample.20240102.090000.000.mp3",
                                 "sample.20240103.090000.000.mp3"}) {
            QFile f(program->filePath(QStringLiteral("samples/") + name));
            f.open(QIODevice::WriteOnly);
            f.write("ID3");
        }
        window = new MainWindow;
        // Has to come before create(), so that the start already works with the samples folder.
        window->controller().setProgramFolder(program->path());
        QVERIFY(window->create());
        // The welcome window would take the keys: off until the moment it
        // would have been offered has passed, then back to its built-in value.
        window->controller().settings().setValue(QStringLiteral("mmShowSplash.Checked"), false);
        window->show();
        // Many tests ask hasFocus(), which Qt answers with true only inside the active window;
        // hence the wait for activation before anything else.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->firstActivation(); // no-op when the activation already ran it
        // Starting runs on through the event loop after the window is active, so both waits keep
        // processing events. The countdown has to reach 0 before the splash setting is put back,
        // or the welcome window could still appear in the middle of a test.
        QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
        QTRY_COMPARE(window->controller().firstTimeCountdown(), 0);
        // menuItems expects mmShowSplash to be checked at the start, which holds only after this
        // line.
        window->controller().settings().setValue(QStringLiteral("mmShowSplash.Checked"), true);
    }
    void cleanup()
    {
        // The window goes first, since closing it leaves a configuration file under home; the
        // folders are deleted after that. One test has closed the window itself by the time this
        // runs.
        closeMainWindow(window);
        delete program;
        delete home;
    }

    // The name asked for is aRecordNew with one letter missing. The lookup has to warn and return
    // null, not create an action or return another one.
    void unknownActionIsReported()
    {
#ifndef QT_NO_DEBUG
        QSKIP("a debug build stops at an unknown name instead");
#endif
        // Must stand before the lookup. It also works as a check: QtTest fails the test if a
        // warning with exactly this text does not arrive.
        QTest::ignoreMessage(QtWarningMsg, "unknown action aRecordNw");
        QVERIFY(!window->actions()[QStringLiteral("aRecordNw")]);
    }

    // Pins the sizes, captions and object names of a first start, together with the folder, focus
    // and row look the user meets. Other tests find the same widgets by these names, so renaming
    // one breaks more than this function.
    void frameAfterStart()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Murmelbox 1.0"));
        QCOMPARE(window->minimumSize(), QSize(800, 300));
        QCOMPARE(window->objectName(), QStringLiteral("Form1"));
        QVERIFY(window->findChild<QWidget *>("layoutLeftSide"));
        QCOMPARE(window->findChild<QLabel *>("foldersHeader")->text(), QStringLiteral("Folders"));
        QCOMPARE(window->findChild<QWidget *>("headerPanel")->height(), 69);
        // Widths of statusPanel0 to statusPanel4, in that order.
        const QList<int> widths{90, 300, 200, 150, 50};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(window->findChild<QLabel *>(QStringLiteral("statusPanel%1").arg(i))->width(), widths[i]);
        QVERIFY(window->findChild<QStatusBar *>("statusbar"));
        QCOMPARE(panel(0), QStringLiteral("3 notes"));
        // Fresh install: row 3, the first user folder.
        QCOMPARE(lists().folderSelection().currentIndex().row(), 3);
        QCOMPARE(window->findChild<QLabel *>("folderCaption")->text(), QStringLiteral("Important"));
        QVERIFY(window->folderGrid()->isEnabled());
        QVERIFY(window->noteGrid()->isEnabled());
        QVERIFY(window->noteGrid()->hasFocus());
        // The full row look belongs to the pane with the focus, so exactly one of the two grids
        // has it; arrowKeysBetweenThePanes checks the change of sides.
        QVERIFY(window->navigation().rowSelectLook(PaneNavigation::Grid::Notes));
        QVERIFY(!window->navigation().rowSelectLook(PaneNavigation::Grid::Folders));
        for (const char *top : {"mmFile", "mmNotes", "mmSettings", "mmHelp"})
            QVERIFY2(action(top)->isEnabled(), top);
        const QHeaderView *titles = window->noteGrid()->horizontalHeader();
        // The six leading blanks are part of the title text and are compared too.
        QCOMPARE(lists().noteList().headerData(0, Qt::Horizontal).toString(), QStringLiteral("      Created"));
        QCOMPARE(titles->sectionSize(0), 175);
        QCOMPARE(window->noteGrid()->verticalHeader()->defaultSectionSize(), 30);
        QCOMPARE(window->folderGrid()->verticalHeader()->defaultSectionSize(), 28);
        // The name column takes the viewport less 60 pixels, which are left for the counts: a
        // viewport 300 wide gives a name column of 240. countColumnFitsTheLargestCount covers
        // counts that need more.
        QCOMPARE(window->folderGrid()->columnWidth(0), window->folderGrid()->viewport()->width() - 60);
    }

    // One row for each action checked, as it stands after the start with nothing playing or
    // recording; that is why the stop, abort and skip items of the menus are listed as disabled.
    // The check column joins two facts, whether the action can be checked and its start state.
    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("check"); // -1 no check mark, else the start state
        // The action's name doubles as the name of the data row, so a failure in the log points at
        // the action.
        auto row = [](const char *n, const char *c, const char *k, bool e, int ch) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromLatin1(c) << QString::fromLatin1(k) << e << ch;
        };
        row("mmOpenNoteBank", "&Open note bank", "Ctrl+O", true, -1);
        row("mmRecentNoteBanks", "&Recent note banks", "", true, -1);
        row("mmRecentNotebank1", "(empty)", "", false, -1);
        row("mmClearRecentNoteBanks", "Clear list", "", true, -1);
        row("mmImportNotes", "Check notes to import", "", true, -1);
        row("mmExportNotes", "&Export selected note(s)", "Ctrl+E", true, -1);
        row("mmExportNoteList", "&Save list as textfile", "Ctrl+S", true, -1);
        row("mmEmptyTrash", "Empty tras&h", "", true, -1);
        row("mmTray", "&Minimize to tray", "Ctrl+M", true, -1);
        row("mmQuit", "&Quit", "Alt+F4", true, -1);
        row("mmRecordNew", "Record new", "Num+*, Ctrl+R", true, -1);
        // The doubled ampersand is Qt's way to write a plain one, so this caption names no access
        // key. menuItems relies on that difference.
        row("mmSaveRecording", "Finish && save", "Return", false, -1);
        row("mmAbortRecording", "Abort", "", false, -1);
        row("mmStartPlaying", "Play current note", "F3", true, -1);
        row("mmStopPlaying", "Stop playing", "Esc", false, -1);
        row("mmShowMediaControls", "Show media controls", "", true, 1);
        row("mmAutoRightClick", "&Right click moves selection", "", true, 1);
        row("mmImportAlways", "Import notes every &5 sec", "", true, 0);
        row("mmAutoEmptyTrash", "&Empty trash on exit", "", true, 0);
        row("mmAskQuit", "Ask on &quit", "", true, 1);
        row("mmAskMultiRename", "Ask on multi-&rename", "", true, 1);
        row("mmAllowMulti", "&Multiple instances", "", true, 0);
        row("mmStrikeThru", "&Strike-thru hidden folders", "", true, 0);
        row("mmShowSplash", "Show splash screen", "", true, 1);
        row("mmHotkeySettings", "&Hotkey settings ...", "", true, -1);
        row("mmHelpKey", "Keyboard shortcuts", "F1", true, -1);
        // Offered (and so enabled) only where the build names a web address.
        row("mmCoffee", "Buy me a coffee", "", !builtInWebHost().isEmpty(), -1);
        row("aStopWhatever", "Stop", "Esc", true, -1);
        row("aRecordNew", "Record new", "Num+*", true, -1);
        row("mmLameParameters", "&Lame parameters ...", "", true, -1);
        row("aChangeStoreFolder", "Change store folder", "", true, -1);
        row("nmPlay", "Play", "F3", true, -1);
        row("nmAbort", "Abort", "Esc", false, -1);
        row("nmSelectAllNotes", "Select all", "Ctrl+A", true, -1);
        row("nmEditDetails", "Edit all details", "F4", false, -1);
        row("nmMoveToTrash", "Delete (move to trash)", "Del", true, -1);
        row("fhAddFolder", "&Add new ...", "Ctrl+N", true, -1);
        row("fmShowHideFolder", "&Hide this folder", "F8", true, 0);
        row("fmListHiddenFolders", "&See hidden folders in list", "", true, 0);
        row("fmRename", "Rename folder", "F2", true, -1);
        row("fmSearchHere", "Search for notes here", "F7", true, -1);
        row("nmSearch", "Search by caption", "F7", true, -1);
        row("nmMoveToFolder", "Move to folder ...", "F6", true, -1);
        row("aMoveToFolder", "Move to folder ...", "", true, -1);
        row("fmDeleteWithNotes", "Delete folder && notes", "Shift+Del", true, -1);
        row("aSkipBack", "Back 5 seconds", "Alt+Left", true, -1);
        row("mmSkipBack", "Back &5 seconds", "Alt+Left", false, -1);
        row("mmSkipForward", "Forward &30 seconds", "Alt+Right", false, -1);
        row("aTogglePauseRecording", "Pause/resume recording", "F4", true, -1);
        row("mmPauseRecording", "&Pause recording", "F4", false, -1);
        row("mmTitleAfterRecording", "&Title a new note right away", "", true, 1);
        row("aPlayFaster", "Play faster", "Alt+Up", true, -1);
        row("mmPlaySlower", "&Slower", "Alt+Down", true, -1);
    }
    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QFETCH(int, check);
        // Fetched by QString and not through action(), since the name comes from the data table.
        // The check that follows turns a missing action into a failure with its name.
        QAction *a = window->actions()[name];
        QVERIFY2(a, qPrintable(name));
        // Three cases. "&Quit" still holds a mark once doubled ones are gone and must match
        // exactly. "Finish && save" holds none, so in a menu it may read "&Finish && save" and is
        // compared without the mark. An action that is in no menu gains nothing and must match
        // exactly again.
        if (QString(caption).remove(QStringLiteral("&&")).contains(QLatin1Char('&')))
            QCOMPARE(a->text(), caption); // the access key the caption names
        else if (std::any_of(a->associatedObjects().cbegin(), a->associatedObjects().cend(),
                             [](QObject *o) { return qobject_cast<QMenu *>(o) != nullptr; }))
            // In a menu the caption gains an access key of its own.
            QCOMPARE(withoutAccessKey(a->text()), caption);
        else
            QCOMPARE(a->text(), caption);
        // Compared as portable text, so the table spells keys as "Ctrl+O" whatever the platform
        // shows to the user. An empty string means the action has no shortcut.
        QCOMPARE(a->shortcut().toString(), key);
        QCOMPARE(a->isEnabled(), enabled);
        QCOMPARE(a->isCheckable(), check >= 0);
        // The table holds 1 for checked and 0 for unchecked; with -1 there is no state to compare.
        if (check >= 0)
            QCOMPARE(a->isChecked(), check == 1);
    }

    // The Notes menu keeps its own items in their places and then offers the
    // note list popup's commands with their keys; each runs the popup's command.
    void notesMenuHoldsTheNoteCommands()
    {
        QStringList names;
        // Separators become "-", so that the grouping is compared along with the order.
        for (QAction *a : window->actions().menu("mmNotes")->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        const QStringList own{"mmRecordNew", "mmSaveRecording", "mmAbortRecording", "-", "mmStartPlaying",
                              "mmStopPlaying", "-", "mmShowMediaControls"};
        // Only the head and the tail of the menu are pinned. Items placed between the two lists do
        // not fail this test.
        QCOMPARE(names.mid(0, own.size()), own);
        const QStringList added{"-", "mmSelectAllNotes", "mmEditTitle", "mmRefreshLists", "mmMoveToFolder",
                                "mmSearch", "-", "mmMoveToTrash"};
        QCOMPARE(names.mid(names.size() - added.size()), added);
        const QList<std::pair<const char *, const char *>> popup{
            {"mmSelectAllNotes", "nmSelectAllNotes"}, {"mmEditTitle", "nmEditTitle"},
            {"mmRefreshLists", "nmRefreshLists"},     {"mmMoveToFolder", "nmMoveToFolder"},
            {"mmSearch", "nmSearch"},                 {"mmMoveToTrash", "nmMoveToTrash"}};
        for (const auto &[item, source] : popup) {
            // Each menu gives its own access keys.
            QCOMPARE(withoutAccessKey(action(item)->text()), withoutAccessKey(action(source)->text()));
            QCOMPARE(action(item)->shortcut(), action(source)->shortcut());
            // Two empty shortcuts would pass the comparison above, so a key is demanded as well.
            QVERIFY2(!action(item)->shortcut().isEmpty(), item);
            QCOMPARE(action(item)->isEnabled(), action(source)->isEnabled());
        }
        // Run from the menu while the folder pane has the focus.
        clickRow(window->folderGrid(), 0);
        // With the folder pane focused, a command that went by the focus would miss the notes. The
        // menu item has to reach the note list all the same, and all its rows end up selected.
        window->folderGrid()->setFocus();
        action("mmSelectAllNotes")->trigger();
        QCOMPARE(lists().selectedNotePaths().size(), lists().noteList().rowCount());
        action("mmSearch")->trigger();
        auto *search = window->findChild<QLineEdit *>("searchNotes");
        QVERIFY(search->isVisible());
        QTest::keyClick(search, Qt::Key_Escape);
        action("mmMoveToFolder")->trigger();
        QVERIFY(window->findChild<QWidget *>("moveToFolderPanel")->isVisible());
        // F2 in the folder pane still renames the folder, not the notes.
        clickRow(window->folderGrid(), 5);
        window->folderGrid()->setFocus();
        QTest::keyClick(window->folderGrid(), Qt::Key_F2);
        QVERIFY(window->findChild<QLineEdit *>("renameFolder")->isVisible());
    }

    // Every item of every menu can be chosen with a letter once its menu is
    // open, and no two items of one menu share one.
    void everyMenuItemHasItsOwnAccessKey()
    {
        // A work list: the two popups and the menus of the menu bar, to which the loop adds
        // submenus as it meets them.
        QList<QMenu *> menus{window->actions().noteMenu(), window->actions().folderMenu()};
        for (QAction *top : window->menuBar()->actions())
            menus << top->menu();
        // Goes by index and asks for the size on each turn, because the body appends to the list;
        // iterators would be invalid after an append.
        for (int i = 0; i < menus.size(); ++i) {
            QMenu *menu = menus.at(i);
            QVERIFY(menu);
            // Begins empty for each menu, so the same letter may serve in two different menus.
            QSet<QString> keys;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator() || a->text().isEmpty() || !a->isVisible())
                    continue;
                // Queued before the checks below, so a submenu is visited even if its own item is
                // passed over by them.
                if (a->menu())
                    menus << a->menu();
                // Recent banks are named after their folders, which may hold any letters.
                if (a->objectName().startsWith(QLatin1String("mmRecentNotebank")))
                    continue;
                // For "&Quit" this gives "Alt+Q"; a doubled ampersand is not taken for a mark. The
                // fallback below builds its text in the same form, "Alt+" and the upper-case
                // letter.
                const QString key = QKeySequence::mnemonic(a->text()).toString();
                if (key.isEmpty()) {
                    // Only where every letter and digit of the caption is another item's key.
                    for (const QChar c : a->text())
                        QVERIFY2(!c.isLetterOrNumber() || keys.contains(QStringLiteral("Alt+") + c.toUpper()),
                                 qPrintable(menu->objectName() + ": " + a->text()));
                    continue;
                }
                // keys holds what the items above this one have claimed, so of two items with the
                // same key the lower one is reported.
                QVERIFY2(!keys.contains(key), qPrintable(menu->objectName() + ": " + a->text() + " repeats " + key));
                keys.insert(key);
            }
        }
        // An ampersand stays one; the caption reads as before.
        QCOMPARE(window->actions()["mmSaveRecording"]->text(), QString("&Finish && save"));
        QCOMPARE(window->actions()["mmShowMediaControls"]->text(), QString("Show &media controls"));
    }

    // Checks both directions: triggering an item changes its setting, and changing a setting moves
    // the check mark. Closing the window then has to carry both into the file.
    void checkItemsFollowSettingsAndReachTheFile()
    {
        action("mmAskQuit")->trigger();
        QCOMPARE(window->controller().settings().flag("mmAskQuit.Checked"), false);
        window->controller().settings().setValue("mmStrikeThru.Checked", true);
        QVERIFY(action("mmStrikeThru")->isChecked());
        QVERIFY(window->close()); // no question now
        // Read after the close, when the new values have been written.
        QFile f(home->filePath("config/com.brisquel.murmelbox/appconfig.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Settings are nested by application, form, control and property, so "mmAskQuit.Checked"
        // is found under TApplication, Form1, mmAskQuit, Checked. Values are stored as text, with
        // "0" and "1" for flags.
        const QJsonObject form1 =
            QJsonDocument::fromJson(f.readAll()).object().value("TApplication").toObject().value("Form1").toObject();
        QCOMPARE(form1.value("mmAskQuit").toObject().value("Checked").toString(), QStringLiteral("0"));
        QCOMPARE(form1.value("mmStrikeThru").toObject().value("Checked").toString(), QStringLiteral("1"));
        // The form's own properties sit one level deeper, under a second Form1 inside the first.
        QCOMPARE(form1.value("Form1").toObject().value("Position").toString(), QStringLiteral("poDesigned"));
        QCOMPARE(form1.value("layoutLeftSide").toObject().value("Width").toString(),
                 QString::number(window->findChild<QWidget *>("layoutLeftSide")->width()));
    }

    // The three samples begin as unfiled, so row 1 lists 3 notes and Trash lists none. folders.Tag
    // holds the current folder's row and has to follow both mouse and keys.
    void folderClickShowsItsNotes()
    {
        clickRow(window->folderGrid(), 1);
        QCOMPARE(lists().currentFolderName(), QStringLiteral("[ Unfiled ]"));
        QCOMPARE(window->findChild<QLabel *>("folderCaption")->text(), QStringLiteral("Unfiled notes"));
        QCOMPARE(lists().noteList().rowCount(), 3);
        QCOMPARE(window->controller().settings().integer("folders.Tag"), 1);
        // Moving with the keys shows the folder as a click does.
        QTest::keyClick(window->folderGrid(), Qt::Key_Down);
        QCOMPARE(lists().currentFolderName(), QStringLiteral("[ Trash ]"));
        QCOMPARE(lists().noteList().rowCount(), 0);
        QCOMPARE(window->controller().settings().integer("folders.Tag"), 2);
    }

    // A million notes' count shows whole, and the column shrinks back with it.
    void countColumnFitsTheLargestCount()
    {
        FolderGrid *grid = window->folderGrid();
        KeyValueModel &rows = lists().folders();
        const QString key = rows.keyAt(0);
        const QString before = rows.valueAt(0);
        // Measured afresh at each call: the viewport's width less the name column is what the
        // counts have.
        const auto countRoom = [grid] { return grid->viewport()->width() - grid->horizontalHeader()->sectionSize(0); };
        const int usual = countRoom();
        rows.setValue(key, QStringLiteral("  1000000000"));
        QVERIFY(countRoom() >= grid->fontMetrics().horizontalAdvance(QStringLiteral("  1000000000")));
        // Without this check a column that had been wide enough from the start would pass, and the
        // growth would go untested.
        QVERIFY(countRoom() > usual);
        rows.setValue(key, before);
        QCOMPARE(countRoom(), usual);
    }

    // In "All notes" the third status panel tells which folder the clicked note is in. Inside one
    // folder that would say nothing new, so the panel stays empty. NoteList.Tag keeps the clicked
    // note's row.
    void allNotesShowsTheNotesFolder()
    {
        clickRow(window->folderGrid(), 0);
        QCOMPARE(lists().currentFolderName(), QStringLiteral("[ All notes ]"));
        clickRow(window->noteGrid(), 1);
        QCOMPARE(panel(2), QStringLiteral("Folder: [ Unfiled ]"));
        QCOMPARE(window->controller().settings().integer("NoteList.Tag"), 1);
        clickRow(window->folderGrid(), 1);
        clickRow(window->noteGrid(), 0);
        QCOMPARE(panel(2), QString());
    }

    // With Ctrl the arrows ask to move within the recording and leave the focus alone: Ctrl+Right
    // sends 2, Ctrl+Shift+Left sends -10. Plain arrows change panes, Left to the folders and Right
    // to the notes, and do nothing at the outer side.
    void arrowKeysBetweenThePanes()
    {
        QSignalSpy seek(window->noteGrid(), &NoteGrid::seekRelative);
        window->noteGrid()->setFocus();
        QTest::keyClick(window->noteGrid(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(window->noteGrid(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(seek.size(), 2);
        QCOMPARE(seek.at(0).at(0).toInt(), 2);
        QCOMPARE(seek.at(1).at(0).toInt(), -10);
        QVERIFY(window->noteGrid()->hasFocus());
        QTest::keyClick(window->noteGrid(), Qt::Key_Right); // nothing
        QVERIFY(window->noteGrid()->hasFocus());
        QTest::keyClick(window->noteGrid(), Qt::Key_Left);
        QVERIFY(window->folderGrid()->hasFocus());
        QVERIFY(window->navigation().rowSelectLook(PaneNavigation::Grid::Folders));
        QVERIFY(!window->navigation().rowSelectLook(PaneNavigation::Grid::Notes));
        QTest::keyClick(window->folderGrid(), Qt::Key_Left); // consumed
        QVERIFY(window->folderGrid()->hasFocus());
        QTest::keyClick(window->folderGrid(), Qt::Key_Right);
        QVERIFY(window->noteGrid()->hasFocus());
    }

    void focusRestoresTheRememberedRows()
    {
        clickRow(window->folderGrid(), 0);
        QCOMPARE(lists().noteList().rowCount(), 3);
        // Writing the setting moves no row by itself; the row is taken up when the pane gains the
        // focus. So the focus first goes to the other pane, since setFocus on a pane that already
        // has it sends no event.
        window->controller().settings().setValue("NoteList.Tag", 2);
        window->folderGrid()->setFocus();
        window->noteGrid()->setFocus();
        QCOMPARE(lists().currentNoteRow(), 2);
        // A remembered row beyond the rows falls back to the first.
        window->controller().settings().setValue("NoteList.Tag", 99);
        window->folderGrid()->setFocus();
        window->noteGrid()->setFocus();
        QCOMPARE(lists().currentNoteRow(), 0);
        window->controller().settings().setValue("folders.Tag", 1);
        window->folderGrid()->setFocus();
        QCOMPARE(lists().currentFolderName(), QStringLiteral("[ Unfiled ]")); // counts as a click
    }

    // Counts are in notes, not cells, although a row has several cells. A plain click drops the
    // selection to row 0, and a Shift click on row 1 extends it from there, which makes 2.
    void selectAllAndRanges()
    {
        clickRow(window->folderGrid(), 0);
        window->noteGrid()->setFocus();
        QTest::keyClick(window->noteGrid(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(lists().hasMultiSelection());
        QCOMPARE(lists().selectedNotePaths().size(), 3);
        clickRow(window->noteGrid(), 0);
        QVERIFY(!lists().hasMultiSelection());
        clickRow(window->noteGrid(), 1, Qt::ShiftModifier);
        QCOMPARE(lists().selectedNotePaths().size(), 2);
    }

    void doubleClickAsksToPlay()
    {
        clickRow(window->folderGrid(), 0);
        // Only the request is checked here: the fixture's notes hold no
        // sound, and playing one would stop at an error box.
        disconnect(window->noteGrid(), &NoteGrid::playRequested, nullptr, nullptr);
        QSignalSpy play(window->noteGrid(), &NoteGrid::playRequested);
        const QPoint p = window->noteGrid()->visualRect(lists().noteList().index(0, 1)).center();
        // A real double click begins with an ordinary click, so that is sent too. The count of 1
        // shows that the first click alone asks for nothing.
        QTest::mousePress(window->noteGrid()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(window->noteGrid()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(window->noteGrid()->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(play.size(), 1);
    }

    void mediaPanelCloseButton()
    {
        // This local name hides the helper panel() for the rest of the function.
        auto *panel = window->findChild<QWidget *>("mediaControlPanel");
        QVERIFY(panel->isVisible());
        window->findChild<QToolButton *>("sbCloseMediaControls")->click();
        QVERIFY(!panel->isVisible());
        // The button and the menu item must stay in step, or the next trigger would flip the wrong
        // way and the panel would not come back.
        QVERIFY(!action("mmShowMediaControls")->isChecked());
        action("mmShowMediaControls")->trigger();
        QVERIFY(panel->isVisible());
        QVERIFY(!window->findChild<QToolButton *>("sbStop")->isEnabled());
    }

    // Opening a bank fills slot 1 with its path, while a slot without a bank stays invisible.
    // After clearing, slot 1 remains in the menu as the disabled "(empty)", so the submenu does
    // not end up without an entry.
    void recentSlotsInTheMenu()
    {
        QTemporaryDir other;
        window->controller().openNoteBank(other.path());
        QAction *slot1 = action("mmRecentNotebank1");
        QCOMPARE(slot1->text(), other.path());
        QVERIFY(slot1->isEnabled());
        QCOMPARE(slot1->toolTip(), other.path());
        QVERIFY(!action("mmRecentNotebank2")->isVisible());
        action("mmClearRecentNoteBanks")->trigger();
        QCOMPARE(slot1->text(), QStringLiteral("(empty)"));
        QVERIFY(!slot1->isEnabled());
        QVERIFY(slot1->isVisible());
    }

    // Hiding takes the list from 7 rows to 6, and listing hidden folders brings back the seventh
    // while the folder stays hidden. In the setting the name stands between backquotes; the bank
    // is asked with the plain name.
    void hidingAFolder()
    {
        clickRow(window->folderGrid(), 4); // Actionable
        QCOMPARE(lists().selectedFolderName(), QStringLiteral("Actionable"));
        window->folderGrid()->setFocus();
        QTest::keyClick(window->folderGrid(), Qt::Key_F8);
        QVERIFY(bank().isFolderHidden("Actionable"));
        QCOMPARE(lists().folders().rowCount(), 6);
        QCOMPARE(window->controller().settings().text("foldersToHide.Text"), QStringLiteral("`Actionable`"));
        action("fmListHiddenFolders")->trigger();
        QCOMPARE(lists().folders().rowCount(), 7);
    }

    // Ctrl+N and Enter: the new folder's row is current and its empty list shown.
    void addedFolderIsCurrentAndListed()
    {
        clickRow(window->folderGrid(), 5); // Later
        window->folderGrid()->setFocus();
        QSize boxSize;
        bool fixedSize = false;
        // Set up before the key press because the question box is modal: keyClick does not return
        // until it closes, and the timer fires inside the box's own event loop. The captured
        // locals are still alive for the same reason. If no box opens, boxSize keeps its invalid
        // width of -1 and the check below fails.
        QTimer::singleShot(100, this, [&] {
            if (auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                boxSize = box->size();
                // Equal minimum and maximum sizes are what makes a window impossible to resize.
                fixedSize = box->minimumSize() == box->maximumSize();
                box->setTextValue(QStringLiteral("Ideas"));
                box->accept();
            }
        });
        QTest::keyClick(window->folderGrid(), Qt::Key_N, Qt::ControlModifier);
        // The question box is wide enough for a name and not resizable.
        QVERIFY2(boxSize.width() > 400, qPrintable(QString::number(boxSize.width())));
        QVERIFY(fixedSize);
        QCOMPARE(lists().selectedFolderName(), QStringLiteral("Ideas"));
        QCOMPARE(lists().currentFolderName(), QStringLiteral("Ideas"));
        QCOMPARE(window->findChild<QLabel *>("folderCaption")->text(), QStringLiteral("Ideas"));
        QCOMPARE(lists().noteList().rowCount(), 0);
        // The new folder takes row 3, the first one after the three system folders, ahead of
        // Important.
        QCOMPARE(window->controller().settings().integer("folders.Tag"), 3);
    }

    // Right press on "Whatever else" while "Later" is current, then "Delete folder".
    void rightClickActsOnTheFolderUnderThePointer()
    {
        // Deleting would otherwise ask first, and a modal question would hold up the test.
        window->controller().settings().setValue("mmAskFolderDeletion.Checked", false);
        clickRow(window->folderGrid(), 5); // Later
        const QRect whatever = window->folderGrid()->visualRect(lists().folders().index(6, 0));
        QTest::mousePress(window->folderGrid()->viewport(), Qt::RightButton, {}, whatever.center());
        // The press alone already makes the folder current, before any menu opens. fmDelete works
        // on the current folder, so without this step it would remove "Later".
        QCOMPARE(lists().currentFolderName(), QStringLiteral("Whatever else"));
        QCOMPARE(window->controller().settings().integer("folders.Tag"), 6);
        QTest::mouseRelease(window->folderGrid()->viewport(), Qt::RightButton, {}, whatever.center());
        action("fmDelete")->trigger();
        // Keys in the folder model carry six leading blanks before the name, unlike the names that
        // selectedFolderName() returns.
        QVERIFY(lists().folders().hasKey(QStringLiteral("      Later")));
        QVERIFY(!lists().folders().hasKey(QStringLiteral("      Whatever else")));
    }

    void reducedNoteMenuForSeveralRows()
    {
        clickRow(window->folderGrid(), 0);
        NoteGrid *notes = window->noteGrid();
        // Selects rows 0 and 1 through the selection model. The right press then falls on row 2,
        // outside the selection, which must keep a selection of several notes as it is.
        lists().noteSelection().select(QItemSelection(lists().noteList().index(0, 0), lists().noteList().index(1, 1)),
                                      QItemSelectionModel::ClearAndSelect);
        const QPoint third = notes->visualRect(lists().noteList().index(2, 1)).center();
        QTest::mousePress(notes->viewport(), Qt::RightButton, {}, third);
        QVERIFY(lists().hasMultiSelection()); // the selection stays
        // Sent by hand, so the test does not depend on the platform turning a right press into a
        // context menu event.
        Q_EMIT notes->customContextMenuRequested(third);
        for (const char *hidden : {"nmPlay", "nmRecordNew", "nmAbort", "nmSaveRecording", "nmEditDetails",
                                   "nmRefreshLists", "nmSearch", "nmBeforeSelectAll", "nmBeforeTrash"})
            QVERIFY2(!action(hidden)->isVisible(), hidden);
        for (const char *shown : {"nmSelectAllNotes", "nmEditTitle", "nmMoveToFolder", "nmMoveToTrash"})
            QVERIFY2(action(shown)->isVisible(), shown);
        // Closed before more mouse events follow, because an open popup would take them.
        window->actions().noteMenu()->hide();
        QTest::mouseRelease(notes->viewport(), Qt::RightButton, {}, third);

        // One row: the row under the pointer is selected, the whole menu shown.
        clickRow(notes, 0);
        QTest::mousePress(notes->viewport(), Qt::RightButton, {}, third);
        QCOMPARE(lists().currentNoteRow(), 2);
        QCOMPARE(window->controller().settings().integer("NoteList.Tag"), 2);
        Q_EMIT notes->customContextMenuRequested(third);
        // All four were hidden for several rows, so this also shows that the reduced menu is
        // undone for the next single row.
        for (const char *shown : {"nmPlay", "nmSearch", "nmRefreshLists", "nmBeforeTrash"})
            QVERIFY2(action(shown)->isVisible(), shown);
        window->actions().noteMenu()->hide();
    }

    // Walks through the keys of both panes. Each field opens with the focus in it, and Esc has to
    // give the focus back to the pane it was opened from, so that the next key reaches the right
    // grid.
    void paneKeysInTheWindow()
    {
        clickRow(window->folderGrid(), 0);
        NoteGrid *notes = window->noteGrid();
        notes->setFocus();
        auto *search = window->findChild<QLineEdit *>("searchNotes");
        QTest::keyClick(notes, Qt::Key_F7);
        QVERIFY(search->isVisible());
        QVERIFY(search->hasFocus());
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(!search->isVisible());
        QVERIFY(notes->hasFocus());

        auto *panel = window->findChild<QWidget *>("moveToFolderPanel");
        auto *target = window->findChild<QComboBox *>("moveToFolderTarget");
        QTest::keyClick(notes, Qt::Key_F6);
        QVERIFY(panel->isVisible());
        QVERIFY(target->hasFocus());
        // Item 1 is the first user folder.
        QCOMPARE(target->itemText(1), QStringLiteral("Important"));
        QTest::keyClick(target, Qt::Key_Escape); // the Esc cascade closes it
        QVERIFY(!panel->isVisible());
        QVERIFY(notes->hasFocus());

        clickRow(window->folderGrid(), 5);
        window->folderGrid()->setFocus();
        QTest::keyClick(window->folderGrid(), Qt::Key_F2);
        auto *editor = window->findChild<QLineEdit *>("renameFolder");
        QVERIFY(editor->isVisible());
        // The editor shows the bare name, without the leading blanks of the model's key.
        QCOMPARE(editor->text(), QStringLiteral("Later"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QVERIFY(window->folderGrid()->hasFocus());
        QVERIFY(window->isVisible()); // Esc ended the edit, nothing else

        QTest::keyClick(window->folderGrid(), Qt::Key_F7); // search here
        QVERIFY(search->isVisible());
        QVERIFY(search->hasFocus());
    }

    // The title cell in place: Enter stores the typed title, Esc and a
    // click elsewhere keep the note as it was.
    void titleEditedInPlace_data()
    {
        QTest::addColumn<int>("ending"); // 0 Enter, 1 Esc, 2 a click on the folders
        QTest::newRow("enter") << 0;
        QTest::newRow("esc") << 1;
        QTest::newRow("click elsewhere") << 2;
    }
    // Runs three times, each with a window of its own, so a title stored by one ending cannot
    // reach the next.
    void titleEditedInPlace()
    {
        QFETCH(int, ending);
        clickRow(window->folderGrid(), 0);
        NoteGrid *notes = window->noteGrid();
        clickRow(notes, 0);
        const QString path = lists().selectedNotePath();
        const QString before = bank().getNoteCaption(path);
        // A path that is not in the list has to be refused without opening an editor.
        QVERIFY(!notes->editTitleInPlace(QStringLiteral("/no/such/note.mp3")));
        QVERIFY(notes->editTitleInPlace(path));
        auto *editor = window->findChild<QLineEdit *>("noteTitleEditor");
        QVERIFY(editor && editor->isVisible() && editor->hasFocus());
        QCOMPARE(editor->text(), before);
        // The old title is selected as a whole, so the typing below replaces it. Otherwise the
        // stored title would be the old and the new text run together.
        QCOMPARE(editor->selectedText(), before);
        QVERIFY(notes->isEditing());
        // Column 1 holds the title, so the editor has to lie over that cell of row 0.
        QVERIFY(notes->visualRect(notes->model()->index(0, 1)).contains(editor->geometry().center()));
        QTest::keyClicks(editor, "Milk and bread");
        if (ending == 0)
            QTest::keyClick(editor, Qt::Key_Return);
        else if (ending == 1)
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            clickRow(window->folderGrid(), 1);
        // The editor is still used after the edit has ended, so it may be hidden at that point but
        // not yet deleted.
        QVERIFY(!editor->isVisible());
        QVERIFY(!notes->isEditing());
        QCOMPARE(bank().getNoteCaption(path), ending == 0 ? QStringLiteral("Milk and bread") : before);
        // A click on the folders takes the focus there, so the notes are expected to have it only
        // after Enter or Esc.
        if (ending != 2)
            QVERIFY(notes->hasFocus());
        QVERIFY(window->isVisible()); // Esc ended the edit, nothing else
    }

    // System folders are those with brackets in the key: the brackets go from the text and the
    // background is grey unless the cell is highlighted. A hidden user folder gets grey text.
    // Striking out needs a hidden folder, the strike setting and the name column together, so
    // "hidden count not struck" fails the third condition.
    void folderCellLooks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("strike");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<bool>("greyText");
        QTest::addColumn<bool>("struck");
        QTest::newRow("system name") << "      [ All notes ]" << 0 << false << false << false << "      All notes" << true << false << false;
        QTest::newRow("system count") << "      [ Trash ]" << 1 << false << false << false << "  4" << true << false << false;
        QTest::newRow("system highlighted") << "      [ Unfiled ]" << 0 << false << false << true << "      Unfiled" << false << false << false;
        QTest::newRow("system hidden struck") << "      [ Trash ]" << 0 << true << true << false << "      Trash" << true << false << true;
        QTest::newRow("user plain") << "      Later" << 0 << false << true << false << "      Later" << false << false << false;
        QTest::newRow("hidden grey") << "      Later" << 0 << true << false << false << "      Later" << false << true << false;
        QTest::newRow("hidden struck") << "      Later" << 0 << true << true << false << "      Later" << false << true << true;
        QTest::newRow("hidden count not struck") << "      Later" << 1 << true << true << false << "  4" << false << true << false;
    }
    void folderCellLooks()
    {
        QFETCH(QString, key);
        QFETCH(int, column);
        QFETCH(bool, hidden);
        QFETCH(bool, strike);
        QFETCH(bool, highlighted);
        QFETCH(QString, text);
        QFETCH(bool, grey);
        QFETCH(bool, greyText);
        QFETCH(bool, struck);
        // A plain function of its arguments, so the window plays no part here. The count is "  4"
        // throughout, and column decides whether the name or the count is drawn.
        const FolderCellLook look = folderCellLook(key, "  4", column, hidden, strike, highlighted);
        QCOMPARE(look.text, text);
        QCOMPARE(look.background.has_value(), grey);
        if (grey)
            QCOMPARE(*look.background, systemFolderBackground);
        // Checks that a text colour is set, not which one.
        QCOMPARE(look.textColour.has_value(), greyText);
        QCOMPARE(look.strikeOut, struck);
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is defined in a source
// file, so the moc output has to be included after it.
QTEST_MAIN(TestPanes)
#include "tst_panes.moc"
