// The import folders window and what the main window does around it: the
// menu command, the five-second import with its question, and the keyboard
// and looks of the main window's menus and transport buttons. Offscreen.

#include "mainwindowfixture.h"
#include "app/actionnames.h"
#include "app/importfolderlist.h"
#include "app/mainsettings.h"
#include "general/jsonpropstorage.h"
#include "notebank/importfoldersettings.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"
#include "scratchuser.h"
#include "scriptedprompter.h"
#include "shell/importfoldersbinding.h"
#include "shell/importfolderswindow.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/mediapanel.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Creates the parent folders first, so a path such as samples/x.mp3 works in an empty temporary
// folder. A file already there is replaced. The file is closed when f goes out of scope, so its
// bytes are on disk when the caller goes on. A failing QVERIFY leaves this helper but not the
// calling test.
void writeFile(const QString &path, const QByteArray &bytes = "ID3")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The folder comes from MURMELBOX_TEST_ARTIFACTS or, when that is unset, the system's temporary
// folder. It is created here because saving a picture does not make missing folders.
QString artifactPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// Pixels clearly red, as the REC caption's colour rule paints them.
int reddishPixels(QWidget *w)
{
    // grab() paints the widget into a pixmap of its own, so the count needs no visible screen.
    const QImage image = w->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // All three limits must hold: (200, 60, 60) counts, while a light grey such as (200,
            // 200, 200) does not, because its green and blue are too high. Greyed captions
            // therefore come out as zero.
            if (c.red() > 180 && c.green() < 140 && c.blue() < 140)
                ++count;
        }
    return count;
}
}

// The window on its own, over a list, with a scripted folder chooser.
struct Form
{
    // The order of these members matters. The list is built over settings, so settings must come
    // before it. The window is declared last and so destroyed first, while the list, the settings
    // and the prompter it was given still exist.
    QTemporaryDir dir;
    JsonPropStorage settings{importFoldersWindowName, importFoldersEntries()};
    ScriptedPrompter prompter;
    ImportFolderList list{settings};
    QStringList chosen;      // answers of the folder chooser, "" = Cancel
    QStringList startedIn;   // the start folder of every ask
    std::unique_ptr<ImportFoldersWindow> form;

