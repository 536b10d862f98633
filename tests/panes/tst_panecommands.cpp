// The panes' own commands on a bank with a scripted Prompter, offscreen:
// the search box and quick search, the move-to-folder panel, renaming a
// folder in place, notes dragged onto a folder, folders reordered by drag,
// and the right press that selects before a popup.

#include "app/mainsettings.h"
#include "bankfixture.h"
#include "lists/selectednotes.h"
#include "notebank/noteoperations.h"
#include "panes/foldergrid.h"
#include "panes/folderrenameeditor.h"
#include "panes/movetofolderpanel.h"
#include "panes/notedrag.h"
#include "panes/notegrid.h"
#include "panes/notesearchbox.h"
#include "panes/panenavigation.h"
#include "recordingshell.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The two panes side by side with the search box, the panel and the note
// drag, wired as the main window wires them.
struct Panes
{
    // C++ builds members in the order they are declared and destroys them in reverse. The bank
    // fixture, the shell and the settings therefore have to stand before the navigation and the
    // operations made from them, and the window comes after all of these, so its child widgets go
    // while the lists and operations still exist.
    BankFixture f;
    RecordingShell shell;
    // The tests change options on this very object after the panes are built, and expect the next
    // key or press to obey the new value.
    JsonPropStorage settings{mainWindowName, mainWindowEntries()};
    PaneNavigation navigation{f.lists, f.status, settings};
    NoteOperations ops{f.bank, f.prompter, f.status, shell};
    SelectedNotes selected{ops, f.lists, f.prompter};
    QWidget window;
    // Null until the constructor body fills them in. The widgets put into the window's layout
    // become its children and are deleted with it, so nothing here deletes them.
    FolderGrid *folders = nullptr;
    NoteGrid *notes = nullptr;
    NoteSearchBox *search = nullptr;
    MoveToFolderPanel *panel = nullptr;
    NoteDragToFolders *drag = nullptr;

    static QString n(int i) { return BankFixture::noteName(i); }

    Panes()
    {
        for (int i = 1; i <= 6; ++i)
            f.touch(n(i));
        // Fields are separated by tabs, with the folder last. Later gets notes 1, 2 and 6,
        // Important gets note 3, and note 4 is unfiled. Note 5 has a file but no record, and still
        // counts among the six notes of the full list. Many expected titles below depend on
        // exactly this spread.
        f.write(QStringLiteral("details.txt"),
                (n(1) + "\tMilk and eggs\t\tLater\n" + n(2) + "\tCall mum\t\tLater\n" + n(3)
                 + "\tShopping list\t\tImportant\n" + n(4) + "\tmilk run\t\t[ Unfiled ]\n" + n(6)
                 + "\tTrip ideas\t\tLater\n")
                    .toUtf8());
        // The files and records must be on disk before this call, because the lists read here are
        // the ones the grids are then built on.
        f.load();
        window.resize(900, 500);
        auto *row = new QHBoxLayout(&window);
        folders = new FolderGrid(f.lists, navigation, settings, &window);
        // The fixed width keeps the folder grid at the left of a 900 pixel window. A pointer moved
        // 500 pixels to the right of a folder is thus surely off the grid, which
        // pressAndDragListsTheHighlightedFolder counts on.
        folders->setFixedWidth(260);
        row->addWidget(folders);
        auto *right = new QVBoxLayout;
        notes = new NoteGrid(f.lists, navigation, &window);
        right->addWidget(notes);
        // The callback returns what the move by typed name reports, so the panel learns the
        // outcome without knowing the operations. It captures this, so the fixture has to stay
        // where it was built.
        panel = new MoveToFolderPanel([this](const QString &typed) { return selected.moveSelectedNotesToTypedFolder(typed); },
                                      &window);
        right->addWidget(panel);
        row->addLayout(right);
        search = new NoteSearchBox(f.lists, notes);
        drag = new NoteDragToFolders(*notes, *folders, f.status, &window);
        QObject::connect(search, &NoteSearchBox::focusNoteGrid, notes, [this] { notes->setFocus(); });
        QObject::connect(panel, &MoveToFolderPanel::focusNoteGrid, notes, [this] { notes->setFocus(); });
        QObject::connect(notes, &NoteGrid::quickSearchKey, search, &NoteSearchBox::quickSearch);
        QObject::connect(drag, &NoteDragToFolders::notesDropped, notes,
                         [this](const QString &folder) { selected.moveSelectedNotesToFolder(folder); });
        // A character typed on the folder grid is passed on in two steps: the note grid takes the
        // focus, then gets a copy of the key event. sendEvent delivers at once, so the copy can
        // live on the stack. From there it takes the same route as a key typed on the note grid,
        // through quickSearchKey to the search box.
        QObject::connect(folders, &FolderGrid::characterForNoteGrid, notes, [this](QKeyEvent *event) {
            notes->setFocus();
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(notes, &copy);
        });
        folders->setEnabled(true);
        notes->setEnabled(true);
        window.show();
        window.activateWindow();
        // Only a warning, since an inactive window does not spoil tests that ignore the focus.
        // Those that check hasFocus() would then fail, and this message tells why.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the panes' window did not become active");
    }

