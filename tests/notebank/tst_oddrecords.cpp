// Records and files as hand edits, synced copies and other systems leave
// them: second records for one note, names that differ in letter case only,
// byte-order marks, and paths holding "=", "[" and spaces.

#include "bankfixture.h"
#include "general/text.h"
#include "notebank/importer.h"
#include "lists/selectednotes.h"
#include "notebank/noteoperations.h"
#include "recordingshell.h"

#include <QtTest>

namespace {
// Kept as bytes rather than a QString, so it can be put in front of a toUtf8() result both when
// writing a file and when comparing its exact content.
const QByteArray bom = "\xEF\xBB\xBF";

QString n(int i)
{
    return BankFixture::noteName(i);
}

// Same stamp, other letter case: two notes on a file system that tells case.
const QString lowerNote = QStringLiteral("recording.20230101.120000.000.mp3");
// The extension is in capitals too, so the stamp's digits and the dots are all that this name
// shares with the lower-case one byte for byte.
const QString upperNote = QStringLiteral("RECORDING.20230101.120000.000.MP3");
// A third spelling, differing from both others by at least one letter. The tests use it as a
// record's name and make no file of that name, so it can match a note by case folding alone.
const QString mixedNote = QStringLiteral("Recording.20230101.120000.000.mp3");

// The order of the members matters: ops is built on the base fixture's bank and on shell, and
// selected on ops, so each must be declared after what it refers to.
struct OddFixture : BankFixture
{
    RecordingShell shell;
    NoteOperations ops{bank, prompter, status, shell};
    SelectedNotes selected{ops, lists, prompter};

    OddFixture() { ops.settings.closing = true; }

    bool exists(const QString &name) const { return QFileInfo::exists(path(name)); }
    QString captionOf(const QString &name) const { return bank.getNoteDetails(name).caption; }
    QString folderOf(const QString &name) const { return bank.getNoteDetails(name).folder; }
    // Splits at LF alone, so a line written with CR LF keeps its "\r" and a test can see which
    // line end was used. "a\r\nb\n" gives "a\r" and "b"; the empty piece after the last LF is
    // dropped, and an empty file gives an empty list.
    QList<QByteArray> detailsLines() const
    {
        QList<QByteArray> lines = details().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};
}

// Each test fills its own fixture, writes details.txt by hand, loads, acts through the bank or the
// operations, then checks both the lists in memory and the bytes on disk.
class TestOddRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- a second record for one note ----

