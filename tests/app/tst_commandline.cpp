// The command line, run as its own process: exit codes, output and errors.

#include "scratchuser.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Builds a note's file name from a small number padded to four digits: n(1) is
// recording.20230001.120000.000.mp3. The digits fall where month and day belong, so the listing
// shows that note as 2023-00-01, and a higher number means a later note.
QString n(int i)
{
    return QStringLiteral("recording.2023%1.120000.000.mp3").arg(i, 4, 10, QLatin1Char('0'));
}

// What one run left behind. A code of -1 with empty texts stands for a run that did not finish.
struct Result
{
    int code;
    QString out;
    QString err;
};
}

// Each test starts the real executable as a child process on a scratch home and compares exit
// code, output streams and files on disk. init() rebuilds a small bank before each test and each
// data row, so tests don't depend on each other's changes. The codes expected here are 0 for
// success, 1 for an operation that was refused or failed, and 2 for wrong usage.
class TestCommandLine : public QObject
{
    Q_OBJECT
    ScratchUser home;
    // The bank that run() names by default. A test may point it elsewhere first, as missingBank
    // does; init() sets it back.
    QString bank;

    // With withBank false the --bank option is left out, and the program has to take its bank from
    // the settings or do without one.
    Result run(const QStringList &args, bool withBank = true)
    {
        QProcess p;
        QProcessEnvironment env = home.environment();
        // Without either display variable a command that needed a window system would fail here.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        p.setProcessEnvironment(env);
        p.start(QString::fromLocal8Bit(qgetenv("MURMELBOX_EXE")),
                withBank ? QStringList{"--bank", bank} + args : args);
        // A program that cannot be started, or needs more than a minute, ends up here. No test
        // expects -1, so it shows up as a failure instead of blocking the suite.
        if (!p.waitForFinished(60000))
            return {-1, {}, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // Creates the parent folders and replaces an existing file. A failed QVERIFY returns from this
    // helper only; the calling test runs on but is already marked as failed.
    void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A file that cannot be opened reads as empty bytes, without an error.
    QByteArray read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Replaces the whole settings file. Both forms sit below TApplication, and an empty importForm
    // is left out rather than written as an empty object.
    void writeSettings(const QJsonObject &form1, const QJsonObject &importForm = {})
    {
        QJsonObject app{{"Form1", form1}};
        if (!importForm.isEmpty())
            app.insert("importFoldersForm", importForm);
        write(home.filePath("config/com.brisquel.murmelbox/appconfig.json"),
              QJsonDocument(QJsonObject{{"TApplication", app}}).toJson());
    }

private Q_SLOTS:
    // Lays out four notes but only three records: note 1 is in Later, note 2 has a title and no
    // folder, note 3 is in the trash, and note 4 has no record at all. The counts and titles
    // expected by the tests follow from this.
    void init()
    {
        QVERIFY(!qgetenv("MURMELBOX_EXE").isEmpty());
        home.clear();
        bank = home.filePath("bank");
        for (int i = 1; i <= 4; ++i)
            write(bank + "/" + n(i), "ID3");
        // One record per line with tab-separated fields: file name, title, a field left empty
        // here, folder.
        write(bank + "/details.txt", (n(1) + "\tShopping list\t\tLater\n" + n(2) + "\tCall Anna\t\t\n" + n(3)
                                      + "\tOld\t\t[ Trash ]\n")
                                         .toUtf8());
    }

    // Mistakes that can be told from the arguments alone. In the export row /tmp is taken as the
    // target, which leaves no note to export.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("unknown option") << QStringList{"notes", "--colour"};
        QTest::newRow("option without value") << QStringList{"notes", "--folder"};
        QTest::newRow("retitle without title") << QStringList{"retitle", n(1)};
        QTest::newRow("move without notes") << QStringList{"move", "--to", "Later"};
        QTest::newRow("export without notes") << QStringList{"export", "/tmp"};
        QTest::newRow("folders with arguments") << QStringList{"folders", "x"};
        QTest::newRow("rename to blank") << QStringList{"rename-folder", "Later", "  "};
    }
    void usageErrors()
    {
        // Wrong usage must stop before the bank is touched: the usage text goes to the error
        // stream, standard output stays empty and details.txt keeps its bytes.
        QFETCH(QStringList, args);
        const QByteArray before = read(bank + "/details.txt");
        const Result r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("Usage: murmelbox"));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(read(bank + "/details.txt"), before);
    }

