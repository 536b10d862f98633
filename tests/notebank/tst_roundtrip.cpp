// Round trip of details.txt: random files as hand edits and other tools leave
// them (mixed line ends, blank lines, extra fields, bytes that are not UTF-8,
// names in two letter cases, second records, a byte-order mark) are loaded,
// one record is changed, and every other record must stay byte for byte
// (line ends aside). The tables the bank keeps after the change must be
// those of a fresh load.

#include "bankfixture.h"
#include "general/desktopshell.h"
#include "general/text.h"
#include "notebank/importer.h"
#include "notebank/noteoperations.h"
#include "notebank/noterowkey.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QtTest>

namespace {
const QByteArray bom = "\xEF\xBB\xBF";

struct RandomBank
{
    QByteArray text;
    QStringList files; // note files made in the bank
};

QByteArray pick(QRandomGenerator &random, const QList<QByteArray> &choices)
{
    return choices.at(random.bounded(int(choices.size())));
}

QByteArray noteName(QRandomGenerator &random)
{
    const QByteArray name = BankFixture::noteName(random.bounded(1, 9)).toUtf8();
    switch (random.bounded(6)) {
    case 0:
        return name.toUpper();
    case 1:
        return "R" + name.mid(1);
    default:
        return name;
    }
}

QByteArray field(QRandomGenerator &random)
{
    return pick(random, {"", "Title", "  spaced  ", "a=b [c]", "\xff\xfe broken \xc3", "caf\xc3\xa9", "Later",
                         "[ Trash ]", "[ Unfiled ]", " Later", "trash", "x\x01y"});
}

RandomBank makeBank(QRandomGenerator &random)
{
    RandomBank bank;
    if (random.bounded(4) == 0)
        bank.text += bom;
    const int lines = random.bounded(0, 14);
    for (int l = 0; l < lines; ++l) {
        switch (random.bounded(8)) {
        case 0:
            bank.text += pick(random, {"", "  ", "\t", " \t "});
            break;
        default: {
            QByteArray line = (random.bounded(5) == 0 ? " " : "") + noteName(random);
            const int fields = random.bounded(0, 6);
            for (int f = 0; f < fields; ++f)
                line += '\t' + field(random);
            bank.text += line;
        }
        }
        if (l + 1 < lines || random.bounded(2) == 0)
            bank.text += pick(random, {"\n", "\r\n", "\r"});
    }
    for (int i = 1; i <= 8; ++i) {
        const QString name = BankFixture::noteName(i);
        const int kind = random.bounded(4);
        if (kind == 1 || kind == 3)
            bank.files.append(name);
        if (kind >= 2)
            bank.files.append(name.toUpper());
    }
    return bank;
}

// A bank as the program itself keeps one: each note file with a record of
// its own, names in one letter case.
RandomBank makeTidyBank(QRandomGenerator &random, int names = 8)
{
    RandomBank bank;
    for (int i = 1; i <= names; ++i) {
        const QString name = BankFixture::noteName(i);
        if (random.bounded(5) > 0)
            bank.files.append(name);
        if (random.bounded(6) == 0 && !bank.files.isEmpty() && bank.files.last() != name)
            continue; // a note without a record
        bank.text += name.toUtf8() + '\t' + pick(random, {"", "Title", "tea", "x"}) + "\t\t"
            + pick(random, {"Later", "[ Trash ]", "", "More", "[ Trash ]"}) + pick(random, {"\n", "\r\n"});
    }
    return bank;
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> out;
    for (QByteArrayView line : splitDetailsLines(text))
        out.append(line.toByteArray());
    return out;
}

// False when a second record for one note stopped the load.
bool openBank(BankFixture &f, const QString &path)
{
    f.bank.setNoteBankPath(path);
    f.bank.scanNoteFiles();
    f.lists.reloadFolderList();
    const bool complete = f.bank.loadNoteDetails();
    f.lists.showFolder(allNotesFolder);
    f.lists.refreshNoteList();
    return complete;
}

QHash<QString, NoteDetails> detailsOfAll(BankFixture &f)
{
    QHash<QString, NoteDetails> all;
    for (const QString &path : f.bank.noteFiles())
        all.insert(bareFileName(path), f.bank.getNoteDetails(bareFileName(path)));
    return all;
}

// Everything a user sees of the records: details per note, counts, the list, the Trash.
void compareTables(BankFixture &changed, BankFixture &fresh)
{
    QCOMPARE(changed.bank.noteFiles(), fresh.bank.noteFiles());
    for (const QString &path : fresh.bank.noteFiles()) {
        const QString name = bareFileName(path);
        QCOMPARE(changed.bank.getNoteDetails(name), fresh.bank.getNoteDetails(name));
    }
    QCOMPARE(changed.folderRows(), fresh.folderRows());
    for (BankFixture *f : {&changed, &fresh}) {
        f->lists.showFolder(allNotesFolder);
        f->lists.setSearchText(QString());
        f->lists.refreshNoteList();
    }
    QCOMPARE(changed.lists.noteList().rowTexts(), fresh.lists.noteList().rowTexts());
    QCOMPARE(changed.bank.trashedNoteFiles(), fresh.bank.trashedNoteFiles());
    // Titles are searched as they are now; the search is cleared again after.
    for (const QString &text : {QStringLiteral("e"), QString()}) {
        QStringList rows[2];
        int i = 0;
        for (BankFixture *f : {&changed, &fresh}) {
            f->lists.setSearchText(text);
            f->lists.refreshNoteList();
            rows[i++] = f->lists.noteList().rowTexts();
        }
        QCOMPARE(rows[0], rows[1]);
    }
}

// The list as the change left it (folder, search text, rows), against a fresh
// load showing the same folder and text.
void compareShownList(BankFixture &changed, BankFixture &fresh)
{
    fresh.lists.showFolder(changed.lists.currentFolderName());
    fresh.lists.setSearchText(changed.lists.searchText());
    fresh.lists.refreshNoteList();
    QCOMPARE(changed.lists.noteList().rowTexts(), fresh.lists.noteList().rowTexts());
    QCOMPARE(changed.folderRows(), fresh.folderRows());
}

enum class Operation { Retitle, Move, Trash, EmptyTrash, Import, AddFolder, RenameFolder, DeleteFolder, MoveFolder };
}

class TestRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneChangeKeepsEveryOtherRecord_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 300; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void oneChangeKeepsEveryOtherRecord()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const RandomBank made = makeBank(random);
        BankFixture f;
        f.write(QStringLiteral("details.txt"), made.text);
        f.write(QStringLiteral("folders.txt"), "Later\r\ntrash\r\n");
        for (const QString &name : made.files)
            f.touch(name);
        bool complete = openBank(f, f.dir.path());

        // Two changes in a row: the second works on the tables the first left.
        QByteArray before = made.text;
        for (int round = 0; round < 2; ++round) {
            const QStringList notes = f.bank.noteFiles();
            if (notes.isEmpty())
                return;
            const QString note = notes.at(random.bounded(int(notes.size())));
            const QString key = QList<QString>{"caption", "folder", "description"}.at(random.bounded(3));
            const QString value = QList<QString>{"New title", "[ Trash ]", "Later", "", "a=b"}.at(random.bounded(5));
            QHash<QString, NoteDetails> expected = detailsOfAll(f);
            QVERIFY(f.bank.setNoteField(note, key, value));

            const QByteArray after = f.details();
            QCOMPARE(after.startsWith(bom), made.text.startsWith(bom));
            const QList<QByteArray> old = linesOf(before);
            const QList<QByteArray> now = linesOf(after);
            QVERIFY2(now.size() == old.size() || now.size() == old.size() + 1, after.constData());
            QList<qsizetype> differing;
            for (qsizetype i = 0; i < old.size(); ++i)
                if (old.at(i) != now.at(i))
                    differing.append(i);
            QVERIFY2(differing.size() + (now.size() - old.size()) <= 1, after.toHex().constData());
            // The changed line is a record of the note (or one for it in another letter case).
            const qsizetype at = differing.isEmpty() ? now.size() - 1 : differing.first();
            if (!differing.isEmpty() || now.size() > old.size()) {
                const QByteArray recordName = parseDetailsViews(now.at(at)).fileName.toByteArray();
                QCOMPARE(recordName.toLower(), bareFileName(note).toUtf8().toLower());
            }

            BankFixture fresh;
            const bool completeNow = openBank(fresh, f.dir.path());
            compareTables(f, fresh);
            // The change shows on that note and on no other, unless a second
            // record for a note keeps records from loading.
            if (complete && completeNow) {
                NoteDetails &d = expected[bareFileName(note)];
                if (key == QLatin1String("caption"))
                    d.caption = value.isEmpty() ? QStringLiteral("...") : value;
                else if (key == QLatin1String("folder"))
                    d.folder = normaliseFolderName(value);
                else
                    d.description = value;
                if (d.folder.isEmpty())
                    d.folder = unfiledFolder; // a record now exists
                QCOMPARE(detailsOfAll(f), expected);
            }
            complete = completeNow;
            before = after;
        }
    }

    // Each operation updates the tables it touched; they must be what a fresh
    // load of the files then gives, whatever folder and search text were shown.
    void incrementalEqualsFreshLoad_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<quint32>("seed");
        const QList<std::pair<const char *, Operation>> operations{
            {"retitle", Operation::Retitle},          {"move", Operation::Move},
            {"trash", Operation::Trash},              {"empty trash", Operation::EmptyTrash},
            {"import", Operation::Import},            {"add folder", Operation::AddFolder},
            {"rename folder", Operation::RenameFolder}, {"delete folder", Operation::DeleteFolder},
            {"move folder", Operation::MoveFolder}};
        for (const auto &[name, operation] : operations)
            for (quint32 seed = 1; seed <= 30; ++seed)
                QTest::addRow("%s, seed %u", name, seed) << operation << seed;
    }
    void incrementalEqualsFreshLoad()
    {
        QFETCH(Operation, operation);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed * 7919u + quint32(operation));
        // Odd seeds: hand-edited banks; even ones: banks as the program keeps them.
        // Every fourth a larger one, so that a change can touch many rows.
        const RandomBank made = seed % 2 ? makeBank(random) : makeTidyBank(random, seed % 4 == 0 ? 40 : 8);
        BankFixture f;
        f.write(QStringLiteral("details.txt"), made.text);
        f.write(QStringLiteral("folders.txt"), "Later\r\ntrash\r\nMore\r\n");
        for (const QString &name : made.files)
            f.touch(name);
        // Every fifth bank as the command line opens one: no list made before
        // the change, nor by it.
        const bool asCommandLine = seed % 5 == 0;
        QStringList notes;
        std::optional<QAbstractItemModelTester> tester;
        int current = -1;
        if (asCommandLine) {
            f.bank.setNoteBankPath(f.dir.path());
            f.bank.prepareFolders();
            f.bank.scanNoteFiles();
            f.bank.loadRecords();
            for (const QString &name : made.files)
                if (isNoteFileName(name))
                    notes.append(f.path(name));
        } else {
            openBank(f, f.dir.path());
            // The tables as the window holds them: some folder, maybe a search text.
            f.lists.showFolder(QList<QString>{allNotesFolder, trashFolder, unfiledFolder, QStringLiteral("Later")}.at(
                random.bounded(4)));
            f.lists.setSearchText(
                QList<QString>{QString(), QStringLiteral("t"), QStringLiteral("...")}.at(random.bounded(3)));
            f.lists.refreshNoteList();
            notes = f.bank.noteFiles();
            // As a view shows them: rows read (and so made) before the change,
            // some of them selected, and every signal checked as a view follows it.
            f.lists.noteList().rowTexts();
            tester.emplace(&f.lists.noteList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            const int rowsBefore = f.lists.noteList().rowCount();
            current = rowsBefore > 0 ? int(random.bounded(rowsBefore)) : -1;
            if (current >= 0) {
                QItemSelectionModel &selection = f.lists.noteSelection();
                const int last = std::min(rowsBefore - 1, current + int(random.bounded(3)));
                selection.select(QItemSelection(f.lists.noteList().index(current, 0), f.lists.noteList().index(last, 1)),
                                 QItemSelectionModel::ClearAndSelect);
                selection.setCurrentIndex(f.lists.noteList().index(current, 0), QItemSelectionModel::NoUpdate);
            }
        }
        QStringList some;
        for (const QString &note : notes)
            if (random.bounded(2) == 0)
                some.append(note);
        if (some.isEmpty() && !notes.isEmpty())
            some.append(notes.first());
        switch (operation) {
        case Operation::Retitle:
            if (!some.isEmpty())
                f.bank.setNoteField(some.first(), QStringLiteral("caption"), QStringLiteral("Title"));
            break;
        case Operation::Move:
            f.bank.setNotesField(some, QStringLiteral("folder"), QStringLiteral("Later"));
            break;
        case Operation::Trash:
            f.bank.setNotesField(some, QStringLiteral("folder"), trashFolder);
            break;
        case Operation::EmptyTrash: {
            NoDesktopShell shell;
            NoteOperations ops(f.bank, f.prompter, f.status, shell);
            ops.settings.closing = true;
            ops.emptyTrash();
            break;
        }
        case Operation::Import: {
            QTemporaryDir inbox;
            // A few notes go into the names one by one, more in one pass.
            const int count = 1 + int(random.bounded(8));
            for (int i = 0; i < count; ++i) {
                QFile file(inbox.filePath(QStringLiteral("memo %1.mp3").arg(i)));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("ID3");
                file.flush();
                QVERIFY(file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 2 * i)),
                                         QFileDevice::FileModificationTime));
            }
            // The bank's tables take the imported notes themselves.
            Importer(f.bank, f.prompter).importFromFolder(inbox.path(), false);
            break;
        }
        case Operation::AddFolder:
            f.bank.addFolder(QStringLiteral("Fresh"));
            break;
        case Operation::RenameFolder:
            f.bank.renameUserFolder(QStringLiteral("Later"), QStringLiteral("Renamed"));
            break;
        case Operation::DeleteFolder:
            f.bank.deleteFolder(QStringLiteral("Later"), random.bounded(2) ? trashFolder : unfiledFolder);
            break;
        case Operation::MoveFolder:
            f.bank.moveFolder(QStringLiteral("More"), QStringLiteral("Later"));
            break;
        }

        if (operation == Operation::Retitle || operation == Operation::Move || operation == Operation::Trash) {
            // The selection, as after a rebuild: one row, the same number, or
            // the one above when the list got shorter, else the first.
            const int rows = f.lists.noteList().rowCount();
            const int expected = current < 0 || rows == 0 ? -1
                : current < rows                          ? current
                : current - 1 < rows                      ? current - 1
                                                          : 0;
            if (current >= 0 || rows == 0)
                QCOMPARE(f.lists.currentNoteRow(), expected);
            QVERIFY(!f.lists.hasMultiSelection());
        } else if (operation == Operation::RenameFolder || operation == Operation::DeleteFolder) {
            // As a rebuild of the same folder keeps it: the row of the same number, else the first.
            const int rows = f.lists.noteList().rowCount();
            if (current >= 0)
                QCOMPARE(f.lists.currentNoteRow(), rows == 0 ? -1 : current < rows ? current : 0);
        }

        BankFixture fresh;
        openBank(fresh, f.dir.path());
        if (!asCommandLine) { // else no list is shown
            compareShownList(f, fresh);
        } else {
            // The folder grid a window would make of the tables as the change left them.
            f.lists.reloadFolderList();
            f.lists.recountFolders();
        }
        compareTables(f, fresh);
        // Notes that went leave no record behind; titles are searched as they are now.
        for (const QString &name : made.files)
            QCOMPARE(f.bank.getNoteDetails(name), fresh.bank.getNoteDetails(name));
        for (BankFixture *b : {&f, &fresh}) {
            b->lists.setSearchText(QStringLiteral("t"));
            b->lists.refreshNoteList();
        }
        QCOMPARE(f.lists.noteList().rowTexts(), fresh.lists.noteList().rowTexts());
    }

    // A new note (a finished recording) added to the tables in place gives
    // the tables of a fresh load, whatever the bank held before.
    void newNoteMatchesFreshLoad_data()
    {
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fileMade");
        QTest::addColumn<QString>("folder");
        const QString newest = QStringLiteral("recording.20991231.235959.999.mp3");
        const QString between = QStringLiteral("recording.20230004.130000.000.mp3");
        const QString known = BankFixture::noteName(3); // may have a record or a twin already
        const QString lower = BankFixture::noteName(5);
        const QString upper = lower.toUpper();
        // The note without a record of its own used the one record in other
        // letters; with a twin of its name beside it, it uses none.
        QTest::addRow("twin takes the record away")
            << QByteArray("Recording.20230005.120000.000.mp3\tTitle\t\tLater\n") << QStringList{lower} << upper
            << true << QStringLiteral("trash");
        QTest::addRow("no line end before") << QByteArray("x.mp3\tTitle\t\tLater") << QStringList{} << newest << true
                                            << QStringLiteral("Later");
        QTest::addRow("second record") << QByteArray("x.mp3\tA\nx.mp3\tB\n") << QStringList{QStringLiteral("x.mp3")}
                                       << newest << true << QStringLiteral("Later");
        for (quint32 seed = 1; seed <= 60; ++seed) {
            QRandomGenerator random(seed);
            // Odd seeds: hand-edited banks; even ones: banks as the program keeps them.
            const RandomBank made = seed % 2 ? makeBank(random) : makeTidyBank(random);
            auto row = [&](const char *kind) -> QTestData & {
                return QTest::addRow("%s %u", kind, seed) << made.text << made.files;
            };
            row("newest") << newest << true << QStringLiteral("Later");
            row("between") << between << true << QStringLiteral("[ Unfiled ]");
            row("known name") << known << true << QStringLiteral("[ Trash ]");
            row("case twin") << upper << true << QStringLiteral("trash");
            row("no file") << newest << false << QStringLiteral("Elsewhere");
        }
    }
    void newNoteMatchesFreshLoad()
    {
        QFETCH(QByteArray, details);
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(bool, fileMade);
        QFETCH(QString, folder);
        BankFixture f;
        f.write(QStringLiteral("details.txt"), details);
        f.write(QStringLiteral("folders.txt"), "Later\r\ntrash\r\n");
        for (const QString &file : files)
            f.touch(file);
        openBank(f, f.dir.path());
        // The list as the window shows it: some folder, a search typed key by
        // key (so that shorter texts' lists are kept), rows read, a row current.
        QRandomGenerator random(qChecksum(QByteArrayView(QTest::currentDataTag())));
        f.lists.showFolder(QList<QString>{allNotesFolder, trashFolder, unfiledFolder, QStringLiteral("Later")}.at(
            random.bounded(4)));
        const QString typed = QList<QString>{QString(), QStringLiteral("ne"), QStringLiteral("t")}.at(random.bounded(3));
        f.lists.refreshNoteList();
        for (qsizetype i = 1; i <= typed.size(); ++i)
            f.lists.filterNoteList(typed.left(i));
        if (random.bounded(2) == 0)
            f.lists.noteList().rowTexts(); // else the rows are still to be made
        QAbstractItemModelTester tester(&f.lists.noteList(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int rowsBefore = f.lists.noteList().rowCount();
        const int current = rowsBefore > 0 ? int(random.bounded(rowsBefore)) : -1;
        f.lists.setCurrentNoteRow(current);

        // Twice: the second note goes into the tables the first one left.
        for (const QString &note : {name, QStringLiteral("recording.21000101.000000.000.mp3")}) {
            if (fileMade)
                f.touch(note);
            const int currentBefore = f.lists.currentNoteRow();
            // As a recording does, mostly: the bank made ready while it runs.
            if (random.bounded(3) > 0) {
                const QStringList rowsBefore = f.lists.noteList().rowTexts();
                f.bank.prepareForNewNote();
                QCOMPARE(f.lists.noteList().rowTexts(), rowsBefore);
            }
            QVERIFY(f.bank.addNewNote({note, QStringLiteral("(new recording)"), QString(), folder}));
            QVERIFY(f.details().endsWith(note.toUtf8() + "\t(new recording)\t\t" + folder.toUtf8() + "\n"));
            // As a rebuild of the same folder keeps it: the row of the same number, else the first.
            const int rows = f.lists.noteList().rowCount();
            QCOMPARE(f.lists.currentNoteRow(),
                     currentBefore >= 0 && currentBefore < rows ? currentBefore : rows > 0 ? 0 : -1);

            BankFixture fresh;
            openBank(fresh, f.dir.path());
            compareShownList(f, fresh);
            // The lists kept for shorter search texts hold the new note too.
            // The current note stays current while it is listed.
            if (typed.size() > 1) {
                const QString currentNote = f.lists.selectedNotePath();
                f.lists.filterNoteList(typed.left(1));
                fresh.lists.setSearchText(typed.left(1));
                fresh.lists.refreshNoteList();
                QCOMPARE(f.lists.noteList().rowTexts(), fresh.lists.noteList().rowTexts());
                if (f.lists.noteList().hasKey(noteRowKey(currentNote)))
                    QCOMPARE(f.lists.selectedNotePath(), currentNote);
                f.lists.filterNoteList(typed);
            }
            compareTables(f, fresh);
            // compareTables showed every note: the second note goes into that list.
        }
    }
};

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
