// What screen readers are told, read through Qt's accessibility interfaces
// offscreen: every shown control of the main window, the hotkey window and
// the encoder window has a plain name; grid rows read as what they show;
// the slider and the level meter give values a person understands; Tab
// leaves the grids and the "Geek way" box; status and recording changes
// are announced.

#include "app/hotkeysettingsstore.h"
#include "audio/audioviews.h"
#include "audio/lamesettings.h"
#include "general/jsonpropstorage.h"
#include "mainwindowfixture.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"
#include "scratchuser.h"
#include "shell/announcer.h"
#include "shell/encodersettingswindow.h"
#include "shell/hotkeysettingswindow.h"
#include "shell/levelmeter.h"
#include "shell/mainwindow.h"
#include "shell/positionslider.h"
#include "shell/transportbinding.h"
#include "shell/transportwidgets.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Roles a person operates or reads as a control.
bool isControl(QAccessible::Role role)
{
    // Roles that only hold other things, such as windows and panes, fall to the default, so a
    // nameless one is no fault in itself; collectUnnamed still walks into its children. A control
    // whose role is not listed here is not checked.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::ProgressBar:
    case QAccessible::SpinBox:
    case QAccessible::Cell:
    case QAccessible::RowHeader:
    case QAccessible::ColumnHeader:
    case QAccessible::Notification:
    case QAccessible::StatusBar:
    case QAccessible::StaticText:
        return true;
    default:
        return false;
    }
}

// Builds one line of the failure report. The role is printed as its enum number, and the quotes
// around the name make padding or a tab visible. The object name stays empty for an interface that
// has no QObject behind it.
QString describe(QAccessibleInterface *iface)
{
    return QStringLiteral("role %1 \"%2\" (%3)")
        .arg(int(iface->role()))
        .arg(iface->text(QAccessible::Name), iface->object() ? iface->object()->objectName() : QString());
}

// Every shown control below iface without a plain name: none, padded or with a TAB.
void collectUnnamed(QAccessibleInterface *iface, QStringList &faults)
{
    // An invisible element ends the walk for its whole subtree, so nothing below a hidden pane is
    // reported. The null test covers both a window and a child that yield no interface.
    if (!iface || iface->state().invisible)
        return;
    const QString name = iface->text(QAccessible::Name);
    // A label without text shows nothing; every other control needs a name.
    const bool emptyLabel = iface->role() == QAccessible::StaticText && name.isEmpty();
    // Comparing the name with its trimmed form catches padding: "Folders " fails because trimming
    // changes it. A tab in the middle survives trimming, so it needs the separate test. A label
    // holding only blanks is not empty, so it is still reported.
    if (isControl(iface->role()) && !emptyLabel
        && (name.trimmed().isEmpty() || name != name.trimmed() || name.contains(QLatin1Char('\t'))))
        faults << describe(iface);
    // The walk is depth first, so a parent is reported before its children, and a faulty control
    // does not stop the search beneath it.
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), faults);
}

// The window must already be shown: an invisible root ends the walk at once and the list comes
// back empty.
QStringList unnamedControls(QWidget *window)
{
    QStringList faults;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), faults);
    return faults;
}
} // namespace

// Qt Test runs init before and cleanup after each test function, and for each data row too, so
// every case starts with a new window, user and program folder, and nothing a test changes carries
// over to the next.
class TestAccessibility : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;
    // Owned by the fixture like the user above: created in init and deleted in cleanup. Its path
    // is handed to openMainWindow as the program's folder, with the sample notes below it.
    QTemporaryDir *program = nullptr;
    MainWindow *window = nullptr;

    // Both helpers go through the current window, so they may be called only between
    // openMainWindow and closeMainWindow.
    NoteBank &bank() { return window->controller().bank(); }
    BankLists &lists() { return window->controller().lists(); }

