// folders.txt, the folder rows with their counts, hidden folders and the
// folder operations.

#include "bankfixture.h"

#include <QtTest>

namespace {
// Six spaces, the name, "=", two spaces and the count: row("Later", 2) gives "      Later=  2".
// The part before "=", spaces included, is the key that countNoteInFolder() below asks hasKey()
// for, so the padding must match exactly.
QString row(const QString &name, int count)
{
    return QStringLiteral("      %1=  %2").arg(name).arg(count);
}
// The system rows come first in the list and in this order, whatever folders.txt holds, unless one
// of them is hidden.
const QStringList systemRows{row("[ All notes ]", 0), row("[ Unfiled ]", 0), row("[ Trash ]", 0)};
// Built from systemRows, so it must stay below it: within one source file these constants are
// initialised from top to bottom.
const QStringList defaultRows = systemRows
    + QStringList{row("Important", 0), row("Actionable", 0), row("Later", 0), row("Whatever else", 0)};
}

// QtTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. Each test makes its own BankFixture, so no files or settings pass from one to the
// next. Files are written before f.load() when the test is about loading, and after it when an
// operation must meet a changed disk.
class TestFolderCatalogue : public QObject
{
    Q_OBJECT

    static QString n(int i) { return BankFixture::noteName(i); }

    // Five notes: two in Later, one unfiled by empty field, one unfiled by
    // name, one in the Trash, one in a folder without a row; one record
    // without a file.
    static void fillBank(BankFixture &f)
    {
        // Files are made for notes 1 to 6 only. Note 7 gets a record below but no file, which is
        // why Later counts 2 although three records name it.
        for (int i = 1; i <= 6; ++i)
            f.touch(n(i));
        // The folder is the fourth tab-separated field. Lines end in a bare LF here, so a rewrite
        // by the program, which ends lines with CR LF, shows up in a byte comparison.
        f.write(QStringLiteral("details.txt"),
                (n(1) + "\tA\t\tLater\n" + n(2) + "\tB\t\t  Later  \n" + n(3) + "\tC\t\t\n" + n(4)
                 + "\tD\t\t[ Unfiled ]\n" + n(5) + "\tE\t\t[ Trash ]\n" + n(6) + "\tF\t\tNowhere\n" + n(7)
                 + "\tG\t\tLater\n")
                    .toUtf8());
    }

private Q_SLOTS:
    void freshBankGetsDefaultFolders()
    {
        BankFixture f;
        f.load();
        QCOMPARE(f.folderRows(), defaultRows);
        // The first list is written without a line end after the last name. Rewrites by the folder
        // operations do end with CR LF, and moveFolder() uses that difference to tell a rewritten
        // file from an untouched one.
        QCOMPARE(f.read(QStringLiteral("folders.txt")), QByteArray("Important\r\nActionable\r\nLater\r\nWhatever else"));
    }

    void folderFileRules()
    {
        BankFixture f;
        // Mixed line ends, a repeated name, a system name, a line of spaces.
        f.write(QStringLiteral("folders.txt"), "B\rA\nB\r\n[ Trash ]\n  \n\xc3\xa9t\xc3\xa9");
        f.load();
        // CR, LF and CR LF each end a line. The second B is dropped and [ Trash ] gets no second
        // row, but the line of two spaces counts as a folder and keeps its spaces. File order is
        // kept, not sorted.
        const QStringList userRows{row("B", 0), row("A", 0), row("  ", 0), row("été", 0)};
        QCOMPARE(f.folderRows(), systemRows + userRows);
    }