    // Does what a user's choice of a folder does, in two steps: the row is selected first, and
    // folderRowChosen() then acts on the selected row. The order matters, as the second call is
    // given no name.
    void showFolder(const QString &name)
    {
        // A failing QVERIFY leaves only this helper, not the calling test, which goes on with the
        // folder shown before and may fail again further down.
        QVERIFY(f.lists.selectFolderRow(name));
        navigation.folderRowChosen();
    }
    // The keys of the folder table carry six spaces before the name, so the bare name would not be
    // found. A result below zero means there is no such folder, which the rename tests use to
    // prove a name absent.
    int folderRow(const QString &name) const { return f.lists.folders().rowOfKey(QStringLiteral("      ") + name); }
    // dy counts from the centre of the row, so a negative value points into its upper half and a
    // positive one into its lower half. The reorder tests choose the side of the insertion with
    // it.
    QPoint folderPoint(int row, int dy = 0) const
    {
        return folders->visualRect(f.lists.folders().index(row, 0)).center() + QPoint(0, dy);
    }
    QPoint notePoint(int row) const { return notes->visualRect(f.lists.noteList().index(row, 1)).center(); }
    QStringList titles() const { return f.noteValues(); }
    QStringList folderOrder() const { return f.bank.readFolderNames(); }
    QString folderOf(int note) const { return f.bank.getNoteDetails(n(note)).folder; }

    // A left drag on the note grid from a note row to a point of the folder
    // grid, moving in steps larger than the threshold; during runs before the release.
    void dragNotes(int fromRow, QPoint folderPos, const std::function<void()> &during = {})
    {
        // All events go to the note grid's viewport, even when the pointer is over the folders,
        // because Qt keeps sending mouse events to the widget where the button went down. The
        // folder point is therefore mapped through global coordinates, and its x comes out
        // negative, as the folders lie to the left.
        QWidget *from = notes->viewport();
        const QPoint start = notePoint(fromRow);
        const QPoint end = from->mapFromGlobal(folders->viewport()->mapToGlobal(folderPos));
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        QTest::mouseMove(from, start + QPoint(-8, 0));
        QTest::mouseMove(from, (start + end) / 2);
        QTest::mouseMove(from, end);
        // Runs while the button is still down, the only time when the drop mark and the status
        // text of the drag can be seen.
        if (during)
            during();
        QTest::mouseRelease(from, Qt::LeftButton, {}, end);
    }

    // A left drag within the folder grid, between two viewport points.
    void dragFolder(QPoint start, QPoint end, const std::function<void()> &during = {})
    {
        QWidget *grid = folders->viewport();
        QTest::mousePress(grid, Qt::LeftButton, {}, start);
        // The first move goes sideways, so a drag can begin while the pointer is still at the
        // height of the pressed row.
        QTest::mouseMove(grid, start + QPoint(6, 0));
        QTest::mouseMove(grid, end);
        if (during)
            during();
        QTest::mouseRelease(grid, Qt::LeftButton, {}, end);
    }
};
}

