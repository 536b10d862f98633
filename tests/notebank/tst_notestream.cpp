// The bank's answers for callers that show no list: the notes of a folder one
// at a time, their list lines made without rows, whether a name is a note,
// the records read without the folder counts, and what each note's record
// says read a block at a time without the records.

#include "bankfixture.h"
#include "notebank/notelistline.h"
#include "notebank/noteoperations.h"

#include <QtTest>

namespace {
QString n(int i)
{
    return BankFixture::noteName(i);
}

// A bank folder inside the fixture's, named by a path as the user may give it.
struct OddBank
{
    BankFixture f;
    QString name;

    explicit OddBank(const QString &relativePath)
        : name(relativePath)
    {
        if (name.isEmpty())
            return; // the fixture's own folder, by its absolute path
        QDir(f.dir.path()).mkpath(name);
        QDir::setCurrent(f.dir.path());
        f.bank.setNoteBankPath(name);
    }

    QString file(const QString &note) const { return name.isEmpty() ? f.path(note) : f.path(name + u'/' + note); }

    void touch(const QString &note) const
    {
        QFile out(file(note));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("ID3");
    }

    void fill() const
    {
        for (int i = 1; i <= 6; ++i)
            touch(n(i));
        // Odd stamps, a name in other letter case than its record, a name beyond ASCII.
        touch(QStringLiteral("recording.  a   b   c.mp3"));
        touch(QStringLiteral("Recording.20240101.120000.000.MP3"));
        touch(QStringLiteral("recording.20240202.120000.000 Käse.mp3"));
        QFile details(file(QStringLiteral("details.txt")));
        QVERIFY(details.open(QIODevice::WriteOnly));
        details.write((n(1) + "\tShopping List\t\tLater\n" + n(2) + "\tshop talk\t\t[ Unfiled ]\n" + n(3) + "\t\t\t\n"
                       + n(4) + "\tOld\t\t[ Trash ]\n" + n(5) + "\tÄrger SHOP = x\t\tlater\n" + n(7)
                       + "\tNo file\t\tLater\nrecording.20240101.120000.000.mp3\tOther case\t\tLater\n"
                         "recording.20240202.120000.000 Käse.mp3\tCheese\t\t\n")
                          .toUtf8());
    }
};
}

class TestNoteStream : public QObject
{
    Q_OBJECT

    QString startFolder;

private Q_SLOTS:
    void initTestCase() { startFolder = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(startFolder); }

    void shownNotesAreTheListsRows_data()
    {
        QTest::addColumn<QString>("bankPath"); // relative to the fixture; empty: its absolute path
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("rows");
        QTest::newRow("all notes") << "" << allNotesFolder << "" << 8;
        QTest::newRow("unfiled") << "" << unfiledFolder << "" << 5;
        QTest::newRow("trash") << "" << trashFolder << "" << 1;
        QTest::newRow("user folder") << "" << "Later" << "" << 2;
        QTest::newRow("user folder, other case") << "" << "later" << "" << 1;
        QTest::newRow("folder nobody uses") << "" << "Nowhere" << "" << 0;
        QTest::newRow("search, any case") << "" << allNotesFolder << "sHoP" << 3;
        // The note named in other letter case than its record shows and is searched by that title.
        QTest::newRow("search for the untitled") << "" << allNotesFolder << "..." << 3;
        QTest::newRow("search beyond ASCII") << "" << allNotesFolder << "ÄRGER" << 1;
        QTest::newRow("only ASCII letters fold") << "" << allNotesFolder << "ärger" << 0;
        QTest::newRow("search in a folder") << "" << unfiledFolder << "shop" << 1;
        QTest::newRow("bank path with blanks before it") << " \tbank = [1]" << allNotesFolder << "" << 8;
        QTest::newRow("bank path ending in a slash") << "bank/" << allNotesFolder << "" << 8;
    }
    void shownNotesAreTheListsRows()
    {
        QFETCH(QString, bankPath);
        QFETCH(QString, folder);
        QFETCH(QString, search);
        QFETCH(int, rows);
        OddBank b(bankPath);
        b.fill();
        BankFixture &f = b.f;
        f.lists.setSearchText(search);
        f.load(folder);
        QStringList listed;
        for (int r = 0; r < f.lists.noteList().rowCount(); ++r)
            listed.append(NoteOperations::listLine(f.lists.noteList().keyAt(r), f.lists.noteList().valueAt(r)));
        QCOMPARE(listed.size(), rows);

        // A second bank object on the same folder, opened as the command line opens it.
        NoteBank lean(f.status, f.prompter);
        lean.setNoteBankPath(f.bank.noteBankPath());
        lean.scanNoteFiles();
        QVERIFY(lean.loadRecords());
        // With lists beside it, as the window has them: streaming makes no note list.
        const BankLists leanLists(lean);
        const NoteListLine line(lean);
        QStringList streamed;
        QByteArray written; // as the command line writes them, straight in UTF-8
        lean.forEachShownNote(folder, search, [&](const QByteArray &name, const QByteArray &caption) {
            streamed.append(line.line(name));
            line.appendLineUtf8(written, name, caption);
            written += '\n';
        });
        QCOMPARE(streamed, listed);
        QCOMPARE(QString::fromUtf8(written), listed.isEmpty() ? QString() : listed.join(u'\n') + u'\n');
        QVERIFY(!leanLists.showsNotes());

        // And as the command line lists: per note, without the records.
        NoteBank perNote(f.status, f.prompter);
        perNote.setNoteBankPath(f.bank.noteBankPath());
        perNote.scanNoteFiles();
        QVERIFY(perNote.loadPerNoteRecords(true));
        const NoteListLine perNoteLine(perNote); // of the bank that holds no records
        QStringList perNoteLines;
        perNote.forEachShownNote(folder, search, [&](const QByteArray &name, const QByteArray &caption) {
            QByteArray one;
            perNoteLine.appendLineUtf8(one, name, caption);
            perNoteLines.append(QString::fromUtf8(one));
        });
        QCOMPARE(perNoteLines, listed);
        QCOMPARE(perNote.records().countsByFolder(), lean.records().countsByFolder());
    }

