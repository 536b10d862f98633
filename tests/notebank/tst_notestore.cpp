// Note files, details.txt records, the commit with its backups and the cleanup.

#include "bankfixture.h"
#include "general/text.h"

#include <QtTest>

// Exercises the note bank against real files: single lines, line splitting and date text first,
// then scanning, loading, appending, committing and cleaning up. A typical test fills a fresh
// BankFixture folder with note files and raw details.txt bytes, calls the bank, and then compares
// the bytes on disk, the loaded table or the errors the prompter collected. Qt Test runs the
// private slots, and a slot with a _data twin runs once per row of that twin. The class has no
// data members, so a test must build whatever it needs and cannot rely on an earlier one having
// run.
class TestNoteStore : public QObject
{
    Q_OBJECT

    static QString n(int i) { return BankFixture::noteName(i); }

private Q_SLOTS:
    // A record is one line of up to four tab-separated fields: file name, caption, description and
    // folder. Missing fields come back empty, extra ones are dropped, and blanks around a field
    // are trimmed.
    void parseLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("four fields") << QByteArray("a.mp3\tTitle\tDesc\tLater") << QStringList{"a.mp3", "Title", "Desc", "Later"};
        QTest::newRow("name only") << QByteArray("a.mp3") << QStringList{"a.mp3", "", "", ""};
        QTest::newRow("two fields") << QByteArray("a.mp3\tT") << QStringList{"a.mp3", "T", "", ""};
        QTest::newRow("fifth field ignored") << QByteArray("a\tb\tc\td\te\tf") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("spaces trimmed") << QByteArray("  a \t  T  \t D \t Later ") << QStringList{"a", "T", "D", "Later"};
        QTest::newRow("empty middle") << QByteArray("a\t\t\tLater") << QStringList{"a", "", "", "Later"};
        // The explicit size keeps the bytes after the first NUL. The literal has nine characters,
        // so size 10 takes in its terminating NUL too, and the last field arrives as F plus NUL.
        // NULs at the ends of a field are trimmed like blanks.
        QTest::newRow("NUL at ends") << QByteArray("a\t\0T\0\tD\tF", 10) << QStringList{"a", "T", "D", "F"};
        QTest::newRow("utf-8") << QByteArray("a\tKäse über\t\tÉté") << QStringList{"a", "Käse über", "", "Été"};
    }
    void parseLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        const NoteDetails d = parseDetailsLine(line);
        // The extra parentheses keep the commas in the braces from being read as separate macro
        // arguments.
        QCOMPARE((QStringList{d.fileName, d.caption, d.description, d.folder}), fields);
    }

    // CR LF, LF and a lone CR each end a line, so files from different editors split alike. A
    // final line end closes the last line and does not open another, while blank lines in between
    // are kept as they are because a rewrite has to put them back.
    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("three line ends") << QByteArray("a\r\nb\nc\rd") << QList<QByteArray>{"a", "b", "c", "d"};
        QTest::newRow("blank lines, final LF") << QByteArray("a\n\n  \nb\n") << QList<QByteArray>{"a", "", "  ", "b"};
        // The first CR ends "a"; the CR LF after it is one line end and closes an empty line.
        // Taking every CR and LF separately would give two empty lines here.
        QTest::newRow("CR then CR LF") << QByteArray("a\r\r\nb") << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    }
    void splitLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        QList<QByteArray> got;
        // The splitter hands out views that do not own their bytes, so text must stay alive and
        // unchanged through the loop. The copies in got are independent of it.
        for (QByteArrayView line : splitDetailsLines(text))
            got.append(line.toByteArray());
        QCOMPARE(got, lines);
    }

    // The date is cut from the bare name at fixed positions and is not checked as a date. Both
    // slash and backslash end the folder part, whatever the platform.
    void noteDate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        QTest::newRow("name") << "recording.20000101.093015.007.mp3" << "2000-01-01, 09:30:15";
        QTest::newRow("full path") << "/x/y/recording.20000101.142530.123.mp3" << "2000-01-01, 14:25:30";
        QTest::newRow("backslash path") << "C:\\b\\recording.20230304.090503.000.mp3" << "2023-03-04, 09:05:03";
        QTest::newRow("other name") << "note.mp3" << "?";
        // The name passes the prefix test but is too short for a stamp: the missing digits come
        // out as nothing and just the separators remain.
        QTest::newRow("rec but no stamp") << "rec.mp3" << "--, ::";
        // Shows the fixed positions at work. Counting from 0, the year is at 10, the month at 14,
        // the day at 16 and the hour at 19. With one digit missing, the day picks up "0." and the
        // hour "p3", and nothing is left for minutes and seconds.
        QTest::newRow("short stamp") << "recording.2023010.mp3" << "2023-01-0., p3::";
    }
    void noteDate()
    {
        QFETCH(QString, name);
        QFETCH(QString, date);
        QCOMPARE(noteDateText(name), date);
    }

    // A note is a plain file with the recording prefix and the mp3 ending, in either letter case.
    // The stamp need not be a real date: month 00 is accepted. The wav file, note.mp3, details.txt
    // and the folder must stay out of both the list and the count.
    void scanFindsNotesNewestFirst()
    {
        BankFixture f;
        f.touch(n(2));
        f.touch(n(10));
        f.touch(QStringLiteral("RECORDING.20230005.120000.000.MP3"));
        f.touch(QStringLiteral("recording.x.wav"));
        f.touch(QStringLiteral("note.mp3"));
        f.touch(QStringLiteral("details.txt"));
        QDir(f.dir.path()).mkdir(QStringLiteral("recording.20990101.000000.000.mp3")); // a folder, not a note
        f.bank.scanNoteFiles();
        QStringList names;
        for (const QString &p : f.bank.noteFiles())
            names.append(bareFileName(p));
        // Descending byte order puts the upper-case name last, since "R" (0x52) is below "r"
        // (0x72). Newest first therefore holds just among names whose prefix has the same case.
        QCOMPARE(names, (QStringList{n(10), n(2), QStringLiteral("RECORDING.20230005.120000.000.MP3")}));
        QCOMPARE(f.bank.noteFiles().first(), f.path(n(10)));
        QCOMPARE(f.status.panels[0], QStringLiteral("3 notes"));
    }

    // Names of every shape a bank folder may hold, in one folder: the list's
    // order is descending byte order, whatever the names share.
    // The same listing tells what lies beside the notes, for a short while
    // and for its own bank only.
    void scanTellsTheFilesBesideNotes()
    {
        BankFixture f;
        f.touch(BankFixture::noteName(1));
        f.touch(QStringLiteral("capture-1.wav.part"));
        f.touch(QStringLiteral("recording.20230101.120000.000.failed.wav"));
        QDir(f.dir.path()).mkdir(QStringLiteral("backup"));
        // No scan has run yet, so there is no listing to answer from. The empty optional means
        // "not known", which a caller must keep apart from an empty list.
        QVERIFY(!f.bank.filesBesideNotes(60000));
        f.bank.scanNoteFiles();
        std::optional<QByteArrayList> beside = f.bank.filesBesideNotes(60000);
        QVERIFY(beside);
        // The order of these names is not part of the contract, so they are sorted before the
        // comparison. The note itself and the backup folder must be missing from the result.
        std::sort(beside->begin(), beside->end());
        QCOMPARE(*beside, (QByteArrayList{"capture-1.wav.part", "recording.20230101.120000.000.failed.wav"}));
        // The argument bounds how old the listing may be. Straight after the scan it may still be
        // fresh enough even for a limit of 1, so the check is repeated until the answer is
        // withheld.
        QTRY_VERIFY_WITH_TIMEOUT(!f.bank.filesBesideNotes(1), 10000);
        QTemporaryDir other;
        // The age limit is generous here, so what withholds the answer is the change of bank: a
        // listing of the old folder must not be given out for the new one.
        f.bank.setNoteBankPath(other.path());
        QVERIFY(!f.bank.filesBesideNotes(60000));
    }

    // Fixed seeds make the random names repeatable, so a failing row can be run again by its tag.
    // The seed also chooses the shape of the names in the test below.
    void scanOrdersAnyNamesByTheirBytes_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 8; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void scanOrdersAnyNamesByTheirBytes()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        BankFixture f;
        // Stamps that agree on a long start, differ late or only in length,
        // in other letter case, with text after the stamp, beyond ASCII.
        const QStringList tails{QStringLiteral(".mp3"), QStringLiteral(" Käse.mp3"), QStringLiteral("0.mp3"),
                                QStringLiteral(" a.mp3"), QStringLiteral(".MP3")};
        QSet<QString> made;
        // The remainders of the seed mix the cases. Seed 6, for example, makes 1500 names on two
        // days with widely spread second parts; seed 4 makes 1500 names with three second parts
        // over 400 days, some with a capital R. Small and large folders both occur, so a sort that
        // treats short lists differently is covered too.
        const int count = seed % 2 ? 40 : 1500;
        // The set drops repeated names, so the loop runs until it holds count different ones. It
        // ends because even the narrowest choice of day, second, thousandth and tail offers far
        // more combinations than 1500.
        while (made.size() < count) {
            const int day = random.bounded(seed % 3 == 0 ? 2 : 400);
            const int second = random.bounded(seed % 4 == 0 ? 3 : 86400);
            // Day numbers up to 20230399 and second parts up to 086399 are not calendar dates or
            // clock times. They only have to look like stamps, and the zero padding keeps their
            // widths equal.
            QString name = QStringLiteral("recording.%1.%2.%3")
                               .arg(20230000 + day)
                               .arg(second, 6, 10, QLatin1Char('0'))
                               .arg(random.bounded(1000), 3, 10, QLatin1Char('0'))
                + tails.at(random.bounded(int(tails.size())));
            if (seed % 3 == 1 && random.bounded(5) == 0) // else the names share a long start
                name.replace(0, 9, QStringLiteral("Recording"));
            made.insert(name);
        }
        for (const QString &name : made)
            f.touch(name);
        f.bank.scanNoteFiles();
        QList<QByteArray> expected;
        // The expectation is built from the encoded file names, independently of the bank. For one
        // stamp, descending bytes give "0.mp3", ".mp3", ".MP3", " a.mp3", " Käse.mp3"; a
        // comparison that ignores case or follows a locale could order these differently.
        for (const QString &name : made)
            expected.append(QFile::encodeName(name));
        std::sort(expected.begin(), expected.end(), [](const QByteArray &a, const QByteArray &b) { return b < a; });
        QList<QByteArray> listed;
        for (const QString &path : f.bank.noteFiles())
            listed.append(QFile::encodeName(bareFileName(path)));
        QCOMPARE(listed, expected);
    }

    // The panel text is the bare number and a fixed word, also for one note. An empty bank must
    // still set the panel.
    void countText_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "0 notes";
        QTest::newRow("one") << 1 << "1 notes";
    }
    void countText()
    {
        QFETCH(int, files);
        QFETCH(QString, text);
        BankFixture f;
        for (int i = 0; i < files; ++i)
            f.touch(n(i));
        f.bank.scanNoteFiles();
        QCOMPARE(f.status.panels[0], text);
    }

    // A bank path with or without a final slash gives exactly one separator before the file name.
    // The paths are only composed here, so the folders need not exist.
    void pathInBank()
    {
        BankFixture f;
        f.bank.setNoteBankPath(QStringLiteral("/a/bank/"));
        QCOMPARE(f.bank.notePathInBank(QStringLiteral("x.mp3")), QStringLiteral("/a/bank/x.mp3"));
        f.bank.setNoteBankPath(QStringLiteral("/a/bank"));
        QCOMPARE(f.bank.detailsFilePath(), QStringLiteral("/a/bank/details.txt"));
    }

    void loadRecords()
    {
        BankFixture f;
        f.touch(n(1));
        // One file with CR LF, blank lines, a lone CR, and a last record without a line end. The
        // blank ones must be skipped and not loaded as records without a name.
        f.write(QStringLiteral("details.txt"),
                (n(1) + "\t Shopping \tdesc\t\r\n\n   \r" + n(2) + "\tOther\t\tLater\n" + n(3)).toUtf8());
        QVERIFY(f.bank.loadNoteDetails());
        // The table fills gaps on loading: an empty folder reads as "[ Unfiled ]" and an empty
        // caption as "...". The file itself is not changed by this.
        QCOMPARE(f.bank.getNoteDetails(n(1)), (NoteDetails{n(1), "Shopping", "desc", "[ Unfiled ]"}));
        QCOMPARE(f.bank.getNoteDetails(n(2)).folder, QStringLiteral("Later"));
        QCOMPARE(f.bank.getNoteDetails(n(3)), (NoteDetails{n(3), "...", "", "[ Unfiled ]"}));
        // A note without a record also shows "...", but its folder stays empty. hasNoteDetails is
        // the sure way to tell it from a recorded note whose fields are empty.
        QCOMPARE(f.bank.getNoteDetails(n(9)), (NoteDetails{n(9), "...", "", ""}));
        QVERIFY(f.bank.hasNoteDetails(n(3)));
        QVERIFY(!f.bank.hasNoteDetails(n(9)));
        QVERIFY(!f.bank.hasNoteDetails(n(1).toUpper())); // keys are case-sensitive
        QCOMPARE(f.bank.getNoteCaption(f.path(n(1))), QStringLiteral("Shopping"));
        // getNoteCaption takes a full path and returns the empty caption as it is stored, without
        // the "..." that getNoteDetails puts in.
        QCOMPARE(f.bank.getNoteCaption(f.path(n(3))), QString());
    }

    void duplicateRecordStopsLoad()
    {
        BankFixture f;
        f.write(QStringLiteral("details.txt"),
                (n(1) + "\tA\n" + n(2) + "\tB\n" + n(1) + "\tC\n" + n(3) + "\tD\n").toUtf8());
        // The load stops at the second record for n(1), returns false and reports one error naming
        // the note. What was read before it stays usable: the first record wins, so the caption
        // remains A and not C.
        QVERIFY(!f.bank.loadNoteDetails());
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors.first().contains(n(1)));
        QCOMPARE(f.bank.getNoteDetails(n(2)).caption, QStringLiteral("B"));
        QCOMPARE(f.bank.getNoteDetails(n(1)).caption, QStringLiteral("A"));
        QCOMPARE(f.bank.getNoteDetails(n(3)).caption, QStringLiteral("...")); // after the duplicate: not loaded
    }

    void missingDetailsLoadsEmpty()
    {
        BankFixture f;
        f.touch(n(1));
        // A missing details.txt is the normal state of a new bank, so loading succeeds without a
        // message and the notes get placeholder captions.
        QVERIFY(f.bank.loadNoteDetails());
        QVERIFY(f.bank.readDetailsLines().isEmpty());
        QCOMPARE(f.bank.getNoteDetails(n(1)).caption, QStringLiteral("..."));
        QVERIFY(f.prompter.errors.isEmpty());
    }

    void appendCreatesAndKeepsLinesApart()
    {
        BankFixture f;
        // The braces follow the order of the fields on file: name, caption, description, folder.
        // The missing file is created, and the empty description still gets its tab, so the folder
        // stays in fourth place.
        QVERIFY(f.bank.appendNoteDetails({n(1), "(new recording)", "", "[ Unfiled ]"}));
        QCOMPARE(f.details(), (n(1) + "\t(new recording)\t\t[ Unfiled ]\n").toUtf8());
        // A hand-edited file without a final line end must not swallow the next record.
        f.write(QStringLiteral("details.txt"), (n(1) + "\tA").toUtf8());
        // The tab inside the caption must become a space. Written as it is, it would split the
        // caption and push the folder out of its place.
        QVERIFY(f.bank.appendNoteDetails({n(2), "B\tC", "", "Later"}));
        QCOMPARE(f.details(), (n(1) + "\tA\n" + n(2) + "\tB C\t\tLater\n").toUtf8());
    }

    void appendToUnwritableBankFails()
    {
        BankFixture f;
        // The bank folder does not exist, so details.txt cannot be created in it. Appending must
        // return false and report this once, not make the folder or fail silently.
        f.bank.setNoteBankPath(f.path(QStringLiteral("missing")));
        QVERIFY(!f.bank.appendNoteDetails({n(1), "x", "", ""}));
        QCOMPARE(f.prompter.errors.size(), 1);
    }

    // One call applies the same three values to all the names given. An empty value keeps the
    // stored field. A changed record is written as four fields, other lines keep their content,
    // and both kinds end in LF afterwards.
    void writeNoteDetails_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("values"); // caption, description, folder
        QTest::addColumn<QByteArray>("after");
        const QByteArray a = n(1).toUtf8(), b = n(2).toUtf8(), c = n(3).toUtf8();
        QTest::newRow("caption keeps stored fields")
            << a + "\tOld\tDesc\tLater\r\n" << QStringList{n(1)} << QStringList{"New", "", ""}
            << a + "\tNew\tDesc\tLater\n";
        QTest::newRow("no record appends one")
            << a + "\tOld\tDesc\tLater\n" << QStringList{n(2)} << QStringList{"New", "", ""}
            << a + "\tOld\tDesc\tLater\n" + b + "\tNew\t\t\n";
        // There is nothing to change, but the call still goes through the full commit: the test
        // below expects a backup for this row as well.
        QTest::newRow("three empty values change nothing")
            << a + "\tOld\tDesc\tLater\n" << QStringList{n(1)} << QStringList{"", "", ""}
            << a + "\tOld\tDesc\tLater\n";
        QTest::newRow("first of duplicate updated")
            << a + "\tOne\n" + a + "\tTwo\n" << QStringList{n(1)} << QStringList{"", "", "Later"}
            << a + "\tOne\t\tLater\n" + a + "\tTwo\n";
        QTest::newRow("fifth field lost only on rewritten line")
            << a + "\tA\tD\tF\tX\n" + b + "\tB\tD\tF\tY\n" << QStringList{n(1)} << QStringList{"Z", "", ""}
            << a + "\tZ\tD\tF\n" + b + "\tB\tD\tF\tY\n";
        QTest::newRow("blank lines and line ends kept, LF after each")
            << a + "\tA\r\n\r\n  \r" + b + "\tB\n" << QStringList{n(2)} << QStringList{"", "", "Trash"}
            << a + "\tA\n\n  \n" + b + "\tB\t\tTrash\n";
        // An existing record is found without regard to letter case, and its stored spelling of
        // the name is kept.
        QTest::newRow("membership ignores case")
            << a.toUpper() + "\tA\n" << QStringList{n(1)} << QStringList{"New", "", ""}
            << a.toUpper() + "\tNew\t\t\n";
        QTest::newRow("arguments trimmed, breaks become spaces")
            << a + "\tA\n" << QStringList{n(1)} << QStringList{"  two\tlines\nhere ", "", ""}
            << a + "\ttwo lines here\t\t\n";
        // Names may come as full paths and are cut to the bare name. n(1) is written before n(3)
        // although it was given second, so the result does not depend on the order of the
        // selection.
        QTest::newRow("missing notes appended in sorted order")
            << QByteArray() << QStringList{n(3), "/x/" + n(1)} << QStringList{"T", "", "F"}
            << a + "\tT\t\tF\n" + c + "\tT\t\tF\n";
        // These bytes are not valid UTF-8. Decoding and encoding the line again would replace
        // them, so lines that do not change have to be copied as raw bytes. The expected text
        // swaps just the CR LF for LF.
        QByteArray invalid = b + "\t\xff\xfe bad \x80\t\tLater\r\n";
        QTest::newRow("untouched invalid utf-8 copied byte for byte")
            << a + "\tA\n" + invalid << QStringList{n(1)} << QStringList{"New", "", ""}
            << a + "\tNew\t\t\n" + invalid.chopped(2) + "\n";
        // Even on a changed line the fields that keep their value are taken over as bytes. Here
        // the folder is replaced while the undecodable caption survives.
        QTest::newRow("rewritten record keeps its stored bytes")
            << b + "\t\xff caption\tD\tLater\n" << QStringList{n(2)} << QStringList{"", "", "Trash"}
            << b + "\t\xff caption\tD\tTrash\n";
        // The size of 8 covers the whole record with its NUL and line end; without it the array
        // would stop at "x", tab, "A". The copy must not stop at the NUL either.
        QTest::newRow("NUL inside a copied record")
            << QByteArray("x\tA\0B\tD\n", 8) + a + "\tA\n" << QStringList{n(1)} << QStringList{"C", "", ""}
            << QByteArray("x\tA\0B\tD\n", 8) + a + "\tC\t\t\n";
    }
    void writeNoteDetails()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, names);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, after);
        BankFixture f;
        f.write(QStringLiteral("details.txt"), before);
        QVERIFY(f.bank.writeNoteDetails(names, values[0], values[1], values[2]));
        QCOMPARE(f.details(), after);
        // Reloading a file with a duplicate record reports it; nothing else may fail.
        for (const QString &e : std::as_const(f.prompter.errors))
            QVERIFY2(e.contains(QStringLiteral("second record")), qPrintable(e));
        // The new content is prepared in details.new.txt, which must be gone once the commit is
        // complete. The backup holds the bytes from before the change, including their old line
        // ends.
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.new.txt"))));
        const QStringList backups = QDir(f.path(QStringLiteral("backup"))).entryList({"details.2*txt"});
        QCOMPARE(backups.size(), 1);
        QCOMPARE(f.read(QStringLiteral("backup/") + backups.first()), before);
    }

    void repeatedNamesGetOneRecord()
    {
        BankFixture f;
        f.write(QStringLiteral("details.txt"), (n(1) + "\tOld\n").toUtf8());
        // Five names make three notes: n(1), n(2) and the upper-case n(2). n(1) is updated in
        // place; the other two have no record yet and are appended in byte order, upper case
        // first.
        QVERIFY(f.bank.writeNoteDetails({n(2), n(1), f.path(n(2)), n(2).toUpper(), f.path(n(1))}, QStringLiteral("T"),
                                        QString(), QString()));
        // A name given twice gets one record; one that differs in letter case
        // only is another note on this file system and gets its own.
        QCOMPARE(f.details(), (n(1) + "\tT\t\t\n" + n(2).toUpper() + "\tT\t\t\n" + n(2) + "\tT\t\t\n").toUtf8());
        QVERIFY(f.prompter.errors.isEmpty());
    }

    // Another writer (the command line, a sync tool) changed the file after it
    // was read: a rewrite must not keep showing the old records.
    void rewriteAfterAnotherWriter()
    {
        BankFixture f;
        f.touch(n(1));
        f.touch(n(2));
        f.write(QStringLiteral("details.txt"), (n(1) + "\tOne\n" + n(2) + "\tTwo\n").toUtf8());
        f.load();
        // The second fixture serves as the other program: its bank is pointed at the first one's
        // folder and has its own table, so f learns of the change only through the file.
        BankFixture other;
        other.bank.setNoteBankPath(f.dir.path());
        QVERIFY(other.bank.loadNoteDetails());
        QVERIFY(other.bank.writeOneNoteDetails(n(2), QStringLiteral("Changed elsewhere"), QString(), QString()));
        // This rewrite has to start from the file as it is now, not from the table loaded earlier.
        // Otherwise the other writer's caption would be lost from the file or from the list shown.
        QVERIFY(f.bank.writeOneNoteDetails(n(1), QStringLiteral("Changed here"), QString(), QString()));
        QCOMPARE(f.bank.getNoteDetails(n(2)).caption, QStringLiteral("Changed elsewhere"));
        QCOMPARE(f.noteValues(), (QStringList{"Changed elsewhere", "Changed here"}));
    }

    // The table after a rewrite must equal the table read afresh from the file.
    void tableAfterRewriteMatchesFile()
    {
        BankFixture f;
        f.write(QStringLiteral("details.txt"),
                (n(1) + "\tA\tD\tLater\n" + n(2).toUpper() + "\tB\n\n" + n(3) + "\t\t\t[ Unfiled ]\n").toUtf8());
        QVERIFY(f.bank.loadNoteDetails());
        // Covers three ways into the table: n(1) is updated, n(2) matches the upper-case record,
        // and n(4) is appended.
        QVERIFY(f.bank.writeNoteDetails({n(1), n(2), n(4)}, QStringLiteral("T"), QString(), QStringLiteral("F")));
        // Empties the stored folder. A fresh load turns an empty folder into "[ Unfiled ]", so the
        // table in memory must make the same substitution to stay equal.
        QVERIFY(f.bank.setNoteField(n(3), QStringLiteral("folder"), QString()));
        BankFixture fresh;
        fresh.bank.setNoteBankPath(f.dir.path());
        QVERIFY(fresh.bank.loadNoteDetails());
        for (const QString &name : {n(1), n(2), n(2).toUpper(), n(3), n(4)}) {
            QCOMPARE(f.bank.getNoteDetails(name), fresh.bank.getNoteDetails(name));
            QCOMPARE(f.bank.hasNoteDetails(name), fresh.bank.hasNoteDetails(name));
        }
    }

    void firstChangeCreatesDetailsFile()
    {
        // A fresh bank has notes but no details.txt yet: the first change makes it.
        BankFixture f;
        f.touch(n(1));
        f.load();
        QVERIFY(f.bank.writeOneNoteDetails(n(1), QStringLiteral("T"), QString(), QString()));
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(f.details(), (n(1) + "\tT\t\t\n").toUtf8());
        QVERIFY(f.bank.setNoteField(f.path(n(1)), QStringLiteral("folder"), trashFolder));
        QCOMPARE(f.bank.getNoteDetails(n(1)).folder, trashFolder);
    }

    void writeWithUnreadableDetailsFileStops()
    {
        BankFixture f;
        QDir().mkpath(f.path(QStringLiteral("details.txt"))); // exists, but cannot be read as a file
        // An existing file that cannot be read must stop the change. If it counted as empty, like
        // a missing one, the commit would replace the whole catalogue with a single record.
        QVERIFY(!f.bank.writeOneNoteDetails(n(1), QStringLiteral("T"), QString(), QString()));
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(QFileInfo(f.path(QStringLiteral("details.txt"))).isDir());
        QVERIFY(QDir(f.path(QStringLiteral("backup"))).entryList(QDir::Files).isEmpty());
    }

    // Sets one field of one note by key; long and short spellings of a key are accepted. The value
    // is trimmed, and unlike in writeNoteDetails an empty value clears the field.
    void setNoteField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("after");
        QTest::newRow("caption") << "caption" << "New" << "\tNew\tD\tLater\n";
        QTest::newRow("capt") << "capt" << "New" << "\tNew\tD\tLater\n";
        QTest::newRow("empty caption empties it") << "caption" << "" << "\t\tD\tLater\n";
        QTest::newRow("description") << "description" << " d2 " << "\tT\td2\tLater\n";
        QTest::newRow("desc") << "desc" << "d2" << "\tT\td2\tLater\n";
        QTest::newRow("folder") << "folder" << "[ Trash ]" << "\tT\tD\t[ Trash ]\n";
        QTest::newRow("fldr") << "fldr" << "Inbox" << "\tT\tD\tInbox\n";
        // An unknown key writes nothing. The surviving CR LF shows it, since a commit would have
        // turned it into LF.
        QTest::newRow("keys are case-sensitive") << "Folder" << "Inbox" << "\tT\tD\tLater\r\n";
    }
    void setNoteField()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, after);
        BankFixture f;
        f.write(QStringLiteral("details.txt"), (n(1) + "\tT\tD\tLater\r\n").toUtf8());
        f.bank.setNoteField(f.path(n(1)), key, value);
        QCOMPARE(f.details(), (n(1) + after).toUtf8());
    }

    void listNotesInFolder()
    {
        BankFixture f;
        f.touch(n(1));
        f.touch(n(3));
        f.write(QStringLiteral("details.txt"),
                (n(1) + "\tA\t\tLater\n" + n(2) + "\tB\t\tLater\n" + n(3) + "\tC\t\t\n" + n(4) + "\tD\t\tlater\n"
                 + n(1) + "\tE\t\tLater\n")
                    .toUtf8());
        // Nothing is loaded after details.txt is written, so the answer comes from the file
        // itself. It follows the file's order, lists a note again for a second record, and
        // compares the folder exactly, which leaves out "later".
        QCOMPARE(f.bank.listNotesInFolder(QStringLiteral("Later"), false), (QStringList{n(1), n(2), n(1)}));
        // The flag asks for notes whose file exists, so n(2) drops out.
        QCOMPARE(f.bank.listNotesInFolder(QStringLiteral("Later"), true), (QStringList{n(1), n(1)}));
        // The stored text is compared, without the placeholder used on loading: n(3) has an empty
        // folder and is not found under "[ Unfiled ]".
        QCOMPARE(f.bank.listNotesInFolder(QStringLiteral("[ Unfiled ]"), false), QStringList());
    }

    void elevenCommitsKeepTenBackups()
    {
        BankFixture f;
        f.write(QStringLiteral("details.txt"), (n(1) + "\tT\n").toUtf8());
        QDir().mkpath(f.path(QStringLiteral("backup")));
        // Neither of these two names fits the mask details.2*txt, so they must be neither counted
        // nor deleted.
        f.write(QStringLiteral("backup/details.before-cleanup.txt"), "keep");
        f.write(QStringLiteral("backup/details.19990101.000000.000.txt"), "not rotated: year starts with 1");
        // Each commit saves the content it replaces. Eleven commits thus save T and T0 to T9, and
        // the copy of T is pruned. The commits follow each other at once, so the count also needs
        // distinct backup names.
        for (int i = 0; i < 11; ++i)
            QVERIFY(f.bank.writeOneNoteDetails(n(1), QStringLiteral("T%1").arg(i), QString(), QString()));
        const QDir backup(f.path(QStringLiteral("backup")));
        const QStringList stamped = backup.entryList({"details.2*txt"}, QDir::Files, QDir::Name);
        QCOMPARE(stamped.size(), 10);
        // The oldest went: the first kept copy holds the first retitle's result.
        QCOMPARE(f.read(QStringLiteral("backup/") + stamped.first()), (n(1) + "\tT0\t\t\n").toUtf8());
        QVERIFY(backup.exists(QStringLiteral("details.before-cleanup.txt")));
        QVERIFY(backup.exists(QStringLiteral("details.19990101.000000.000.txt")));
        QCOMPARE(f.details(), (n(1) + "\tT10\t\t\n").toUtf8());
    }

    void pruneSkipsWhatCannotBeDeleted()
    {
        QTemporaryDir dir;
        QDir d(dir.path());
        for (int i = 0; i < 5; ++i) {
            QFile file(d.filePath(QStringLiteral("details.2000010%1.000000.000.txt").arg(i)));
            file.open(QIODevice::WriteOnly);
        }
        // A folder matching the mask cannot be deleted as a file; pruning goes on.
        d.mkdir(QStringLiteral("details.20000100.000000.000.txt"));
        NoteStore::pruneBackups(dir.path(), QStringLiteral("details.2*txt"), 2);
        // With a limit of 2, the stamps ending in 3 and 4 stay. The stamp starts with the year, so
        // order by name is order by age.
        QCOMPARE(d.entryList({"details.2*txt"}, QDir::Files, QDir::Name),
                 (QStringList{"details.20000103.000000.000.txt", "details.20000104.000000.000.txt"}));
    }

    void commitAfterInterruptedRun()
    {
        // An earlier run left the new content but no details.txt: it is taken.
        BankFixture f;
        f.touch(n(1));
        // Only the prepared file is there, as after a stop between moving the old file away and
        // moving the new one in. Loading must finish that move, not start with an empty table.
        f.write(QStringLiteral("details.new.txt"), (n(1) + "\tRecovered\n").toUtf8());
        QVERIFY(f.bank.loadNoteDetails());
        QCOMPARE(f.bank.getNoteDetails(n(1)).caption, QStringLiteral("Recovered"));
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.new.txt"))));
        QCOMPARE(f.details(), (n(1) + "\tRecovered\n").toUtf8());
    }

    void staleNewFileIsNotTakenOverACatalogue()
    {
        BankFixture f;
        f.write(QStringLiteral("details.txt"), (n(1) + "\tCurrent\n").toUtf8());
        f.write(QStringLiteral("details.new.txt"), (n(1) + "\tStale\n").toUtf8());
        // With a details.txt present, the prepared file is not needed for recovery, and taking it
        // would undo newer changes.
        QVERIFY(f.bank.loadNoteDetails());
        QCOMPARE(f.bank.getNoteDetails(n(1)).caption, QStringLiteral("Current"));
    }

    void failedBackupKeepsOldCatalogue()
    {
        BankFixture f;
        f.write(QStringLiteral("details.txt"), (n(1) + "\tOld\n").toUtf8());
        // A plain file of this name keeps the backup folder from being made. The commit must give
        // up before it touches details.txt and remove its prepared file, because a catalogue is
        // not replaced without a saved copy.
        f.write(QStringLiteral("backup"), "a file where the backup folder belongs");
        QVERIFY(!f.bank.writeOneNoteDetails(n(1), QStringLiteral("New"), QString(), QString()));
        QCOMPARE(f.prompter.errors.size(), 1);
        QCOMPARE(f.details(), (n(1) + "\tOld\n").toUtf8());
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.new.txt"))));
    }

    void readOnlyBankKeepsOldCatalogue()
    {
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the super-user");
        BankFixture f;
        f.write(QStringLiteral("details.txt"), (n(1) + "\tOld\n").toUtf8());
        QDir().mkpath(f.path(QStringLiteral("backup")));
        // The folder can be entered and its files read, but no entry can be created, renamed or
        // removed in it. The backup folder inside was made beforehand and keeps its own
        // permissions.
        QFile::setPermissions(f.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool ok = f.bank.writeOneNoteDetails(n(1), QStringLiteral("New"), QString(), QString());
        // The permissions are restored before the checks: a failing QVERIFY returns from the slot
        // at once, and the temporary folder could then not be emptied.
        QFile::setPermissions(f.dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!ok);
        QCOMPARE(f.details(), (n(1) + "\tOld\n").toUtf8());
    }

    void commitRefreshesListAndKeepsRow()
    {
        BankFixture f;
        for (int i = 1; i <= 3; ++i)
            f.touch(n(i));
        f.write(QStringLiteral("details.txt"), (n(1) + "\tA\n" + n(2) + "\tB\n" + n(3) + "\tC\n").toUtf8());
        f.load();
        // Rows run newest first, so row 2 is n(1), the note changed below. The rows are read once
        // before the change, so that values kept from that reading would show up as stale.
        f.lists.setCurrentNoteRow(2);
        QCOMPARE(f.noteValues(), (QStringList{"C", "B", "A"})); // rows read before the change
        QVERIFY(f.bank.writeOneNoteDetails(n(1), QStringLiteral("Renamed"), QString(), QString()));
        QCOMPARE(f.noteValues(), (QStringList{"C", "B", "Renamed"}));
        QCOMPARE(f.lists.currentNoteRow(), 2);
        // The last row leaves the list: the row above becomes current.
        QVERIFY(f.bank.setNoteField(f.path(n(1)), QStringLiteral("folder"), QStringLiteral("[ Trash ]")));
        QCOMPARE(f.noteValues(), (QStringList{"C", "B"}));
        QCOMPARE(f.lists.currentNoteRow(), 1);
    }

    void cleanUpDropsRecordsOfMissingFiles()
    {
        BankFixture f;
        f.touch(n(1));
        f.touch(n(3));
        // Blank lines, the record without a name and the one whose file is missing must go. The
        // record of n(3) is copied whole, so its fifth field survives, unlike in a rewrite by
        // writeNoteDetails.
        const QByteArray before = (n(1) + "\tA\r\n\n" + n(2) + "\tgone\n   \n" + n(3) + "\tC\tD\tF\tX\r\n\tno name\n")
                                      .toUtf8();
        f.write(QStringLiteral("details.txt"), before);
        QDir().mkpath(f.path(QStringLiteral("backup")));
        QVERIFY(f.bank.cleanUpDetails());
        // Clean-up ends its lines with CR LF, while a commit uses LF.
        QCOMPARE(f.details(), (n(1) + "\tA\r\n" + n(3) + "\tC\tD\tF\tX\r\n").toUtf8());
        QCOMPARE(f.read(QStringLiteral("backup/details.before-cleanup.txt")), before);
    }

    void cleanUpWithoutBackupFolder()
    {
        BankFixture f;
        f.touch(n(1));
        f.write(QStringLiteral("details.txt"), (n(1) + "\tA\n" + n(2) + "\tB\n").toUtf8());
        QVERIFY(f.bank.cleanUpDetails());
        // Clean-up saves its copy only if the backup folder is already there; it neither creates
        // the folder nor fails without it.
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("backup"))));
        QCOMPARE(f.details(), (n(1) + "\tA\r\n").toUtf8());
    }

    void cleanUpWithoutDetailsFileHasNothingToDo()
    {
        BankFixture f;
        // A missing catalogue counts as success and must not be created by the clean-up. One that
        // exists but cannot be read is an error, as the next test shows.
        QVERIFY(f.bank.cleanUpDetails());
        QVERIFY(f.prompter.errors.isEmpty());
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.txt"))));
    }

    void cleanUpWithUnreadableDetailsFails()
    {
        BankFixture f;
        QDir().mkpath(f.path(QStringLiteral("details.txt")));
        QVERIFY(!f.bank.cleanUpDetails());
        QCOMPARE(f.prompter.errors.size(), 1);
    }

    void cleanUpDropsOnlyRecordsOfFilesSurelyGone()
    {
        BankFixture f;
        f.touch(n(1));
        // A link to a note is no plain file, but it is there: its record stays.
        QVERIFY(QFile::link(f.path(n(1)), f.path(n(3))));
        f.write(QStringLiteral("details.txt"), (n(1) + "\tA\n" + n(2) + "\tB\n" + n(3) + "\tC\n").toUtf8());
        QVERIFY(f.bank.cleanUpDetails());
        QCOMPARE(f.details(), (n(1) + "\tA\r\n" + n(3) + "\tC\r\n").toUtf8());
    }

    void staleCommitLeftoversGoAtLoad()
    {
        BankFixture f;
        f.touch(n(1));
        f.write(QStringLiteral("details.new.txt"), (n(1) + "\tStale\n").toUtf8());
        QFile stale(f.path(QStringLiteral("details.new.txt")));
        QVERIFY(stale.open(QIODevice::ReadWrite));
        // Changing the time needs an open file. Setting it back a minute makes the prepared file
        // clearly older than the details.txt written next, where otherwise the two times would be
        // nearly equal.
        QVERIFY(stale.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        stale.close();
        f.write(QStringLiteral("details.txt"), (n(1) + "\tCurrent\n").toUtf8());
        // The two names with a six-character suffix stand for half-written temporary files and
        // must be removed. The suffix "keep" does not have that form, so that file belongs to
        // someone else and stays.
        f.write(QStringLiteral("details.txt.Ab12Cd"), "half");
        f.write(QStringLiteral("folders.txt.x1Y2z3"), "half");
        f.write(QStringLiteral("folders.txt.keep"), "not ours");
        f.load();
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.new.txt"))));
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.txt.Ab12Cd"))));
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("folders.txt.x1Y2z3"))));
        QVERIFY(QFileInfo::exists(f.path(QStringLiteral("folders.txt.keep"))));
        QCOMPARE(f.bank.getNoteDetails(n(1)).caption, QStringLiteral("Current"));
    }

    void emptyPendingCommitIsNeverTaken()
    {
        BankFixture f;
        f.touch(n(1));
        // Without a details.txt a prepared file would normally be taken over, but an empty one
        // carries no records. It is removed, and the bank stays without a catalogue.
        f.write(QStringLiteral("details.new.txt"), "");
        f.load();
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.new.txt"))));
        QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("details.txt"))));
    }
};

// Supplies a main function with a core application only, so the tests run without a display. The
// moc file included after it is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestNoteStore)
#include "tst_notestore.moc"