    void emptyTrashFollowsTheListedRecord_data()
    {
        // The folders named by the first and the repeated record of note 1. Whether its file is
        // erased goes by the first: "Later" then "[ Trash ]" expects false, the reverse expects
        // true.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("erased");
        QTest::newRow("listed in Later, second says Trash") << "Later" << "[ Trash ]" << false;
        QTest::newRow("listed in Trash, second says Later") << "[ Trash ]" << "Later" << true;
        QTest::newRow("both Trash") << "[ Trash ]" << "[ Trash ]" << true;
    }
    void emptyTrashFollowsTheListedRecord()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, erased);
        OddFixture f;
        f.touch(n(1));
        f.touch(n(2));
        // Note 2's record stands between the two of note 1, so it is read before the load reaches
        // the repeat. It is in Later, and its file must outlast the emptying in every row.
        f.write("details.txt", (n(1) + "\tOne\t\t" + first + "\n" + n(2) + "\tTwo\t\tLater\n" + n(1) + "\tOne again\t\t"
                                + second + "\n")
                                   .toUtf8());
        f.load();
        QCOMPARE(f.folderOf(n(1)), first);
        f.ops.emptyTrash();
        QCOMPARE(!f.exists(n(1)), erased);
        QVERIFY(f.exists(n(2)));
    }

    void recordsAfterASecondRecordAreNotErased()
    {
        // The load stops at the second record: the list shows the later note
        // without its record, unfiled, so emptying the Trash leaves it.
        OddFixture f;
        for (int i = 1; i <= 3; ++i)
            f.touch(n(i));
        f.write("details.txt", (n(1) + "\tOne\t\tLater\n" + n(1) + "\tOne\t\tLater\n" + n(2) + "\tTwo\t\t[ Trash ]\n"
                                + n(3) + "\tThree\t\t[ Trash ]\n")
                                   .toUtf8());
        f.load();
        // Two records in the file say Trash, but both stand after the repeat of note 1 and are not
        // loaded, so the count is 0 rather than 2.
        QCOMPARE(f.lists.folderCount(trashFolder), 0);
        f.ops.emptyTrash();
        for (int i = 1; i <= 3; ++i)
            QVERIFY(f.exists(n(i)));
    }

    void countsFollowARewriteStoppedByASecondRecord()
    {
        OddFixture f;
        f.touch(n(1));
        f.touch(n(2));
        f.write("folders.txt", "Later\r\nOther\r\n");
        f.write("details.txt", (n(1) + "\tOne\t\tLater\n" + n(2) + "\tTwo\t\tLater\n" + n(2) + "\tTwo\t\tLater\n").toUtf8());
        f.load();
        // Notes 1 and 2 make two; the repeated record of note 2 is not counted as a third.
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), 2);
        // Loading has already reported the second record. Without clearing, the count of 1 below
        // could not show that the rewrite reports it again.
        f.prompter.errors.clear();
        // The change succeeds although the repeat is reported: note 1's record comes before it.
        // One note moves, so Later goes from 2 to 1 and Other from 0 to 1, while the total stays
        // 2.
        QVERIFY(f.bank.setNoteField(f.path(n(1)), QStringLiteral("folder"), QStringLiteral("Other")));
        QCOMPARE(f.prompter.errors.size(), 1); // the second record is named again
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), 1);
        QCOMPARE(f.lists.folderCount(QStringLiteral("Other")), 1);
        QCOMPARE(f.lists.folderCount(allNotesFolder), 2);
    }

    // ---- names that differ in letter case only ----

    void trashingTouchesOnlyTheNamedNote_data()
    {
        QTest::addColumn<QString>("trashed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("upper case") << upperNote << lowerNote;
        QTest::newRow("lower case") << lowerNote << upperNote;
    }
    void trashingTouchesOnlyTheNamedNote()
    {
        QFETCH(QString, trashed);
        QFETCH(QString, kept);
        OddFixture f;
        f.touch(lowerNote);
        f.touch(upperNote);
        f.write("details.txt", (lowerNote + "\tlower\t\tLater\n" + upperNote + "\tupper\t\tLater\n").toUtf8());
        f.load();
        // Holds the test to a file system that tells case. On one that does not, the second touch
        // would open the first file again and there would be one note here.
        QCOMPARE(f.bank.noteFiles().size(), 2);
        // Taken before the trashing, so that the check after the reload shows the kept note still
        // has its own title and not its twin's.
        const QString keptCaption = f.captionOf(kept);
        QVERIFY(f.ops.trashNotes({f.path(trashed)}));
        QCOMPARE(f.folderOf(trashed), trashFolder);
        QCOMPARE(f.folderOf(kept), QStringLiteral("Later"));
        QCOMPARE(f.lists.folderCount(trashFolder), 1);
        f.ops.emptyTrash();
        QVERIFY(!f.exists(trashed));
        QVERIFY(f.exists(kept));
        // Reads the records from disk again: the checks after this would otherwise show just what
        // the bank holds in memory, not what emptying the Trash left in details.txt.
        f.load();
        QCOMPARE(f.captionOf(kept), keptCaption);
        QCOMPARE(f.folderOf(kept), QStringLiteral("Later"));
    }

    void noteWithoutRecordGetsItsOwnBesideACaseVariant()
    {
        // The record of recording... names a note of its own: RECORDING... gets a new one.
        OddFixture f;
        f.touch(lowerNote);
        f.touch(upperNote);
        f.write("details.txt", (lowerNote + "\tlower\t\tLater\n").toUtf8());
        f.load();
        // "..." is the caption of a note without a record. The lower-case record is not lent to
        // this note, since a file with exactly that name exists.
        QCOMPARE(f.captionOf(upperNote), QStringLiteral("..."));
        QVERIFY(f.bank.writeOneNoteDetails(upperNote, QStringLiteral("upper"), QString(), QString()));
        // The old line is unchanged and the new one is appended. Its two empty last fields come
        // from the null strings passed above.
        QCOMPARE(f.detailsLines(),
                 (QList<QByteArray>{(lowerNote + "\tlower\t\tLater").toUtf8(), (upperNote + "\tupper\t\t").toUtf8()}));
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("lower"));
    }

    void bankFromACaseBlindFileSystemKeepsItsRecords()
    {
        // The record's name differs in letter case only and names no file: it is the note's.
        OddFixture f;
        f.touch(lowerNote);
        f.write("details.txt", (upperNote + "\tMoved\t\tLater\n").toUtf8());
        f.write("folders.txt", "Later\r\n");
        f.load();
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("Moved"));
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), 1);
        // Null strings leave the other fields of an existing record as they are: the expected line
        // still ends in Later. The record also keeps its upper-case name, and no second record is
        // added.
        QVERIFY(f.bank.writeOneNoteDetails(lowerNote, QStringLiteral("Renamed"), QString(), QString()));
        QCOMPARE(f.detailsLines(), QList<QByteArray>{(upperNote + "\tRenamed\t\tLater").toUtf8()});
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("Renamed"));
        // The note is given by its file's name while its record is spelled otherwise, so the move
        // to Trash has to find the record by the same case-blind match. The emptying must then
        // erase the file under its real name.
        QVERIFY(f.ops.trashNotes({f.path(lowerNote)}));
        QCOMPARE(f.lists.folderCount(trashFolder), 1);
        f.ops.emptyTrash();
        QVERIFY(!f.exists(lowerNote));
    }

    void cleanupKeepsARecordInAnotherLetterCase()
    {
        OddFixture f;
        f.touch(lowerNote);
        f.touch(n(1));
        f.write("details.txt", (upperNote + "\tMoved\t\tLater\n" + n(1) + "\tGone\t\t[ Trash ]\n").toUtf8());
        f.load();
        // One note is erased, n(1), and its record goes with it. The other record names no file by
        // exact spelling, so a cleanup comparing exact names would drop it and lose the title.
        QCOMPARE(f.ops.emptyTrash(), 1);
        // The line was written with LF and now ends in "\r": the cleanup writes CR LF, and
        // detailsLines() splits at LF alone.
        QCOMPARE(f.detailsLines(), QList<QByteArray>{(upperNote + "\tMoved\t\tLater\r").toUtf8()});
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("Moved"));
    }

    void twoCaseVariantsAreNeitherTaken()
    {
        OddFixture f;
        f.touch(lowerNote);
        // Both records match the note when case is ignored and neither matches exactly. With no
        // way to choose, the note gets neither title, and the "[ Trash ]" of the second does not
        // put it in the Trash.
        f.write("details.txt", (upperNote + "\tUpper\t\tLater\n" + mixedNote + "\tMixed\t\t[ Trash ]\n").toUtf8());
        f.load();
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("..."));
        QCOMPARE(f.lists.folderCount(trashFolder), 0);
        QVERIFY(f.bank.writeOneNoteDetails(lowerNote, QStringLiteral("Own"), QString(), QString()));
        // The two unclaimed records stay and the note's own is added at the end: 2 + 1 = 3.
        QCOMPARE(f.detailsLines().size(), 3);
        QCOMPARE(f.detailsLines().last(), (lowerNote + "\tOwn\t\t").toUtf8());
    }

    void newTwinOfANoteFollowsTheRecords_data()
    {
        // How many unrelated notes are added in the same call as the twin, and whether the first
        // note's record has its exact name. Three sizes by two kinds give six rows.
        QTest::addColumn<int>("others");
        QTest::addColumn<bool>("ownRecord");
        // The twin alone or among many new notes. The note it twins used a
        // record in other letters (which it loses), or has its own (which
        // the twin never takes).
        for (int others : {0, 3, 20})
            for (bool own : {false, true})
                QTest::addRow("%d other new notes, %s", others, own ? "own record" : "shared record") << others << own;
    }
    void newTwinOfANoteFollowsTheRecords()
    {
        QFETCH(int, others);
        QFETCH(bool, ownRecord);
        OddFixture f;
        f.touch(upperNote);
        f.touch(n(1));
        f.write("details.txt", ((ownRecord ? upperNote : mixedNote) + "\tTitle\t\tLater\n").toUtf8());
        f.write("folders.txt", "Later\r\n");
        f.load();
        // True for both kinds of record: the exact name matches, and the mixed-case one is taken
        // because this is the one note it could belong to so far.
        QCOMPARE(f.captionOf(upperNote), QStringLiteral("Title"));
        QStringList fresh;
        for (int i = 0; i < others; ++i)
            fresh.append(n(100 + i));
        // Puts the twin in the middle of the batch: at index 0 of none, 1 of 3, or 10 of 20.
        fresh.insert(fresh.size() / 2, lowerNote);
        // The files are made after the load, so the bank learns of them through addNotes() and not
        // by a scan.
        for (const QString &name : fresh)
            f.touch(name);
        QString error;
        QVERIFY(f.bank.addNotes(fresh, QByteArray(), &error));
        // With a shared record the twin makes two notes that fit it, so neither has it any more
        // and Later drops from 1 to 0. With its own record the first note keeps title and folder.
        QCOMPARE(f.captionOf(upperNote), ownRecord ? QStringLiteral("Title") : QStringLiteral("..."));
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("..."));
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), ownRecord ? 1 : 0);
        // The rows as addNotes() left them. The full load that follows must give the same rows in
        // the same order, so adding notes in place and loading afresh may not drift apart.
        const QStringList rows = f.lists.noteList().rowTexts();
        f.load();
        QCOMPARE(f.lists.noteList().rowTexts(), rows);
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), ownRecord ? 1 : 0);
    }

    void twoNotesDoNotShareACaseVariant()
    {
        // Neither note's name is the record's: the record stays unused rather than shown twice.
        OddFixture f;
        f.touch(lowerNote);
        f.touch(upperNote);
        f.write("details.txt", (mixedNote + "\tShared\t\t[ Trash ]\n").toUtf8());
        f.load();
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("..."));
        QCOMPARE(f.captionOf(upperNote), QStringLiteral("..."));
        QCOMPARE(f.lists.folderCount(trashFolder), 0);
        QVERIFY(f.bank.writeOneNoteDetails(upperNote, QStringLiteral("Upper"), QString(), QString()));
        // The mixed-case record is neither renamed nor reused for the note that was given a title;
        // that note gets a line of its own.
        QCOMPARE(f.detailsLines(), (QList<QByteArray>{(mixedNote + "\tShared\t\t[ Trash ]").toUtf8(),
                                                      (upperNote + "\tUpper\t\t").toUtf8()}));
        QCOMPARE(f.captionOf(lowerNote), QStringLiteral("..."));
        // The unused record still says Trash on disk. Since it belongs to no note, emptying the
        // Trash must not erase either file because of it.
        f.ops.emptyTrash();
        QVERIFY(f.exists(lowerNote));
        QVERIFY(f.exists(upperNote));
    }

    // ---- byte-order marks ----

    void markBeforeTheFirstRecord()
    {
        OddFixture f;
        f.touch(n(1));
        f.touch(n(2));
        f.write("folders.txt", bom + "Later\r\nOther\r\n");
        // If the mark were read as part of the first name, note 1 would match no record and show
        // "..." in no folder.
        f.write("details.txt", bom + (n(1) + "\tFirst\t\tLater\n" + n(2) + "\tSecond\t\tOther\n").toUtf8());
        f.load();
        QCOMPARE(f.captionOf(n(1)), QStringLiteral("First"));
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), 1);
        QVERIFY(f.lists.folderRowExists(QStringLiteral("Later")));
        QCOMPARE(f.bank.readFolderNames(), (QStringList{QStringLiteral("Later"), QStringLiteral("Other")}));

        // A retitle updates the record, keeps the mark and the folder.
        QVERIFY(f.bank.writeOneNoteDetails(n(1), QStringLiteral("Retitled"), QString(), QString()));
        QCOMPARE(f.details(), bom + (n(1) + "\tRetitled\t\tLater\n" + n(2) + "\tSecond\t\tOther\n").toUtf8());
        QCOMPARE(f.folderOf(n(1)), QStringLiteral("Later"));

        // The other rewriters keep it too.
        QVERIFY(f.bank.addFolder(QStringLiteral("New")));
        // A new folder goes to the front of the list, but behind the mark, which has to stay the
        // first three bytes of the file.
        QCOMPARE(f.read("folders.txt"), bom + "New\r\nLater\r\nOther\r\n");
        QVERIFY(f.bank.renameUserFolder(QStringLiteral("Later"), QStringLiteral("Soon")));
        QCOMPARE(f.read("folders.txt"), bom + "New\r\nSoon\r\nOther\r\n");
        // Renaming a folder rewrites details.txt with CR LF throughout, even on note 2's line,
        // whose folder did not change. The retitle before it had left the LF ends alone.
        QCOMPARE(f.details(), bom + (n(1) + "\tRetitled\t\tSoon\r\n" + n(2) + "\tSecond\t\tOther\r\n").toUtf8());
        // Removed behind the bank's back, so note 2's record names no file and the cleanup has
        // something to drop.
        QFile::remove(f.path(n(2)));
        QVERIFY(f.bank.cleanUpDetails());
        QCOMPARE(f.details(), bom + (n(1) + "\tRetitled\t\tSoon\r\n").toUtf8());
        // Lines read through the bank come without the mark and without the "\r", both of which
        // are still in the file.
        QCOMPARE(f.bank.readDetailsLines().first(), (n(1) + "\tRetitled\t\tSoon").toUtf8());
    }

    void markAloneIsAnEmptyFile()
    {
        OddFixture f;
        f.touch(n(1));
        f.write("details.txt", bom);
        f.write("folders.txt", bom);
        f.load();
        QVERIFY(f.prompter.errors.isEmpty());
        QVERIFY(f.bank.readFolderNames().isEmpty());
        // The note has no record yet, so setting one field makes a whole one: name, caption and
        // two empty fields, placed directly after the mark.
        QVERIFY(f.bank.setNoteField(f.path(n(1)), QStringLiteral("caption"), QStringLiteral("T")));
        QCOMPARE(f.details(), bom + (n(1) + "\tT\t\t\n").toUtf8());
    }

    // ---- "=", "[" and spaces in paths ----

    void listOfABankWithAnEqualsSign_data()
    {
        // The bank's folder below the fixture's own, and the note's title. Both hold "=", so code
        // that cut a row at the first or the last "=" would damage the path or the title.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::newRow("equals") << "notes=mine" << "plain";
        QTest::newRow("equals, bracket and spaces") << "a = b [c] d" << "x = y";
        QTest::newRow("ends with equals") << "bank=" << "=";
    }
    void listOfABankWithAnEqualsSign()
    {
        QFETCH(QString, folder);
        QFETCH(QString, title);
        OddFixture f;
        const QString bankPath = f.path(folder);
        QVERIFY(QDir().mkpath(bankPath));
        f.bank.setNoteBankPath(bankPath);
        f.touch(folder + "/" + n(1));
        f.write(folder + "/details.txt", (n(1) + "\t" + title + "\t\t\n").toUtf8());
        f.load();
        QCOMPARE(f.lists.noteList().rowCount(), 1);
        // A line of the saved list: date, full path and title with tabs between, ended by CR LF in
        // the file.
        const QString expected = noteDateText(n(1)) + "\t" + bankPath + "/" + n(1) + "\t" + title;
        const QString listFile = f.path("list.txt");
        QVERIFY(f.selected.saveWholeList(listFile));
        QCOMPARE(f.read("list.txt"), (expected + "\r\n").toUtf8());
        // Picks the row by its full path, which must match despite "=", "[" or spaces. With one
        // note in the bank the result equals the whole list, and writing to the same file replaces
        // it rather than adding to it.
        QVERIFY(f.selected.saveSelectedRows(listFile, {bankPath + "/" + n(1)}));
        QCOMPARE(f.read("list.txt"), (expected + "\r\n").toUtf8());
    }

    void importFolderWithAnEqualsSign_data()
    {
        // The folder to import from, whether its subfolders count ("yes" or "no"), and the number
        // of notes expected: a.mp3 alone gives 1, with sub/b.mp3 it is 2.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("deep");
        QTest::addColumn<int>("imported");
        QTest::newRow("equals") << "in=box" << "yes" << 2;
        QTest::newRow("equals, bracket and spaces, shallow") << "my in = [box] 2" << "no" << 1;
        QTest::newRow("ends with equals") << "in=" << "yes" << 2;
    }
    void importFolderWithAnEqualsSign()
    {
        QFETCH(QString, folder);
        QFETCH(QString, deep);
        QFETCH(int, imported);
        OddFixture f;
        const QString bankPath = f.path("bank");
        QVERIFY(QDir().mkpath(bankPath));
        f.bank.setNoteBankPath(bankPath);
        const QString source = f.path(folder);
        QVERIFY(QDir().mkpath(source + "/sub"));
        f.touch(folder + "/a.mp3");
        f.touch(folder + "/sub/b.mp3");
        {
            // Sets b.mp3 an hour back, so the two files differ in modification time. setFileTime()
            // needs an open file, and the block closes it before the import moves it.
            QFile older(source + "/sub/b.mp3");
            QVERIFY(older.open(QIODevice::ReadWrite));
            QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        f.load();
        Importer importer(f.bank, f.prompter);
        // An entry is a path, "=" and the yes or no, with blanks allowed around them. For the
        // folder "in=" it holds "in==  yes", so the path has to end at the last "=", not the
        // first.
        QCOMPARE(importer.importFromAllFolders({"  " + source + "=  " + deep}), imported);
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(QFileInfo::exists(source + "/a.mp3"), false);
        // Importing moves files out of the source. b.mp3 stays there just in the shallow row,
        // where 1 is imported and 1 < 2.
        QCOMPARE(QFileInfo::exists(source + "/sub/b.mp3"), imported < 2);
    }
};

// Runs the tests under a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestOddRecords)
#include "tst_oddrecords.moc"
