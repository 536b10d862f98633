// Conflict copies of sync tools: which names are ones, and how a copy of
// details.txt or folders.txt is merged into the main file.

#include "notebank/conflictmerge.h"

#include <QtTest>

// Checks both halves of conflict handling: telling from a file name whether it is a copy of
// details.txt or folders.txt, and folding such a copy into the main file. Each data function fills
// a table, and the test of the same name runs once per row. A record merge takes the main text,
// the copy and earlier backups, and gives back the merged text, a changed flag and the names whose
// records differed. A folder merge works on plain lists of names.
class TestConflictMerge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recognisedNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("kind");
        // The kinds travel through the table as int, so the test casts its result the same way
        // before comparing.
        const int none = int(ConflictCopyOf::None);
        const int details = int(ConflictCopyOf::Details);
        const int folders = int(ConflictCopyOf::Folders);
        QTest::newRow("syncthing") << QByteArray("details.sync-conflict-20261216-120000-ABCDEFG.txt") << details;
        QTest::newRow("syncthing folders") << QByteArray("folders.sync-conflict-20261216-120000-Q2W3E4R.txt") << folders;
        QTest::newRow("nextcloud") << QByteArray("details (conflicted copy 2026-12-16 120000).txt") << details;
        QTest::newRow("dropbox") << QByteArray("details (Ann's conflicted copy 2026-12-16).txt") << details;
        // The number adds a second pair of parentheses inside the first, so a match must not end
        // at the first closing one.
        QTest::newRow("dropbox numbered") << QByteArray("folders (Ann's conflicted copy 2026-12-16 (1)).txt") << folders;
        QTest::newRow("the file itself") << QByteArray("details.txt") << none;
        QTest::newRow("the folder list") << QByteArray("folders.txt") << none;
        QTest::newRow("a note") << QByteArray("recording.20261216.120000.000.mp3") << none;
        QTest::newRow("temporary of a write") << QByteArray("details.txt.Ab12Cd") << none;
        QTest::newRow("the folder journal") << QByteArray("folders.change.txt") << none;
        QTest::newRow("other file's copy") << QByteArray("notes.sync-conflict-20261216-120000-ABCDEFG.txt") << none;
        QTest::newRow("lower-case device id") << QByteArray("details.sync-conflict-20261216-120000-abcdefg.txt") << none;
        QTest::newRow("cut short") << QByteArray("details.sync-conflict-2026.txt") << none;
        // The same name without the directory part is accepted above, so callers have to pass the
        // bare file name.
        QTest::newRow("a path") << QByteArray("x/details (conflicted copy 2026-12-16 120000).txt") << none;
    }
    void recognisedNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, kind);
        QCOMPARE(int(conflictCopyOf(name)), kind);
    }

    void mergedRecords_data()
    {
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<QByteArray>("merged");
        QTest::addColumn<QByteArrayList>("differed");
        QTest::addColumn<QByteArrayList>("earlier"); // backups, newest first

        // The fields are separated by tabs: file name, title, a field left empty here, and folder.
        const QByteArray a = "recording.a.mp3\tShopping\t\tLater\r\n";
        const QByteArray b = "recording.b.mp3\tCall Anna\t\t\r\n";
        QTest::newRow("same files") << a + b << a + b << a + b << QByteArrayList{} << QByteArrayList{};
        QTest::newRow("one side's new record is added")
            << a << a + b << a + b << QByteArrayList{} << QByteArrayList{};
        // With no backup to compare with, a record missing from the copy is not taken as a
        // deletion.
        QTest::newRow("a record only the main file has stays")
            << a + b << b << a + b << QByteArrayList{} << QByteArrayList{};
        // The whole line is taken from the copy, so the folder Later arrives together with the
        // title. The name is listed as differing because both sides hold the record, unlike a
        // record that is merely added.
        QTest::newRow("title over none")
            << QByteArray("recording.a.mp3\t\t\t\r\n") + b << a << a + b << QByteArrayList{"recording.a.mp3"} << QByteArrayList{};
        QTest::newRow("title over a new recording's")
            << QByteArray("recording.a.mp3\t(new recording)\t\tLater\r\n") << a << a << QByteArrayList{"recording.a.mp3"} << QByteArrayList{};
        QTest::newRow("folder over unfiled")
            << QByteArray("recording.a.mp3\tShopping\t\t[ Unfiled ]\r\n") << a << a << QByteArrayList{"recording.a.mp3"} << QByteArrayList{};
        // Both records have a title and a real folder, so neither weighs more. The name is still
        // reported although the text does not change.
        QTest::newRow("main's record on a tie")
            << a << QByteArray("recording.a.mp3\tGroceries\t\tWork\r\n") << a << QByteArrayList{"recording.a.mp3"} << QByteArrayList{};
        QTest::newRow("the copy's record with less is not taken")
            << a << QByteArray("recording.a.mp3\t\t\t\r\n") << a << QByteArrayList{"recording.a.mp3"} << QByteArrayList{};
        QTest::newRow("spacing alone is no difference")
            << a << QByteArray("recording.a.mp3\t Shopping \t\tLater\n") << a << QByteArrayList{} << QByteArrayList{};
        // The better record replaces the old one in its own place, between the blank lines and
        // recording.z.mp3, instead of being appended.
        QTest::newRow("untouched lines stay byte for byte, odd bytes and blank lines included")
            << QByteArray("\xEF\xBB\xBFrecording.x.mp3\t\xFF\xFEodd\t\t\n\n  \nrecording.a.mp3\t\t\t\nrecording.z.mp3\tZ\t\t\n")
            << QByteArray("recording.a.mp3\tTitled\t\t\n")
            << QByteArray("\xEF\xBB\xBFrecording.x.mp3\t\xFF\xFEodd\t\t\n\n  \nrecording.a.mp3\tTitled\t\t\nrecording.z.mp3\tZ\t\t\n")
            << QByteArrayList{"recording.a.mp3"} << QByteArrayList{};
        // The main text has no line end to copy, so LF is used both to close its last line and for
        // the added record, whose own CR LF is dropped.
        QTest::newRow("appended after a last line without a line end")
            << QByteArray("recording.a.mp3\tShopping\t\tLater") << b
            << QByteArray("recording.a.mp3\tShopping\t\tLater\n") + QByteArray("recording.b.mp3\tCall Anna\t\t\n")
            << QByteArrayList{} << QByteArrayList{};
        QTest::newRow("into a missing file")
            << QByteArray() << a << a << QByteArrayList{} << QByteArrayList{};
        // The first record for a name wins, and the repeat inside one file is not reported as a
        // difference.
        QTest::newRow("a second record in the copy counts once")
            << QByteArray() << a + QByteArray("recording.a.mp3\tOther\t\t\r\n") << a << QByteArrayList{} << QByteArrayList{};

        // Changed on one side only: the other side's record is an earlier version's.
        const QByteArray retitled = "recording.a.mp3\tGroceries\t\tLater\r\n";
        // The newest backup has no record of the note, so the search goes on to the older one.
        // There the title is Shopping, as in the main file, so the copy made the change and wins
        // what would otherwise be a tie.
        QTest::newRow("the copy changed a title the main file kept")
            << a + b << retitled + b << retitled + b << QByteArrayList{"recording.a.mp3"}
            << QByteArrayList{"x\n", a + b};
        QTest::newRow("the main file changed a title the copy kept")
            << retitled + b << a + b << retitled + b << QByteArrayList{"recording.a.mp3"} << QByteArrayList{a + b};
        QTest::newRow("changed on both sides: the weights decide")
            << retitled << QByteArray("recording.a.mp3\tOther\t\tLater\r\n") << retitled
            << QByteArrayList{"recording.a.mp3"} << QByteArrayList{a};
        // Here the backup outranks the weights: the copy's record holds less but is the changed
        // one, so the removal is kept.
        QTest::newRow("a title taken away on the copy's side, kept before on the main's")
            << a << QByteArray("recording.a.mp3\t\t\tLater\r\n") << QByteArray("recording.a.mp3\t\t\tLater\r\n")
            << QByteArrayList{"recording.a.mp3"} << QByteArrayList{a};
    }
    void mergedRecords()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, copy);
        QFETCH(QByteArray, merged);
        QFETCH(QByteArrayList, differed);
        QFETCH(QByteArrayList, earlier);
        const MergedRecords result = mergeDetailsCopy(main, copy, earlier);
        QCOMPARE(result.text, merged);
        // Ties must report no change even when the list of differing names is not empty.
        QCOMPARE(result.changed, merged != main);
        QCOMPARE(result.differed, differed);
    }

    void mergedFolders()
    {
        QStringList added;
        // The main list keeps its order, and unknown names follow in the copy's order. Important
        // and Later are already there and the empty name is skipped, which leaves Home and Trips.
        QCOMPARE(mergeFolderNames({"Important", "Later", "Work"}, {"Later", "Home", "Important", "", "Trips"}, &added),
                 QStringList({"Important", "Later", "Work", "Home", "Trips"}));
        QCOMPARE(added, QStringList({"Home", "Trips"}));
        added.clear();
        QCOMPARE(mergeFolderNames({"A"}, {"A"}, &added), QStringList{"A"});
        QVERIFY(added.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConflictMerge)
#include "tst_conflictmerge.moc"
