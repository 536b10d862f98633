// Emptying the Trash of a bank that has just been read, as the command line
// does: the notes in the Trash by a record of their own are erased while the
// rest of the bank is matched with its records. The outcome must be the one
// of a bank that was opened and counted first.

#include "bankfixture.h"
#include "notebank/trasherasure.h"

#include <QtTest>

namespace {
QString n(int i)
{
    return BankFixture::noteName(i);
}

const QString lowerNote = QStringLiteral("recording.20230101.120000.000.mp3");
const QString upperNote = QStringLiteral("RECORDING.20230101.120000.000.MP3");

QString record(const QString &name, const QString &folder)
{
    return name + QStringLiteral("\tTitle of ") + name + QStringLiteral("\t\t") + folder + QLatin1Char('\n');
}

const QString trash = QStringLiteral("[ Trash ]");

struct Case
{
    QStringList files;
    QString details;
};

// What the bank folder holds after an erasure, besides the backups.
struct Outcome
{
    int erased = 0;
    QStringList files;
    QByteArray details;
    QByteArray backup;
    bool backupKept = false;
    int errors = 0;
};

// The bank as the command line opens it for emptying the Trash: nothing is
// read yet, and no list is made.
void openAsCommandLine(BankFixture &f)
{
    f.bank.prepareFolders();
}

void fill(BankFixture &f, const Case &c)
{
    QDir().mkpath(f.path(QStringLiteral("backup")));
    for (const QString &file : c.files)
        f.touch(file);
    f.write(QStringLiteral("details.txt"), c.details.toUtf8());
}

Outcome erase(BankFixture &f)
{
    Outcome o;
    const QByteArray before = f.details();
    o.erased = eraseTrashedNotes(f.bank, f.prompter);
    o.files = QDir(f.dir.path()).entryList(QDir::Files, QDir::Name);
    o.details = f.details();
    // A cleanup keeps the records as they were.
    o.backup = f.read(QStringLiteral("backup/details.before-cleanup.txt"));
    o.backupKept = o.details == before || o.backup == before;
    // Beside what the reading of the records may have told.
    for (const QString &error : std::as_const(f.prompter.errors))
        o.errors += error.contains(QStringLiteral("second record")) ? 0 : 1;
    return o;
}
} // namespace

Q_DECLARE_METATYPE(Case)

class TestTrashErasure : public QObject
{
    Q_OBJECT

    static void addCases()
    {
        QTest::addColumn<Case>("bank");
        QTest::addColumn<QStringList>("early"); // in the Trash by a record of their own
        QTest::addColumn<QStringList>("erased");

        const QStringList six{n(1), n(2), n(3), n(4), n(5), n(6)};
        QTest::newRow("own records")
            << Case{six, record(n(1), "Later") + record(n(2), trash) + record(n(3), "") + record(n(4), trash)
                             + record(n(5), "[ Unfiled ]") + record(n(6), "[ trash ]")}
            << QStringList{n(2), n(4)} << QStringList{n(2), n(4)};
        QTest::newRow("nothing trashed") << Case{six, record(n(1), "Later") + record(n(2), "Later")} << QStringList{}
                                         << QStringList{};
        // The record of another letter case is the one of a note without its own.
        QTest::newRow("record in another letter case")
            << Case{{lowerNote, n(1), n(2)}, record(upperNote, trash) + record(n(1), trash) + record(n(2), "Later")}
            << QStringList{n(1)} << QStringList{n(1), lowerNote};
        QTest::newRow("only a record in another letter case")
            << Case{{lowerNote, n(1)}, record(upperNote, trash) + record(n(1), "Later")} << QStringList{}
            << QStringList{lowerNote};
        QTest::newRow("a note's own record wins over another letter case")
            << Case{{lowerNote, upperNote}, record(upperNote, trash) + record(lowerNote, "Later")}
            << QStringList{upperNote} << QStringList{upperNote};
        // The records are read up to the second one for a note.
        QTest::newRow("a second record stops the reading")
            << Case{six, record(n(1), trash) + record(n(2), "Later") + record(n(2), trash) + record(n(3), trash)}
            << QStringList{n(1)} << QStringList{n(1)};
        QTest::newRow("records of missing files go with the erased")
            << Case{{n(1), n(2)}, record(n(1), trash) + record(n(2), "Later") + record(n(8), trash) + record(n(9), "Later")}
            << QStringList{n(1)} << QStringList{n(1)};
        QTest::newRow("records of other files")
            << Case{{n(1), "other.mp3", "recording.note.txt"},
                    record(n(1), trash) + record("other.mp3", trash) + record("recording.note.txt", trash)
                        + record("recording.x/../" + n(1), trash)}
            << QStringList{n(1)} << QStringList{n(1)};
        // Counted and listed in the Trash, so erased from it.
        QTest::newRow("Trash with spaces and a byte-order mark around it")
            << Case{six, record(n(1), QChar(0xFEFF) + QStringLiteral(" [ Trash ] ")) + record(n(2), "  [ Trash ]") + record(n(3), "Later")}
            << QStringList{n(1), n(2)} << QStringList{n(1), n(2)};
        QTest::newRow("blank lines and no line end")
            << Case{six, "\n" + record(n(1), trash) + "\r\n\n" + record(n(2), "Later").chopped(1)} << QStringList{n(1)}
            << QStringList{n(1)};
    }

private Q_SLOTS:
    // The files named early are those a counted bank finds in the Trash by
    // their own record; a bank whose notes are matched already names none.
    void earlyFilesAreSurelyTrashed()
    {
        QFETCH(Case, bank);
        QFETCH(QStringList, early);
        QFETCH(QStringList, erased);
        BankFixture fresh;
        fill(fresh, bank);
        openAsCommandLine(fresh);
        std::optional<QStringList> named;
        const std::optional<QStringList> trashed = fresh.bank.trashedNoteFiles(
            NoteBank::Listing::Rescan, [&](NoteBank::FileQuery files) { named = files(); });
        QVERIFY(trashed);
        QVERIFY(named);
        QStringList sorted = *named;
        sorted.sort();
        early.sort();
        QCOMPARE(sorted, early);
        for (const QString &file : std::as_const(*named))
            QVERIFY2(trashed->contains(file), qPrintable(file));

        BankFixture opened;
        fill(opened, bank);
        opened.load();
        bool called = false;
        QVERIFY(opened.bank.trashedNoteFiles(NoteBank::Listing::Rescan,
                                             [&](NoteBank::FileQuery) { called = true; }));
        QVERIFY(!called);
    }

