// The record table of a bank: records read from the file stay views of its
// text, records written here are copies that never move, and a lookup finds
// every record after any mix of insertions, replacements and removals.

#include "notebank/foldedrecordindex.h"
#include "notebank/recordtable.h"

#include <QtTest>
#include <map>
#include <random>

namespace {
// Adding 100000 keeps the number at six digits for the indexes used here, so the names are all 28
// bytes long and sort by index: nameOf(7) gives recording.2023100007.000.mp3.
QByteArray nameOf(int i)
{
    return "recording.2023" + QByteArray::number(100000 + i) + ".000.mp3";
}
} // namespace

class RecordTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsEveryRecordAfterChanges_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("replaced");
        // Sizes that make the table grow several times, and removals that
        // leave holes in long probe runs.
        QTest::newRow("few") << 10 << 3 << 2;
        QTest::newRow("many, half removed") << 5000 << 2500 << 100;
        QTest::newRow("many, all removed") << 3000 << 3000 << 0;
        // Ten names are removed first and the replacing loop stops at the last record, so 3990 of
        // the 4000 are replaced.
        QTest::newRow("many, every one replaced") << 4000 << 10 << 4000;
    }
    // Applies the same changes to the table and to a std::map, then compares the two by size, by
    // lookup and by a full walk.
    void findsEveryRecordAfterChanges()
    {
        QFETCH(int, records);
        QFETCH(int, removed);
        QFETCH(int, replaced);
        // Half the records come from a text, half are copies.
        QByteArray text;
        // The text is complete before any view into it is made, since appending could reallocate
        // it and leave earlier views dangling.
        for (int i = 0; i < records; i += 2)
            text += nameOf(i) + "\tCaption " + QByteArray::number(i) + "\t\tFolder\n";
        RecordTable table;
        table.clear(text);
        std::map<QByteArray, std::pair<QByteArray, int>> expected;
        qsizetype at = 0;
        for (int i = 0; i < records; ++i) {
            const QByteArray caption = "Caption " + QByteArray::number(i);
            if (i % 2 == 0) {
                // The names stand in the text in rising order, so each search starts at the record
                // found before it instead of rescanning the whole text.
                const qsizetype start = text.indexOf(nameOf(i), at);
                // The view spans name, tab and caption. For i = 2 that is 28 + 1 + 9 = 38 bytes,
                // with the caption starting at offset 29.
                const QByteArrayView line(text.constData() + start, nameOf(i).size() + 1 + caption.size());
                QVERIFY(table.insertNewFromText(line.first(nameOf(i).size()), line.sliced(nameOf(i).size() + 1),
                                                QByteArrayView(), i % 7));
                at = start;
            } else {
                table.insert(nameOf(i), caption, "Description", i % 7);
            }
            expected[nameOf(i)] = {caption, i % 7};
        }
        // Record 0 came from the text already, so a second insert under its name must be refused.
        // Its folder stays 0, not 1, unless a later step changes it.
        QVERIFY(!table.insertNewFromText(QByteArrayView(text).first(nameOf(0).size()), {}, {}, 1));
        // The seed is the record count, so a data row gets the same shuffle again when rerun with
        // the same standard library.
        std::mt19937 random(records);
        std::vector<int> order(records);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        for (int k = 0; k < removed; ++k) {
            QVERIFY(table.remove(nameOf(order[k])));
            QVERIFY(!table.remove(nameOf(order[k])));
            expected.erase(nameOf(order[k]));
        }
        // Continues in the shuffled order where the removals ended, so these names still have
        // records and insert replaces them without changing the size.
        for (int k = removed; k < removed + replaced && k < records; ++k) {
            const QByteArray caption = "New caption " + QByteArray::number(order[k]);
            table.insert(nameOf(order[k]), caption, QByteArrayView(), 3);
            expected[nameOf(order[k])] = {caption, 3};
        }
        QCOMPARE(table.size(), qsizetype(expected.size()));
        // Goes through the removed names too: a lookup must miss those and still find the records
        // around them.
        for (int i = 0; i < records; ++i) {
            const std::optional<NoteRecord> r = table.find(nameOf(i));
            const auto want = expected.find(nameOf(i));
            QCOMPARE(r.has_value(), want != expected.end());
            QCOMPARE(table.contains(nameOf(i)), r.has_value());
            if (r) {
                QCOMPARE(r->caption, want->second.first);
                QCOMPARE(r->folder, want->second.second);
            }
        }
        std::map<QByteArray, int> walked;
        table.forEach([&](const QByteArray &name, const NoteRecord &r) { walked[name] = r.folder; });
        // Sizes are compared before the loop because walked[name] would add a missing name with
        // folder 0.
        QCOMPARE(walked.size(), expected.size());
        for (const auto &[name, record] : expected)
            QCOMPARE(walked[name], record.second);
    }

    void recordsKeepTheirBytes()
    {
        // The caller's bytes are copied, and a record once given stays as it
        // was when its name gets another record, is removed, or the table
        // is copied and changed.
        QByteArray caption = "First title";
        RecordTable table;
        table.insert("a.mp3", caption, "Words", 1);
        // Overwrites the caller's buffer; a table that had kept only a view of it would now give
        // back x's.
        caption.fill('x');
        const NoteRecord first = *table.find("a.mp3");
        table.insert("a.mp3", "Second title", {}, 2);
        const RecordTable copy = table;
        // Adds 800000 bytes of captions, enough to make the storage grow while first is still
        // held, and none of it may show up in copy.
        for (int i = 0; i < 20000; ++i)
            table.insert(nameOf(i), QByteArray(40, 'c'), {}, 0);
        table.remove("a.mp3");
        QCOMPARE(first.caption, QByteArray("First title"));
        QCOMPARE(first.description, QByteArray("Words"));
        QCOMPARE(copy.find("a.mp3")->caption, QByteArray("Second title"));
        QCOMPARE(copy.size(), qsizetype(1));
        QVERIFY(!table.contains("a.mp3"));

        // Views outside the table's text are copied too.
        const QByteArray text = "b.mp3\tIn the text\t\t\n";
        RecordTable fromText;
        fromText.clear(text);
        QByteArray elsewhere = "Not in the text";
        // The name is a view of the first five bytes of the text, while the caption lies in
        // another buffer, so one record mixes both kinds.
        QVERIFY(fromText.insertNewFromText(QByteArrayView(text).first(5), elsewhere, {}, 0));
        elsewhere.fill('y');
        QCOMPARE(fromText.find("b.mp3")->caption, QByteArray("Not in the text"));
    }

    // An empty found stands for no match.
    void foldedNamesFindTheOneRecord_data()
    {
        QTest::addColumn<QByteArrayList>("records");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("found");
        const QByteArray lower = "recording.20230101.120000.000.mp3";
        const QByteArray upper = "RECORDING.20230101.120000.000.MP3";
        const QByteArray mixed = "Recording.20230101.120000.000.Mp3";
        QTest::newRow("one in other case") << QByteArrayList{upper, nameOf(1)} << lower << upper;
        QTest::newRow("its own letters") << QByteArrayList{lower} << lower << lower;
        QTest::newRow("two fold alike") << QByteArrayList{upper, mixed} << lower << QByteArray();
        // Even a record with exactly the letters asked for is not returned once others fold to the
        // same name.
        QTest::newRow("three fold alike") << QByteArrayList{upper, mixed, lower} << lower << QByteArray();
        QTest::newRow("none") << QByteArrayList{nameOf(1), nameOf(2)} << lower << QByteArray();
        // The two names are the UTF-8 forms of a capital and a small a with diaeresis.
        QTest::newRow("other bytes beyond ASCII are not folded")
            << QByteArrayList{"\xc3\x84.mp3"} << QByteArray("\xc3\xa4.mp3") << QByteArray();
    }
    void foldedNamesFindTheOneRecord()
    {
        QFETCH(QByteArrayList, records);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, found);
        // Built over the whole table, and grown one record at a time past its first size.
        RecordTable table;
        RecordTable grown;
        // Indexes 100 to 139 keep clear of nameOf(1) and nameOf(2) in the data rows, so no insert
        // below replaces a record.
        for (int i = 0; i < 40; ++i) {
            table.insert(nameOf(100 + i), {}, {}, 0);
            grown.insert(nameOf(100 + i), {}, {}, 0);
        }
        for (const QByteArray &r : records)
            table.insert(r, {}, {}, 0);
        FoldedRecordIndex whole(table);
        FoldedRecordIndex growing(grown);
        for (const QByteArray &r : records) {
            grown.insert(r, {}, {}, 0);
            // A record under a new name takes the last position, hence size() - 1. This relies on
            // the name not being in the table before.
            growing.add(grown, grown.size() - 1);
        }
        QCOMPARE(whole.find(table, name), found);
        QCOMPARE(growing.find(grown, name), found);
        // An unrelated name must still be found through its upper case form, even when the row's
        // own records clash.
        QCOMPARE(whole.find(table, nameOf(105).toUpper()), nameOf(105));
    }
};

QTEST_GUILESS_MAIN(RecordTableTest)
#include "tst_recordtable.moc"