    // Help that was asked for goes to standard output with code 0, unlike the same text after a
    // usage error.
    void help()
    {
        const Result r = run({"--help"}, false);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("Usage: murmelbox"));
    }

    // Every command and option that --help names is in the manual page and
    // offered by the bash completion.
    void helpWordsInManualAndCompletion_data()
    {
        // Qt Test calls a data function before init() runs for its rows, so the program is started
        // without a bank here.
        QTest::addColumn<QString>("word");
        const Result r = run({"--help"}, false);
        QVERIFY(r.code == 0);
        QSet<QString> words;
        // Relies on the layout of the help text: a command stands at the start of a line after
        // exactly two spaces. Deeper indented lines don't match, because the third character has
        // to be a letter.
        static const QRegularExpression command(QStringLiteral("^  ([a-z][a-z-]+)"),
                                                QRegularExpression::MultilineOption);
        // Options are picked up anywhere in the text, also inside a command's description.
        static const QRegularExpression option(QStringLiteral("(--[a-z][a-z-]+)"));
        for (auto m = command.globalMatch(r.out); m.hasNext();)
            words.insert(m.next().captured(1));
        for (auto m = option.globalMatch(r.out); m.hasNext();)
            words.insert(m.next().captured(1));
        // Guards the two patterns. If the help layout changed and they found nothing, there would
        // be no rows for the missing words; one known command and one known option show that both
        // still match.
        QVERIFY(words.contains("recover") && words.contains("--show"));
        for (const QString &word : std::as_const(words))
            QTest::newRow(qPrintable(word)) << word;
    }
    void helpWordsInManualAndCompletion()
    {
        QFETCH(QString, word);
        const QString assets = QString::fromLocal8Bit(qgetenv("MURMELBOX_ASSETS"));
        QString manual = QString::fromUtf8(read(assets + "/man/murmelbox.1"));
        // Manual pages write a literal hyphen as \-, which would hide options and hyphenated
        // commands from the search.
        manual.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        const QString completion = QString::fromUtf8(read(assets + "/completion/murmelbox"));
        // Matches whole words, with the hyphen counted as part of a word. Otherwise "move-folder"
        // in the manual would satisfy the search for "move".
        const QRegularExpression whole(QStringLiteral("(^|[^a-z-])") + QRegularExpression::escape(word)
                                       + QStringLiteral("($|[^a-z-])"));
        QVERIFY2(manual.contains(whole), "not in the manual page");
        QVERIFY2(completion.contains(whole), "not in the completion");
    }

    // Read back from the executable itself; no display and no bank needed.
    void version()
    {
        const Result r = run({"--version"}, false);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Murmelbox 1.0.0.95\n"));
        QVERIFY(r.err.isEmpty());
        // Asking for the version must not create the default recordings folder as a side effect.
        QVERIFY(!QFileInfo::exists(home.documents() + "/Murmelbox recordings"));
    }

    // Titles are listed with the latest note first. Note 4 has no record and appears as "..."
    // among the unfiled notes; note 3 is in the trash and therefore missing from the full list.
    // The search ignores letter case.
    void notes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all notes") << QStringList{} << QStringList{"...", "Call Anna", "Shopping list"};
        QTest::newRow("unfiled") << QStringList{"--folder", "[ Unfiled ]"} << QStringList{"...", "Call Anna"};
        QTest::newRow("trash") << QStringList{"--folder", "[ Trash ]"} << QStringList{"Old"};
        QTest::newRow("user folder") << QStringList{"--folder", "Later"} << QStringList{"Shopping list"};
        QTest::newRow("search") << QStringList{"--search", "SHOP"} << QStringList{"Shopping list"};
    }
    void notes()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, titles);
        const Result r = run(QStringList{"notes"} + args);
        QCOMPARE(r.code, 0);
        QStringList got;
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            // A line holds time, full path and title, separated by tabs.
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 3);
            QVERIFY(fields.at(1).startsWith(bank + "/recording."));
            got.append(fields.at(2));
        }
        QCOMPARE(got, titles);
        // Checks one line in full, including how the time is written. It applies to the rows whose
        // first title is "Shopping list": the user folder and the search.
        if (!lines.isEmpty() && titles.first() == "Shopping list")
            QCOMPARE(lines.first(), "2023-00-01, 12:00:00\t" + bank + "/" + n(1) + "\tShopping list");
    }

    void unknownFolderIsAnError()
    {
        // The command is well formed, so a folder that doesn't exist gives 1 and a plain message,
        // not 2 with the usage text.
        const Result r = run({"notes", "--folder", "Nowhere"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("Folder does not exist."));
    }

    void foldersFollowSettings()
    {
        // The hidden folders are one string with a backquote after each name. Important and the
        // trash are hidden, so neither may appear in the output below.
        writeSettings({{"foldersToHide", QJsonObject{{"Text", "`Important`[ Trash ]`"}}},
                       {"storeFolderPath", QJsonObject{{"Text", bank}}}});
        const Result r = run({"folders"}, false); // the bank comes from the settings
        QCOMPARE(r.code, 0);
        // Notes 1, 2 and 4 make the 3 of all notes, since the trash is not counted; notes 2 and 4
        // are the unfiled ones. No folders.txt exists yet, so the user folders listed are the
        // program's initial ones.
        QCOMPARE(r.out, QStringLiteral("[ All notes ]\t3\n[ Unfiled ]\t2\nActionable\t0\nLater\t1\nWhatever else\t0\n"));
    }

    void missingBank()
    {
        bank = home.filePath("nothing here");
        const Result r = run({"folders"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("does not exist"));
        // A mistyped bank path must be reported, not created as a new empty bank.
        QVERIFY(!QFileInfo::exists(bank));
    }

    // A leading "@" stands for the bank's path, which the test fills in, as init() has not yet set
    // the bank when these rows are made. Trash and Unfiled are accepted without brackets but
    // stored with them.
    void noteChanges_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("record"); // the line of note 2 afterwards
        QTest::newRow("retitle by name") << QStringList{"retitle", n(2), "--title", "New title"} << "\tNew title\t\t";
        QTest::newRow("move by path") << QStringList{"move", "@" + n(2), "--to", "Later"} << "\tCall Anna\t\tLater";
        QTest::newRow("move to Trash") << QStringList{"move", n(2), "--to", "Trash"} << "\tCall Anna\t\t[ Trash ]";
        QTest::newRow("move to Unfiled") << QStringList{"move", n(2), "--to", "Unfiled"} << "\tCall Anna\t\t[ Unfiled ]";
        QTest::newRow("trash") << QStringList{"trash", n(2), n(1)} << "\tCall Anna\t\t[ Trash ]";
    }
    void noteChanges()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, record);
        for (QString &a : args)
            if (a.startsWith('@'))
                a = bank + "/" + a.mid(1);
        const Result r = run(args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // Includes the line end, so extra text after the folder would make the comparison fail.
        QVERIFY(read(bank + "/details.txt").contains((n(2) + record + "\n").toUtf8()));
    }

    void linkedNoteCanBeChanged()
    {
        // A link to a note file elsewhere is a note of the bank, as its list shows it.
        write(home.filePath("elsewhere/" + n(5)), "ID3");
        QVERIFY(QFile::link(home.filePath("elsewhere/" + n(5)), bank + "/" + n(5)));
        QVERIFY(run({"notes"}).out.contains(bank + "/" + n(5) + "\t"));
        // Note 5 has no record before this, so its new one is expected at the end of details.txt.
        const Result r = run({"retitle", n(5), "--title", "Linked"});
        QCOMPARE(r.code, 0);
        QVERIFY(read(bank + "/details.txt").endsWith((n(5) + "\tLinked\t\t\n").toUtf8()));
    }

    void refusedNoteChanges_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        // Note 1 exists and note 9 doesn't. As details.txt must stay unchanged, one bad name has
        // to refuse the whole command before note 1 is moved.
        QTest::newRow("note not in the bank") << QStringList{"trash", n(1), n(9)} << "This note is not in the note bank:";
        QTest::newRow("name in other letter case") << QStringList{"retitle", n(1).toUpper(), "--title", "x"}
                                                   << "This note is not in the note bank:";
        QTest::newRow("path outside the bank") << QStringList{"retitle", "/elsewhere/" + n(1), "--title", "x"}
                                               << "This note is not in the note bank:";
        // The short name Trash is matched with its exact letter case.
        QTest::newRow("lower-case trash") << QStringList{"move", n(1), "--to", "trash"} << "Folder does not exist.";
        // Named like a note, but no note file: "<" marks a folder, ">" a link to nothing.
        QTest::newRow("a folder") << QStringList{"trash", n(1), "<" + n(7)} << "This note is not in the note bank:";
        QTest::newRow("a broken link") << QStringList{"retitle", ">" + n(8), "--title", "x"}
                                       << "This note is not in the note bank:";
        QTest::newRow("a note in a folder inside the bank")
            << QStringList{"trash", "@sub/" + n(1)} << "This note is not in the note bank:";
        QTest::newRow("not a note") << QStringList{"trash", "details.txt"} << "This note is not in the note bank:";
    }
    void refusedNoteChanges()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QVERIFY(QDir().mkpath(bank + "/sub"));
        // Has the same file name as note 1, so the program must look at the whole path and not
        // just at its last part.
        write(bank + "/sub/" + n(1), "ID3");
        for (QString &a : args) {
            // The inner assignment strips the marker while the path is built. The program
            // therefore gets the bare name of a folder or link that now exists in the bank.
            if (a.startsWith('<'))
                QVERIFY(QDir().mkpath(bank + "/" + (a = a.mid(1))));
            else if (a.startsWith('>'))
                QVERIFY(QFile::link(bank + "/gone.mp3", bank + "/" + (a = a.mid(1))));
            else if (a.startsWith('@'))
                a = bank + "/" + a.mid(1);
        }
        // Read after the setup above, so the comparison covers just what the command does.
        const QByteArray before = read(bank + "/details.txt");
        const Result r = run(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(error), qPrintable(r.err));
        QCOMPARE(read(bank + "/details.txt"), before);
    }

    void emptyTrash()
    {
        const Result r = run({"empty-trash"});
        QCOMPARE(r.code, 0);
        // The output is the number of notes erased, here note 3. Both its file and its record must
        // be gone.
        QCOMPARE(r.out, QStringLiteral("1\n"));
        QVERIFY(!QFileInfo::exists(bank + "/" + n(3)));
        QVERIFY(!read(bank + "/details.txt").contains("Old"));
    }

    void folderCommands()
    {
        // The steps build on each other. The list starts as Important, Actionable, Later, Whatever
        // else; Ideas is added, Later becomes Soon, Ideas is moved with "_" as its target and Soon
        // is deleted. What remains is Important, Actionable, Whatever else, Ideas, written with
        // CRLF line ends.
        QCOMPARE(run({"add-folder", "Ideas"}).code, 0);
        const Result dup = run({"add-folder", "Ideas"});
        QCOMPARE(dup.code, 1);
        QCOMPARE(dup.err.trimmed(), QStringLiteral("A folder with this name already exists!"));
        QCOMPARE(run({"rename-folder", "Later", "Soon"}).code, 0);
        QCOMPARE(run({"move-folder", "Ideas", "--before", "_"}).code, 0);
        QCOMPARE(run({"delete-folder", "Soon", "--with-notes"}).code, 0);
        QCOMPARE(read(bank + "/folders.txt"), QByteArray("Important\r\nActionable\r\nWhatever else\r\nIdeas\r\n"));
        // Deleting a folder with its notes sends them to the trash. Note 1 was in Later, alias
        // Soon, and keeps its title.
        QVERIFY(read(bank + "/details.txt").contains((n(1) + "\tShopping list\t\t[ Trash ]").toUtf8()));
        // The built-in trash folder cannot be renamed, and deleting an unknown folder is an error.
        QCOMPARE(run({"rename-folder", "[ Trash ]", "Bin"}).code, 1);
        QCOMPARE(run({"delete-folder", "Nowhere"}).code, 1);
    }

    void import()
    {
        QTemporaryDir in;
        write(in.filePath("a.mp3"), "ID3");
        write(in.filePath("deep/b.MP3"), "ID3");
        QFile older(in.filePath("deep/b.MP3"));
        QVERIFY(older.open(QIODevice::ReadWrite));
        // Dates the second file 100 seconds before now, so the two files don't share a
        // modification time.
        QVERIFY(older.setFileTime(QDateTime::currentDateTime().addSecs(-100), QFileDevice::FileModificationTime));
        older.close();
        // Two MP3 files lie below this folder, but naming it on the command line takes just one of
        // them. The run from the settings, further down, takes the one that is left.
        Result r = run({"import", in.path()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("1\n"));
        // Without a folder: the import folders of the settings.
        writeSettings({}, {{"importFolders", QJsonObject{{"Strings", QJsonObject{{"Count", "1"},
                                                                                 {"Item0", "  " + in.path() + "=  yes"}}}}}});
        r = run({"import"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("1\n"));
        QVERIFY(!QFileInfo::exists(in.filePath("deep/b.MP3")));
        QCOMPARE(run({"import", bank}).code, 1); // the bank is never an import folder
        QCOMPARE(run({"import", home.filePath("missing")}).code, 1);
    }

    void pathsWithEqualsSigns()
    {
        // A bank and an import folder whose paths hold "=", "[" and spaces.
        const QString oddBank = home.filePath("my = bank [1]");
        // The title also holds an equals sign, so this covers the record's text as well as the
        // path.
        write(oddBank + "/" + n(1), "ID3");
        write(oddBank + "/details.txt", (n(1) + "\tA = B\t\tLater\n").toUtf8());
        // The settings entry becomes the path followed by "=  yes". Splitting it at the first
        // equals sign would cut the path down to ".../in".
        const QString in = home.filePath("in=box [2] x");
        // Lies one level down: an entry that ends in yes reaches into subfolders.
        write(in + "/sub/a.mp3", "ID3");
        writeSettings({}, {{"importFolders", QJsonObject{{"Strings", QJsonObject{{"Count", "1"},
                                                                                 {"Item0", "  " + in + "=  yes"}}}}}});
        Result r = run({"--bank", oddBank, "notes"}, false);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // section() drops the time and keeps the rest of the line, which is path, tab and title.
        QCOMPARE(r.out.split('\n').first().section('\t', 1), oddBank + "/" + n(1) + "\tA = B");
        r = run({"--bank", oddBank, "import"}, false);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("1\n"));
        QVERIFY(!QFileInfo::exists(in + "/sub/a.mp3"));
        r = run({"--bank", oddBank, "notes"}, false);
        // One line for the note that was there and one for the imported file.
        QCOMPARE(r.out.count('\n'), 2);
    }

    void exportNotes()
    {
        // Neither folder exists yet; export has to create both levels.
        const QString target = home.filePath("out/sub");
        Result r = run({"export", target, n(1), "--without-title"});
        QCOMPARE(r.code, 0);
        // The path of each copy is printed. With --without-title the copy keeps the note's own
        // file name; with the title added, the "recording." prefix is dropped.
        QCOMPARE(r.out, target + "/" + n(1) + "\n");
        r = run({"export", target, n(1)}); // the stored setting's built-in value adds the title
        QCOMPARE(r.out, target + "/20230001.120000.000.( Shopping list ).mp3\n");
        // An unknown note is an error even though the target folder is fine.
        QCOMPARE(run({"export", target, "recording.x.mp3"}).code, 1);
    }

    // Every name a note file can have in the bank, with every command that
    // names a note: a name that is listed can be named and works; one that
    // could not be named again, or would break a line of details.txt, is
    // refused openly with the reason, and details.txt never takes it.
    void oddNames_data()
    {
        QTest::addColumn<QByteArray>("file");     // the file name's bytes
        QTest::addColumn<QString>("argument");    // how a user names it
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");        // in the error output
        // 10 + 236 + 4 bytes, close to the 255 that common Linux file systems allow for a name. A
        // command that made a temporary file by adding a longer suffix would fail on it.
        const QByteArray longName = "recording." + QByteArray(236, 'x') + ".mp3"; // 250 bytes
        const struct
        {
            const char *label;
            QByteArray file;
            const char *reason; // empty: the name works
        } names[] = {{"line break", "recording.a\nb.mp3", "line break"},
                     {"carriage return", "recording.a\rb.mp3", "line break"},
                     {"tab", "recording.a\tb.mp3", "tab"},
                     {"backslash", "recording.a\\b.mp3", "backslash"},
                     {"not UTF-8", "recording.\xff\xfe.mp3", "not valid UTF-8"},
                     {"250 bytes", longName, ""}};
        // Six names with five commands each give 30 rows.
        for (const auto &name : names) {
            const bool works = !*name.reason;
            for (const char *command : {"notes", "retitle", "move", "trash", "export"}) {
                const bool listing = QByteArray(command) == "notes";
                // A name that is not text cannot be typed: its nearest text is.
                const bool reachable = QByteArray(name.reason) != "not valid UTF-8";
                // For the tab name, notes succeeds and names the tab on the error stream, while
                // retitle fails with that same reason. For the name that is not UTF-8, retitle
                // gets a text that matches no file, so its message is that the note is not in the
                // bank.
                const QString said = works ? QString()
                                     : listing || reachable ? QString::fromLatin1(name.reason)
                                                            : QStringLiteral("not in the note bank");
                QTest::addRow("%s, %s", name.label, command)
                    << name.file << QString::fromUtf8(name.file) << QString::fromLatin1(command)
                    << (works || listing ? 0 : 1) << said;
            }
        }
    }
    void oddNames()
    {
        // The file is made from its raw bytes, while the program gets the text a user could type.
        // The two differ for the name that is not UTF-8, where decoding replaces the bad bytes.
        QFETCH(QByteArray, file);
        QFETCH(QString, argument);
        QFETCH(QString, command);
        QFETCH(int, code);
        QFETCH(QString, said);
        const QByteArray path = QFile::encodeName(bank) + '/' + file;
        // Made by its bytes: a name that is not text has no QString.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "ID3", 3), ssize_t(3));
        ::close(fd);
        // Gone by its bytes as well: a folder removal by text names leaves it.
        const auto remove = qScopeGuard([&path] { ::unlink(path.constData()); });
        // The export target lies outside the bank, so a copy there is not mistaken for a note.
        const QString target = home.filePath("out");
        const QStringList args = command == "notes"     ? QStringList{"notes"}
                                 : command == "retitle" ? QStringList{"retitle", argument, "--title", "New title"}
                                 : command == "move"    ? QStringList{"move", argument, "--to", "Later"}
                                 : command == "trash"   ? QStringList{"trash", argument}
                                                        : QStringList{"export", target, argument, "--without-title"};
        const QByteArray before = read(bank + "/details.txt");
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY2(said.isEmpty() ? r.err.isEmpty() : r.err.contains(said), qPrintable(r.err));
        // Carriage returns are counted as line ends in the check that follows, so a name that
        // broke its record in either way would leave a fragment that names no file.
        const QByteArray after = read(bank + "/details.txt");
        // Every line of details.txt names a note file of the bank.
        for (const QByteArray &line : QByteArray(after).replace('\r', '\n').split('\n'))
            QVERIFY2(line.isEmpty() || QFileInfo::exists(bank + "/" + QString::fromUtf8(line.split('\t').first())),
                     line.constData());
        // A refused name must leave the records untouched and stay out of standard output. For
        // notes this means the file is reported as an error and not listed.
        if (!said.isEmpty()) {
            QCOMPARE(after, before);
            QVERIFY(!r.out.contains(argument));
            return;
        }
        // Reached by the 250-byte name only. It has no record at first, so retitle, move and trash
        // must each raise its count in details.txt from 0 to 1.
        if (command == "notes")
            QVERIFY(r.out.contains(argument));
        else if (command == "export")
            QCOMPARE(read(target + "/" + argument), QByteArray("ID3"));
        else
            QCOMPARE(after.count(file), before.count(file) + (before.contains(file) ? 0 : 1));
    }

    // Two notes whose names differ in letter case only make two copies.
    void exportOfNamesDifferingInCase()
    {
        // The different contents tell later which copy came from which note.
        write(bank + "/recording.A.mp3", "upper");
        write(bank + "/recording.a.mp3", "lower");
        const QString target = home.filePath("out");
        const Result r = run({"export", target, "recording.A.mp3", "recording.a.mp3", "--without-title"});
        QCOMPARE(r.code, 0);
        const QStringList written = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(written.size(), 2);
        // Names of copies come out in lower case, so both notes ask for recording.a.mp3. The first
        // one named gets it and the second gets " (2)" before the extension.
        QCOMPARE(written.at(0), target + "/recording.a.mp3");
        QCOMPARE(written.at(1), target + "/recording.a (2).mp3");
        QCOMPARE(read(written.at(0)), QByteArray("upper"));
        QCOMPARE(read(written.at(1)), QByteArray("lower"));
    }

    // Records through the virtual microphone while speech is played into it.
    void recordAndPlay()
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("MURMELBOX_TEST_SPEECH_WAV"))
            QSKIP("needs the private sound server of the test script");
        QProcess speaker;
        // Started before the recording and not waited for, so that sound is already on its way
        // while the program records.
        speaker.start("paplay", {"-d", "micfeed", qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")});
        const Result r = run({"record", "--seconds", "3"});
        speaker.waitForFinished(10000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString note = r.out.trimmed();
        QVERIFY2(note.startsWith(bank + "/recording.") && note.endsWith(".mp3"), qPrintable(note));
        QVERIFY(QFileInfo(note).size() > 1000);
        // A new recording gets its record at once, with a placeholder title and the unfiled folder
        // written out.
        QVERIFY(read(bank + "/details.txt").contains((QFileInfo(note).fileName() + "\t(new recording)\t\t[ Unfiled ]").toUtf8()));
        // Neither the raw WAV nor a half-written file may stay in the bank after encoding.
        QVERIFY(QDir(bank).entryList({"*.wav", "*.part"}).isEmpty());

        const Result played = run({"play", QFileInfo(note).fileName()});
        QVERIFY2(played.code == 0, qPrintable(played.err));
        // play prints the length in milliseconds. Three seconds were asked for; the range allows
        // for device start-up and encoder padding.
        const int length = played.out.trimmed().toInt();
        QVERIFY2(length > 2800 && length < 3400, qPrintable(played.out));
        QCOMPARE(run({"play", "recording.nothing.mp3"}).code, 1);
        // Zero seconds is wrong usage and gives 2, while a note that doesn't exist gives 1.
        QCOMPARE(run({"record", "--seconds", "0"}).code, 2);
    }

    void damagedSettingsAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        // One text breaks off in the middle; the other is valid JSON but has an array at the top,
        // so parsing alone would accept it.
        QTest::newRow("not JSON") << QByteArray("{\"TApplication\": {");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
    }
    void damagedSettingsAreLeftAlone()
    {
        // A read-only command neither moves the settings file aside nor
        // lists another bank than the one it names.
        QFETCH(QByteArray, content);
        const QString config = home.filePath("config/com.brisquel.murmelbox/appconfig.json");
        write(config, content);
        // Names of the files beside the settings. Comparing them afterwards reveals a renamed
        // original or an added backup copy.
        const QStringList before = QDir(QFileInfo(config).path()).entryList(QDir::Files);
        // With unreadable settings the bank's place is unknown. The command must say so and not
        // fall back to the default folder, which may not be created either.
        const Result withoutBank = run({"notes"}, false);
        QCOMPARE(withoutBank.code, 1);
        QVERIFY(withoutBank.err.contains("settings file cannot be read"));
        QVERIFY(withoutBank.out.isEmpty());
        QVERIFY(!QFileInfo::exists(home.filePath("Documents/Murmelbox recordings")));
        // A bank named on the command line doesn't depend on the settings, so notes 1, 2 and 4 are
        // listed as usual.
        const Result withBank = run({"notes"});
        QCOMPARE(withBank.code, 0);
        QCOMPARE(withBank.out.count('\n'), 3);
        QCOMPARE(QDir(QFileInfo(config).path()).entryList(QDir::Files), before);
        QCOMPARE(read(config), content);
    }

    void exitCodesTellErrors()
    {
        // A folder given its own name: nothing to do, and that is no failure.
        QCOMPARE(run({"rename-folder", "Later", "Later"}).code, 0);
        // A list after a record that stopped the load is not the whole truth.
        write(bank + "/details.txt", (n(1) + "\tA\n" + n(1) + "\tB\n").toUtf8());
        // The file now holds two records for note 1, and the error stream must say that the second
        // one stopped the load.
        const Result notes = run({"notes"});
        QCOMPARE(notes.code, 1);
        QVERIFY(notes.err.contains("second record"));
        // Without readable records nothing is erased, and that is said.
        QVERIFY(QFile::remove(bank + "/details.txt"));
        // A folder in the file's place cannot be read as a file even by root, whom permission bits
        // would not stop.
        QVERIFY(QDir().mkpath(bank + "/details.txt"));
        const Result empty = run({"empty-trash"});
        QCOMPARE(empty.code, 1);
        QVERIFY(empty.err.contains("could not be read"));
        QVERIFY(QFileInfo::exists(bank + "/" + n(3)));
    }

    void freshBankCanBeChanged()
    {
        // The sample notes of a fresh install have no details.txt yet.
        QVERIFY(QFile::remove(bank + "/details.txt"));
        QCOMPARE(run({"retitle", n(1), "--title", "First"}).code, 0);
        QCOMPARE(run({"trash", n(2)}).code, 0);
        // Records are created for the two changed notes and no others. Note 2 was never given a
        // title, so its title field stays empty.
        QCOMPARE(read(bank + "/details.txt"), (n(1) + "\tFirst\t\t\n" + n(2) + "\t\t\t[ Trash ]\n").toUtf8());
    }

    void recoverFilesUnencodedRecording()
    {
        if (QStandardPaths::findExecutable("lame").isEmpty())
            QSKIP("the encoder lame is not installed");
        // What a kill while encoding leaves: the saved WAV.
        QByteArray wav = "RIFF" + QByteArray(4, '\0') + "WAVEfmt ";
        // 44100 frames of 4 bytes make one second, so 88200 zero bytes are half a second of
        // silence.
        const QByteArray pcm(44100 * 4 / 2, '\0');
        // WAV numbers are stored with the lowest byte first: 88200 is 0x15888 and becomes 88 58 01
        // 00. Shifting makes this independent of the machine's own byte order.
        auto le32 = [](quint32 v) { QByteArray b(4, '\0'); for (int i = 0; i < 4; ++i) b[i] = char(v >> (8 * i)); return b; };
        auto le16 = [](quint16 v) { QByteArray b(2, '\0'); b[0] = char(v); b[1] = char(v >> 8); return b; };
        // The format chunk in its fixed order: its length of 16, PCM, two channels, sample rate,
        // bytes per second, bytes per frame and bits per sample. The data chunk with its length
        // follows.
        wav += le32(16) + le16(1) + le16(2) + le32(44100) + le32(44100 * 4) + le16(4) + le16(16) + "data" + le32(pcm.size()) + pcm;
        // The four zero bytes held the place of the RIFF size, which leaves out the first 8 bytes:
        // 44 + 88200 - 8 = 88236.
        wav.replace(4, 4, le32(quint32(wav.size() - 8)));
        write(bank + "/newRecording.wav", wav);
        QFile f(bank + "/newRecording.wav");
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Dated a minute back, like a file left by an earlier run and not one being written now.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        f.close();
        const Result r = run({"recover"});
        QCOMPARE(r.code, 0);
        const QStringList paths = r.out.split('\n', Qt::SkipEmptyParts);
        // Each recovered note is printed as one path, and there was one WAV to recover.
        QCOMPARE(paths.size(), 1);
        QVERIFY(QFileInfo(paths.first()).size() > 0);
        QVERIFY(!QFileInfo::exists(bank + "/newRecording.wav"));
        QVERIFY(read(bank + "/details.txt").contains(QFileInfo(paths.first()).fileName().toUtf8() + "\t(recovered recording)"));
    }

    void keptRecordings()
    {
        if (QStandardPaths::findExecutable("lame").isEmpty())
            QSKIP("the encoder lame is not installed");
        // A recording an earlier run could not encode, as the window keeps it.
        const QByteArray pcm(44100 * 4 / 2, '\0');
        auto le32 = [](quint32 v) { QByteArray b(4, '\0'); for (int i = 0; i < 4; ++i) b[i] = char(v >> (8 * i)); return b; };
        auto le16 = [](quint16 v) { QByteArray b(2, '\0'); b[0] = char(v); b[1] = char(v >> 8); return b; };
        // Here the RIFF size is worked out beforehand: 36 header bytes after the size field plus
        // the samples, again 88236.
        const QByteArray wav = "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(2) + le32(44100)
            + le32(44100 * 4) + le16(4) + le16(16) + "data" + le32(pcm.size()) + pcm;
        // The name carries the time of the recording. recover drops ".failed.wav" and puts ".mp3"
        // in its place, so the note keeps its date.
        const QString kept = bank + "/recording.20240101.100000.000.failed.wav";
        write(kept, wav);

        // Before a recording it is only mentioned, and once.
        if (!qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
            // The first round must name the kept file on the error stream and the second must not.
            // Both leave its bytes as they are. Without a sound server this part is left out and
            // the recovery below is still tested.
            for (int round = 0; round < 2; ++round) {
                const Result recorded = run({"record", "--seconds", "1"});
                QVERIFY2(recorded.code == 0, qPrintable(recorded.err));
                QCOMPARE(recorded.err.contains(kept), round == 0);
                QCOMPARE(recorded.out.count('\n'), 1); // only the new note's path
                QCOMPARE(read(kept), wav);
            }
        }

        // recover encodes it without asking, as it encodes what a kill left.
        const Result r = run({"recover"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.split('\n', Qt::SkipEmptyParts).contains(bank + "/recording.20240101.100000.000.mp3"),
                 qPrintable(r.out));
        QVERIFY(QFileInfo(bank + "/recording.20240101.100000.000.mp3").size() > 0);
        QVERIFY(!QFileInfo::exists(kept));
        QVERIFY(read(bank + "/details.txt").contains("recording.20240101.100000.000.mp3\t(recovered recording)"));
        // Nothing is left to encode, so a second run prints nothing and doesn't report the same
        // note again.
        QCOMPARE(run({"recover"}).out, QString());
    }

    void saveList()
    {
        const QString file = home.filePath("list.txt");
        const Result r = run({"save-list", file, "--folder", "[ Unfiled ]"});
        QCOMPARE(r.code, 0);
        // Notes 2 and 4 are unfiled, which makes two lines, each ended by CRLF.
        QCOMPARE(read(file).count("\r\n"), 2);
        // Unlike export, save-list doesn't create missing folders and fails instead.
        QCOMPARE(run({"save-list", home.filePath("no/dir/list.txt")}).code, 1);
    }
};

// Runs on QCoreApplication, so the test program itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
#include "scratchuser.h"