    // Whatever the file holds, reading it per note gives each note the
    // folder and caption that loading every record gives it.
    void perNoteRecordsAsLoaded_data()
    {
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<bool>("complete"); // no second record stops the reading
        const QByteArray one = (n(1) + "\tOne\t\tLater\n").toUtf8();
        const QByteArray two = (n(2) + "\tTwo\tsaid\t[ Trash ]\n").toUtf8();
        const QByteArray three = (n(3) + "\tThree\t\t\n").toUtf8();
        QTest::newRow("in the order notes were made") << one + two + three << true;
        QTest::newRow("in another order") << three + one + two << true;
        QTest::newRow("CR LF, blank lines, a mark") << QByteArray("\xEF\xBB\xBF" + one.chopped(1) + "\r\n\r\n  \n" + two) << true;
        QTest::newRow("CR alone") << QByteArray(one.chopped(1) + '\r' + two.chopped(1) + '\r' + three.chopped(1)) << true;
        QTest::newRow("no line end at the end") << one + three.chopped(1) << true;
        QTest::newRow("records of no note") << (n(8) + "\tGone\t\tLater\n").toUtf8() + one << true;
        // A note named in other letter case than its record, and one whose twin has its own record.
        QTest::newRow("other letter case")
            << (n(1).toUpper() + "\tUpper\t\tLater\n" + n(2).replace(u'r', u'R') + "\tTwin\t\t\n").toUtf8() + two << true;
        QTest::newRow("a second record of a note") << one + two + one + three << false;
        QTest::newRow("a second record of no note")
            << (n(8) + "\tA\t\t\n").toUtf8() + one + (n(8) + "\tB\t\t\n").toUtf8() + two << false;
        // Lines across the blocks the file is read in, one longer than a block,
        // and a line starting with the mark after the start of the file.
        QByteArray many;
        for (int i = 0; i < 40000; ++i)
            many += (n(100 + i) + "\tNote " + QString::number(i) + "\t\tF" + QString::number(i % 7) + "\r\n").toUtf8();
        QTest::newRow("many blocks") << many + one + two << true;
        QTest::newRow("a line longer than a block")
            << one + (n(2) + "\t" + QString(3 << 19, u'x') + "\t\tLater\n").toUtf8() + three << true;
        const QByteArray filler = (n(9) + "\t").toUtf8() + QByteArray((1 << 20) - n(9).size() - 2, 'y') + '\n';
        QTest::newRow("a mark at a block's start") << filler + "\xEF\xBB\xBF" + one + two << true;
        QTest::newRow("CR LF split by a block") << filler.chopped(2) + "\r\n" + one + two << true;
        QTest::newRow("empty") << QByteArray() << true;
    }
    void perNoteRecordsAsLoaded()
    {
        QFETCH(QByteArray, details);
        QFETCH(bool, complete);
        BankFixture f;
        for (int i = 1; i <= 3; ++i)
            f.touch(n(i));
        f.touch(n(2).replace(u'r', u'R'));
        f.touch(n(2).replace(u'r', u'R').replace(QLatin1String(".mp3"), QLatin1String(".MP3")));
        for (int i = 100; i < 110; ++i)
            f.touch(n(i));
        f.write(QStringLiteral("details.txt"), details);
        f.bank.scanNoteFiles();
        QCOMPARE(f.bank.loadRecords(), complete);
        const QByteArrayList names = f.bank.records().names();
        QList<int> ids = f.bank.records().noteFolderIds();
        const QByteArrayList captions = f.bank.records().noteCaptions();

        NoteBank perNote(f.status, f.prompter);
        perNote.setNoteBankPath(f.bank.noteBankPath());
        perNote.scanNoteFiles();
        QCOMPARE(perNote.loadPerNoteRecords(true), complete);
        QCOMPARE(perNote.records().names(), names);
        const QList<int> perNoteIds = perNote.records().noteFolderIds();
        QCOMPARE(perNote.records().noteCaptions(), captions);
        QCOMPARE(perNoteIds.size(), ids.size());
        const auto folderOf = [](NoteBank &bank, int id) { return id < 0 ? QString() : bank.records().folderNames().at(id); };
        for (qsizetype i = 0; i < ids.size(); ++i)
            QCOMPARE(folderOf(perNote, perNoteIds.at(i)), folderOf(f.bank, ids.at(i)));
        QCOMPARE(perNote.records().countsByFolder(), f.bank.records().countsByFolder());
        // Without captions the folders are the same.
        NoteBank counting(f.status, f.prompter);
        counting.setNoteBankPath(f.bank.noteBankPath());
        counting.scanNoteFiles();
        QCOMPARE(counting.loadPerNoteRecords(false), complete);
        QCOMPARE(counting.records().countsByFolder(), f.bank.records().countsByFolder());
    }

