// appconfig.json: layout, value encodings, keys kept, damaged files.

#include "general/jsonpropstorage.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Built-in entries handed to every storage the tests make. Their values are the defaults many
// checks lean on: true, 0, 519, poScreenCenter, an empty text and the lines a and b. Height
// carries no component in its name and is stored under the form itself, so it lands beside
// Form1.Position as TApplication/Form1/Form1/Height.
QList<StoredEntry> entries()
{
    return {
        {QStringLiteral("mmAskQuit.Checked"), EntryKind::Flag, true},
        {QStringLiteral("folders.Tag"), EntryKind::Integer, 0},
        {QStringLiteral("Height"), EntryKind::Integer, 519},
        {QStringLiteral("Form1.Position"), EntryKind::Placement, QStringLiteral("poScreenCenter")},
        {QStringLiteral("storeFolderPath.Text"), EntryKind::Text, QString()},
        {QStringLiteral("geekText.Lines"), EntryKind::Lines, QStringList{QStringLiteral("a"), QStringLiteral("b")}},
    };
}

// Content that does not parse gives an empty object, and a key missing further down gives an
// undefined value whose toObject() and toString() are empty. A wrong layout therefore shows as a
// failed compare in the caller, not as a crash.
QJsonObject readJson(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Replaces the whole file, so no tail of longer, older content remains. The QFile closes when the
// function returns, which puts the bytes on disk before the storage under test reads them.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}
}