    void counts()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        // All notes is 5: six notes have files and the one in the Trash is left out. Unfiled is 2,
        // from the empty field and the literal name. The note in Nowhere adds to All notes alone,
        // as no row exists for it.
        QCOMPARE(f.folderRows(), (QStringList{row("[ All notes ]", 5), row("[ Unfiled ]", 2), row("[ Trash ]", 1),
                                              row("Important", 0), row("Actionable", 0), row("Later", 2),
                                              row("Whatever else", 0)}));
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), 2);
        // Asking for a folder without a row gives 0, which can't be told from an empty folder;
        // folderRowExists() makes that distinction.
        QCOMPARE(f.lists.folderCount(QStringLiteral("Nowhere")), 0);
        QVERIFY(f.lists.folderRowExists(QStringLiteral(" Later ")));
        QVERIFY(!f.lists.folderRowExists(QStringLiteral("Nowhere")));
    }

    void countNoteInFolder()
    {
        BankFixture f;
        f.load();
        // Three notes are counted, yet All notes ends at 2: Later and "No row" add to it, the
        // Trash does not. The name is trimmed before its row is looked up.
        f.lists.countNoteInFolder(QStringLiteral(" Later "));
        f.lists.countNoteInFolder(QStringLiteral("[ Trash ]"));
        f.lists.countNoteInFolder(QStringLiteral("No row"));
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), 1);
        QCOMPARE(f.lists.folderCount(QStringLiteral("[ Trash ]")), 1);
        QCOMPARE(f.lists.folderCount(QStringLiteral("[ All notes ]")), 2);
        // Counting must not create a row for an unknown folder, or a stale name in a record would
        // turn up in the list.
        QVERIFY(!f.lists.folders().hasKey(QStringLiteral("      No row")));
        // The reset sets the counts to zero and leaves the rows themselves in place.
        f.lists.resetFolderCounts();
        QCOMPARE(f.folderRows(), defaultRows);
    }

    void hiddenFolders()
    {
        BankFixture f;
        fillBank(f);
        f.bank.toggleFolderHidden(QStringLiteral(" Later "));
        f.bank.toggleFolderHidden(QStringLiteral("[ Trash ]"));
        // Hidden names are kept in one string with a backtick before, between and after them, in
        // the order they were hidden. " Later " is stored trimmed.
        QCOMPARE(f.bank.foldersToHide(), QStringLiteral("`Later`[ Trash ]`"));
        f.load();
        // Hiding takes away the row but not the notes: the two notes in Later are still part of
        // the 5 in All notes.
        QCOMPARE(f.folderRows(), (QStringList{row("[ All notes ]", 5), row("[ Unfiled ]", 2), row("Important", 0),
                                              row("Actionable", 0), row("Whatever else", 0)}));
        QVERIFY(f.bank.isFolderHidden(QStringLiteral("Later")));

        // With this setting hidden folders are listed although they stay marked as hidden. The
        // rows are rebuilt before the recount because notes are counted only into rows that exist.
        f.bank.setListHiddenFolders(true);
        f.lists.reloadFolderList();
        f.lists.recountFolders();
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), 2);
        QCOMPARE(f.lists.folderCount(QStringLiteral("[ Trash ]")), 1);

        // The test is case-sensitive: "later" is added, not removed.
        f.bank.toggleFolderHidden(QStringLiteral("later"));
        QCOMPARE(f.bank.foldersToHide(), QStringLiteral("`Later`[ Trash ]`later`"));
        // The single queued answer makes the first call fail and leaves the hidden names alone. No
        // answer is queued for the second call, which goes ahead and empties the string.
        f.prompter.answers << false;
        QVERIFY(!f.bank.unhideAllFolders());
        QCOMPARE(f.bank.foldersToHide(), QStringLiteral("`Later`[ Trash ]`later`"));
        QVERIFY(f.bank.unhideAllFolders());
        QCOMPARE(f.bank.foldersToHide(), QString());
        QCOMPARE(f.prompter.questions.last(), QStringLiteral("Make all hidden folders visible again?"));
    }

    void hiddenAllNotesIsNotCounted()
    {
        BankFixture f;
        fillBank(f);
        f.bank.toggleFolderHidden(QStringLiteral("[ All notes ]"));
        f.load();
        // With its row hidden, All notes must not come back through the counting, so Unfiled is
        // the first row.
        QCOMPARE(f.folderRows().first(), row("[ Unfiled ]", 2));
    }

    void selectedFolderName_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("system");
        QTest::newRow("user folder") << "Later" << "Later" << false;
        // Square brackets alone make a row count as a system one, even around a user's folder, and
        // the name is then returned without them.
        QTest::newRow("bracket user folder") << "[Ideas]" << "Ideas" << true;
        // The missing space inside the bracket is made good: the name comes back in the exact form
        // of unfiledFolder.
        QTest::newRow("odd brackets") << "[ Unfiled]" << "[ Unfiled ]" << true;
    }
    void selectedFolderName()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QFETCH(bool, system);
        BankFixture f;
        // The line under test is the only one in folders.txt, so the row can be selected exactly
        // as it was written.
        f.write(QStringLiteral("folders.txt"), line.toUtf8());
        f.load();
        QVERIFY(f.lists.selectFolderRow(line));
        QCOMPARE(f.lists.selectedFolderName(), name);
        QCOMPARE(f.lists.isSystemFolderSelected(), system);
        // The three system names must come back unchanged, brackets and inner spaces included,
        // since records and comparisons use that form.
        for (const QString &sys : {allNotesFolder, unfiledFolder, trashFolder}) {
            f.lists.selectFolderRow(sys);
            QCOMPARE(f.lists.selectedFolderName(), sys);
            QVERIFY(f.lists.isSystemFolderSelected());
        }
    }

    void addFolder()
    {
        BankFixture f;
        f.load();
        QVERIFY(f.bank.addFolder(QStringLiteral("Ideas ")));
        // A new folder goes to the top of the file. It is written as given, with its trailing
        // space, while the selected name below is returned trimmed.
        QCOMPARE(f.read(QStringLiteral("folders.txt")),
                 QByteArray("Ideas \r\nImportant\r\nActionable\r\nLater\r\nWhatever else\r\n"));
        QCOMPARE(f.lists.selectedFolderName(), QStringLiteral("Ideas"));
        QCOMPARE(f.status.statusHistory, QStringList{"Adding new folder ..."});
        // The panel ends up holding two spaces once the operation is over; missingBankFolder()
        // expects the same after a failure.
        QCOMPARE(f.status.panels[1], QStringLiteral("  "));

        QVERIFY(!f.bank.addFolder(QStringLiteral("Later")));
        QCOMPARE(f.prompter.errors, QStringList{"A folder with this name already exists!"});
    }

    void folderNamesWithBreaksRefused_data()
    {
        // A tab separates the fields of a record in details.txt and CR or LF ends a line, so a
        // name holding one of them could not be read back as one field.
        QTest::addColumn<QString>("name");
        QTest::newRow("tab") << "a\tb";
        QTest::newRow("lf") << "a\nb";
        QTest::newRow("cr") << "a\rb";
    }
    void folderNamesWithBreaksRefused()
    {
        QFETCH(QString, name);
        BankFixture f;
        f.load();
        const QByteArray before = f.read(QStringLiteral("folders.txt"));
        QVERIFY(!f.bank.addFolder(name));
        QVERIFY(!f.bank.renameUserFolder(QStringLiteral("Later"), name));
        // One error from the add and one from the rename: each refuses the name by itself, and
        // neither touches the file.
        QCOMPARE(f.prompter.errors.size(), 2);
        QCOMPARE(f.read(QStringLiteral("folders.txt")), before);
    }

    void renameFolder()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        // Unlike addFolder(), which writes the name as given, the rename trims it: " Soon "
        // reaches both files as "Soon".
        QVERIFY(f.bank.renameUserFolder(QStringLiteral("Later"), QStringLiteral(" Soon ")));
        QCOMPARE(f.read(QStringLiteral("folders.txt")),
                 QByteArray("Important\r\nActionable\r\nSoon\r\nWhatever else\r\n"));
        // Records in the folder (after trimming) are rewritten, CR LF after every line.
        const QByteArray details = f.details();
        QVERIFY(details.contains((n(1) + "\tA\t\tSoon\r\n").toUtf8()));
        // This record held "  Later  ", so matching is done on the trimmed field, and the new name
        // replaces the padding too.
        QVERIFY(details.contains((n(2) + "\tB\t\tSoon\r\n").toUtf8()));
        // Note 7 has no file, but its record is renamed as well. The count below is still 2,
        // because only notes with files are counted.
        QVERIFY(details.contains((n(7) + "\tG\t\tSoon\r\n").toUtf8()));
        QVERIFY(details.contains((n(6) + "\tF\t\tNowhere\r\n").toUtf8()));
        QCOMPARE(f.lists.folderCount(QStringLiteral("Soon")), 2);
        QCOMPARE(f.status.statusHistory, (QStringList{"Renaming folder ...", "Updating references ..."}));
        QVERIFY(!QDir(f.path(QStringLiteral("backup"))).exists()); // this write takes no backup
    }

    void renameFolderRefusals_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QStringList>("errors");
        // The folder's own name and blank names are refused silently; only a clash with another
        // folder gives a message.
        QTest::newRow("own name") << "Later" << QStringList();
        QTest::newRow("other folder's name") << "Important" << QStringList{"That folder name already exists."};
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blank") << " \t " << QStringList();
    }
    void renameFolderRefusals()
    {
        QFETCH(QString, newName);
        QFETCH(QStringList, errors);
        BankFixture f;
        fillBank(f);
        f.load();
        // The bytes are compared rather than the rows: a rewrite with unchanged content would
        // still alter the line ends of details.txt, which fillBank() writes with bare LF.
        const QByteArray folders = f.read(QStringLiteral("folders.txt"));
        const QByteArray details = f.details();
        QVERIFY(!f.bank.renameUserFolder(QStringLiteral("Later"), newName));
        QCOMPARE(f.prompter.errors, errors);
        QCOMPARE(f.read(QStringLiteral("folders.txt")), folders);
        QCOMPARE(f.details(), details);
    }

    void deleteFolder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("soft") << "[ Unfiled ]";
        QTest::newRow("with notes") << "[ Trash ]";
    }
    void deleteFolder()
    {
        QFETCH(QString, target);
        BankFixture f;
        fillBank(f);
        // Later stands twice to show which line a delete removes. The list shows a repeated name
        // once, but the file may still hold both lines.
        f.write(QStringLiteral("folders.txt"), "Later\r\nImportant\r\nLater\r\n");
        f.load();
        QVERIFY(f.bank.deleteFolder(QStringLiteral("Later"), target));
        // Only the last line of a repeated name goes.
        QCOMPARE(f.read(QStringLiteral("folders.txt")), QByteArray("Later\r\nImportant\r\n"));
        QVERIFY(f.details().contains((n(1) + "\tA\t\t" + target + "\r\n").toUtf8()));
        // The second status text names Unfiled for both targets, also when the notes go to the
        // Trash.
        QCOMPARE(f.status.statusHistory, (QStringList{"Deleting folder ...", "Moving notes to Unfiled ..."}));
        // All six files from fillBank() remain, even with the Trash as target: the delete only
        // changes the folder field of the records.
        QCOMPARE(QDir(f.dir.path()).entryList({"recording.*"}).size(), 6); // no note file deleted
    }

    void moveFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("up") << "Later" << "Important" << QByteArray("Later\r\nImportant\r\nActionable\r\nWhatever else\r\n");
        // "_" as the place means the end of the list, not a folder of that name.
        QTest::newRow("to the end") << "Important" << "_"
                                    << QByteArray("Actionable\r\nLater\r\nWhatever else\r\nImportant\r\n");
        // The folder lands directly before the named one: Important leaves the top and is put back
        // in front of Whatever else, behind Later.
        QTest::newRow("down") << "Important" << "Whatever else"
                              << QByteArray("Actionable\r\nLater\r\nImportant\r\nWhatever else\r\n");
        // The order stays the same, but the CR LF at the end shows that the file was written
        // again.
        QTest::newRow("onto itself rewrites") << "Later" << "Later"
                                              << QByteArray("Important\r\nActionable\r\nLater\r\nWhatever else\r\n");
        // Here and in the next two rows the expected text has no final CR LF: a refused move
        // leaves the file as the first load wrote it.
        QTest::newRow("unknown before") << "Later" << "Nope" << QByteArray("Important\r\nActionable\r\nLater\r\nWhatever else");
        QTest::newRow("unknown name") << "Nope" << "Later" << QByteArray("Important\r\nActionable\r\nLater\r\nWhatever else");
        QTest::newRow("system folder") << "[ Trash ]" << "Later"
                                       << QByteArray("Important\r\nActionable\r\nLater\r\nWhatever else");
    }
    void moveFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QByteArray, after);
        BankFixture f;
        f.load();
        f.bank.moveFolder(name, before);
        QCOMPARE(f.read(QStringLiteral("folders.txt")), after);
        QCOMPARE(f.status.panels[1], QStringLiteral("  "));
    }

    // Folders may be called anything, "!" and "_" too; "_" as the place
    // to move before still means the end.
    void moveFolderOfAnyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("after");
        // The file starts as "!", "Later", "_". Taking "_" for the folder would give Later, !, _
        // here; the expected order puts "!" after it, at the end.
        QTest::newRow("! to the end") << "!" << "_" << QByteArray("Later\r\n_\r\n!\r\n");
        QTest::newRow("_ to the top") << "_" << "!" << QByteArray("_\r\n!\r\nLater\r\n");
        QTest::newRow("before !") << "Later" << "!" << QByteArray("Later\r\n!\r\n_\r\n");
    }
    void moveFolderOfAnyName()
    {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QByteArray, after);
        BankFixture f;
        f.write(QStringLiteral("folders.txt"), "!\r\nLater\r\n_\r\n");
        f.load();
        QVERIFY(f.bank.moveFolder(name, before));
        QCOMPARE(f.read(QStringLiteral("folders.txt")), after);
    }

    void gridPositionSurvivesRebuild()
    {
        BankFixture f;
        f.load();
        f.lists.selectFolderRow(QStringLiteral("Later"));
        f.lists.setFolderTopRow(2);
        // The spy is made after setFolderTopRow(), so the single signal it sees comes from the
        // rebuild that the rename causes.
        QSignalSpy restored(&f.lists, &BankLists::folderTopRowRestored);
        QVERIFY(f.bank.renameUserFolder(QStringLiteral("Important"), QStringLiteral("Top")));
        // The selection must survive the rebuild as well, though another folder was renamed.
        QCOMPARE(f.lists.selectedFolderName(), QStringLiteral("Later"));
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().first().toInt(), 2);
    }

    void missingBankFolder()
    {
        BankFixture f;
        // Nothing creates this path, so the default folders.txt cannot be written. The load
        // reports one error and leaves the system rows alone in the list, without the default
        // folders.
        f.bank.setNoteBankPath(f.path(QStringLiteral("gone")));
        f.load();
        QCOMPARE(f.folderRows(), systemRows);
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors.first().startsWith(QStringLiteral("The folder list could not be created")));
        QVERIFY(!f.bank.addFolder(QStringLiteral("X")));
        QCOMPARE(f.prompter.errors.size(), 2);
        QCOMPARE(f.status.panels[1], QStringLiteral("  "));
    }

    void unreadableDetailsAreNotOverwrittenByRename()
    {
        BankFixture f;
        // The load comes before details.txt is turned into a folder, so the one error counted
        // below belongs to the rename.
        f.load();
        QDir().mkpath(f.path(QStringLiteral("details.txt"))); // a folder cannot be read as a file
        QVERIFY(!f.bank.renameFolderInDetails(QStringLiteral("Later"), QStringLiteral("Soon")));
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(QFileInfo(f.path(QStringLiteral("details.txt"))).isDir());
    }

    void unreadableFolderListIsNeverTakenAsEmpty_data()
    {
        QTest::addColumn<int>("operation");
        // The numbers select the case in the switch of the test below; a new row needs a new case
        // there.
        QTest::newRow("add") << 0;
        QTest::newRow("rename") << 1;
        QTest::newRow("delete") << 2;
        QTest::newRow("reorder") << 3;
    }
    void unreadableFolderListIsNeverTakenAsEmpty()
    {
        QFETCH(int, operation);
        BankFixture f;
        fillBank(f);
        f.write(QStringLiteral("folders.txt"), "Later\r\n");
        f.load();
        const QByteArray details = f.details();
        // A link to itself exists but can never be read.
        QVERIFY(QFile::remove(f.path(QStringLiteral("folders.txt"))));
        // The target is relative, so the link resolves to its own name in the bank folder and
        // opening it fails, while the directory entry is still there.
        QVERIFY(QFile::link(QStringLiteral("folders.txt"), f.path(QStringLiteral("folders.txt"))));
        // Starts as true so that a row whose number has no case fails at the check below instead
        // of passing unnoticed.
        bool ok = true;
        switch (operation) {
        case 0: ok = f.bank.addFolder(QStringLiteral("New")); break;
        case 1: ok = f.bank.renameUserFolder(QStringLiteral("Later"), QStringLiteral("Soon")); break;
        case 2: ok = f.bank.deleteFolder(QStringLiteral("Later"), unfiledFolder); break;
        case 3: ok = f.bank.moveFolder(QStringLiteral("Later"), QStringLiteral("_")); break;
        }
        QVERIFY(!ok);
        QVERIFY(!f.prompter.errors.isEmpty());
        QVERIFY(f.prompter.errors.last().startsWith(QStringLiteral("The folder list could not be read")));
        // Had an operation taken the list as empty and saved it, an ordinary file could stand here
        // in place of the link.
        QVERIFY(QFileInfo(f.path(QStringLiteral("folders.txt"))).isSymLink());
        // Rename and delete must find out that the list is unreadable before they change records;
        // otherwise notes would name a folder that the list does not match.
        QCOMPARE(f.details(), details);
    }

    void renameWritesRecordsBeforeTheFolderList()
    {
        // The folder list can be read but not replaced (it links into a
        // folder where no file can be made): the records were changed first,
        // and the user is told the change completes at the next opening,
        // which it does.
        const QString readOnly = QStringLiteral("/proc/sys/kernel/ostype");
        // The path exists on Linux only; elsewhere the test is skipped, not failed.
        if (!QFileInfo(readOnly).isFile())
            QSKIP("no read-only file to link to");
        BankFixture f;
        fillBank(f);
        f.load();
        QVERIFY(QFile::remove(f.path(QStringLiteral("folders.txt"))));
        QVERIFY(QFile::link(readOnly, f.path(QStringLiteral("folders.txt"))));
        QVERIFY(!f.bank.renameUserFolder(QStringLiteral("Later"), QStringLiteral("Soon")));
        QVERIFY(f.details().contains((n(1) + "\tA\t\tSoon\r\n").toUtf8()));
        QVERIFY(f.prompter.errors.last().contains(QStringLiteral("completed when the note bank is next opened")));
        // The change file stays behind on purpose: it is the only trace of the pending rename from
        // which the next opening can finish it.
        QVERIFY(QFileInfo::exists(f.path(QStringLiteral("folders.change.txt"))));

        QVERIFY(QFile::remove(f.path(QStringLiteral("folders.txt"))));
        // Puts back a writable list that still says Later, the state left when the records were
        // changed and the list was not.
        f.write(QStringLiteral("folders.txt"), "Important\r\nLater\r\n");
        // A second bank with its own prompter stands for the next start of the program. It shares
        // only the files and the status object with the first, so what it knows of the rename
        // comes from the change file.
        ScriptedPrompter prompter;
        NoteBank next(f.status, prompter);
        BankLists nextLists(next);
        next.setNoteBankPath(f.dir.path());
        nextLists.reloadFolderList();
        next.loadNoteDetails();
        // Only the list was still to be changed. Soon takes the place of Later, and the change
        // file is removed once the work is done.
        QCOMPARE(f.read(QStringLiteral("folders.txt")), QByteArray("Important\r\nSoon\r\n"));
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("folders.change.txt"))));
        QCOMPARE(prompter.infos.size(), 1);
        QVERIFY(prompter.infos.first().contains(QStringLiteral("has been completed")));
        QCOMPARE(nextLists.folderCount(QStringLiteral("Soon")), 2);
    }

    void interruptedChangeIsCompletedAtLoad_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QByteArray>("folders");
        // The change file holds one line: the operation, the old folder and the new one, separated
        // by tabs. For a delete, the third field is where the notes go.
        const QByteArray one = n(1).toUtf8();
        // Cut off after the records were written, or before.
        QTest::newRow("rename, records done") << QByteArray("rename\tLater\tSoon\n") << one + "\tA\t\tSoon\n"
                                              << QByteArray("Important\r\nSoon\r\n");
        // The records still say Later, so completing the change must cover both files. As the row
        // above has them done already, repeating that step must do no harm.
        QTest::newRow("rename, nothing done") << QByteArray("rename\tLater\tSoon\n") << one + "\tA\t\tLater\n"
                                              << QByteArray("Important\r\nSoon\r\n");
        QTest::newRow("delete, records done") << QByteArray("delete\tLater\t[ Unfiled ]\n")
                                              << one + "\tA\t\t[ Unfiled ]\n" << QByteArray("Important\r\n");
    }
    void interruptedChangeIsCompletedAtLoad()
    {
        QFETCH(QByteArray, note);
        QFETCH(QByteArray, details);
        QFETCH(QByteArray, folders);
        BankFixture f;
        f.touch(n(1));
        f.write(QStringLiteral("details.txt"), details);
        // The list says Later in each row, since it is written after the records and so is the
        // part still open.
        f.write(QStringLiteral("folders.txt"), "Important\r\nLater\r\n");
        f.write(QStringLiteral("folders.change.txt"), note);
        f.load();
        QCOMPARE(f.read(QStringLiteral("folders.txt")), folders);
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("folders.change.txt"))));
        QCOMPARE(f.prompter.infos.size(), 1);
        QVERIFY(f.prompter.errors.isEmpty());
        const QString folder = f.bank.getNoteDetails(n(1)).folder;
        // The renames end in Soon and the delete in Unfiled. The check accepts either; the
        // expected folders.txt is what tells the two apart.
        QVERIFY2(folder == QLatin1String("Soon") || folder == unfiledFolder, qPrintable(folder));
    }

    // A journal is finished only when the program could have written it: a
    // damaged or planted one goes without touching a record or a folder.
    void journalLines_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<bool>("applied");
        QTest::newRow("rename") << QByteArray("rename\tLater\tSoon\n") << true;
        QTest::newRow("delete into the Trash") << QByteArray("delete\tLater\t[ Trash ]\n") << true;
        QTest::newRow("delete into Unfiled") << QByteArray("delete\tLater\t[ Unfiled ]\n") << true;
        // Carrying this out would move every note in the Trash, here note 2, into a user folder.
        QTest::newRow("the Trash renamed") << QByteArray("rename\t[ Trash ]\tLater\n") << false;
        // An empty old name would match records with an empty folder field, such as note 3, and so
        // file all those unfiled notes under Later.
        QTest::newRow("unfiled notes renamed") << QByteArray("rename\t\tLater\n") << false;
        QTest::newRow("renamed to a system folder") << QByteArray("rename\tLater\t[ All notes ]\n") << false;
        QTest::newRow("carriage return in the new name") << QByteArray("rename\tLater\tA\rB\n") << false;
        // The break ends the line early, leaving "rename", "La" and no new name.
        QTest::newRow("line break in the old name") << QByteArray("rename\tLa\nter\tSoon\n") << false;
        // renameUserFolder() trims the new name, so a leading space cannot come from the program
        // itself.
        QTest::newRow("new name not trimmed") << QByteArray("rename\tLater\t Soon\n") << false;
        // The byte 0xff occurs nowhere in valid UTF-8.
        QTest::newRow("new name not UTF-8") << QByteArray("rename\tLater\tS\xff\n") << false;
        // A delete may send notes to Unfiled or the Trash only, even if the user folder named here
        // exists.
        QTest::newRow("deleted into a user folder") << QByteArray("delete\tLater\tImportant\n") << false;
        QTest::newRow("a system folder deleted") << QByteArray("delete\t[ Unfiled ]\t[ Trash ]\n") << false;
    }
    void journalLines()
    {
        QFETCH(QByteArray, note);
        QFETCH(bool, applied);
        BankFixture f;
        for (int i = 1; i <= 3; ++i)
            f.touch(n(i));
        // One note in Later for the valid lines to act on, and one each in the Trash and unfiled,
        // which no line may move.
        const QByteArray details = (n(1) + "\tA\t\tLater\n" + n(2) + "\tB\t\t[ Trash ]\n" + n(3) + "\tC\t\t\n").toUtf8();
        const QByteArray folders = "Important\r\nLater\r\n";
        f.write(QStringLiteral("details.txt"), details);
        f.write(QStringLiteral("folders.txt"), folders);
        f.write(QStringLiteral("folders.change.txt"), note);
        f.load();
        // A rejected change file is removed too, so it is not met again at the next load.
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("folders.change.txt"))));
        QCOMPARE(f.prompter.infos.size(), applied ? 1 : 0);
        if (applied) {
            QVERIFY(f.read(QStringLiteral("folders.txt")) != folders);
            QVERIFY(f.bank.getNoteDetails(n(1)).folder != QLatin1String("Later"));
        } else {
            // Byte equality shows more than unchanged folders: the files were not even rewritten,
            // as that would turn the LF in details.txt into CR LF.
            QCOMPARE(f.read(QStringLiteral("folders.txt")), folders);
            QCOMPARE(f.details(), details);
        }
        // Whatever happened, the Trash and the unfiled notes stay where they were.
        QCOMPARE(f.bank.getNoteDetails(n(2)).folder, trashFolder);
        // The record of note 3 has an empty folder field; normaliseFolderName() turns that into
        // the Unfiled name for the comparison.
        QCOMPARE(normaliseFolderName(f.bank.getNoteDetails(n(3)).folder), unfiledFolder);
    }
};

// Runs the tests without a GUI application object, so no display is needed. The moc include after
// it is required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestFolderCatalogue)
#include "tst_foldercatalogue.moc"