    // The bank and a folder inside it are made on disk, so that refusals can be tested against
    // real paths. The window gets the bank's path through a callback. Both lambdas hold this, so a
    // Form must stay where it was built.
    Form()
    {
        QDir().mkpath(dir.filePath("bank/inbox"));
        form = std::make_unique<ImportFoldersWindow>(list, settings, prompter,
                                                     [this] { return dir.filePath("bank"); });
        // Replaces the folder dialog, which would otherwise wait for a user. Answers are taken
        // from the front of chosen, one for each ask; once they run out, the empty string counts
        // as Cancel.
        form->setFolderChooser([this](QWidget *, const QString &start) {
            startedIn.append(start);
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        });
    }
    // Key clicks and focus checks need an active window, so this waits for activation, not just
    // for the window to appear. The result is returned so that the test itself can stop on a
    // failure.
    bool show()
    {
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }
    QTableView *grid() { return form->grid(); }
    // visualRect() gives viewport coordinates, which is why the click goes to the viewport and not
    // to the table. The index is taken from the list's model, so this relies on the grid showing
    // that same model.
    void clickCell(int row, int column)
    {
        const QRect r = grid()->visualRect(list.model().index(row, column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Tests of the window without a main window around it. Each test builds its own Form on the stack,
// while the scratch user is shared by the whole class.
class TestImportFoldersWindow : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        home = new ScratchUser;
        home->become();
    }
    void cleanupTestCase() { delete home; }

    void windowAsDesigned()
    {
        Form f;
        QDir().mkpath(f.dir.filePath("Phone sync"));
        QDir().mkpath(f.dir.filePath("Recorder app"));
        f.list.addFolder(f.dir.filePath("Phone sync"), f.dir.filePath("bank"));
        f.list.addFolder(f.dir.filePath("Recorder app"), f.dir.filePath("bank"));
        // Rows start as "no", so one toggle makes the second row "yes"; the cell text checked
        // further down depends on it.
        f.list.toggleDeep(1);
        QVERIFY(f.show());
        ImportFoldersWindow &w = *f.form;
        QCOMPARE(w.objectName(), QStringLiteral("importFoldersForm"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Folders to import from"));
        QCOMPARE(w.size(), QSize(563, 485));
        QVERIFY(w.warningPanel()->isVisible());
        QCOMPARE(w.warningPanel()->height(), 240);
        QCOMPARE(w.findChild<QLabel *>("Label2")->text(), QStringLiteral("Read this first!"));
        const QString warning = w.findChild<QLabel *>("Label1")->text();
        QVERIFY(warning.startsWith("Import can be your best friend or your worst enemy.\n\nImport pulls mp3 files"));
        QVERIFY(warning.endsWith("\n\nCheck the box above if you don't need this warning anymore."));
        QCOMPARE(w.findChild<QLabel *>("Image1")->toolTip(),
                 QStringLiteral("This kangaroo is here for no particular reason. Standard warning signs are boring."));
        QCOMPARE(w.findChild<QLabel *>("Image1")->pixmap().size(), QSize(57, 57));
        QCOMPARE(w.findChild<QCheckBox *>("dismiss")->text(), QStringLiteral("Don't show this anymore"));
        QCOMPARE(w.findChild<QPushButton *>("bAddFolder")->text(), QStringLiteral("Add folder"));
        QCOMPARE(w.findChild<QPushButton *>("bRemove")->text(), QStringLiteral("Remove"));
        QCOMPARE(w.findChild<QPushButton *>("bDone")->text(), QStringLiteral("Done"));
        QCOMPARE(f.grid()->verticalHeader()->defaultSectionSize(), 27);
        // The second column keeps 60 pixels and the folder column takes the rest: a viewport 540
        // wide gives a folder column of 480. The check retries because the final layout may arrive
        // with later events. With the widths adding up exactly, there is nothing to scroll
        // sideways.
        QTRY_COMPARE(f.grid()->columnWidth(0), f.grid()->viewport()->width() - 60);
        QTRY_COMPARE(f.grid()->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(f.grid()->model()->data(f.grid()->model()->index(1, 1)).toString(), QStringLiteral("  yes"));
        // The grid must have the focus from the start for Insert to work without a click first.
        QVERIFY(f.grid()->hasFocus());
        const QString shot = artifactPath("import-folders-window-offscreen.png");
        QVERIFY(w.grab().save(shot));
        qInfo("picture of the import folders window: %s", qPrintable(shot));
    }

    void insertAddsAndEscCloses()
    {
        Form f;
        QDir().mkpath(f.dir.filePath("Phone"));
        // Two answers are queued: a folder for the Insert key, then a Cancel for the button.
        f.chosen << f.dir.filePath("Phone") << QString();
        QVERIFY(f.show());
        QTest::keyClick(f.grid(), Qt::Key_Insert);
        QCOMPARE(f.startedIn, QStringList{"/"}); // the built-in start folder
        // This is the stored form of a row: two spaces, the path, an equals sign, two spaces, then
        // yes or no. A newly added folder starts with "no".
        QCOMPARE(f.list.rows(), QStringList{"  " + f.dir.filePath("Phone") + "=  no"});
        QCOMPARE(f.grid()->currentIndex().row(), 0);
        // The next ask starts where the last one ended; Cancel changes nothing.
        QTest::mouseClick(f.form->findChild<QPushButton *>("bAddFolder"), Qt::LeftButton);
        QCOMPARE(f.startedIn.last(), f.dir.filePath("Phone"));
        QCOMPARE(f.list.count(), 1);
        QTest::keyClick(f.grid(), Qt::Key_Escape);
        QVERIFY(!f.form->isVisible());
        // Esc gives the dialog result Rejected, but it does not undo anything: the added row stays
        // in the list and in the settings.
        QCOMPARE(f.form->result(), int(QDialog::Rejected));
        QCOMPARE(f.settings.lines(importFoldersEntry), f.list.rows()); // kept on Esc
        QCOMPARE(f.settings.text("Position"), QStringLiteral("poDesigned"));
    }

    // refusedFolders() runs once for each row here. The folder is relative to the Form's temporary
    // folder, so "." is the parent of the bank.
    void refusedFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("why");
        QTest::newRow("the bank") << "bank" << "It is the note bank itself.";
        QTest::newRow("inside it") << "bank/inbox" << "It lies inside the note bank.";
        QTest::newRow("holding it") << "." << "It holds the note bank.";
    }
    void refusedFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, why);
        Form f;
        // cleanPath() turns "/tmp/x/." into "/tmp/x". Without it, the path compared with the
        // message below would end in "/." for the last row.
        const QString path = QDir::cleanPath(f.dir.filePath(folder));
        f.chosen << path;
        QVERIFY(f.show());
        f.form->addFolder();
        QCOMPARE(f.list.count(), 0);
        QCOMPARE(f.prompter.errors.size(), 1);
        // The whole text is compared, with "|" between its parts: heading, path, reason, then two
        // bars before the explanation. A change of wording in the window has to be made here as
        // well.
        QCOMPARE(f.prompter.errors.first(),
                 "This folder cannot be imported from:|" + path + "|" + why
                     + "||Import renames and moves every mp3 file it finds, so your notes would lose their titles "
                       "and folders.");
        // A refused folder must be missing from the stored entry too, not just from the list's
        // count.
        QVERIFY(f.settings.lines(importFoldersEntry).isEmpty());
    }

    void deepToggleByClick()
    {
        Form f;
        // The rows are written straight into the settings after the list was built, and the list
        // still shows them. Neither path has to exist. "odd" is neither yes nor no, to see what
        // happens to a value the program would not write itself.
        f.settings.setValue(importFoldersEntry, QStringList{"  /a=  no", "  /b=odd"});
        QVERIFY(f.show());
        f.clickCell(0, 1);
        QCOMPARE(f.list.rows(), (QStringList{"  /a=  yes", "  /b=odd"}));
        f.clickCell(0, 1);
        QCOMPARE(f.list.rows(), (QStringList{"  /a=  no", "  /b=odd"}));
        f.clickCell(1, 0); // the folder column changes nothing
        QCOMPARE(f.list.rows(), (QStringList{"  /a=  no", "  /b=odd"}));
        // An unknown value becomes "yes" on the first click, as if it had been "no", and the row
        // gets its usual spacing back.
        f.clickCell(1, 1);
        QCOMPARE(f.list.rows(), (QStringList{"  /a=  no", "  /b=  yes"}));
        QCOMPARE(f.settings.lines(importFoldersEntry), f.list.rows());
    }

    void removeButton()
    {
        Form f;
        f.settings.setValue(importFoldersEntry, QStringList{"  /a=  no", "  /b=  yes", "  /c=  no"});
        QVERIFY(f.show());
        auto *remove = f.form->findChild<QPushButton *>("bRemove");
        // The click makes the middle row current, which is the row Remove acts on.
        f.clickCell(1, 0);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(f.list.rows(), (QStringList{"  /a=  no", "  /c=  no"}));
        // No row is clicked between these two presses, so after each removal a remaining row must
        // become current, or the list would not empty.
        QTest::mouseClick(remove, Qt::LeftButton);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(f.list.count(), 0);
        QTest::mouseClick(remove, Qt::LeftButton); // empty: nothing happens
        QVERIFY(f.settings.lines(importFoldersEntry).isEmpty());
        QTest::mouseClick(f.form->findChild<QPushButton *>("bDone"), Qt::LeftButton);
        // Done gives Accepted where Esc gives Rejected.
        QCOMPARE(f.form->result(), int(QDialog::Accepted));
    }

    void dismissedWarningStaysAway()
    {
        Form f;
        QVERIFY(f.show());
        auto *box = f.form->findChild<QCheckBox *>("dismiss");
        box->setChecked(true);
        QVERIFY(f.form->warningPanel()->isVisible()); // the tick is seen first
        // The panel goes away a moment after the tick, so its disappearance is waited for and not
        // checked at once.
        QTRY_VERIFY(!f.form->warningPanel()->isVisible());
        // The stored flag has the opposite sense of the box: ticking "Don't show this anymore"
        // clears it.
        QVERIFY(!f.settings.flag(ImportFoldersEntry::explainWtf));
        // The panel above the grid was 240 pixels high, so a top edge below 100 shows that its
        // room was really given up.
        QVERIFY(f.grid()->geometry().top() < 100); // the grid took the room
        f.form->reject();
        // A second window over the same list and settings stands for the next opening. Its bank
        // path may be empty because no folder is added through it.
        ImportFoldersWindow again(f.list, f.settings, f.prompter, [] { return QString(); });
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(!again.warningPanel()->isVisible());
    }

    void storedSizeLargerThanTheScreenIsIgnored()
    {
        Form f;
        f.settings.setValue("Position", "poDesigned");
        // Neither number fits a screen, so the window must fall back to its designed size.
        f.settings.setValue("Width", 30000);
        f.settings.setValue("Height", 20000);
        QVERIFY(f.show());
        QCOMPARE(f.form->size(), QSize(563, 485));
        f.form->accept();
        // Closing writes the size the window really had, so the unusable 30000 is replaced and
        // does not come back at the next opening.
        QCOMPARE(f.settings.integer("Width"), 563);
    }
};

// The main window with the import folders binding, on a fresh user.
class TestMainWindowImport : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;
    // Unlike the class above, this one makes a new user, program folder and main window for each
    // test, so a setting changed by one test does not reach the next.
    QTemporaryDir *program = nullptr;
    MainWindow *window = nullptr;

    QAction *action(const QString &name) { return window->actions()[name]; }
    JsonPropStorage &settings() { return window->controller().settings(); }

private Q_SLOTS:
    // The order matters. The scratch user is in place before the main window is built, so that the
    // settings file lands in its folder, and the program folder is set before create(). The start
    // goes on after firstActivation() returns, hence the wait of up to 20 seconds.
    void init()
    {
        home = new ScratchUser;
        program = new QTemporaryDir;
        home->become();
        writeFile(program->filePath("samples/sample.20240101.090000.000.mp3"));
        window = new MainWindow;
        window->controller().setProgramFolder(program->path());
        QVERIFY(window->create());
        // The welcome window would take the keys.
        window->controller().settings().setValue(QStringLiteral("mmShowSplash.Checked"), false);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->firstActivation();
        QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
    }
    void cleanup()
    {
        // The main window is closed first, while the program folder and the user it works with
        // still exist.
        closeMainWindow(window);
        delete program;
        delete home;
    }

    void menuOpensTheWindowAndTheListIsWrittenOnClose()
    {
        QAction *item = action(MainMenu::importFolders);
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), QStringLiteral("&Folders to import from ..."));
        auto *binding = window->findChild<ImportFoldersBinding *>();
        QVERIFY(binding);
        QTemporaryDir inbox;
        bool seen = false;
        // The signal comes while trigger() is still running, so the whole visit to the window
        // takes place inside this handler, and seen can be checked directly after trigger().
        connect(binding, &ImportFoldersBinding::windowShown, this, [&](ImportFoldersWindow *form) {
            seen = true;
            QVERIFY(form->isModal());
            form->setFolderChooser([&](QWidget *, const QString &) { return inbox.path(); });
            // The keys are the window's own test; here the menu's way in and out.
            form->addFolder();
            // Leaving by reject ends the modal window, and the added folder must survive it.
            form->reject();
        });
        item->trigger();
        QVERIFY(seen);
        // Written at once, not only at the program's end.
        QFile config(home->configFile("appconfig.json"));
        // The file is read while the main window is still open, so a list written just at program
        // end would fail here.
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY2(config.readAll().contains(("  " + inbox.path() + "=  no").toUtf8()), "list not in the file");
        QCOMPARE(window->controller().importFolderRows(), QStringList{"  " + inbox.path() + "=  no"});
    }

    void fiveSecondImport()
    {
        auto *binding = window->findChild<ImportFoldersBinding *>();
        NoteBank &bank = window->controller().bank();
        const BankLists &lists = window->controller().lists();
        QTemporaryDir inbox;
        writeFile(inbox.filePath("memo.mp3"));
        QCOMPARE(binding->list().addFolder(inbox.path(), bank.noteBankPath()), ImportFolderList::AddResult::Listed);
        // Turned off so that new notes do not bring up a notification during the test.
        settings().setValue(MainEntry::notifyOnImport, false);
        Ticker &ticker = window->controller().ticker();
        // Moves the last check ten seconds back, beyond the five-second interval, so that the next
        // tick is due without waiting. This is repeated before each tick, whatever the tick before
        // it did to the stored time.
        ticker.setLastImportCheck(QDateTime::currentDateTime().addSecs(-10));
        ticker.tick(); // off: nothing comes in
        QVERIFY(QFileInfo::exists(inbox.filePath("memo.mp3")));
        // Counted before the import, because a fresh bank may already have unfiled notes; the
        // checks below look at the difference.
        const int before = lists.folderCount(unfiledFolder);
        settings().setValue(MainEntry::importAlways, true);
        ticker.setLastImportCheck(QDateTime::currentDateTime().addSecs(-10));
        ticker.tick();
        // Import moves the file and does not copy it: it leaves the inbox and the unfiled folder
        // gains one note.
        QVERIFY(!QFileInfo::exists(inbox.filePath("memo.mp3")));
        QCOMPARE(lists.folderCount(unfiledFolder), before + 1);
        // A folder deleted after being listed: the next rounds say nothing.
        QVERIFY(inbox.remove());
        ticker.setLastImportCheck(QDateTime::currentDateTime().addSecs(-10));
        ticker.tick();
        QCOMPARE(lists.folderCount(unfiledFolder), before + 1);
    }

    void switchingOnAsksTheQuestion()
    {
        // The question comes up only when both settings would be on, so the test first makes sure
        // that notification is on by default.
        QVERIFY(settings().flag(MainEntry::notifyOnImport));
        QStringList seen;
        // Answer No to the question, then OK to the notice.
        std::function<void()> answer = [&] {
            // Looks for a message box every 20 milliseconds until one is up. The timer keeps
            // firing while a modal box runs its own event loop, which is how the box gets
            // answered.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(20, this, answer);
                return;
            }
            seen << box->text();
            // The question has a No button and the notice has none, so the button tells the two
            // apart.
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
            // Asks for another round after the first answer and stops after the second. The lambda
            // refers to itself and to seen by reference, so both must live until the two boxes are
            // done; the QTRY_COMPARE below waits for that.
            if (seen.size() < 2)
                QTimer::singleShot(20, this, answer);
        };
        // Started before the action is triggered, since trigger() may not return until the boxes
        // are closed.
        QTimer::singleShot(20, this, answer);
        action(MainMenu::importAlways)->trigger();
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(seen[0].startsWith("Now you have both the 5-sec checking and the new\nnotes popup notification"));
        QCOMPARE(seen[1], QStringLiteral("Okay; I just turned off the notifications.\n(You can still turn them back on anytime.)"));
        QVERIFY(settings().flag(MainEntry::importAlways));
        QVERIFY(!settings().flag(MainEntry::notifyOnImport));
        // The menu's tick must follow the setting, even though it was changed by the answer and
        // not through the menu.
        QVERIFY(!action(MainMenu::notifyOnImport)->isChecked());
    }

    void escOnAMenuGivesTheKeyboardBack()
    {
        NoteGrid *grid = window->noteGrid();
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QMenuBar *bar = window->menuBar();
        QMenu *file = window->actions().menu(MainMenu::file);
        QVERIFY(file);
        // Clicks the middle of the File title in the bar, as a user would, so that the menu bar
        // really takes the keyboard.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_Escape);
        QVERIFY(!file->isVisible());
        // The menu bar takes the keyboard to walk the menus...
        QCOMPARE(window->focusWidget(), bar);
        // ...and gives it back to the grid at once (this platform leaves no
        // window active after a popup, so the window's own focus is asked).
        QTRY_COMPARE(window->focusWidget(), grid);
        QVERIFY(!bar->hasFocus());
    }

    void splitterFitsTheFolderNameColumn()
    {
        auto *splitter = window->findChild<QSplitter *>("Splitter1");
        QVERIFY(splitter);
        FolderGrid *grid = window->folderGrid();
        const int before = grid->columnWidth(0);
        // Gives the folder side 160 pixels more and the other side the rest, but at least 200.
        // With a window of 1000 and a column of 200, that asks for 360 and 634.
        splitter->setSizes({before + 160, std::max(200, window->width() - before - 166)});
        // Waits until the viewport is wider than the old column plus 60. The fitted width then has
        // to differ from the old one, so the last check cannot pass with an untouched column.
        QTRY_VERIFY(grid->viewport()->width() > before + 60);
        // What a drag of the handle reports when it is let go.
        QMetaObject::invokeMethod(splitter, "splitterMoved", Q_ARG(int, before + 160), Q_ARG(int, 1));
        QCOMPARE(grid->columnWidth(0), grid->viewport()->width() - 60);
    }

    void disabledLookWinsOnEveryTransportButton()
    {
        MediaControlPanel *panel = window->mediaPanel();
        panel->show();
        auto *rec = panel->findChild<QToolButton *>("sbRecord");
        QVERIFY(rec);
        rec->setEnabled(true);
        // The enabled button must show red first; otherwise the zeros below would prove nothing
        // about the disabled look.
        QVERIFY(reddishPixels(rec) > 0);
        // sbRecord has to come first: it is the reference for the others, so it must already be
        // disabled when they are compared with it.
        for (const char *name : {"sbRecord", "sbStop", "sbPlay"}) {
            auto *b = panel->findChild<QToolButton *>(name);
            b->setEnabled(false);
            QCOMPARE(reddishPixels(b), 0);
            // Disabled buttons all look alike, whatever their colour when enabled.
            QCOMPARE(b->grab().toImage().pixelColor(2, 2), rec->grab().toImage().pixelColor(2, 2));
        }
    }
};

// Two test classes share this program, so main() is written out where QTEST_MAIN would run just
// one. Each object lives in its own block and is gone before the next starts. qExec() returns 0 on
// success, and joining the results with |= keeps an earlier failure: 2 followed by 0 stays 2.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestImportFoldersWindow t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestMainWindowImport t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
#include "tst_importfolderswindow.moc"