    void perNoteRecordsTellWhatCouldNotBeRead()
    {
        BankFixture f;
        f.touch(n(1));
        // A folder where the file should be: it opens but cannot be read.
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("details.txt")));
        f.bank.scanNoteFiles();
        QVERIFY(!f.bank.loadPerNoteRecords(true));
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors.first().contains(QLatin1String("could not be read")));
    }

    void isNoteFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("note");
        QTest::newRow("a note") << n(2) << true;
        QTest::newRow("a name beyond ASCII") << "recording.20240202.120000.000 Käse.mp3" << true;
        QTest::newRow("other letter case") << n(2).toUpper() << false;
        QTest::newRow("a record without its file") << n(7) << false;
        QTest::newRow("not a note") << "details.txt" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isNoteFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, note);
        OddBank b({});
        b.fill();
        QCOMPARE(b.f.bank.isNoteFile(name), note);
    }

    // A change cut off after details.txt went aside is finished before the records are read.
    void loadRecordsFinishesAnInterruptedCommit()
    {
        BankFixture f;
        f.touch(n(1));
        f.write(QStringLiteral("details.new.txt"), (n(1) + "\tSaved title\t\tLater\n").toUtf8());
        f.bank.scanNoteFiles();
        QVERIFY(f.bank.loadRecords());
        QCOMPARE(f.details(), (n(1) + "\tSaved title\t\tLater\n").toUtf8());
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.new.txt"))));
        QCOMPARE(f.bank.getNoteDetails(n(1)).caption, QStringLiteral("Saved title"));
    }

    void loadRecordsTellsOfASecondRecord()
    {
        BankFixture f;
        f.touch(n(1));
        f.write(QStringLiteral("details.txt"), (n(1) + "\tA\n" + n(1) + "\tB\n").toUtf8());
        QVERIFY(!f.bank.loadRecords());
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors.first().contains(QLatin1String("second record")));
    }
};

QTEST_GUILESS_MAIN(TestNoteStream)
#include "tst_notestream.moc"