    void freshBankErasesAsAnOpenedOne_data() { addCases(); }
    void freshBankErasesAsAnOpenedOne()
    {
        QFETCH(Case, bank);
        QFETCH(QStringList, erased);
        BankFixture fresh;
        fill(fresh, bank);
        openAsCommandLine(fresh);
        const Outcome a = erase(fresh);
        BankFixture opened;
        fill(opened, bank);
        opened.load();
        const Outcome b = erase(opened);

        QCOMPARE(a.erased, int(erased.size()));
        for (const QString &file : std::as_const(erased))
            QVERIFY2(!a.files.contains(file), qPrintable(file));
        QCOMPARE(a.files, b.files);
        QCOMPARE(a.details, b.details);
        QCOMPARE(a.backup, b.backup);
        QVERIFY(a.backupKept);
        QVERIFY(b.backupKept);
        QCOMPARE(a.errors, 0);
        QCOMPARE(b.errors, 0);
        for (const QString &file : std::as_const(erased))
            QVERIFY2(!a.details.contains(file.toUtf8() + '\t'), qPrintable(file));
        // The cleanup leaves nothing half written behind.
        QCOMPARE(QDir(fresh.dir.path()).entryList({"details.txt.*"}, QDir::Files), QStringList());
        QCOMPARE(QDir(opened.dir.path()).entryList({"details.txt.*"}, QDir::Files), QStringList());
        QCOMPARE(QDir(fresh.path("backup")).entryList({"*.new"}, QDir::Files), QStringList());

        // What the Trash was counted to hold is what went.
        QCOMPARE(opened.lists.folderCount(trashFolder), 0);
        // The tables left behind are those of a fresh start.
        fresh.load();
        QCOMPARE(fresh.lists.folderCount(trashFolder), 0);
        QCOMPARE(fresh.folderRows(), opened.folderRows());
    }
    void earlyFilesAreSurelyTrashed_data() { addCases(); }

    // A bank opened earlier works its cleanup out from what it showed while
    // it reads the folder and the records again; what another copy changed
    // meanwhile wins, as it does for a bank read just now.
    void openedBankFollowsTheBankAsItIsNow_data()
    {
        QTest::addColumn<Case>("atOpening");
        QTest::addColumn<Case>("meanwhile");
        const QStringList three{n(1), n(2), n(3)};
        const Case twoTrashed{three, record(n(1), trash) + record(n(2), trash) + record(n(3), "Later")};
        QTest::newRow("unchanged") << twoTrashed << twoTrashed;
        QTest::newRow("another note trashed")
            << twoTrashed << Case{three, record(n(1), trash) + record(n(2), trash) + record(n(3), trash)};
        QTest::newRow("a trashed note taken out")
            << twoTrashed << Case{three, record(n(1), trash) + record(n(2), "Later") + record(n(3), "Later")};
        QTest::newRow("a trashed note's file gone") << twoTrashed << Case{{n(1), n(3)}, twoTrashed.details};
        QTest::newRow("the Trash emptied by another copy") << twoTrashed << Case{{n(3)}, record(n(3), "Later")};
    }
    void openedBankFollowsTheBankAsItIsNow()
    {
        QFETCH(Case, atOpening);
        QFETCH(Case, meanwhile);
        const QByteArray earlierCleanup = "the records before an earlier cleanup\n";
        BankFixture opened;
        fill(opened, atOpening);
        opened.write(QStringLiteral("backup/details.before-cleanup.txt"), earlierCleanup);
        opened.load();
        for (const QString &file : std::as_const(atOpening.files))
            if (!meanwhile.files.contains(file))
                QVERIFY(QFile::remove(opened.path(file)));
        opened.write(QStringLiteral("details.txt"), meanwhile.details.toUtf8());
        const Outcome b = erase(opened);

        BankFixture now;
        fill(now, meanwhile);
        now.write(QStringLiteral("backup/details.before-cleanup.txt"), earlierCleanup);
        openAsCommandLine(now);
        const Outcome a = erase(now);

        QCOMPARE(b.erased, a.erased);
        QCOMPARE(b.files, a.files);
        QCOMPARE(b.details, a.details);
        // Kept anew only by a cleanup that took place.
        QCOMPARE(b.backup, a.backup);
        QCOMPARE(b.errors, 0);
        QCOMPARE(QDir(opened.dir.path()).entryList({"details.txt.*"}, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestTrashErasure)
#include "tst_trasherasure.moc"
