/*
 * Checks small helpers for text, times, lists, item sets, paths and spliced bytes by calling them
 * and comparing the results with fixed values. A slot whose name ends in _data fills a table, and
 * the slot named without that ending runs once for each row, reading it with QFETCH. The path
 * tests rely on the scratch home that initTestCase switches to before they run. They also share
 * the program name kept by setAppName, so their order matters: configPaths starts while no name is
 * set, and the test after it clears the name and puts it back.
 */
#include "general/itemset.h"
#include "scratchuser.h"
#include "general/paths.h"
#include "general/runonce.h"
#include "general/shiftstate.h"
#include "general/splicedtext.h"
#include "general/spokentime.h"
#include "general/text.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// Several slots bear the name of the free function they test. Inside the class the slot hides that
// function, so those calls need the leading "::"; without it the slot would be meant.
class TestGeneral : public QObject
{
    Q_OBJECT
    ScratchUser home;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here keeps Qt Test from running the other slots, so no path test runs without
        // its scratch home.
        QVERIFY(home.isValid());
        home.become();
    }

    void replaceAllAndMessageLines()
    {
        QCOMPARE(replaceAll(QStringLiteral("a-b-A-b"), QStringLiteral("b"), QStringLiteral("cc")),
                 QStringLiteral("a-cc-A-cc"));
        // An empty search text finds nothing, so the text comes back unchanged instead of getting
        // an "x" between its letters.
        QCOMPARE(replaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
        QCOMPARE(messageLines(QStringLiteral("A folder with this name already exists!")),
                 QStringLiteral("A folder with this name already exists!"));
        // Each bar turns into a line break, so two bars give three lines. The sentence above has
        // no bar and stays one line.
        QCOMPARE(messageLines(QStringLiteral("Thank you!|Your feedback|has been sent.")).split(u'\n').size(), 3);
    }

    // Times as a screen reader says them.
    void noteCounts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("few") << QLocale(QLocale::English, QLocale::UnitedStates) << qint64(3) << "3 notes";
        QTest::newRow("a million, English") << QLocale(QLocale::English, QLocale::UnitedStates) << qint64(1000000)
                                            << "1,000,000 notes";
        QTest::newRow("a million, German") << QLocale(QLocale::German, QLocale::Germany) << qint64(1000000)
                                           << "1.000.000 notes";
        // The C locale writes numbers without group separators, so the digits run together here,
        // while the English and German rows have separators.
        QTest::newRow("a million, C") << QLocale::c() << qint64(1000000) << "1000000 notes";
    }
    void noteCounts()
    {
        QFETCH(QLocale, locale);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        // A default-constructed QLocale is a copy of the current default, which is what has to be
        // put back below.
        const QLocale before;
        QLocale::setDefault(locale);
        const QString made = noteCountText(count);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the row's locale in force for the later rows and tests.
        QLocale::setDefault(before);
        QCOMPARE(made, text);
    }

    void spokenTimes_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("start") << qint64(0) << qint64(6191) << "0 seconds of 6 seconds";
        // Milliseconds are cut off, not rounded: 858 ms is still 0 seconds, and 6191 ms is 6
        // seconds.
        QTest::newRow("under a second") << qint64(858) << qint64(6191) << "0 seconds of 6 seconds";
        // 61999 ms is cut to 61 s, which is 1 minute 1 second; 3661000 ms is 3661 s, or 3600 + 60
        // + 1. A count of one takes the singular word.
        QTest::newRow("one of each") << qint64(61999) << qint64(3661000) << "1 minute 1 second of 1 hour 1 minute 1 second";
        // 180000 ms is exactly 3 minutes, and the zero seconds are left unsaid. "0 seconds" is
        // spoken when the whole time comes to zero.
        QTest::newRow("minutes only") << qint64(72000) << qint64(180000) << "1 minute 12 seconds of 3 minutes";
        // A position beyond the length is spoken as the length, and one below zero as zero.
        QTest::newRow("past the end") << qint64(200000) << qint64(180000) << "3 minutes of 3 minutes";
        QTest::newRow("before the start") << qint64(-5) << qint64(1000) << "0 seconds of 1 second";
        QTest::newRow("no length") << qint64(500) << qint64(-1) << "0 seconds of 0 seconds";
    }
    void spokenTimes()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, length);
        QFETCH(QString, spoken);
        QCOMPARE(spokenPosition(position, length), spoken);
    }
    void clockTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms"); // -1: not a clock text
        QTest::newRow("start") << "00:00:00.000" << qint64(0);
        QTest::newRow("running") << "00:01:12.345" << qint64(72345);
        // 25 * 3600000 + 1 = 90000001. Hours may pass 23, since the text is a running time and not
        // a time of day.
        QTest::newRow("long") << "25:00:00.001" << qint64(90000001);
        QTest::newRow("not yet") << "--:--:--.---" << qint64(-1);
        QTest::newRow("no milliseconds") << "00:01:12" << qint64(-1);
        QTest::newRow("minutes past 59") << "00:60:00.000" << qint64(-1);
        // This text has the right length and its colons and dot in the right places, so only a
        // check for digits turns it down; a plain number conversion would accept "-1".
        QTest::newRow("negative") << "00:-1:00.000" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void clockTexts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        const std::optional<qint64> read = clockTextMs(text);
        QCOMPARE(read.value_or(-1), ms);
    }

    void formatTimestamp_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Here "mm" is the month and "nn" the minute. In QDateTime's own format strings "mm" would
        // be the minute, so these formats can't be handed to it as they are.
        QTest::newRow("file stamp") << "yyyymmdd.hhnnss.zzz" << "20230304.090503.007";
        QTest::newRow("time of day") << "hhnnss.zzz" << "090503.007";
        QTest::newRow("duration form") << "hh:nn:ss.zzz" << "09:05:03.007";
        QTest::newRow("other characters copied") << "x-yyyy/dd" << "x-2023/04";
    }
    void formatTimestamp()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Month 3 and minute 5 differ, so a mix-up of "mm" and "nn" shows. Month, day and the time
        // parts are single digits, so missing zero padding shows too.
        const QDateTime moment(QDate(2023, 3, 4), QTime(9, 5, 3, 7));
        QCOMPARE(::formatTimestamp(format, moment), expected);
    }
    void formatTimestampNow()
    {
        // Without a moment the current time is used. Only the shape and the year are compared,
        // because the rest moves on between the calls.
        const QString now = ::formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}\\.\\d{6}\\.\\d{3}$")).match(now).hasMatch(),
                 qPrintable(now));
        QCOMPARE(now.left(4).toInt(), QDate::currentDate().year());
    }

    void listHelpers()
    {
        QCOMPARE(firstNonEmpty(QString(), QStringLiteral("b")), QStringLiteral("b"));
        QCOMPARE(firstNonEmpty(QString(), QString()), QString());
        QCOMPARE(firstNonEmpty(QStringList{QString(), QString(), QStringLiteral("c"), QStringLiteral("d")}),
                 QStringLiteral("c"));
        // The index is the size less one, so an empty list gives -1 and a loop from 0 up to it
        // does not run.
        QCOMPARE(lastIndex({}), qsizetype(-1));
        QCOMPARE(lastIndex({QStringLiteral("a"), QStringLiteral("b")}), qsizetype(1));
    }

    void compareDescending_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // 242 characters with both slashes, so that a comparison stopping at 200 would see two
        // equal paths.
        const QString longBank = QStringLiteral("/") + QString(240, QLatin1Char('x')) + QStringLiteral("/");
        // The order is newest first: +1 says that the first path belongs after the second, -1 that
        // it belongs before it.
        QTest::newRow("older first gives +1") << "/b/recording.20000101.000000.000.mp3"
                                              << "/b/recording.20230101.000000.000.mp3" << 1;
        QTest::newRow("newer first gives -1") << "/b/recording.20230101.000000.001.mp3"
                                              << "/b/recording.20230101.000000.000.mp3" << -1;
        QTest::newRow("equal") << "/b/recording.1.mp3" << "/b/recording.1.mp3" << 0;
        QTest::newRow("prefix is smaller") << "/b/recording.2023" << "/b/recording.20231" << 1;
        // By code, "a" (97) is greater than "B" (66), and the greater name comes first. Ignoring
        // letter case would give +1 instead.
        QTest::newRow("case-sensitive") << "/b/a" << "/b/B" << -1;
        // A bank path past 200 characters must not hide the time stamps.
        QTest::newRow("long bank path") << longBank + "recording.20000101.000000.000.mp3"
                                        << longBank + "recording.20230101.000000.000.mp3" << 1;
        // Only the file name counts. Compared as whole paths, "/zzz" would be the greater one and
        // the result would be -1.
        QTest::newRow("bank path ignored") << "/zzz/recording.20000101.000000.000.mp3"
                                           << "/aaa/recording.20230101.000000.000.mp3" << 1;
    }
    void compareDescending()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(::compareDescending({a, b}, 0, 1), expected);
        // Swapping the two indexes must flip the sign, or a sort using this function would have no
        // consistent order. For equal names -0 is still 0.
        QCOMPARE(::compareDescending({a, b}, 1, 0), -expected);
    }

    void trimAndLower()
    {
        QCOMPARE(trimControl(QStringLiteral("\t \x01 a b \r\n")), QStringLiteral("a b"));
        // The length is given because the literal holds zero bytes; without it the view would end
        // before the first one. Zero bytes are trimmed like other control characters.
        QCOMPARE(trimControl(QByteArrayView("\0 x\0", 4)), QByteArray("x"));
        // Only A to Z change; letters outside ASCII keep their case.
        QCOMPARE(asciiLower(QStringLiteral("ShOP ÄÖ")), QStringLiteral("shop ÄÖ"));
        // Tab, CR and LF each become a space of their own, so CR LF leaves two spaces and the text
        // keeps its length of 6.
        QCOMPARE(flattenLineBreaks(QStringLiteral("a\tb\r\nc")), QStringLiteral("a b  c"));
        // Both kinds of slash end a folder name, and the last one of either kind decides.
        QCOMPARE(bareFileName(QStringLiteral("C:\\x\\y/z.mp3")), QStringLiteral("z.mp3"));
    }

    void itemSet()
    {
        // A set is one string with a backtick before the first item and one after each item. With
        // true as the last argument an item already in the set is not added again.
        QString set;
        itemSetAdd(set, QStringLiteral("a"), true);
        itemSetAdd(set, QStringLiteral("b"), true);
        itemSetAdd(set, QStringLiteral("a"), true);
        QCOMPARE(set, QStringLiteral("`a`b`"));
        itemSetRemove(set, QStringLiteral("A")); // test is case-sensitive
        QCOMPARE(set, QStringLiteral("`a`b`"));

        QString hidden;
        itemSetAdd(hidden, QStringLiteral("Later"), true);
        itemSetAdd(hidden, QStringLiteral("Important"), true);
        QCOMPARE(hidden, QStringLiteral("`Later`Important`"));
        // 1 + 5 + 1 + 9 + 1: two words and three backticks, so neighbours share the mark between
        // them.
        QCOMPARE(hidden.size(), 17);

        // An item is looked up together with its backticks, so "b" is not found inside "bc".
        QVERIFY(!itemSetContains(QStringLiteral("`a`bc`"), QStringLiteral("b")));
        QVERIFY(itemSetContains(QStringLiteral("`a`bc`"), QStringLiteral("bc")));

        // With false the item is appended without a look at what is there, so duplicates are
        // possible.
        QString dup;
        itemSetAdd(dup, QStringLiteral("x"), false);
        itemSetAdd(dup, QStringLiteral("x"), false);
        QCOMPARE(dup, QStringLiteral("`x`x`"));

        // Present exactly, so copies in other letter case go too.
        QString mixed = QStringLiteral("`Later`x`later`");
        // Two steps: the item must be present in exactly this case, and then all copies go in any
        // case. Above, "A" was not present exactly, so "a" stayed.
        itemSetRemove(mixed, QStringLiteral("later"));
        QCOMPARE(mixed, QStringLiteral("`x`"));
    }

    void shiftState_data()
    {
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << int(Qt::NoModifier) << "";
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << "Ctrl";
        QTest::newRow("ctrl shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << "Ctrl+Shift";
        // The names come in a fixed order, whatever the order in which the flags were combined.
        QTest::newRow("all") << int(Qt::MetaModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
                             << "Win+Ctrl+Shift+Alt";
        QTest::newRow("keypad does not count") << int(Qt::KeypadModifier | Qt::AltModifier) << "Alt";
    }
    void shiftState()
    {
        QFETCH(int, mods);
        QFETCH(QString, text);
        QCOMPARE(shiftStateText(Qt::KeyboardModifiers(mods)), text);
    }

    void runOnce()
    {
        // The log starts empty, and each name is new once. Names differ by letter case, so
        // "Activate" counts as new after "activate".
        RunOnceLog log;
        QVERIFY(log.firstTime(QStringLiteral("activate")));
        QVERIFY(!log.firstTime(QStringLiteral("activate")));
        QVERIFY(log.firstTime(QStringLiteral("Activate")));
    }

    void specialFolders_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        QTest::newRow("userdoc") << "userdoc" << "Documents/";
        QTest::newRow("mydoc") << "mydoc" << "Documents/";
        QTest::newRow("desktop") << "desktop" << "Desktop/";
        QTest::newRow("appdata") << "appdata" << "config/";
        QTest::newRow("appdata.roaming") << "appdata.roaming" << "config/";
        QTest::newRow("appdata.local") << "appdata.local" << "data/";
        // Keywords match in lower case only. One that is not known gives an empty text, not a
        // default folder.
        QTest::newRow("capital letter") << "Appdata" << "";
        QTest::newRow("unknown") << "music" << "";
    }
    void specialFolders()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        const QString folder = specialFolder(keyword);
        // A row without a folder ends here, as the checks below can't hold for an empty path.
        if (expected.isEmpty()) {
            QVERIFY(folder.isEmpty());
            return;
        }
        QCOMPARE(folder, home.filePath(expected));
        QVERIFY(QFileInfo(folder).isDir()); // created when missing
    }

    void configPaths()
    {
        // No name is set yet, so the folder name ends in its dot. This line has to come before the
        // first setAppName call, which changes the folder for the rest of the run.
        QCOMPARE(appConfigFile(QStringLiteral("x.txt")), home.filePath(QStringLiteral("config/com.brisquel./x.txt")));
        const QString folder = setAppName(QStringLiteral("murmelbox"));
        QCOMPARE(folder, home.filePath(QStringLiteral("config/com.brisquel.murmelbox")));
        QCOMPARE(setAppName(QStringLiteral("murmelbox")), folder);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(appConfigFolder(), folder);
        QCOMPARE(appConfigJson(), folder + QStringLiteral("/appconfig.json"));
        QCOMPARE(appConfigFile(QStringLiteral("unaccent.txt")), folder + QStringLiteral("/unaccent.txt"));
        QVERIFY(!appConfigFolder().contains(QStringLiteral("//")));
    }

    void unnamedProgramGetsNoFolder()
    {
        setAppName(QString());
        // The expected message has to be announced before the call that logs it. If it does not
        // come, the test fails.
        QTest::ignoreMessage(QtCriticalMsg, "qmGeneral: myAppName not set");
        QCOMPARE(appConfigFolder(), QString());
        // The name outlives this test, so it is set again for whatever runs later.
        setAppName(QStringLiteral("murmelbox"));
    }

    // A rewrite made of runs of the old text and new bytes: the pieces, in
    // order, join to the text, with runs that touch and new bytes that
    // follow each other as one piece.
    void splicedText_data()
    {
        QTest::addColumn<QStringList>("steps"); // "keep FROM TO" of the old text "abcdef", or "add TEXT"
        QTest::addColumn<QByteArray>("joined");
        QTest::addColumn<int>("pieces");
        // The second run starts at 3, where the first one ends, so both count as one piece of the
        // old text.
        QTest::newRow("runs that touch") << QStringList{"keep 0 3", "keep 3 6"} << QByteArray("abcdef") << 1;
        QTest::newRow("runs apart") << QStringList{"keep 0 2", "keep 4 6"} << QByteArray("abef") << 2;
        // The same two runs in the other order do not touch: the first ends at 6 and the next
        // starts at 0.
        QTest::newRow("runs out of order") << QStringList{"keep 3 6", "keep 0 3"} << QByteArray("defabc") << 2;
        QTest::newRow("new bytes between") << QStringList{"keep 0 2", "add XY", "add Z", "keep 4 6"}
                                           << QByteArray("abXYZef") << 3;
        // "keep 2 2" covers no bytes and "add " has no text. Neither may leave an empty piece
        // behind.
        QTest::newRow("empty parts left out") << QStringList{"keep 2 2", "add ", "keep 0 1"} << QByteArray("a") << 1;
        QTest::newRow("only new bytes") << QStringList{"add new", "add er"} << QByteArray("newer") << 1;
        QTest::newRow("nothing") << QStringList{} << QByteArray() << 0;
    }
    void splicedText()
    {
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, joined);
        QFETCH(int, pieces);
        // keep is handed views into these bytes, so they are declared before the SplicedText and
        // outlive it.
        const QByteArray old = "abcdef";
        SplicedText text;
        for (const QString &step : std::as_const(steps)) {
            // Empty parts are kept, so "add " gives "add" and "". Skipping them would leave no
            // second word to read below.
            const QStringList words = step.split(QLatin1Char(' '));
            // TO is exclusive: "keep 4 6" starts at 4, takes 6 - 4 = 2 bytes and keeps "ef".
            if (words.first() == QLatin1String("keep"))
                text.keep(QByteArrayView(old).sliced(words.at(1).toInt(), words.at(2).toInt() - words.at(1).toInt()));
            else
                text.add(words.at(1).toUtf8());
        }
        QCOMPARE(text.joined(), joined);
        QCOMPARE(text.size(), joined.size());
        QCOMPARE(text.pieces().size(), pieces);
        // Joining the pieces by hand shows that the list and joined() agree on content and order.
        QByteArray fromPieces;
        for (QByteArrayView piece : text.pieces())
            fromPieces += piece;
        QCOMPARE(fromPieces, joined);
    }

    void scriptedPrompterAnswers()
    {
        ScriptedPrompter p;
        // Both kinds of question take their answers from this one queue, oldest first, and add to
        // the same list of questions.
        p.answers << false << true;
        QVERIFY(!p.askYesNo(QStringLiteral("q1")));
        QVERIFY(p.askOkCancel(QStringLiteral("q2")));
        QVERIFY(p.askYesNo(QStringLiteral("q3"))); // empty queue answers Yes
        QCOMPARE(p.questions, (QStringList{QStringLiteral("q1"), QStringLiteral("q2"), QStringLiteral("q3")}));
    }
};

// Creates a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestGeneral)
#include "tst_general.moc"