private Q_SLOTS:
    void init()
    {
        home = new ScratchUser;
        program = new QTemporaryDir;
        home->become();
        // QFile creates a missing file but not a missing folder, so the folder has to exist before
        // the loop opens anything in it.
        QDir().mkpath(program->filePath("samples"));
        // Exactly two notes: gridRowsReadAsShown relies on this for its row count and for the "2
        // notes" text. Changing the number here means changing it there.
        for (const char *name : {"sample.20240101.090000.000.mp3", "sample.20240102.090000.000.mp3"}) {
            QFile f(program->filePath(QStringLiteral("samples/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The write is buffered, so the flush is what brings a disk failure to light here,
            // instead of as a puzzling row count later. The file closes when f leaves scope at the
            // end of each pass.
            QVERIFY(f.write("ID3") == 3 && f.flush());
        }
        openMainWindow(window, program->path());
        // Changing folder takes two steps in these tests: select the row, then tell the navigation
        // that it was chosen.
        lists().selectFolderRow(allNotesFolder);
        window->navigation().folderRowChosen();
    }
    void cleanup()
    {
        // The reverse of init. The window goes first, because deleting the QTemporaryDir removes
        // the folder the window was opened on.
        closeMainWindow(window);
        delete program;
        delete home;
    }

    void everyShownControlIsNamed()
    {
        // Faults from all three windows are gathered in one list and checked at the end, so a
        // single run names every unnamed control instead of stopping at the first window.
        QStringList faults = unnamedControls(window);
        // Declared before the window that is built on it, so it is destroyed after that window.
        JsonPropStorage hotkeyStore(hotkeySettingsWindowName, hotkeySettingsEntries());
        HotkeySettingsWindow hotkeys(hotkeyStore, {});
        hotkeys.show();
        // A key list keeps its name once a key is chosen; the key is its value.
        auto *key = hotkeys.findChild<QComboBox *>("k1key");
        QVERIFY(key);
        key->setCurrentIndex(5);
        QAccessibleInterface *keyList = QAccessible::queryAccessibleInterface(key);
        QCOMPARE(keyList->text(QAccessible::Name), QString("Key for Show/hide main window"));
        // Compared with the combo box's own text, so the check does not depend on which key stands
        // at the chosen index.
        QCOMPARE(keyList->text(QAccessible::Value), key->currentText());
        // Walked after the key was chosen, so the names are checked in the changed state as well.
        faults << unnamedControls(&hotkeys);
        LameSettings lame;
        EncoderSettingsWindow encoder(lame, nullptr);
        encoder.show();
        faults << unnamedControls(&encoder);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The rows keep their keys; a screen reader hears the date and title, the folder and count.
    void gridRowsReadAsShown()
    {
        // This interface is kept and asked for its name again at the end of the test, after the
        // folder has changed.
        QAccessibleInterface *notes = QAccessible::queryAccessibleInterface(window->noteGrid());
        QVERIFY(notes && notes->tableInterface());
        QCOMPARE(notes->text(QAccessible::Name), QString("All notes"));
        QCOMPARE(notes->tableInterface()->rowCount(), 2);
        // Only the shape is checked, not which date comes first, so the sort order does not
        // matter. "2024-01-02, 09:00:00" passes; the anchors reject a date followed by a tab and a
        // path.
        static const QRegularExpression date(R"(^\d{4}-\d\d-\d\d, \d\d:\d\d:\d\d$)");
        for (int row = 0; row < 2; ++row) {
            // Read from the model, while the spoken text below comes from the accessibility
            // interface of the same cell. The two must differ: the tab and the path stay in the
            // data but are not read out.
            const QString key = window->noteGrid()->model()->index(row, 0).data().toString();
            QVERIFY2(key.contains(QLatin1Char('\t')), "the row's key keeps its hidden path");
            const QString spoken = notes->tableInterface()->cellAt(row, 0)->text(QAccessible::Name);
            QVERIFY2(date.match(spoken).hasMatch(), qPrintable(spoken));
            // The sample files hold nothing but the three bytes "ID3", and the second column reads
            // as "..." for them.
            QCOMPARE(notes->tableInterface()->cellAt(row, 1)->text(QAccessible::Name), QString("..."));
        }

        QAccessibleInterface *folders = QAccessible::queryAccessibleInterface(window->folderGrid());
        QVERIFY(folders && folders->tableInterface());
        QCOMPARE(folders->text(QAccessible::Name), QString("Folders"));
        QCOMPARE(folders->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), QString("All notes"));
        // The two files written by init. The row checked next shows that an empty folder still
        // gets a spoken count, with the plural for zero.
        QCOMPARE(folders->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), QString("2 notes"));
        QCOMPARE(folders->tableInterface()->cellAt(2, 1)->text(QAccessible::Name), QString("0 notes"));

        // The note grid is named after the folder it shows.
        if (!lists().selectFolderRow("Important")) {
            // Reached only if no such row could be selected. After adding the folder the selection
            // is tried again, since the first try failed.
            QVERIFY(bank().addFolder("Important"));
            QVERIFY(lists().selectFolderRow("Important"));
        }
        window->navigation().folderRowChosen();
        // The interface is the one fetched at the start, so its name must follow the folder shown
        // and not be fixed when the interface is created.
        QCOMPARE(notes->text(QAccessible::Name), QString("Notes in Important"));
    }

    // Each grid is labelled by its heading, numbers only its cells (the
    // hidden headers take no place), and only the grid with the focus has a
    // focused cell.
    void gridsAsTables()
    {
        // The casts give both elements one type, which a braced list in a range loop needs.
        for (QTableView *grid : {static_cast<QTableView *>(window->folderGrid()),
                                 static_cast<QTableView *>(window->noteGrid())}) {
            QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
            QVERIFY(table && table->tableInterface());
            // Each relation pairs an interface with the kind of relation. The caption check below
            // compares pointers, so the caption must be the very same label and not just one with
            // equal text.
            const auto labels = table->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            // The folder heading is fixed text, while the note grid's heading is read from its
            // label because it changes with the folder.
            const QString heading = grid == window->folderGrid()
                                        ? QStringLiteral("Folders")
                                        : window->findChild<QLabel *>("folderCaption")->text();
            QCOMPARE(labels.first().first->text(QAccessible::Name), heading);
            QCOMPARE(table->tableInterface()->caption(), labels.first().first);

            const int rows = grid->model()->rowCount();
            const int columns = grid->model()->columnCount();
            // Without rows the child count would match at zero and the loop below would check
            // nothing.
            QVERIFY(rows > 0);
            QCOMPARE(table->childCount(), rows * columns);
            for (int i = 0; i < table->childCount(); ++i) {
                QAccessibleInterface *cell = table->child(i);
                QVERIFY(cell && cell->tableCellInterface());
                QCOMPARE(cell->role(), QAccessible::Cell);
                // Children are numbered row by row. With two columns, child 5 is row 5 / 2 = 2 and
                // column 5 % 2 = 1. A header counted among the children would shift every number
                // after it.
                QCOMPARE(cell->tableCellInterface()->rowIndex(), i / columns);
                QCOMPARE(cell->tableCellInterface()->columnIndex(), i % columns);
                // Going down to a cell and back must agree: the same index, the same parent and,
                // by row and column, the same interface object.
                QCOMPARE(table->indexOfChild(cell), i);
                QCOMPARE(cell->parent(), table);
                QCOMPARE(cell, table->tableInterface()->cellAt(i / columns, i % columns));
            }
        }

        QTableView *folders = window->folderGrid();
        QTableView *notes = window->noteGrid();
        // Counts the cells that report the focus, so the same helper can prove exactly one in the
        // focused grid and none in the other.
        auto focusedCells = [](QTableView *grid) {
            QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
            int count = 0;
            for (int i = 0; i < table->childCount(); ++i)
                count += table->child(i)->state().focused ? 1 : 0;
            return count;
        };
        notes->setFocus();
        // Focus may arrive only after events are processed, so this retries until it does or the
        // time runs out.
        QTRY_VERIFY(notes->hasFocus());
        QCOMPARE(focusedCells(notes), 1);
        QCOMPARE(focusedCells(folders), 0);
        QAccessibleInterface *current = QAccessible::queryAccessibleInterface(notes)->focusChild();
        QVERIFY(current && current->tableCellInterface());
        QCOMPARE(current->tableCellInterface()->rowIndex(), notes->currentIndex().row());
        // A grid without the focus must return null here, or a screen reader could be led to a
        // cell in the wrong grid.
        QVERIFY(!QAccessible::queryAccessibleInterface(folders)->focusChild());
        folders->setFocus();
        QTRY_VERIFY(folders->hasFocus());
        QCOMPARE(focusedCells(notes), 0);
        QCOMPARE(focusedCells(folders), 1);
    }

    // Keys and modifiers travel as plain integers and are cast back to their Qt types just before
    // the key press.
    void tabLeavesTheGrids_data()
    {
        QTest::addColumn<bool>("folders");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("folders Tab") << true << int(Qt::Key_Tab) << int(Qt::NoModifier);
        // Qt reports Shift+Tab as Key_Backtab with Shift still held, so the backward rows send
        // that pair.
        QTest::newRow("folders Shift+Tab") << true << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("folders Ctrl+Tab") << true << int(Qt::Key_Tab) << int(Qt::ControlModifier);
        QTest::newRow("notes Tab") << false << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("notes Shift+Tab") << false << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("notes Ctrl+Shift+Tab") << false << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void tabLeavesTheGrids()
    {
        QFETCH(bool, folders);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTableView *grid = folders ? static_cast<QTableView *>(window->folderGrid())
                                   : static_cast<QTableView *>(window->noteGrid());
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        // Taken once the focus has arrived, so a difference afterwards comes from the key press.
        const QString folderBefore = lists().currentFolderName();
        const int rowBefore = grid->currentIndex().row();
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Only that the focus left is checked here; where plain Tab leads is the matter of
        // tabOrderOfTheMainWindow.
        QVERIFY(QApplication::focusWidget() != grid);
        // Leaving moves nothing inside the grid.
        QCOMPARE(grid->currentIndex().row(), rowBefore);
        QCOMPARE(lists().currentFolderName(), folderBefore);
    }

    // Tab runs through the panes and the controls of the main window, in that order.
    void tabOrderOfTheMainWindow()
    {
        window->folderGrid()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window->folderGrid());
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            // Each press goes to whichever widget has the focus by then, so the list follows the
            // real chain. A widget that kept the focus would show up as a repeated name.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"NoteList", "sbRecord", "sbPlay", "sbCloseMediaControls"}));
    }

    void geekWayBoxPassesTab()
    {
        LameSettings lame;
        EncoderSettingsWindow encoder(lame, nullptr);
        encoder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&encoder));
        auto *geek = encoder.findChild<QPlainTextEdit *>("geekText");
        QVERIFY(geek);
        geek->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), geek);
        // A QPlainTextEdit by default types a tab character when Tab is pressed, so the text is
        // compared as well as the focus.
        const QString before = geek->toPlainText();
        QTest::keyClick(geek, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != geek);
        QCOMPARE(geek->toPlainText(), before);
        // The lists keep their items whole but read as their labels and the
        // item they show, never the option behind it.
        auto *quality = encoder.findChild<QComboBox *>("coQuality");
        quality->setCurrentIndex(3);
        // The item's text is label, tab, option. Here "Optimal for speech" and "--comp 15" are
        // joined by a tab, and only the part before the tab may be read as the value.
        QVERIFY(quality->currentText().endsWith(QLatin1String("\t--comp 15")));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(quality);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::ComboBox);
        QCOMPARE(list->text(QAccessible::Name), QString("Compression"));
        QCOMPARE(list->text(QAccessible::Value), QString("Optimal for speech"));
        // The single child is the list of items. The loop goes through every item in it, not just
        // the one selected.
        QCOMPARE(list->childCount(), 1);
        QAccessibleInterface *items = list->child(0);
        QVERIFY(items);
        for (int i = 0; i < items->childCount(); ++i)
            QVERIFY2(!items->child(i)->text(QAccessible::Name).contains(QLatin1String("--")),
                     qPrintable(items->child(i)->text(QAccessible::Name)));
    }

    void sliderAndMeterValues()
    {
        auto *slider = window->findChild<PositionSlider *>("slider");
        QVERIFY(slider);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(slider);
        QVERIFY(iface && iface->valueInterface());
        QCOMPARE(iface->text(QAccessible::Name), QString("Position"));
        QCOMPARE(iface->text(QAccessible::Value), QString("No note playing"));
        TransportWidgets &views = window->transport().widgets();
        // The views take milliseconds: 180000 is 180 seconds, read as "3 minutes" with the zero
        // seconds left out, and 72000 is 72 seconds, read as "1 minute 12 seconds". The value
        // interface gives the same times in whole seconds.
        views.setSliderMaximum(180000);
        views.setSliderPosition(72000);
        views.setSliderEnabled(true);
        QCOMPARE(iface->text(QAccessible::Value), QString("1 minute 12 seconds of 3 minutes"));
        QCOMPARE(iface->valueInterface()->currentValue().toInt(), 72);
        QCOMPARE(iface->valueInterface()->maximumValue().toInt(), 180);

        auto *meter = window->findChild<LevelMeter *>("inputLevel");
        QVERIFY(meter);
        QAccessibleInterface *level = QAccessible::queryAccessibleInterface(meter);
        QVERIFY(level && level->valueInterface());
        QCOMPARE(level->text(QAccessible::Name), QString("Input level"));
        // Full level, 0 dB, is the top of the scale and reads as 100. The value below gives 20 *
        // log10(0.001) = -60 dB and reads as 0.
        views.setInputLevel(1.0);
        QCOMPARE(level->valueInterface()->currentValue().toInt(), 100);
        QCOMPARE(level->text(QAccessible::Value), QString("100 percent"));
        views.setInputLevel(0.001); // -60 dB, the bottom of the scale
        QCOMPARE(level->valueInterface()->currentValue().toInt(), 0);
    }

    void changesAreAnnounced()
    {
        Announcer &announcer = window->announcer();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&announcer);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Notification);

        // The panel text is padded with two spaces, which must not reach the spoken name.
        window->statusLine().setPanelText(1, QStringLiteral("  Note saved"));
        QCOMPARE(iface->text(QAccessible::Name), QString("Note saved"));
        QVERIFY(!iface->state().invisible);
        // The panel itself adds the prefix "Status: ", while the announcement carries the bare
        // message.
        QCOMPARE(window->findChild<QWidget *>("statusPanel1")->accessibleName(), QString("Status: Note saved"));

        TransportWidgets &views = window->transport().widgets();
        views.showRecordingIndicator(true);
        QCOMPARE(announcer.lastMessage(), QString("Recording"));
        // The milliseconds are left out of the spoken time. Only the start of the description is
        // compared, so more text may follow it.
        views.setRecTimer(QStringLiteral("00:01:12.345"));
        QVERIFY(window->findChild<QWidget *>("recordingIndicator")->accessibleDescription().startsWith(
            "1 minute 12 seconds"));
        views.setRecordingStatus(RecordingStatus::Compressing);
        // The new status must reach two places: the announcer, which speaks it once, and the
        // indicator's own name, for a person who goes back to it.
        QCOMPARE(announcer.lastMessage(), QString("Compressing"));
        QCOMPARE(window->findChild<QWidget *>("recordingIndicator")->accessibleName(), QString("Compressing"));
        views.showRecordingIndicator(false);

        // The same status again after it was cleared is said again.
        window->statusLine().setPanelText(1, QStringLiteral("  "));
        // The last message before this was not "Note saved", so finding it again proves a new
        // announcement and not a leftover from the first one.
        window->statusLine().setPanelText(1, QStringLiteral("  Note saved"));
        QCOMPARE(announcer.lastMessage(), QString("Note saved"));
    }
};

// Supplies main() with a QApplication and runs the test slots. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