class TestJsonPropStorage : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Gives the path without creating the file; a test that needs one calls writeText() first.
    QString file() const { return dir.filePath(QStringLiteral("appconfig.json")); }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no settings file or
    // damaged copy carries over. removeRecursively() deletes the folder itself too, hence the
    // mkpath() after it.
    void init() { QDir(dir.path()).removeRecursively(), QDir().mkpath(dir.path()); }

    // Both names are misspelled on purpose. ignoreMessage() has to stand before the call that
    // warns, and the test fails if the announced warning does not come.
    void unknownNamesAreReported()
    {
#ifndef QT_NO_DEBUG
        // QT_NO_DEBUG is set in release builds, so the checks below run only there; QSKIP leaves
        // the function.
        QSKIP("a debug build stops at an unknown name instead");
#endif
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        QTest::ignoreMessage(QtWarningMsg, "unknown settings entry mmAskQiut.Checked of Form1");
        QVERIFY(!s.value(QStringLiteral("mmAskQiut.Checked")).isValid());
        QTest::ignoreMessage(QtWarningMsg, "unknown settings entry Form1.Hieght of Form1");
        s.setValue(QStringLiteral("Form1.Hieght"), 3);
        QVERIFY(!s.entryNames().contains(QStringLiteral("Form1.Hieght")));
    }

    // Fixes the nesting TApplication, form, component, property, with each value stored as text:
    // false becomes "0" and -3 becomes "-3". Changing this layout would cut users off from the
    // settings in their existing files.
    void writesTheLayout()
    {
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        s.setFileName(file());
        s.setValue(QStringLiteral("mmAskQuit.Checked"), false);
        s.setValue(QStringLiteral("folders.Tag"), -3);
        // The spaces in front and the space and tab at the end are cut; the space inside "My
        // notes" stays.
        s.setValue(QStringLiteral("storeFolderPath.Text"), QStringLiteral("  /home/x/My notes \t"));
        s.setValue(QStringLiteral("geekText.Lines"), QStringList{QStringLiteral(" one "), QString()});
        QVERIFY(s.write());
        const QJsonObject form = readJson(file()).value("TApplication").toObject().value("Form1").toObject();
        QCOMPARE(form.value("mmAskQuit").toObject().value("Checked").toString(), QStringLiteral("0"));
        QCOMPARE(form.value("folders").toObject().value("Tag").toString(), QStringLiteral("-3"));
        // Height was not set in this test, so this shows that entries still at their default are
        // written as well.
        QCOMPARE(form.value("Form1").toObject().value("Height").toString(), QStringLiteral("519"));
        QCOMPARE(form.value("Form1").toObject().value("Position").toString(), QStringLiteral("poScreenCenter"));
        QCOMPARE(form.value("storeFolderPath").toObject().value("Text").toString(), QStringLiteral("/home/x/My notes"));
        // A list becomes an object with its length in Count and the lines in Item0, Item1 and so
        // on, counted from 0.
        const QJsonObject lines = form.value("geekText").toObject().value("Lines").toObject();
        QCOMPARE(lines.value("Count").toString(), QStringLiteral("2"));
        QCOMPARE(lines.value("Item0").toString(), QStringLiteral(" one ")); // list lines are not trimmed
        QCOMPARE(lines.value("Item1").toString(), QString());
    }

    // Storage b starts from the defaults, and the five values set in a all differ from them, so b
    // can have got them only from the file.
    void roundTrip()
    {
        JsonPropStorage a(QStringLiteral("Form1"), entries());
        a.setFileName(file());
        a.setValue(QStringLiteral("mmAskQuit.Checked"), false);
        a.setValue(QStringLiteral("folders.Tag"), 7);
        a.setValue(QStringLiteral("Form1.Position"), QStringLiteral("poDesigned"));
        a.setValue(QStringLiteral("storeFolderPath.Text"), QStringLiteral("/b"));
        a.setValue(QStringLiteral("geekText.Lines"), QStringList{QStringLiteral("x")});
        QVERIFY(a.write());

        JsonPropStorage b(QStringLiteral("Form1"), entries());
        b.setFileName(file());
        // The spy must be connected before read(), or the signals sent while reading would be
        // missed.
        QSignalSpy changed(&b, &JsonPropStorage::valueChanged);
        QCOMPARE(b.read(), JsonPropStorage::ReadResult::Read);
        QCOMPARE(b.flag(QStringLiteral("mmAskQuit.Checked")), false);
        QCOMPARE(b.integer(QStringLiteral("folders.Tag")), 7);
        QCOMPARE(b.text(QStringLiteral("Form1.Position")), QStringLiteral("poDesigned"));
        QCOMPARE(b.text(QStringLiteral("storeFolderPath.Text")), QStringLiteral("/b"));
        QCOMPARE(b.lines(QStringLiteral("geekText.Lines")), QStringList{QStringLiteral("x")});
        QCOMPARE(b.integer(QStringLiteral("Height")), 519);
        // Five of the six entries change. Height is read back as 519, which it already was, and so
        // sends no signal.
        QCOMPARE(changed.size(), 5);
    }

    // write() has to merge into what the file holds. The strange keys sit on four levels: beside
    // TApplication, as another form, as another component of Form1 and as another property of a
    // known component.
    void unknownKeysSurvive()
    {
        writeText(file(), R"({"Other": {"x": 1},
            "TApplication": {"importFoldersForm": {"importFolders": {"Strings": {"Count": "1", "Item0": "/in"}}},
                             "Form1": {"mmAskQuit": {"Checked": "0", "Future": "kept"}, "newThing": {"Text": "t"}}}})");
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        s.setFileName(file());
        s.read();
        s.setValue(QStringLiteral("mmAskQuit.Checked"), true);
        QVERIFY(s.write());
        const QJsonObject root = readJson(file());
        // The 1 is a JSON number here; toInt() would give 0 if write() had turned it into text.
        QCOMPARE(root.value("Other").toObject().value("x").toInt(), 1);
        const QJsonObject app = root.value("TApplication").toObject();
        QCOMPARE(app.value("importFoldersForm").toObject().value("importFolders").toObject().value("Strings")
                     .toObject().value("Item0").toString(),
                 QStringLiteral("/in"));
        QCOMPARE(app.value("Form1").toObject().value("mmAskQuit").toObject().value("Future").toString(),
                 QStringLiteral("kept"));
        QCOMPARE(app.value("Form1").toObject().value("mmAskQuit").toObject().value("Checked").toString(),
                 QStringLiteral("1"));
        QCOMPARE(app.value("Form1").toObject().value("newThing").toObject().value("Text").toString(),
                 QStringLiteral("t"));
    }

    // Two kinds of bad value part ways here. Text that is no number reads as 0 or false, while a
    // value of the wrong JSON type leaves the default. That is why "tall" gives 0 for Height but
    // an object gives 519.
    void storedTexts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("flag 1") << "mmAskQuit.Checked" << QJsonValue("1") << QVariant(true);
        QTest::newRow("flag 0") << "mmAskQuit.Checked" << QJsonValue("0") << QVariant(false);
        QTest::newRow("flag non-zero") << "mmAskQuit.Checked" << QJsonValue("-2") << QVariant(true);
        QTest::newRow("flag unreadable") << "mmAskQuit.Checked" << QJsonValue("yes") << QVariant(false);
        QTest::newRow("flag wrong type keeps value") << "mmAskQuit.Checked" << QJsonValue(0) << QVariant(true);
        QTest::newRow("int") << "folders.Tag" << QJsonValue(" 12 ") << QVariant(12);
        QTest::newRow("int unreadable") << "Height" << QJsonValue("tall") << QVariant(0);
        // Twenty digits do not fit an int; the result is 0, not the default and not a clipped
        // maximum.
        QTest::newRow("int huge") << "Height" << QJsonValue("99999999999999999999") << QVariant(0);
        QTest::newRow("int wrong type keeps value") << "Height" << QJsonValue(QJsonObject()) << QVariant(519);
        QTest::newRow("placement any case") << "Form1.Position" << QJsonValue("PODESIGNED") << QVariant("poDesigned");
        QTest::newRow("placement unknown keeps value") << "Form1.Position" << QJsonValue("poNowhere")
                                                       << QVariant("poScreenCenter");
        QTest::newRow("text trimmed") << "storeFolderPath.Text" << QJsonValue("\t /x \n") << QVariant("/x");
        QTest::newRow("lines count 0 keeps built-in")
            << "geekText.Lines" << QJsonValue(QJsonObject{{"Count", "0"}}) << QVariant(QStringList{"a", "b"});
        QTest::newRow("lines missing items read empty")
            << "geekText.Lines" << QJsonValue(QJsonObject{{"Count", "2"}, {"Item1", "z"}})
            << QVariant(QStringList{"", "z"});
    }
    void storedTexts()
    {
        QFETCH(QString, entry);
        QFETCH(QJsonValue, stored);
        QFETCH(QVariant, expected);
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        // Splits at the first dot to build the path in the file: folders.Tag becomes component
        // folders and property Tag, while Height has no dot and goes under Form1.
        const qsizetype dot = entry.indexOf(u'.');
        const QString component = dot < 0 ? QStringLiteral("Form1") : entry.left(dot);
        const QString property = dot < 0 ? entry : entry.mid(dot + 1);
        const QJsonObject root{
            {"TApplication", QJsonObject{{"Form1", QJsonObject{{component, QJsonObject{{property, stored}}}}}}}};
        writeText(file(), QJsonDocument(root).toJson());
        s.setFileName(file());
        // A bad value in one entry does not make the file damaged, so the result is Read for these
        // rows too.
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Read);
        QCOMPARE(s.value(entry), expected);
    }

    // Setting an empty list must remove the old Lines object, since merging would leave its Count
    // of 3 behind. The consequence is checked at the end: with the key gone, the next storage
    // falls back to the built-in lines, so an empty list does not survive a restart.
    void emptyListWritesNothing()
    {
        writeText(file(), R"({"TApplication": {"Form1": {"geekText": {"Lines": {"Count": "3"}}}}})");
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        s.setFileName(file());
        s.setValue(QStringLiteral("geekText.Lines"), QStringList());
        QVERIFY(s.write());
        QVERIFY(!readJson(file()).value("TApplication").toObject().value("Form1").toObject().value("geekText")
                     .toObject().contains("Lines"));
        JsonPropStorage again(QStringLiteral("Form1"), entries());
        again.setFileName(file());
        again.read();
        QCOMPARE(again.lines(QStringLiteral("geekText.Lines")), (QStringList{"a", "b"}));
    }

    // 10000 is the last accepted count. Above it, below zero or beyond the range of int, the entry
    // keeps its default lines.
    void listCounts_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("read"); // -1: the entry keeps its value
        QTest::newRow("largest list") << "10000" << 10000;
        QTest::newRow("one more is damage") << "10001" << -1;
        QTest::newRow("huge") << "2147483647" << -1;
        QTest::newRow("beyond int") << "99999999999" << -1;
        QTest::newRow("negative") << "-5" << -1;
    }
    void listCounts()
    {
        QFETCH(QString, count);
        QFETCH(int, read);
        // Item0 is the sole stored line, so with a count of 10000 the other 9999 are filled in as
        // empty ones.
        QJsonObject list{{"Count", count}, {"Item0", "first"}};
        const QJsonObject window{{"geekText", QJsonObject{{"Lines", list}}},
                                 {"folders", QJsonObject{{"Tag", "7"}}},
                                 {"Form1", QJsonObject{{"Height", "300"}}}};
        writeText(file(), QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"Form1", window}}}}).toJson());
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        s.setFileName(file());
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Read);
        const QStringList lines = s.lines(QStringLiteral("geekText.Lines"));
        if (read < 0) {
            QCOMPARE(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        } else {
            QCOMPARE(lines.size(), read);
            QCOMPARE(lines.first(), QStringLiteral("first"));
        }
        // The damage of one entry leaves the others read.
        QCOMPARE(s.integer(QStringLiteral("folders.Tag")), 7);
        QCOMPARE(s.integer(QStringLiteral("Height")), 300);
    }

    // init() has emptied the folder. An absent file has a result of its own, apart from Damaged,
    // and leaves the defaults in place.
    void missingFile()
    {
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        s.setFileName(file());
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Missing);
        QCOMPARE(s.integer(QStringLiteral("Height")), 519);
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{\"TApplication\": ");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        // The length 3 is needed because the first byte is zero; without it the array would end
        // there and be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    }
    // Reading damaged content must save it byte for byte under another name before anything
    // overwrites it. The storage then holds its defaults, and the following write() puts a valid
    // file in place of the broken one.
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        writeText(file(), content);
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        s.setFileName(file());
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Damaged);
        QVERIFY(!s.damagedCopyPath().isEmpty());
        QVERIFY(s.damagedCopyPath().contains(QStringLiteral("appconfig.damaged.")));
        QFile kept(s.damagedCopyPath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QCOMPARE(s.flag(QStringLiteral("mmAskQuit.Checked")), true);
        QVERIFY(s.write()); // quitting still works
        QCOMPARE(readJson(file()).value("TApplication").toObject().value("Form1").toObject().value("Form1")
                     .toObject().value("Height").toString(),
                 QStringLiteral("519"));
    }

    // init() leaves no folder named missing, so write() must return false and explain itself in
    // the error text.
    void unwritableFolder()
    {
        JsonPropStorage s(QStringLiteral("Form1"), entries());
        s.setFileName(dir.filePath(QStringLiteral("missing/appconfig.json")));
        QString error;
        QVERIFY(!s.write(&error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJsonPropStorage)
#include "tst_jsonpropstorage.moc"
