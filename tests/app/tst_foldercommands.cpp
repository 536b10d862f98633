// The folder pane's popup commands with their questions: delete (to Unfiled
// or to the Trash), hide, unhide all, list hidden ones.

#include "app/foldercommands.h"
#include "bankfixture.h"
#include "general/messagetext.h"

#include <QtTest>

namespace {
// Important and Later, one note in each, one unfiled; "Later" selected.
void makeBank(BankFixture &f)
{
    // The last line has no line end, and deleteFolder looks for "Later" in this file's raw text
    // afterwards, so the name must not occur in it anywhere else.
    f.write("folders.txt", "Important\r\nLater");
    for (int i = 1; i <= 3; ++i)
        f.touch(BankFixture::noteName(i));
    // Fields are separated by tabs and the fourth one is the folder. "[ Unfiled ]" is spelled with
    // its brackets and inner blanks, the same form the tests expect back from getNoteDetails.
    f.write("details.txt", (BankFixture::noteName(1) + "\tOne\t\tImportant\n" + BankFixture::noteName(2)
                            + "\tTwo\t\tLater\n" + BankFixture::noteName(3) + "\tThree\t\t[ Unfiled ]\n")
                               .toUtf8());
    f.load();
    // The folder commands take no folder name and work on the selected row, so the selection has
    // to stand before a test calls them, and it needs the rows that load() builds.
    QVERIFY(f.lists.selectFolderRow("Later"));
}
}

// Calls the folder commands directly with the fixture's lists and scripted prompter, then checks
// the result on several sides: the files on disk, the rows in the list and the questions asked.
// Each test builds its own bank, so none depends on what another one left behind.
class TestFolderCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteFolder_data()
    {
        QTest::addColumn<bool>("withNotes");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("questions");
        // Empty when the folder is to stay; deleteFolder() derives its whole expectation from
        // that.
        QTest::addColumn<QString>("notesGoTo");
        const QStringList soft{messageText("confirm.delete.folder.soft")};
        const QStringList hard{messageText("confirm.delete.folder.hard")};
        QTest::newRow("soft, Yes") << false << true << true << soft << "[ Unfiled ]";
        QTest::newRow("soft, No") << false << true << false << soft << "";
        // The answer is No here but the folder still goes: without a question the queued answer
        // must have no influence.
        QTest::newRow("soft, not asked") << false << false << false << QStringList{} << "[ Unfiled ]";
        QTest::newRow("hard, Yes") << true << true << true << hard << "[ Trash ]";
        QTest::newRow("hard, No") << true << true << false << hard << "";
        QTest::newRow("hard, not asked") << true << false << false << QStringList{} << "[ Trash ]";
    }
    void deleteFolder()
    {
        QFETCH(bool, withNotes);
        QFETCH(bool, ask);
        QFETCH(bool, answer);
        QFETCH(QStringList, questions);
        QFETCH(QString, notesGoTo);
        BankFixture f;
        makeBank(f);
        f.prompter.answers << answer;
        deleteSelectedFolder(f.lists, f.prompter, ask, withNotes);
        QCOMPARE(f.prompter.questions, questions);
        QVERIFY(f.prompter.errors.isEmpty());
        // For "hard, Yes" notesGoTo is "[ Trash ]", so deleted is true and note 2 must be found
        // there; for "hard, No" it is empty and note 2 must still be in Later.
        const bool deleted = !notesGoTo.isEmpty();
        QCOMPARE(f.read("folders.txt").contains("Later"), !deleted);
        QCOMPARE(f.lists.folderRowExists("Later"), !deleted);
        QCOMPARE(f.bank.getNoteDetails(BankFixture::noteName(2)).folder, deleted ? notesGoTo : QStringLiteral("Later"));
        // No note file is ever deleted.
        QVERIFY(QFileInfo::exists(f.path(BankFixture::noteName(2))));
        // Note 1 lies in the other folder and must keep it in every row of the table.
        QCOMPARE(f.bank.getNoteDetails(BankFixture::noteName(1)).folder, QStringLiteral("Important"));
    }

    void systemFoldersAreNeverDeleted_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("all notes") << "[ All notes ]";
        QTest::newRow("unfiled") << "[ Unfiled ]";
        QTest::newRow("trash") << "[ Trash ]";
    }
    void systemFoldersAreNeverDeleted()
    {
        QFETCH(QString, folder);
        BankFixture f;
        makeBank(f);
        QVERIFY(f.lists.selectFolderRow(folder));
        // Taken after the selection and before the commands, so that any difference below can come
        // only from them.
        const QStringList rows = f.folderRows();
        const QByteArray details = f.details();
        // Asking is switched on, yet no question may turn up: a system folder is turned down
        // before the user is asked, for the soft and the hard way alike.
        for (bool hard : {false, true})
            deleteSelectedFolder(f.lists, f.prompter, true, hard);
        QVERIFY(f.prompter.questions.isEmpty());
        QCOMPARE(f.folderRows(), rows);
        QCOMPARE(f.details(), details);
    }

    void hideAndUnhide()
    {
        BankFixture f;
        makeBank(f);
        toggleSelectedFolderHidden(f.lists);
        QVERIFY(f.bank.isFolderHidden("Later"));
        QVERIFY(!f.lists.folderRowExists("Later"));
        // Listing hidden folders brings the row back, selection kept in place.
        f.bank.setListHiddenFolders(true);
        // The test changes the setting in the bank first and then calls this, so that the rows are
        // brought in line with the new value.
        hiddenFoldersListingToggled(f.lists);
        QVERIFY(f.lists.folderRowExists("Later"));
        f.bank.setListHiddenFolders(false);
        hiddenFoldersListingToggled(f.lists);
        QVERIFY(!f.lists.folderRowExists("Later"));

        // Unhide all answered No: nothing unhidden, the rows are rebuilt all the same.
        f.prompter.answers << false;
        // "New one" is written straight to the file, past the lists. Its row can appear below only
        // if the file is read again, which shows the rebuild happens after a No as well.
        f.write("folders.txt", "Important\r\nLater\r\nNew one");
        unhideAllFolders(f.lists);
        QCOMPARE(f.prompter.questions, QStringList{"Make all hidden folders visible again?"});
        // Hidden folders are not listed at this point, so this asks the bank and not the rows.
        QVERIFY(f.bank.isFolderHidden("Later"));
        QVERIFY(f.lists.folderRowExists("New one"));
        f.prompter.answers << true;
        unhideAllFolders(f.lists);
        // After the Yes both sides change: the bank no longer counts the folder as hidden, and its
        // row is back although the listing of hidden ones is still off.
        QVERIFY(!f.bank.isFolderHidden("Later"));
        QVERIFY(f.lists.folderRowExists("Later"));
    }
};

QTEST_GUILESS_MAIN(TestFolderCommands)
#include "tst_foldercommands.moc"
