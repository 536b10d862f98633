// Moving MP3 files from import folders into the bank.

#include "bankfixture.h"
#include "notebank/importer.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Creates a file with a chosen age, from which the importer derives the note's name. A failing
// QVERIFY here returns from this helper only: the test is marked as failed, but its next lines
// still run.
void makeFile(const QString &path, const QDateTime &modified, const QByteArray &content = "ID3")
{
    // Makes missing parents, so a test can name "sub/deep.mp3" directly; a folder that already
    // exists is no error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // QFile buffers what it writes. Left to the closing of the file, the write would come after
    // setFileTime and replace the chosen time with the current one, and the names expected below
    // would not match.
    f.flush();
    QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A local time on one fixed day, so at(9, 0, 6) leads to a note named
// recording.20230304.090006.000.mp3.
QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2023, 3, 4), QTime(h, m, s, ms));
}
}

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. The class holds no state: a test builds its bank and import folders inside the slot,
// and they vanish with it.
class TestImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stamp_data()
    {
        // The second column is only the beginning of the stamp. The last two rows fix no more than
        // the date 20000101, so the digits after it are left open.
        QTest::addColumn<QDateTime>("modified");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("even second") << at(9, 5, 4, 0) << "20230304.090504.000";
        // Seconds go down to an even number and milliseconds are cut, not rounded: 9:05:03.999
        // gives 090502.000, although 090504 is nearer.
        QTest::newRow("odd second goes down") << at(9, 5, 3, 999) << "20230304.090502.000";
        QTest::newRow("milliseconds dropped") << at(23, 59, 58, 123) << "20230304.235958.000";
        // DOS times begin in 1980, so 1975 cannot be expressed and gets the same substitute date
        // as an invalid QDateTime.
        QTest::newRow("before DOS times") << QDateTime(QDate(1975, 1, 1), QTime(1, 2, 3)) << "20000101.";
        QTest::newRow("unreadable") << QDateTime() << "20000101.";
    }
    void stamp()
    {
        QFETCH(QDateTime, modified);
        QFETCH(QString, stamp);
        const QString got = Importer::importStamp(modified);
        // 8 digits of date, 6 of time and 3 of milliseconds with two dots make 19. This also holds
        // the substitute stamps to the full form, which the prefix check below would not.
        QCOMPARE(got.size(), 19);
        QVERIFY2(got.startsWith(stamp), qPrintable(got));
    }

    void importsMp3FilesOnly()
    {
        BankFixture f;
        QTemporaryDir in;
        // The files are two seconds apart because stamps have even seconds only; closer times
        // could collide, and a file with a stamp already used is refused.
        makeFile(in.filePath("voice.MP3"), at(9, 0, 0));
        makeFile(in.filePath("notes.txt"), at(9, 0, 2));
        makeFile(in.filePath("noextension"), at(9, 0, 4));
        makeFile(in.filePath("empty.mp3"), at(9, 0, 6), QByteArray());
        makeFile(in.filePath("spoken memo ü.mp3"), at(9, 0, 8));
        makeFile(in.filePath("sub/deep.mp3"), at(9, 0, 10));
        f.load();
        Importer importer(f.bank, f.prompter);
        // The three are voice.MP3, empty.mp3 and the one with ü: the letter case of the extension
        // does not matter, and neither does a length of zero. With false, the folder "sub" is not
        // entered.
        QCOMPARE(importer.importFromFolder(in.path(), false), 3);
        QVERIFY(f.prompter.errors.isEmpty());
        // Importing moves: what was taken is gone from the source, and files of other kinds
        // remain.
        QCOMPARE(QDir(in.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"noextension", "notes.txt"}));
        QVERIFY(QFileInfo::exists(in.filePath("sub/deep.mp3")));
        QVERIFY(QFileInfo::exists(f.path("recording.20230304.090000.000.mp3")));
        QCOMPARE(f.read("recording.20230304.090006.000.mp3"), QByteArray());
        // One block: CR LF between records, LF at its end.
        QCOMPARE(f.details(), QByteArray("recording.20230304.090006.000.mp3\timported: empty.mp3\t\t[ Unfiled ]\r\n"
                                         "recording.20230304.090008.000.mp3\timported: spoken memo \xc3\xbc.mp3\t\t[ Unfiled ]\r\n"
                                         "recording.20230304.090000.000.mp3\timported: voice.MP3\t\t[ Unfiled ]\n"));
        // Loading again reads the records back from disk, which proves that the written lines are
        // understood and not only well formed.
        f.load(unfiledFolder);
        QCOMPARE(f.lists.folderCount(unfiledFolder), 3);
    }

    // A recorder that names its files in another encoding: each is imported
    // all the same, never left behind without a word.
    void nameThatIsNotText()
    {
        BankFixture f;
        QTemporaryDir in;
        // The bytes e4 fc are not valid UTF-8, so the path is put together as bytes and opened
        // with the system call; going through a QString could change them.
        const QByteArray raw = QFile::encodeName(in.path()) + "/Aufnahme \xe4\xfc.mp3"; // Latin-1
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "ID3", 3), ssize_t(3));
        ::close(fd);
        f.load();
        QCOMPARE(Importer(f.bank, f.prompter).importFromFolder(in.path(), false), 1);
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(QDir(in.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        // This file keeps the time of its creation, so its stamp is not known in advance and the
        // note is found by a pattern.
        const QStringList notes = QDir(f.dir.path()).entryList({"recording.*.mp3"}, QDir::Files);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(f.read(notes.first()), QByteArray("ID3"));
        // Checks the title only up to the bytes that are not text; what stands in their place is
        // left open.
        QVERIFY(f.details().contains("imported: Aufnahme "));
    }

    void deepImportKeepsFolders()
    {
        BankFixture f;
        QTemporaryDir in;
        makeFile(in.filePath("a/b/deep.mp3"), at(10, 0, 0));
        Importer importer(f.bank, f.prompter);
        // With true, subfolders are searched at any depth. The note lands directly in the bank,
        // and the emptied folders a/b stay where they were.
        QCOMPARE(importer.importFromFolder(in.path(), true), 1);
        QVERIFY(QFileInfo(in.filePath("a/b")).isDir());
        QVERIFY(QFileInfo::exists(f.path("recording.20230304.100000.000.mp3")));
    }

    void sameTimeImportedOnce()
    {
        BankFixture f;
        QTemporaryDir in;
        // Both times give the stamp 20230304.110000.000: 100 ms are cut, and 11:00:01.900 goes
        // down to second 0. The file that comes first by name gets it, and b.mp3 stays in its
        // folder with an error.
        makeFile(in.filePath("a.mp3"), at(11, 0, 0, 100));
        makeFile(in.filePath("b.mp3"), at(11, 0, 1, 900));
        Importer importer(f.bank, f.prompter);
        QCOMPARE(importer.importFromFolder(in.path(), false), 1);
        QCOMPARE(f.prompter.errors,
                 QStringList{QStringLiteral("This file seems to be imported already:\r\n") + in.filePath("b.mp3")});
        QVERIFY(QFileInfo::exists(in.filePath("b.mp3")));
        // The same file put back by a sync tool is refused again.
        QCOMPARE(importer.importFromFolder(in.path(), false), 0);
        QCOMPARE(f.prompter.errors.size(), 2);
    }

    // A note whose name has a record already keeps it, whether the bank was
    // loaded (the window) or not (the command line, which reads only the
    // records of the imported names).
    void existingRecordIsNotRepeated_data()
    {
        // Each of the four starting contents is tried in a loaded and an unloaded bank, which
        // gives eight rows. The last column is the whole file expected afterwards, byte for byte.
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QByteArray>("after");
        const QByteArray own = "recording.20230304.120000.000.mp3\tKept title\t\tLater\n";
        // Names are matched regardless of letter case, and the existing line keeps its own
        // spelling; a second record for the same note must not appear.
        const QByteArray otherCase = "Recording.20230304.120000.000.MP3\tOther case\t\tLater\n";
        const QByteArray another = "recording.20230304.110000.000.mp3\tAnother\t\t\n";
        const QByteArray added = "recording.20230304.120000.000.mp3\timported: x.mp3\t\t[ Unfiled ]\n";
        for (const bool loaded : {true, false}) {
            const char *how = loaded ? "loaded" : "not loaded";
            QTest::addRow("own record, %s", how) << own << loaded << own;
            QTest::addRow("record in other letter case, %s", how) << otherCase << loaded << otherCase;
            QTest::addRow("records of other notes, %s", how) << another << loaded << another + added;
            QTest::addRow("no details, %s", how) << QByteArray() << loaded << added;
        }
    }
    void existingRecordIsNotRepeated()
    {
        QFETCH(QByteArray, details);
        QFETCH(bool, loaded);
        QFETCH(QByteArray, after);
        BankFixture f;
        if (!details.isEmpty())
            f.write("details.txt", details);
        // Loading has to follow the writing of details.txt, or the tables would not know the
        // record that is already there.
        if (loaded)
            f.load();
        QTemporaryDir in;
        makeFile(in.filePath("x.mp3"), at(12, 0, 0));
        Importer importer(f.bank, f.prompter);
        QCOMPARE(importer.importFromFolder(in.path(), false), 1);
        QCOMPARE(f.details(), after);
        QCOMPARE(f.prompter.errors, QStringList());
    }

    // Imported notes join the tables, the counts and the shown list at once,
    // as a fresh load of the bank would show them.
    void importedNotesAreListed_data()
    {
        // The folder column is both the one shown during the import and the one where the note
        // must turn up. In the last row "-" stands for a details file that cannot be written.
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("errors");
        QTest::newRow("new record") << QByteArray() << unfiledFolder << "imported: x.mp3" << 0;
        QTest::newRow("record kept") << QByteArray("recording.20230304.120000.000.mp3\tKept title\t\tLater\n")
                                     << "Later" << "Kept title" << 0;
        QTest::newRow("beside other notes")
            << QByteArray("recording.20230304.130000.000.mp3\tLater one\t\t\n"
                          "recording.20230304.110000.000.mp3\tEarlier one\t\t[ Unfiled ]\n")
            << unfiledFolder << "imported: x.mp3" << 0;
        // Without a record the note still joins the list of all notes, untitled and shown as
        // "...", and one error is reported.
        QTest::newRow("details cannot be written") << QByteArray("-") << allNotesFolder << "..." << 1;
    }
    void importedNotesAreListed()
    {
        QFETCH(QByteArray, details);
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QFETCH(int, errors);
        BankFixture f;
        if (details == "-")
            QDir().mkpath(f.path("details.txt")); // a folder where the file belongs
        else if (!details.isEmpty())
            f.write("details.txt", details);
        // Notes at 13:00 and 11:00 surround the imported one at 12:00, so an insertion at either
        // end of the list would differ from a fresh load.
        f.touch("recording.20230304.130000.000.mp3");
        f.touch("recording.20230304.110000.000.mp3");
        f.load(folder);
        QTemporaryDir in;
        makeFile(in.filePath("x.mp3"), at(12, 0, 0));
        QCOMPARE(Importer(f.bank, f.prompter).importFromFolder(in.path(), false), 1);
        QCOMPARE(f.prompter.errors.size(), errors);
        QVERIFY(f.noteValues().contains(title));
        // The two notes made above and the imported one.
        QCOMPARE(f.bank.noteFiles().size(), 3);

        // A second set of tables reads the same bank from disk. Comparing both shows that the
        // tables updated in place, without a reload, agree with what was saved.
        BankFixture fresh;
        fresh.bank.setNoteBankPath(f.dir.path());
        fresh.load(folder);
        QCOMPARE(f.noteValues(), fresh.noteValues());
        QCOMPARE(f.folderRows(), fresh.folderRows());
    }

    void allFolders()
    {
        BankFixture f;
        QTemporaryDir one, two;
        makeFile(one.filePath("sub/x.mp3"), at(13, 0, 0));
        makeFile(two.filePath("sub/y.mp3"), at(13, 0, 2));
        makeFile(two.filePath("z.mp3"), at(13, 0, 4));
        Importer importer(f.bank, f.prompter);
        // A row is two spaces, the path, "=", two spaces and whether subfolders are searched. With
        // "no", sub/x.mp3 is left behind; with "yes", both sub/y.mp3 and z.mp3 come in. The
        // missing folder is passed over without an error.
        const QStringList rows{"  " + one.path() + "=  no", "  /no/such/folder=  yes", "  " + two.path() + "=  yes"};
        QCOMPARE(importer.importFromAllFolders(rows), 2);
        QVERIFY(QFileInfo::exists(one.filePath("sub/x.mp3")));
        QVERIFY(!QFileInfo::exists(two.filePath("sub/y.mp3")));
        QVERIFY(f.prompter.errors.isEmpty());
    }

    void bankIsNeverAnImportFolder_data()
    {
        // The text is appended to the bank's path, so an empty one names the bank itself.
        QTest::addColumn<QString>("relative");
        QTest::newRow("the bank") << "";
        QTest::newRow("inside the bank") << "/inbox";
    }
    void bankIsNeverAnImportFolder()
    {
        QFETCH(QString, relative);
        BankFixture f;
        f.touch(BankFixture::noteName(1));
        f.write("details.txt", (BankFixture::noteName(1) + "\tMine\n").toUtf8());
        makeFile(f.path("inbox/x.mp3"), at(14, 0, 0));
        Importer importer(f.bank, f.prompter);
        // The row asks for subfolders, so inbox/x.mp3 would be found in both cases if the folder
        // were accepted. The refusal gives one error and leaves notes, records and the inbox as
        // they were.
        QCOMPARE(importer.importFromAllFolders({"  " + f.dir.path() + relative + "=  yes"}), 0);
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(QFileInfo::exists(f.path(BankFixture::noteName(1))));
        QVERIFY(QFileInfo::exists(f.path("inbox/x.mp3")));
        QCOMPARE(f.details(), (BankFixture::noteName(1) + "\tMine\n").toUtf8());
    }

    void deepImportPassesTheBankBy()
    {
        // A folder holding the bank: its own files come in, the bank's notes stay.
        QTemporaryDir outer;
        const QString bankPath = outer.filePath("bank");
        QDir().mkpath(bankPath);
        BankFixture f;
        // Points the fixture at a bank inside the import folder, in place of its own temporary
        // one.
        f.bank.setNoteBankPath(bankPath);
        makeFile(bankPath + "/" + BankFixture::noteName(1), at(16, 0, 0));
        makeFile(outer.filePath("phone/memo.mp3"), at(16, 0, 2));
        Importer importer(f.bank, f.prompter);
        // Only phone/memo.mp3 counts. Had the search entered the bank, its note would have been
        // renamed after its file time, 16:00:00, and the check for its old name would fail.
        QCOMPARE(importer.importFromAllFolders({"  " + outer.path() + "=  yes"}), 1);
        QVERIFY(QFileInfo::exists(bankPath + "/" + BankFixture::noteName(1)));
        QVERIFY(QFileInfo::exists(bankPath + "/recording.20230304.160002.000.mp3"));
        QVERIFY(f.prompter.errors.isEmpty());
    }

    void bankRelation_data()
    {
        // The relation travels as an int, so the enum need not be registered as a metatype to
        // serve as a column.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("relation");
        QTest::newRow("same") << "bank" << int(Importer::BankRelation::Same);
        QTest::newRow("same, written with a dot") << "bank/./" << int(Importer::BankRelation::Same);
        QTest::newRow("inside") << "bank/inbox" << int(Importer::BankRelation::Inside);
        QTest::newRow("holds") << "" << int(Importer::BankRelation::Holds);
        // "bank2" begins with the bank's path but is a neighbour: a plain prefix comparison
        // without the separator would call it Inside.
        QTest::newRow("name that starts alike") << "bank2" << int(Importer::BankRelation::Apart);
        QTest::newRow("missing") << "gone" << int(Importer::BankRelation::Apart);
    }
    void bankRelation()
    {
        QFETCH(QString, folder);
        QFETCH(int, relation);
        QTemporaryDir dir;
        for (const char *sub : {"bank/inbox", "bank2"})
            QDir().mkpath(dir.filePath(sub));
        QCOMPARE(int(Importer::bankRelation(dir.filePath(folder), dir.filePath("bank"))), relation);
        // The root's path already ends in a slash; a comparison that adds another would look for
        // "//" and miss that the root holds everything.
        QCOMPARE(int(Importer::bankRelation("/", dir.filePath("bank"))), int(Importer::BankRelation::Holds));
    }

    void folderNameWithEquals()
    {
        BankFixture f;
        QTemporaryDir dir;
        const QString in = dir.filePath("a=b");
        makeFile(in + "/sub/x.mp3", at(17, 0, 0));
        Importer importer(f.bank, f.prompter);
        // The row contains two equals signs, and only the last one separates the path from the
        // choice. Splitting at the first would look for a folder named "a".
        QCOMPARE(importer.importFromAllFolders({"  " + in + "=  yes"}), 1);
    }

    void detailsThatCannotBeWritten()
    {
        BankFixture f;
        QDir().mkpath(f.path("details.txt")); // a folder where the file belongs
        QTemporaryDir in;
        makeFile(in.filePath("x.mp3"), at(15, 0, 0));
        Importer importer(f.bank, f.prompter);
        // The file is counted although its record could not be saved: the move into the bank is
        // not undone, and the error is reported beside the result.
        QCOMPARE(importer.importFromFolder(in.path(), false), 1);
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(QFileInfo::exists(f.path("recording.20230304.150000.000.mp3"))); // the note itself is kept
    }
};

// Starts a QCoreApplication, so the tests need no display. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