// Each test, and each data row, builds its own Panes with its own bank and settings, so nothing
// carries over and the order of the tests does not matter. Keys and mouse events are sent to the
// real widgets, and the checks read the lists, the stored folders and the settings.
class TestPaneCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- search box and quick search ----

    void quickSearchText_data()
    {
        // When starts is false the after column is not looked at. The rows pin down the accepted
        // range by its edges: codes from '0' (48) to 'z' (122) start a search, so '/' (47) and '{'
        // (123) just outside it do not. Backspace (8) lies below the range and is the one
        // exception.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("after");
        QTest::newRow("letter replaces the text") << "milk" << "b" << true << "b";
        QTest::newRow("digit") << "" << "7" << true << "7";
        QTest::newRow("capital") << "x" << "M" << true << "M";
        QTest::newRow("lowest code 0") << "" << "0" << true << "0";
        QTest::newRow("highest code z") << "" << "z" << true << "z";
        QTest::newRow("punctuation between") << "" << "_" << true << "_";
        QTest::newRow("backspace removes the last") << "milk" << "\b" << true << "mil";
        QTest::newRow("backspace on nothing") << "" << "\b" << true << "";
        QTest::newRow("space does not start") << "milk" << " " << false << "";
        QTest::newRow("above z does not start") << "" << "{" << false << "";
        QTest::newRow("below 0 does not start") << "" << "/" << false << "";
        QTest::newRow("non-ASCII does not start") << "" << "é" << false << "";
    }
    void quickSearchText()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, starts);
        QFETCH(QString, after);
        // The data rows must give at least one character in typed, as at(0) is read without a
        // check.
        QCOMPARE(NoteSearchBox::startsQuickSearch(typed.at(0)), starts);
        if (starts)
            QCOMPARE(NoteSearchBox::quickSearchText(before, typed.at(0)), after);
    }

    void typingOnTheGridSearches()
    {
        Panes p;
        p.notes->setFocus();
        QTRY_VERIFY(p.notes->hasFocus());
        // The key goes to the grid and not to the box. The grid hands it on, and the box opens
        // with it as its first character.
        QTest::keyClick(p.notes, Qt::Key_M, Qt::NoModifier);
        QVERIFY(p.search->isVisible());
        QVERIFY(p.search->hasFocus());
        QCOMPARE(p.search->text(), QStringLiteral("m"));
        // With the cursor at the end and nothing selected, the next letter is added to the text. A
        // selected "m" would be replaced by it, and "ilk" would give "ilk" instead of "milk".
        QCOMPARE(p.search->cursorPosition(), 1);
        QVERIFY(!p.search->hasSelectedText());
        // The list follows at once.
        QCOMPARE(p.titles(), (QStringList{"milk run", "Call mum", "Milk and eggs"}));
        QTest::keyClicks(p.search, "ilk");
        QCOMPARE(p.titles(), (QStringList{"milk run", "Milk and eggs"}));
        QTest::keyClick(p.search, Qt::Key_Backspace);
        QCOMPARE(p.search->text(), QStringLiteral("mil"));
        QCOMPARE(p.titles(), (QStringList{"milk run", "Milk and eggs"}));
        // Enter: the list is built with the text, the grid has the focus, the box stays.
        QTest::keyClick(p.search, Qt::Key_Return);
        QVERIFY(p.notes->hasFocus());
        QVERIFY(p.search->isVisible());
        QCOMPARE(p.f.lists.searchText(), QStringLiteral("mil"));
        // A letter on the grid replaces the text; Backspace there takes one away.
        QTest::keyClick(p.notes, 'C', Qt::ShiftModifier);
        // The box held "mil". A letter typed on the grid starts a new text, so the result is "C"
        // and not "milC".
        QCOMPARE(p.search->text(), QStringLiteral("C"));
        QCOMPARE(p.titles(), (QStringList{"Call mum"}));
        // The letter before moved the focus into the box, so it has to be brought back for
        // Backspace to take the grid's route. "C" without its last character is empty, and an
        // empty text lists all six notes again, the one without a record included.
        p.notes->setFocus();
        QTest::keyClick(p.notes, Qt::Key_Backspace);
        QCOMPARE(p.search->text(), QString());
        QCOMPARE(p.titles().size(), 6);
    }

    void spaceAndQuickSearchOff()
    {
        Panes p;
        p.notes->setFocus();
        QTest::keyClick(p.notes, Qt::Key_Space);
        QVERIFY(!p.search->isVisible());
        // The option is read when a key arrives, so switching it off after the panes were built is
        // enough. The same letter that opens the box in typingOnTheGridSearches now does nothing.
        p.settings.setValue(MainEntry::quickSearchByTyping, false);
        QTest::keyClick(p.notes, Qt::Key_M);
        QVERIFY(!p.search->isVisible());
        QCOMPARE(p.f.lists.searchText(), QString());
    }

    void searchBoxKeys()
    {
        Panes p;
        p.search->openSearch();
        QVERIFY(p.search->isVisible());
        QVERIFY(p.search->hasFocus());
        QTest::keyClicks(p.search, "eggs");
        QCOMPARE(p.titles(), QStringList{"Milk and eggs"});
        // Esc closes the box; the filter stays.
        QTest::keyClick(p.search, Qt::Key_Escape);
        QVERIFY(!p.search->isVisible());
        QVERIFY(p.notes->hasFocus());
        QCOMPARE(p.titles(), QStringList{"Milk and eggs"});
        QCOMPARE(p.search->text(), QStringLiteral("eggs"));
        // The filter stays across folders until emptied.
        p.showFolder(QStringLiteral("Important"));
        // Important holds only "Shopping list", which lacks "eggs", so the empty list proves that
        // the filter is still at work after the change of folder.
        QCOMPARE(p.titles(), QStringList{});
        // The clear button drops it and closes the box.
        p.search->openSearch();
        // The clear button is found by its object name. If that name changes, findChild returns
        // null and the test crashes here instead of failing a check.
        p.search->findChild<QAction *>(QStringLiteral("searchNotesButton"))->trigger();
        QVERIFY(!p.search->isVisible());
        QCOMPARE(p.search->text(), QString());
        QCOMPARE(p.titles(), QStringList{"Shopping list"});
        // Enter on an empty box closes it.
        p.search->openSearch();
        // The clear button has just emptied the text, so this is the case of Enter with nothing
        // typed. With a text in the box, Enter leaves it open, as typingOnTheGridSearches checks.
        QTest::keyClick(p.search, Qt::Key_Return);
        QVERIFY(!p.search->isVisible());
        QVERIFY(p.notes->hasFocus());
    }

    void folderPaneHandsCharactersOver()
    {
        Panes p;
        p.folders->setFocus();
        QTRY_VERIFY(p.folders->hasFocus());
        // Follows the whole handover: the folder grid gives the letter away, the note grid gets
        // the copied event, and the search box ends up with both the text and the focus. "t" finds
        // "Trip ideas" by its capital and "Shopping list" by its last letter.
        QTest::keyClick(p.folders, Qt::Key_T);
        QVERIFY(p.search->hasFocus());
        QCOMPARE(p.search->text(), QStringLiteral("t"));
        QCOMPARE(p.titles(), (QStringList{"Trip ideas", "Shopping list"}));
    }

    // ---- move-to-folder panel ----

    void moveToFolderPanel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder"); // empty: refused
        QTest::newRow("user folder") << "Later" << "Later";
        // The system folders are typed without their brackets, while the record gets the bracketed
        // name. Letter case counts here: "Trash" is accepted and "trash" is refused like an
        // unknown folder.
        QTest::newRow("Unfiled") << "Unfiled" << "[ Unfiled ]";
        QTest::newRow("Trash") << "Trash" << "[ Trash ]";
        QTest::newRow("spaces around") << "  Important " << "Important";
        QTest::newRow("completed from the start") << "Wha" << "Whatever else";
        QTest::newRow("lower-case trash") << "trash" << "";
        QTest::newRow("no such folder") << "Holidays" << "";
    }
    void moveToFolderPanel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        Panes p;
        p.showFolder(QStringLiteral("Later"));
        p.notes->setFocus();
        // Rows 0 and 1 of Later are notes 6 and 2, the newest first. Note 1 in row 2 is left out
        // on purpose and must still be in Later after the move.
        p.f.lists.noteSelection().select(
            QItemSelection(p.f.lists.noteList().index(0, 0), p.f.lists.noteList().index(1, 1)),
            QItemSelectionModel::ClearAndSelect);
        p.panel->showMoveToFolderPanel(p.ops.moveToFolderChoices());
        QVERIFY(p.panel->isVisible());
        QComboBox *box = p.panel->target();
        QCOMPARE(box->objectName(), QStringLiteral("moveToFolderTarget"));
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->itemText(0), QStringLiteral("Unfiled"));
        // The keys below must reach the target box, so the test waits until it has the focus.
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        // A refused name keeps the panel open, so that the name can be corrected, and the notes
        // stay where they were. The checks further down are about a move that took place, hence
        // the early return.
        if (folder.isEmpty()) {
            QCOMPARE(p.f.prompter.errors, QStringList{"Folder does not exist."});
            QVERIFY(p.panel->isVisible());
            QCOMPARE(p.folderOf(6), QStringLiteral("Later"));
            return;
        }
        QVERIFY(p.f.prompter.errors.isEmpty());
        QVERIFY(!p.panel->isVisible());
        QCOMPARE(box->currentText(), QString());
        QVERIFY(p.notes->hasFocus());
        QCOMPARE(p.folderOf(6), folder); // both selected notes
        QCOMPARE(p.folderOf(2), folder);
        QCOMPARE(p.folderOf(1), QStringLiteral("Later"));
        QVERIFY(!p.f.lists.hasMultiSelection());
    }

    void movePanelClosesWhenLeft()
    {
        Panes p;
        p.panel->showMoveToFolderPanel(p.ops.moveToFolderChoices());
        QTRY_VERIFY(p.panel->target()->hasFocus());
        QTest::keyClicks(p.panel->target(), "La");
        // Leaving for another widget drops the half typed "La" as well as the panel, so the next
        // opening starts with an empty target.
        p.folders->setFocus(Qt::MouseFocusReason);
        QVERIFY(!p.panel->isVisible());
        QCOMPARE(p.panel->target()->currentText(), QString());
        // Closed from outside (the Esc cascade hides it): the note grid gets the focus.
        p.panel->showMoveToFolderPanel(p.ops.moveToFolderChoices());
        QTRY_VERIFY(p.panel->target()->hasFocus());
        p.panel->hide();
        QVERIFY(p.notes->hasFocus());
    }

    // ---- rename in place ----

    void renameInPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");  // Return or Escape
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("after"); // the folder's name afterwards
        QTest::newRow("new name") << "Someday" << "Return" << "" << "Someday";
        QTest::newRow("Esc never renames") << "Someday" << "Escape" << "" << "Later";
        QTest::newRow("trimmed") << "  Someday  " << "Return" << "" << "Someday";
        QTest::newRow("empty") << "" << "Return" << "" << "Later";
        QTest::newRow("blank") << "   " << "Return" << "" << "Later";
        QTest::newRow("same name") << "Later" << "Return" << "" << "Later";
        // The check for a name in use compares letter case. "Important" clashes with the existing
        // folder, while "important" is accepted beside it, and "LATER" only changes the case of
        // the folder's own name.
        QTest::newRow("used by another") << "Important" << "Return" << "That folder name already exists." << "Later";
        QTest::newRow("own name in other case") << "LATER" << "Return" << "" << "LATER";
        QTest::newRow("another's name in other case") << "important" << "Return" << "" << "important";
        // The records separate their fields by tabs and end at the line break, so a folder name
        // with either in it could not be read back as one field.
        QTest::newRow("tab") << "Some\tday" << "Return" << "A folder name cannot contain tabs or line breaks."
                             << "Later";
    }
    void renameInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, error);
        QFETCH(QString, after);
        Panes p;
        p.showFolder(QStringLiteral("Later"));
        const int row = p.folderRow(QStringLiteral("Later"));
        p.folders->setFocus();
        p.folders->startRename();
        FolderRenameEditor *editor = p.folders->renameEditor();
        QVERIFY(editor->isVisible());
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("Later"));
        const QRect cell = p.folders->visualRect(p.f.lists.folders().index(row, 0));
        // The editor begins 20 pixels into the cell and ends 5 before its right edge: in a cell
        // 200 pixels wide it would be 175 wide and run from 20 to 195. Comparing it with
        // visualRect also requires both to use the same coordinates.
        QCOMPARE(editor->geometry().topLeft(), cell.topLeft() + QPoint(20, 3));
        QCOMPARE(editor->width(), cell.width() - 25);
        editor->setText(typed); // as typed or pasted, TAB included
        QTest::keyClick(editor, key == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
        // This holds for every row, the refused names included: the editor closes, is emptied and
        // gives the focus back to the folder grid. Unlike the move panel, it does not stay open
        // after an error.
        QVERIFY(!editor->isVisible());
        QCOMPARE(editor->text(), QString());
        QVERIFY(p.folders->hasFocus());
        QCOMPARE(p.f.prompter.errors, error.isEmpty() ? QStringList{} : QStringList{error});
        QVERIFY(p.folderRow(after) >= 0);
        // The renamed folder is the current one, its notes listed.
        QCOMPARE(p.f.lists.selectedFolderName(), after);
        QCOMPARE(p.f.lists.currentFolderName(), after);
        QCOMPARE(p.titles(), (QStringList{"Trip ideas", "Call mum", "Milk and eggs"}));
        // The saved row has to follow the folder under its new name, or a later start would
        // restore the wrong row.
        QCOMPARE(p.settings.integer(MainEntry::folderRow), p.folderRow(after));
    }

    void renameLeftOrOnSystemFolder()
    {
        Panes p;
        p.showFolder(QStringLiteral("[ Trash ]"));
        p.folders->startRename();
        QVERIFY(!p.folders->renameEditor()->isVisible()); // F2 does nothing on a system folder
        p.showFolder(QStringLiteral("Later"));
        p.folders->startRename();
        QTRY_VERIFY(p.folders->renameEditor()->hasFocus());
        p.folders->renameEditor()->setText(QStringLiteral("Someday"));
        // Moving the focus away counts as giving up, just like Esc. Only Enter renames, so Later
        // must still be there and Someday must not.
        p.notes->setFocus(Qt::MouseFocusReason); // leaving the editor
        QVERIFY(!p.folders->renameEditor()->isVisible());
        QCOMPARE(p.folders->renameEditor()->text(), QString());
        QVERIFY(p.folderRow(QStringLiteral("Later")) >= 0);
        QVERIFY(p.folderRow(QStringLiteral("Someday")) < 0);
    }

    // ---- notes dragged onto a folder ----

    void dragNotesOntoFolder_data()
    {
        QTest::addColumn<int>("selected"); // rows 0... of "Later" selected
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("moved");
        QTest::newRow("one note") << 1 << "Important" << true;
        QTest::newRow("three selected notes all move") << 3 << "Important" << true;
        QTest::newRow("into Unfiled") << 2 << "[ Unfiled ]" << true;
        QTest::newRow("into the Trash") << 1 << "[ Trash ]" << true;
        QTest::newRow("All notes refuses") << 2 << "[ All notes ]" << false;
    }
    void dragNotesOntoFolder()
    {
        QFETCH(int, selected);
        QFETCH(QString, target);
        QFETCH(bool, moved);
        Panes p;
        p.showFolder(QStringLiteral("Later"));
        // The position in this list is the row in the grid, which lets the loop at the end tell
        // moved notes from the others. With two selected, rows 0 and 1 are notes 6 and 2, and note
        // 1 must stay in Later.
        const QList<int> notes{6, 2, 1}; // the rows of "Later", newest first
        // For a single note nothing is selected beforehand: the press that begins the drag has to
        // pick the note by itself.
        if (selected > 1)
            p.f.lists.noteSelection().select(
                QItemSelection(p.f.lists.noteList().index(0, 0), p.f.lists.noteList().index(selected - 1, 1)),
                QItemSelectionModel::ClearAndSelect);
        const int row = p.folderRow(target);
        // -2 is neither a row nor the -1 that stands for no mark, so the comparison also fails if
        // the callback never ran. The values are checked after the drag because a QCOMPARE inside
        // the lambda would leave only the lambda.
        int markDuring = -2;
        QString statusDuring;
        // Pressed on the last selected row: the selection stays for the drag.
        p.dragNotes(selected - 1, p.folderPoint(row), [&] {
            markDuring = p.folders->noteDropRow();
            statusDuring = p.f.status.panels[1];
        });
        QCOMPARE(markDuring, moved ? row : -1);
        if (moved)
            QCOMPARE(statusDuring, QStringLiteral("  Move to ") + target);
        QCOMPARE(p.folders->noteDropRow(), -1);
        QCOMPARE(p.f.status.panels[1].trimmed(), QString());
        for (int i = 0; i < notes.size(); ++i)
            QCOMPARE(p.folderOf(notes[i]), moved && i < selected ? target : QStringLiteral("Later"));
        // A move ends the multiple selection, and a refused drop keeps it so that the user can try
        // another folder. With one note there is none in either case.
        QCOMPARE(p.f.lists.hasMultiSelection(), !moved && selected > 1);
    }

    void dragNotesBackOverTheNoteGrid()
    {
        Panes p;
        p.showFolder(QStringLiteral("Later"));
        const QPoint important = p.folderPoint(p.folderRow(QStringLiteral("Important")));
        QWidget *from = p.notes->viewport();
        const QPoint start = p.notePoint(0);
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        QTest::mouseMove(from, start + QPoint(0, 8));
        QTest::mouseMove(from, from->mapFromGlobal(p.folders->viewport()->mapToGlobal(important)));
        QCOMPARE(p.folders->noteDropRow(), p.folderRow(QStringLiteral("Important")));
        QTest::mouseMove(from, start + QPoint(30, 0)); // back over the notes: the mark goes
        QCOMPARE(p.folders->noteDropRow(), -1);
        QTest::mouseRelease(from, Qt::LeftButton, {}, start + QPoint(30, 0));
        QCOMPARE(p.folderOf(6), QStringLiteral("Later"));
        // A mark left on a folder and a drop on the note grid moves nothing either.
        p.dragNotes(0, important, [&] {
            // dragNotes still releases at the point of the folder, yet this last move has taken
            // the pointer back over the notes. The note staying in Later shows that the drop goes
            // by the mark of the last move and not by the place of the release.
            QTest::mouseMove(from, start + QPoint(40, 0));
        });
        QCOMPARE(p.folderOf(6), QStringLiteral("Later"));
    }

    void smallMoveIsAClickNotADrag()
    {
        Panes p;
        p.showFolder(QStringLiteral("Later"));
        p.f.lists.noteSelection().select(
            QItemSelection(p.f.lists.noteList().index(0, 0), p.f.lists.noteList().index(2, 1)),
            QItemSelectionModel::ClearAndSelect);
        QWidget *from = p.notes->viewport();
        const QPoint start = p.notePoint(1);
        QTest::mousePress(from, Qt::LeftButton, {}, start);
        // The press cannot yet know whether a drag of all the selected notes will follow, so it
        // must not reduce the selection. That is left to the release, once it is clear that no
        // drag took place.
        QVERIFY(p.f.lists.hasMultiSelection()); // kept while the button is down
        QTest::mouseMove(from, start + QPoint(4, 4));
        QVERIFY(!p.notes->isDragging());
        QTest::mouseRelease(from, Qt::LeftButton, {}, start + QPoint(4, 4));
        QVERIFY(!p.f.lists.hasMultiSelection()); // the click selects the row alone
        QCOMPARE(p.f.lists.currentNoteRow(), 1);
    }

    // ---- folders reordered by drag ----

    void reorderFolders_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("onto");
        QTest::addColumn<int>("dy"); // from the centre of the row dragged onto
        QTest::addColumn<QStringList>("order");
        const QStringList unchanged{"Important", "Actionable", "Later", "Whatever else"};
        QTest::newRow("upper half: before the row") << "Later" << "Important" << -6
                                                    << QStringList{"Later", "Important", "Actionable", "Whatever else"};
        // Important is dropped in the lower half of Actionable, which means before the row after
        // it, Later. The order becomes Actionable, Important, Later, Whatever else. Under the last
        // row there is no next folder, so the next case puts the folder at the end.
        QTest::newRow("lower half: before the next") << "Important" << "Actionable" << 6
                                                     << QStringList{"Actionable", "Important", "Later", "Whatever else"};
        QTest::newRow("lower half of the last row: the end")
            << "Important" << "Whatever else" << 8 << QStringList{"Actionable", "Later", "Whatever else", "Important"};
        // The pointer goes straight from Later to the Trash here. When it crosses another user
        // folder first, a release over a system row does move the folder, as
        // insertionLineFollowsThePointer shows.
        QTest::newRow("system row refused") << "Later" << "[ Trash ]" << 0 << unchanged;
        QTest::newRow("a system folder is not dragged") << "[ Unfiled ]" << "Later" << 0 << unchanged;
        // The -10 has no effect, because the test replaces the end point when a folder is dragged
        // onto itself: 30 pixels sideways and 4 up from the start.
        QTest::newRow("less than 5 pixels") << "Later" << "Later" << -10 << unchanged;
    }
    void reorderFolders()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, onto);
        QFETCH(int, dy);
        QFETCH(QStringList, order);
        Panes p;
        const QPoint start = p.folderPoint(p.folderRow(dragged));
        QPoint end = p.folderPoint(p.folderRow(onto), dy);
        if (dragged == onto)
            end.setX(end.x() + 30); // sideways, 4 pixels up: a drag, but no move
        if (dragged == onto)
            end.setY(start.y() - 4);
        bool lineDuring = false;
        p.dragFolder(start, end, [&] { lineDuring = p.folders->reorder().dragging(); });
        // In these rows a leading bracket marks a system folder, and for such a folder no drag may
        // begin at all. The row of Later onto itself does begin one, although it changes no order.
        QCOMPARE(lineDuring, !dragged.startsWith(QLatin1Char('[')));
        QCOMPARE(p.folderOrder(), order);
        QVERIFY(!p.folders->reorder().dragging());
        QCOMPARE(p.folders->reorder().dropRow(), -1);
        // The dragged folder is selected and its notes are listed.
        QCOMPARE(p.f.lists.selectedFolderName(), dragged);
        // Holds for the refused cases too, since the press selects the folder whether or not a
        // move comes of it.
        QCOMPARE(p.f.lists.currentFolderName(), dragged);
    }

    void insertionLineFollowsThePointer()
    {
        Panes p;
        const int later = p.folderRow(QStringLiteral("Later"));
        QWidget *grid = p.folders->viewport();
        QTest::mousePress(grid, Qt::LeftButton, {}, p.folderPoint(later));
        QTest::mouseMove(grid, p.folderPoint(later, -7));
        QTest::mouseMove(grid, p.folderPoint(3, -6)); // upper half of Important
        QCOMPARE(p.folders->reorder().dropRow(), 3);
        QCOMPARE(p.folders->reorder().dropName(), QStringLiteral("Important"));
        QTest::mouseMove(grid, p.folderPoint(1, 2)); // over a system row: the line follows, the name stays
        // The line and the target are kept apart. The pointer is in the lower half of row 1, so
        // the line goes to row 2, but the name is still the last user folder passed. The release
        // acts on the name, which is why Later ends up before Important.
        QCOMPARE(p.folders->reorder().dropRow(), 2);
        QCOMPARE(p.folders->reorder().dropName(), QStringLiteral("Important"));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, p.folderPoint(1, 2));
        QCOMPARE(p.folderOrder(), (QStringList{"Later", "Important", "Actionable", "Whatever else"}));
    }

    void rightClickCancelsAFolderDrag()
    {
        Panes p;
        const int later = p.folderRow(QStringLiteral("Later"));
        QWidget *grid = p.folders->viewport();
        QTest::mousePress(grid, Qt::LeftButton, {}, p.folderPoint(later));
        QTest::mouseMove(grid, p.folderPoint(3, -6));
        QVERIFY(p.folders->reorder().dragging());
        QTest::mousePress(grid, Qt::RightButton, {}, p.folderPoint(3, -6));
        QVERIFY(!p.folders->reorder().dragging());
        // The cancelled state lasts while the left button stays down. Without it, the next move
        // would begin the drag again and the release would reorder the folders after all.
        QVERIFY(p.folders->reorder().cancelled());
        QTest::mouseRelease(grid, Qt::RightButton, {}, p.folderPoint(3, -6));
        QTest::mouseMove(grid, p.folderPoint(4, -6)); // stays cancelled
        QVERIFY(!p.folders->reorder().dragging());
        QTest::mouseRelease(grid, Qt::LeftButton, {}, p.folderPoint(4, -6));
        QCOMPARE(p.folderOrder(), (QStringList{"Important", "Actionable", "Later", "Whatever else"}));
        // The next press arms a new drag.
        p.dragFolder(p.folderPoint(later), p.folderPoint(3, -6));
        QCOMPARE(p.folderOrder(), (QStringList{"Later", "Important", "Actionable", "Whatever else"}));
    }

    // ---- the right press selects before the popup ----

    void rightPressSelectsWithEveryEffectOfAClick()
    {
        Panes p;
        p.showFolder(QStringLiteral("Later"));
        const int whatever = p.folderRow(QStringLiteral("Whatever else"));
        QTest::mousePress(p.folders->viewport(), Qt::RightButton, {}, p.folderPoint(whatever));
        QCOMPARE(p.f.lists.selectedFolderName(), QStringLiteral("Whatever else"));
        QCOMPARE(p.f.lists.currentFolderName(), QStringLiteral("Whatever else"));
        // A right press has to do all that a click does, so besides the highlight it lists the
        // folder and saves its row.
        QCOMPARE(p.settings.integer(MainEntry::folderRow), whatever);
        QCOMPARE(p.titles(), QStringList{});
        QTest::mouseRelease(p.folders->viewport(), Qt::RightButton, {}, p.folderPoint(whatever));
        // On the note grid: the row under the pointer, with its click.
        p.showFolder(QStringLiteral("[ All notes ]"));
        QTest::mousePress(p.notes->viewport(), Qt::RightButton, {}, p.notePoint(3));
        QCOMPARE(p.f.lists.currentNoteRow(), 3);
        // All notes lists 6, 5, 4, 3, 2, 1 from the top, so row 3 is note 3, the one filed in
        // Important.
        QCOMPARE(p.f.status.panels[2], QStringLiteral("Folder: Important"));
        QCOMPARE(p.settings.integer(MainEntry::noteRow), 3);
        // Several rows selected: the selection stays.
        p.f.lists.noteSelection().select(
            QItemSelection(p.f.lists.noteList().index(0, 0), p.f.lists.noteList().index(1, 1)),
            QItemSelectionModel::ClearAndSelect);
        // Row 4 lies outside the selected rows 0 and 1, and even so the press must not give the
        // selection up, or the popup would act on one note instead of two.
        QTest::mousePress(p.notes->viewport(), Qt::RightButton, {}, p.notePoint(4));
        QVERIFY(p.f.lists.hasMultiSelection());
        // "&Right click moves selection" off: nothing moves.
        p.settings.setValue(MainEntry::rightClickMovesSelection, false);
        QTest::mousePress(p.folders->viewport(), Qt::RightButton, {}, p.folderPoint(3));
        QCOMPARE(p.f.lists.selectedFolderName(), QStringLiteral("[ All notes ]"));
    }

    void pressAndDragListsTheHighlightedFolder()
    {
        Panes p;
        p.showFolder(QStringLiteral("Important"));
        // Pressed on Later and dragged off the grid: Later is highlighted and listed.
        QWidget *grid = p.folders->viewport();
        const QPoint start = p.folderPoint(p.folderRow(QStringLiteral("Later")));
        QTest::mousePress(grid, Qt::LeftButton, {}, start);
        QTest::mouseMove(grid, start + QPoint(0, 9));
        QTest::mouseMove(grid, start + QPoint(500, 9));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, start + QPoint(500, 9));
        // No ordinary click is completed here, as the button comes up outside the grid. The
        // highlighted folder must be listed all the same, or the notes shown would belong to
        // Important while Later is marked.
        QCOMPARE(p.f.lists.selectedFolderName(), QStringLiteral("Later"));
        QCOMPARE(p.f.lists.currentFolderName(), QStringLiteral("Later"));
        QCOMPARE(p.titles(), (QStringList{"Trip ideas", "Call mum", "Milk and eggs"}));
        QCOMPARE(p.settings.integer(MainEntry::folderRow), p.folderRow(QStringLiteral("Later")));
        // A plain click runs the click once.
        p.f.status.statusHistory.clear();
        QTest::mouseClick(grid, Qt::LeftButton, {}, p.folderPoint(3));
        QCOMPARE(p.f.lists.currentFolderName(), QStringLiteral("Important"));
    }
};

// QTEST_MAIN supplies main() with a QApplication, which widgets need. The moc file is included
// after it because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestPaneCommands)
#include "tst_panecommands.moc"
