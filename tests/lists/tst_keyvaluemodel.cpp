// The rows of a grid: rows left to a maker are made only when read, and
// every row shows its own texts after rows are removed, inserted, remade or
// changed around it.

#include "lists/keyvaluemodel.h"

#include <QtTest>

// Checks that KeyValueModel asks its row maker for texts on the first read only, and that keys and
// values stay with their rows while others change. A row brings its own texts or just a number
// that is handed to the maker later. The counter and the generation belong to the test object,
// which lives through the whole run, so rowsAreMadeWhenRead() has to come before any slot that
// reads made rows or changes the generation.
class KeyValueModelTest : public QObject
{
    Q_OBJECT

private:
    // Texts from a number; the generation tells a row made again from one kept.
    int generation = 0;
    int made = 0;
    void useMaker(KeyValueModel &model)
    {
        // The maker returns key and value as one pair, so a read of either text brings both with
        // one call. It looks at the generation when it is called, not when it is set.
        model.setRowMaker([this](int source) {
            ++made;
            return std::pair{QStringLiteral("key %1").arg(source), QStringLiteral("value %1.%2").arg(source).arg(generation)};
        });
    }

private Q_SLOTS:
    void rowsAreMadeWhenRead()
    {
        KeyValueModel model;
        useMaker(model);
        model.beginBulkUpdate();
        model.reserveRows(100000);
        for (int i = 0; i < 100000; ++i)
            model.appendMadeLaterRow(i);
        model.endBulkUpdate();
        // Appending stores only the numbers: 100000 rows and not one call of the maker.
        QCOMPARE(made, 0);
        for (int row = 0; row < 30; ++row)
            QCOMPARE(model.data(model.index(row, 0)).toString(), QStringLiteral("key %1").arg(row));
        QCOMPARE(made, 30);
        QCOMPARE(model.valueAt(29), QStringLiteral("value 29.0")); // kept, not made again
        QCOMPARE(made, 30);
    }

    void rowsKeepTheirTextsThroughChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("remove a range") << "remove";
        QTest::newRow("insert rows") << "insert";
        QTest::newRow("remake a range") << "remake range";
        QTest::newRow("remake all") << "remake all";
        QTest::newRow("set a value") << "set";
        QTest::newRow("room at the top") << "room";
    }
    void rowsKeepTheirTextsThroughChanges()
    {
        QFETCH(QString, change);
        KeyValueModel model;
        useMaker(model);
        // Rows with texts of their own between rows left to the maker.
        QStringList expectedKeys;
        for (int i = 0; i < 20; ++i) {
            // Rows 0, 5, 10 and 15 get their own texts and the other 16 are left to the maker, so
            // the ranges below cover both kinds.
            if (i % 5 == 0) {
                model.appendRow(QStringLiteral("own %1").arg(i), QStringLiteral("own value"));
                expectedKeys << QStringLiteral("own %1").arg(i);
            } else {
                model.appendMadeLaterRow(i);
                expectedKeys << QStringLiteral("key %1").arg(i);
            }
        }
        for (int row = 0; row < model.rowCount(); ++row)
            model.keyAt(row); // every row made once
        QStringList expectedValues;
        for (int row = 0; row < model.rowCount(); ++row)
            expectedValues << model.valueAt(row);
        generation = 1;
        if (change == QLatin1String("remove")) {
            // Both ends belong to the range: 3 to 7 are five rows. QList's remove() takes a place
            // and a count instead.
            model.removeRowRange(3, 7);
            expectedKeys.remove(3, 5);
            expectedValues.remove(3, 5);
        } else if (change == QLatin1String("insert")) {
            model.insertMadeLaterRows(4, {100, 101});
            // Both keys go in at place 4, the second one first, so that 100 ends up in front of
            // 101.
            expectedKeys.insert(4, QStringLiteral("key 101"));
            expectedKeys.insert(4, QStringLiteral("key 100"));
            expectedValues.insert(4, QStringLiteral("value 101.1"));
            expectedValues.insert(4, QStringLiteral("value 100.1"));
        } else if (change == QLatin1String("remake range")) {
            // Row 5 lies in the range but has its own texts, so remaking leaves it as it was.
            model.remakeRowRange(2, 6);
            for (int row = 2; row <= 6; ++row)
                if (row % 5 != 0)
                    expectedValues[row] = QStringLiteral("value %1.1").arg(row);
        } else if (change == QLatin1String("remake all")) {
            model.remakeRows();
            for (int row = 0; row < 20; ++row)
                if (row % 5 != 0)
                    expectedValues[row] = QStringLiteral("value %1.1").arg(row);
        } else if (change == QLatin1String("set")) {
            // setValue() finds the row by its key, and works for a made row as well as for one
            // with its own texts.
            model.setValue(QStringLiteral("key 7"), QStringLiteral("set"));
            model.setValue(QStringLiteral("own 10"), QStringLiteral("set own"));
            expectedValues[7] = QStringLiteral("set");
            expectedValues[10] = QStringLiteral("set own");
        } else {
            // Room at the top changes neither the row count nor a text, so the expected lists stay
            // as they are.
            model.makeRoomAtTop();
        }
        // From the end: rows made again take the places of texts let go.
        QCOMPARE(model.rowCount(), int(expectedKeys.size()));
        for (int row = model.rowCount() - 1; row >= 0; --row) {
            QCOMPARE(model.keyAt(row), expectedKeys.at(row));
            QCOMPARE(model.valueAt(row), expectedValues.at(row));
        }
        // The look-up by key has to follow the changes too. Row 1 holds "key 1" in every case, as
        // no change above removes or shifts it.
        QCOMPARE(model.value(expectedKeys.at(1)), expectedValues.at(1));
    }
};

QTEST_GUILESS_MAIN(KeyValueModelTest)
#include "tst_keyvaluemodel.moc"
