// The list of import folders behind the import folders window: adding,
// refusing, toggling, removing, and what it keeps in the settings file.

#include "app/importfolderlist.h"
#include "bankfixture.h"
#include "general/jsonpropstorage.h"
#include "notebank/importer.h"
#include "notebank/importfoldersettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The caller owns the result. The tests keep it in a unique_ptr declared before the
// ImportFolderList, so the list, which works on this storage, is destroyed first. Each call starts
// from the built-in values and touches no file until setFileName() is used.
JsonPropStorage *newSettings()
{
    return new JsonPropStorage(importFoldersWindowName, importFoldersEntries());
}
}

class TestImportFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyAtFirst()
    {
        std::unique_ptr<JsonPropStorage> s(newSettings());
        ImportFolderList list(*s);
        QCOMPARE(list.count(), 0);
        QVERIFY(s->flag(ImportFoldersEntry::explainWtf));
        // The leading spaces belong to the header text and are compared exactly, like the two
        // spaces in front of folders and flags in the rows.
        QCOMPARE(list.model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("   Folder path"));
        QCOMPARE(list.model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("   Deep"));
        // Row 0 does not exist yet. Both calls must leave an empty list alone, so callers need not
        // check for a row first.
        list.removeRow(0); // "Remove" on an empty list
        list.toggleDeep(0);
        QCOMPARE(list.count(), 0);
    }

    void addingAndAddingAgain()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Phone"));
        std::unique_ptr<JsonPropStorage> s(newSettings());
        ImportFolderList list(*s);
        QSignalSpy changed(&list, &ImportFolderList::changed);
        // The second argument is the bank's folder, which addFolder() compares with the new one.
        // It need not exist; "bank" is never created here.
        QCOMPARE(list.addFolder(dir.filePath("Phone"), dir.filePath("bank")), ImportFolderList::AddResult::Listed);
        // A row is one text: two spaces, the folder, "=", then the flag "  no" or "  yes". A new
        // folder starts as not deep.
        QCOMPARE(list.rows(), QStringList{"  " + dir.filePath("Phone") + "=  no"});
        list.toggleDeep(0);
        QCOMPARE(list.rows(), QStringList{"  " + dir.filePath("Phone") + "=  yes"});
        QVERIFY(list.isDeep(0));
        // The same folder again: that row, flag back to "  no".
        QCOMPARE(list.addFolder(dir.filePath("Phone"), dir.filePath("bank")), ImportFolderList::AddResult::Relisted);
        QCOMPARE(list.rows(), QStringList{"  " + dir.filePath("Phone") + "=  no"});
        // The list writes each change through to the storage at once, so the two agree without a
        // separate save step.
        QCOMPARE(s->lines(importFoldersEntry), list.rows());
        // One signal for each change so far: added, toggled, and listed again with its flag reset.
        QCOMPARE(changed.count(), 3);
        // Other letters name another folder here: a row of its own.
        QDir().mkpath(dir.filePath("PHONE"));
        QCOMPARE(list.addFolder(dir.filePath("PHONE"), dir.filePath("bank")), ImportFolderList::AddResult::Listed);
        QCOMPARE(list.rows(), (QStringList{"  " + dir.filePath("Phone") + "=  no", "  " + dir.filePath("PHONE") + "=  no"}));
        // A path of blanks counts as empty and adds no row, so the count stays at the two folders
        // listed before.
        QCOMPARE(list.addFolder("   ", dir.path()), ImportFolderList::AddResult::Empty);
        QCOMPARE(list.count(), 2);
    }

    void toggling_data()
    {
        // Only the exact text "  yes" counts as deep. "maybe" and a "yes" without its two spaces
        // are treated as not deep, so the first toggle turns them into "  yes" and the second into
        // "  no".
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("once");
        QTest::addColumn<QString>("twice");
        QTest::newRow("no") << "  no" << "  yes" << "  no";
        QTest::newRow("yes") << "  yes" << "  no" << "  yes";
        QTest::newRow("neither") << "maybe" << "  yes" << "  no";
        QTest::newRow("yes without spaces") << "yes" << "  yes" << "  no";
    }
    void toggling()
    {
        QFETCH(QString, stored);
        QFETCH(QString, once);
        QFETCH(QString, twice);
        std::unique_ptr<JsonPropStorage> s(newSettings());
        // The row is stored before the list is built, because the constructor takes its rows from
        // the storage.
        s->setValue(importFoldersEntry, QStringList{"  /a=" + stored});
        ImportFolderList list(*s);
        list.toggleDeep(0);
        QCOMPARE(list.model().valueAt(0), once);
        list.toggleDeep(0);
        QCOMPARE(list.model().valueAt(0), twice);
        // Row 5 is past the end of a one-row list. The call is ignored, and row 0 keeps its flag.
        list.toggleDeep(5); // outside the list
        QCOMPARE(list.model().valueAt(0), twice);
    }

    void bankAndItsRelativesAreRefused_data()
    {
        // The folder is relative to the temporary directory, so the empty one is that directory
        // itself, the parent of the bank. "bank2" shares its first letters with "bank" but lies
        // beside it, so comparing the paths as plain text prefixes would refuse it wrongly.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("why");
        QTest::newRow("the bank") << "bank" << int(ImportFolderList::AddResult::IsTheBank) << "is the note bank itself.";
        QTest::newRow("inside") << "bank/inbox" << int(ImportFolderList::AddResult::InsideTheBank)
                                << "lies inside the note bank.";
        QTest::newRow("holds it") << "" << int(ImportFolderList::AddResult::HoldsTheBank) << "holds the note bank.";
        QTest::newRow("beside it") << "bank2" << int(ImportFolderList::AddResult::Listed) << "";
    }
    void bankAndItsRelativesAreRefused()
    {
        QFETCH(QString, folder);
        QFETCH(int, result);
        QFETCH(QString, why);
        QTemporaryDir dir;
        // Creates the bank and its subfolder in one go, so that all four candidate folders exist
        // and only their position decides the result.
        QDir().mkpath(dir.filePath("bank/inbox"));
        QDir().mkpath(dir.filePath("bank2"));
        std::unique_ptr<JsonPropStorage> s(newSettings());
        ImportFolderList list(*s);
        const QString path = QDir::cleanPath(dir.filePath(folder));
        const auto got = list.addFolder(path, dir.filePath("bank"));
        QCOMPARE(int(got), result);
        // refusalText() is static and needs just the result and the path. For Listed it is empty,
        // which the empty "why" column stands for.
        const QString text = ImportFolderList::refusalText(got, path);
        if (why.isEmpty()) {
            QVERIFY(text.isEmpty());
            QCOMPARE(list.count(), 1);
        } else {
            QCOMPARE(list.count(), 0);
            // A refused folder reaches neither the list nor the storage behind it.
            QVERIFY(s->lines(importFoldersEntry).isEmpty());
            // The message is divided by "|": the path stands between two bars and the reason
            // follows as a sentence starting with "It".
            QVERIFY2(text.contains("|" + path + "|It " + why), qPrintable(text));
        }
    }

    void storedRows_data()
    {
        // Rows are tidied on loading. A row without "=" is a folder with the flag "  no", blank
        // rows and rows without a folder are dropped, and of two equal folders the first keeps its
        // place and flag, so "  yes" wins over the later "  no". Folders that differ in letter
        // case stay apart.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("as written") << QStringList{"  /a=  no", "  /b=  yes"} << QStringList{"  /a=  no", "  /b=  yes"};
        QTest::newRow("lacking =") << QStringList{"/music/phone", "  /b=  yes"}
                                   << QStringList{"  /music/phone=  no", "  /b=  yes"};
        QTest::newRow("blank rows dropped") << QStringList{"", "   ", "  /a=  no"} << QStringList{"  /a=  no"};
        QTest::newRow("only =") << QStringList{"=  yes", "  /a=  no"} << QStringList{"  /a=  no"};
        QTest::newRow("listed twice") << QStringList{"  /a=  yes", "  /a=  no"} << QStringList{"  /a=  yes"};
        QTest::newRow("other letters, another folder")
            << QStringList{"  /a=  yes", "  /A=  no"} << QStringList{"  /a=  yes", "  /A=  no"};
        QTest::newRow("= in the folder") << QStringList{"  /x=y=  yes"} << QStringList{"  /x=y=  yes"};
    }
    void storedRows()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, rows);
        std::unique_ptr<JsonPropStorage> s(newSettings());
        s->setValue(importFoldersEntry, stored);
        ImportFolderList list(*s);
        QCOMPARE(list.rows(), rows);
        // A folder may contain "=" itself, so the row is divided at the last one: "  /x=y=  yes"
        // gives the folder "/x=y" and a deep flag. Dividing at the first would give "/x" and an
        // unknown flag.
        if (stored == QStringList{"  /x=y=  yes"}) {
            QCOMPARE(list.folderAt(0), QStringLiteral("/x=y"));
            QVERIFY(list.isDeep(0));
        }
    }

    void removing()
    {
        std::unique_ptr<JsonPropStorage> s(newSettings());
        s->setValue(importFoldersEntry, QStringList{"  /a=  no", "  /b=  yes", "  /c=  no"});
        ImportFolderList list(*s);
        list.removeRow(1);
        QCOMPARE(list.rows(), (QStringList{"  /a=  no", "  /c=  no"}));
        QCOMPARE(s->lines(importFoldersEntry), list.rows());
        list.removeRow(-1);
        // Two rows are left after the first removal, so index 2 is now one past the end. Like -1,
        // it removes nothing.
        list.removeRow(2);
        QCOMPARE(list.count(), 2);
    }

    void throughTheSettingsFile()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("in"));
        const QString file = dir.filePath("appconfig.json");
        {
            std::unique_ptr<JsonPropStorage> s(newSettings());
            s->setFileName(file);
            ImportFolderList list(*s);
            list.addFolder(dir.filePath("in"), dir.filePath("bank"));
            list.toggleDeep(0);
            s->setValue(ImportFoldersEntry::explainWtf, false);
            // The list has changed only the storage's values in memory; write() is what brings
            // them to the file.
            QVERIFY(s->write());
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject form = QJsonDocument::fromJson(f.readAll())
                                     .object().value("TApplication").toObject().value("importFoldersForm").toObject();
        // Lines are stored as an object holding "Count" and numbered items from "Item0" on, with
        // the count as a text too. The item keeps its leading spaces.
        const QJsonObject strings = form.value("importFolders").toObject().value("Strings").toObject();
        QCOMPARE(strings.value("Count").toString(), QStringLiteral("1"));
        QCOMPARE(strings.value("Item0").toString(), "  " + dir.filePath("in") + "=  yes");
        // The flag is found under the property "Visible", and false is written as the text "0".
        QCOMPARE(form.value("explainWtf").toObject().value("Visible").toString(), QStringLiteral("0"));

        // A new storage starts with the flag at true and no folders, so both checks below can pass
        // only with values that came from the file.
        std::unique_ptr<JsonPropStorage> back(newSettings());
        back->setFileName(file);
        QCOMPARE(back->read(), JsonPropStorage::ReadResult::Read);
        // Built after read(), since the list takes its rows from the storage in its constructor.
        ImportFolderList again(*back);
        QCOMPARE(again.rows(), QStringList{"  " + dir.filePath("in") + "=  yes"});
        QVERIFY(!back->flag(ImportFoldersEntry::explainWtf));
    }

    void folderDeletedAfterBeingListed()
    {
        BankFixture f;
        QTemporaryDir one, two;
        std::unique_ptr<JsonPropStorage> s(newSettings());
        ImportFolderList list(*s);
        list.addFolder(one.path(), f.dir.path());
        list.addFolder(two.path(), f.dir.path());
        // The file lies directly in the second folder, which is listed as not deep, so the import
        // finds it without searching subfolders.
        QFile mp3(two.filePath("memo.mp3"));
        QVERIFY(mp3.open(QIODevice::WriteOnly));
        mp3.write("ID3");
        mp3.close();
        QVERIFY(!list.isMissing(0));
        // Removes the folder from disk while the list still holds its row. isMissing() answers
        // differently before and after, so it looks at the disk on each call and keeps no earlier
        // answer.
        QVERIFY(one.remove());
        QVERIFY(list.isMissing(0));
        QVERIFY(!list.isMissing(1));
        // The gone folder is passed by without a word; the other one is imported from.
        Importer importer(f.bank, f.prompter);
        // The importer takes the stored rows as they are, with padding and flag, and returns how
        // many files it imported: none from the gone folder, one from the other.
        QCOMPARE(importer.importFromAllFolders(s->lines(importFoldersEntry)), 1);
        QVERIFY(f.prompter.errors.isEmpty());
        QCOMPARE(list.count(), 2); // it stays listed until removed
    }
};

// The list's model is tested through its data alone, so a QCoreApplication without any GUI is
// enough.
QTEST_GUILESS_MAIN(TestImportFolders)
#include "tst_importfolders.moc"
