// The rows of the note list, which folder shows which note, the title
// search, the captions and reading back the selection.

#include "bankfixture.h"

#include <QtTest>

// Runs the note list against small banks written to disk: a test fills a BankFixture with files
// and a details.txt, loads a folder, acts on the lists or the bank, and compares the rows, the
// selection, the captions and the signals with what the table says. Most expected rows follow from
// the six notes and six records of fillBank(), so a change there shifts titles, row numbers and
// counts throughout the class. Rows run from the newest note to the oldest, which puts note 6 at
// row 0. Calls that only set the folder or the search text are followed by a load or a refresh
// before the rows are read.
class TestNoteList : public QObject
{
    Q_OBJECT

    static QString n(int i) { return BankFixture::noteName(i); }

    static void fillBank(BankFixture &f)
    {
        for (int i = 1; i <= 6; ++i)
            f.touch(n(i));
        // Fields are separated by tabs: the note's name, its title, one left empty here, and the
        // folder. Note 6 has a file but no record, note 7 a record but no file, and note 3 a
        // record with nothing in it. "Later" and "later" are two folders.
        f.write(QStringLiteral("details.txt"),
                (n(1) + "\tShopping List\t\tLater\n" + n(2) + "\tshop talk\t\t[ Unfiled ]\n" + n(3) + "\t\t\t\n" + n(4)
                 + "\tOld\t\t[ Trash ]\n" + n(5) + "\tÄrger SHOP\t\tlater\n" + n(7) + "\tNo file\t\tLater\n")
                    .toUtf8());
    }

private Q_SLOTS:
    // The shown list's numbers after notes were put into the names at places.
    void renumberAfterInsertions_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QList<qsizetype>>("places");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("a new note in front") << QList<int>{0, 1, 2} << QList<qsizetype>{0} << QList<int>{1, 2, 3};
        QTest::newRow("between") << QList<int>{0, 1, 2, 3} << QList<qsizetype>{2} << QList<int>{0, 1, 3, 4};
        // A number grows by the count of places that are not above it, all counted in the old
        // list. For 1 both places 1 count, so it becomes 3; for 3 all three places count, so it
        // becomes 6.
        QTest::newRow("several, two at one place")
            << QList<int>{0, 1, 2, 3, 4} << QList<qsizetype>{1, 1, 3} << QList<int>{0, 3, 4, 6, 7};
        // Place 2 is behind both numbers, so nothing moves.
        QTest::newRow("after the last") << QList<int>{0, 1} << QList<qsizetype>{2} << QList<int>{0, 1};
        // -1 marks a row without a number and must not be shifted, or it would point at a name.
        QTest::newRow("rows without a number stay") << QList<int>{-1, 0, -1, 5} << QList<qsizetype>{0}
                                                    << QList<int>{-1, 1, -1, 6};
        QTest::newRow("any order") << QList<int>{4, 0, 2} << QList<qsizetype>{1, 3} << QList<int>{6, 0, 3};
        QTest::newRow("nothing put in") << QList<int>{1, 2} << QList<qsizetype>{} << QList<int>{1, 2};
    }
    // The slot has the name of the function it tests, so the call needs its leading :: to reach
    // the free function. That function changes the fetched copy in place.
    void renumberAfterInsertions()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QList<qsizetype>, places);
        QFETCH(QList<int>, expected);
        ::renumberAfterInsertions(numbers, places);
        QCOMPARE(numbers, expected);
    }

    void rowTexts()
    {
        BankFixture f;
        f.touch(QStringLiteral("recording.20230304.090503.000.mp3"));
        // This record ends after the title; the missing fields do not keep the title from being
        // shown.
        f.write(QStringLiteral("details.txt"), "recording.20230304.090503.000.mp3\tMy title\n");
        f.load();
        const QString path = f.path(QStringLiteral("recording.20230304.090503.000.mp3"));
        // A row's text is its key, "=" and its value. The key holds the time read from the file
        // name, padding, a tab and the note's path; the value is the title behind three spaces.
        QCOMPARE(f.lists.noteList().rowText(0),
                 QStringLiteral("   2023-03-04, 09:05:03") + QString(23, u' ') + u'\t' + path + QStringLiteral("=   My title"));
        QCOMPARE(f.lists.noteList().headerData(0, Qt::Horizontal).toString(), QStringLiteral("      Created"));
        QCOMPARE(f.lists.noteList().headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("      Title / Short summary"));
    }

    void folderShowsNotes_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("titles");
        // Notes 6, 5, 3, 2 and 1. Note 4 is missing because it is in the Trash, and note 7 because
        // it has no file. A note without a title shows as "...".
        QTest::newRow("all notes") << "[ All notes ]"
                                   << QStringList{"...", "Ärger SHOP", "...", "shop talk", "Shopping List"};
        // Note 2 names this folder in its record, note 3 has an empty folder field and note 6 has
        // no record: all three count as unfiled.
        QTest::newRow("unfiled") << "[ Unfiled ]" << QStringList{"...", "...", "shop talk"};
        QTest::newRow("trash") << "[ Trash ]" << QStringList{"Old"};
        QTest::newRow("user folder, exact case") << "Later" << QStringList{"Shopping List"};
        QTest::newRow("other case") << "later" << QStringList{"Ärger SHOP"};
    }
    void folderShowsNotes()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, titles);
        BankFixture f;
        fillBank(f);
        f.load(folder);
        QCOMPARE(f.noteValues(), titles);
    }

    void search_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("lower finds capitals") << "[ All notes ]" << "shop"
                                              << QStringList{"Ärger SHOP", "shop talk", "Shopping List"};
        QTest::newRow("capitals find lower") << "[ All notes ]" << "Shop"
                                             << QStringList{"Ärger SHOP", "shop talk", "Shopping List"};
        QTest::newRow("no accent folding") << "[ All notes ]" << "arger" << QStringList{};
        // Only ASCII letters match in either case, so "ärger" does not find "Ärger SHOP".
        QTest::newRow("non-ASCII not lowered") << "[ All notes ]" << "ärger" << QStringList{};
        // The search looks at the title as shown, so a dot finds the "..." of notes that have
        // none.
        QTest::newRow("dot finds untitled") << "[ All notes ]" << "." << QStringList{"...", "..."};
        QTest::newRow("search follows folder") << "[ Unfiled ]" << "shop" << QStringList{"shop talk"};
    }
    void search()
    {
        QFETCH(QString, folder);
        QFETCH(QString, search);
        QFETCH(QStringList, titles);
        BankFixture f;
        fillBank(f);
        // The text is set before the load, so the list is built with the search already on.
        // searchAsTyped() takes the other way and filters a list that exists.
        f.lists.setSearchText(search);
        f.load(folder);
        QCOMPARE(f.noteValues(), titles);
    }

    // The list filtered as the search text is typed equals, after every
    // key, the list built afresh with that text.
    void searchAsTyped_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("titles");
        const QStringList shopping{"Ärger SHOP", "shop talk", "Shopping List"};
        QTest::newRow("narrowing") << "[ All notes ]" << QStringList{"s", "sh", "sho", "shop"} << shopping;
        QTest::newRow("backspace widens") << "[ All notes ]" << QStringList{"shop", "shopp", "shop", "sho"} << shopping;
        QTest::newRow("emptied") << "[ All notes ]" << QStringList{"sh", "s", ""}
                                 << QStringList{"...", "Ärger SHOP", "...", "shop talk", "Shopping List"};
        QTest::newRow("replaced text") << "[ All notes ]" << QStringList{"shop", "talk"} << QStringList{"shop talk"};
        QTest::newRow("capitals") << "[ All notes ]" << QStringList{"S", "SH", "SHOPPING"}
                                  << QStringList{"Shopping List"};
        // The text is taken literally. As a pattern, ".*" would match every title; as plain
        // characters it is in none of them.
        QTest::newRow("regex-like characters") << "[ All notes ]" << QStringList{".", ".*", "[a-z]", "\\", "^$"}
                                               << QStringList{};
        QTest::newRow("dots") << "[ All notes ]" << QStringList{".", "..", "..."} << QStringList{"...", "..."};
        QTest::newRow("non-ASCII exact") << "[ All notes ]" << QStringList{"Ä", "Är", "ärger"} << QStringList{};
        QTest::newRow("non-ASCII found") << "[ All notes ]" << QStringList{"Ä", "Är"} << QStringList{"Ärger SHOP"};
        QTest::newRow("1000 characters") << "[ All notes ]" << QStringList{"s", QString(1000, u's')} << QStringList{};
        QTest::newRow("other folder") << "[ Unfiled ]" << QStringList{"s", "sh", "shop"} << QStringList{"shop talk"};
        QStringList many;
        // The text has 13 characters, so the lengths run from 1 to 13, drop to 0 at i = 14 and go
        // from 1 to 6 again. The second loop shortens it from 12 to 0, which makes 33 steps in all
        // and ends with the full list.
        for (int i = 1; i <= 20; ++i)
            many.append(QStringLiteral("shopping list").left(i % 14));
        for (int i = 12; i >= 0; --i)
            many.append(QStringLiteral("shopping list").left(i));
        QTest::newRow("more keys than kept lists") << "[ All notes ]" << many
                                                   << QStringList{"...", "Ärger SHOP", "...", "shop talk",
                                                                  "Shopping List"};
    }
    void searchAsTyped()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, titles);
        BankFixture f;
        fillBank(f);
        f.load(folder);
        for (const QString &text : steps) {
            f.lists.filterNoteList(text);
            QCOMPARE(f.lists.searchText(), text);
            // A bank of its own for every step: this list has never seen another search text, so
            // nothing kept from earlier steps can be in it.
            BankFixture fresh;
            fillBank(fresh);
            fresh.lists.setSearchText(text);
            fresh.load(folder);
            QCOMPARE(f.noteValues(), fresh.noteValues());
        }
        // The comparison in the loop would pass if both ways were wrong alike; the titles in the
        // table settle the last step.
        QCOMPARE(f.noteValues(), titles);
        // Filtering has to leave a current row as long as there are rows, and none when the list
        // is empty.
        QCOMPARE(f.lists.currentNoteRow() >= 0, !titles.isEmpty());
    }

    void searchAsTypedKeepsTheCurrentNote()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        f.lists.setCurrentNoteRow(3); // shop talk
        QCOMPARE(f.noteValues().at(3), QStringLiteral("shop talk"));
        f.lists.filterNoteList(QStringLiteral("sho"));
        // The note is followed, not the row number: "shop talk" goes from row 3 to row 1 as the
        // untitled notes drop out. valueAt() includes the three leading spaces that noteValues()
        // leaves out.
        QCOMPARE(f.lists.noteList().valueAt(f.lists.currentNoteRow()), QStringLiteral("   shop talk"));
        f.lists.filterNoteList(QStringLiteral("shopp")); // gone: the first row
        QCOMPARE(f.lists.currentNoteRow(), 0);
        // Only "Shopping List" matches, so the current note is gone and the selection has to move
        // to note 1, the one row left.
        QCOMPARE(f.lists.selectedNotePath(), f.path(n(1)));
        // A rebuild on Enter keeps the row, as any rebuild of the same folder does.
        f.lists.refreshNoteList();
        QCOMPARE(f.lists.currentNoteRow(), 0);
        QCOMPARE(f.noteValues(), QStringList{"Shopping List"});
    }

    void clearSearch()
    {
        BankFixture f;
        fillBank(f);
        f.lists.setSearchText(QStringLiteral("shop"));
        f.load();
        QSignalSpy cleared(&f.lists, &BankLists::searchCleared);
        f.lists.clearNoteSearch();
        QCOMPARE(cleared.size(), 1);
        // The search had left three rows; clearing it brings back the five of All notes without a
        // further call.
        QCOMPARE(f.lists.noteList().rowCount(), 5);
        QCOMPARE(f.status.statusHistory, QStringList{"Reloading ..."});
        f.lists.clearNoteSearch(); // nothing to clear: no reload
        QCOMPARE(f.status.statusHistory.size(), 1);
    }

    // While a search hides notes, the heading and the status line's count say so.
    void searchIsShownWhileOn()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        const QString caption = f.lists.currentFolderCaption();
        QCOMPARE(f.lists.noteListHeading(), caption);
        // The bank's count includes note 4 in the Trash, so it is 6 although the list has five
        // rows.
        QCOMPARE(f.status.panels[0], QStringLiteral("6 notes")); // the bank's
        QSignalSpy shown(&f.lists, &BankLists::shownNotesChanged);
        // The spy starts after the load, so what it records comes from the typed search. The panel
        // has to change from the bank's count to the list's without the bank having changed.
        f.lists.filterNoteList(QStringLiteral("shop")); // typed: no announcement of the bank's count
        QVERIFY(!shown.isEmpty());
        const int rows = f.lists.noteList().rowCount();
        // This count has to stay that of the folder without the search: it is the total in the
        // heading and in the panel, and must be larger than the three rows shown.
        const int all = f.lists.noteListModel().folderNoteCount();
        QVERIFY(rows > 0 && rows < all);
        QCOMPARE(f.lists.noteListHeading(),
                 QStringLiteral("%1 \u2014 \u201cshop\u201d: %2 of %3 shown").arg(caption).arg(rows).arg(all));
        QCOMPARE(f.status.panels[0], QStringLiteral("%1 of %2 notes").arg(rows).arg(all));
        f.lists.clearNoteSearch();
        QCOMPARE(f.lists.noteListHeading(), caption);
        QCOMPARE(f.status.panels[0], QStringLiteral("6 notes")); // the bank's
    }

    // A new note is made the current row; a search that would hide it goes.
    void newNoteIsSelectedThroughASearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("no search") << QString() << "(new recording)" << false;
        QTest::newRow("search hides it") << "shop" << "(new recording)" << true;
        QTest::newRow("search shows it") << "shop" << "Shop again" << false;
    }
    void newNoteIsSelectedThroughASearch()
    {
        QFETCH(QString, search);
        QFETCH(QString, title);
        QFETCH(bool, cleared);
        BankFixture f;
        fillBank(f);
        f.load();
        if (!search.isEmpty())
            f.lists.filterNoteList(search);
        // A load leaves row 0 current. The last row is taken instead, so that the selection really
        // has to move to the new note.
        f.lists.setCurrentNoteRow(f.lists.noteList().rowCount() - 1);
        const QString note = QStringLiteral("recording.21000101.000000.000.mp3");
        f.touch(note);
        // The order is that of a new recording: the file exists, the bank is prepared, the record
        // is added, and only then is the note selected in the list.
        f.bank.prepareForNewNote();
        QVERIFY(f.bank.addNewNote({note, title, QString(), unfiledFolder}));
        // The result tells whether the search had to go. "(new recording)" does not contain
        // "shop", so the search is cleared; "Shop again" does, so it stays.
        QCOMPARE(f.lists.selectNewNote(note), cleared);
        QCOMPARE(f.lists.selectedNotePath(), f.path(note));
        QCOMPARE(f.lists.searchText(), cleared ? QString() : search);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("caption");
        QTest::newRow("unfiled") << "[ Unfiled ]" << "Unfiled notes";
        QTest::newRow("trash") << "[ Trash ]" << "Deleted notes";
        QTest::newRow("all") << "[ All notes ]" << "All notes";
        QTest::newRow("dot prefix") << ".Later" << "Later";
        // The leading tab, space, colon, equals sign, minus and dot go, and so does the space at
        // the end. The dot after "y" stays, as punctuation is taken off the front only.
        QTest::newRow("mixed prefix") << "\t :=-.x y. " << "x y.";
        QTest::newRow("plain") << "Ideas" << "Ideas";
    }
    void captions()
    {
        QFETCH(QString, folder);
        QFETCH(QString, caption);
        BankFixture f;
        QSignalSpy changed(&f.lists, &BankLists::currentFolderChanged);
        f.lists.showFolder(folder);
        QCOMPARE(f.lists.currentFolderCaption(), caption);
        // The caption is for display; the name keeps its prefix, since it is what the records
        // hold.
        QCOMPARE(f.lists.currentFolderName(), folder);
        QCOMPARE(changed.size(), 1);
    }

    void selection()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        QCOMPARE(f.lists.currentNoteRow(), 0);
        QCOMPARE(f.lists.selectedNotePath(), f.path(n(6)));
        QVERIFY(!f.lists.hasMultiSelection());
        QCOMPARE(f.lists.selectedNotePaths(), QStringList{f.path(n(6))});

        auto &sel = f.lists.noteSelection();
        auto &model = f.lists.noteList();
        // Rows 1 to 3 are notes 5, 3 and 2. The range spans both columns, yet each note has to
        // come back once.
        sel.select(QItemSelection(model.index(1, 0), model.index(3, 1)), QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row to the end of the range without touching the selection,
        // so that the current row and the first selected row differ.
        sel.setCurrentIndex(model.index(3, 0), QItemSelectionModel::NoUpdate);
        QVERIFY(f.lists.hasMultiSelection());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(f.lists.selectedNotePaths(), (QStringList{f.path(n(5)), f.path(n(3)), f.path(n(2))}));
        f.lists.collapseNoteSelection();
        QVERIFY(!f.lists.hasMultiSelection());
        // Collapsing keeps the topmost selected row, note 5, and not the current one, which was
        // note 2.
        QCOMPARE(f.lists.selectedNotePath(), f.path(n(5)));
    }

    void moveThreeLeavesOneSelected()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        auto &model = f.lists.noteList();
        f.lists.noteSelection().select(QItemSelection(model.index(0, 0), model.index(2, 1)),
                                      QItemSelectionModel::ClearAndSelect);
        // The moved notes stay in All notes, so all three rows are still there and still selected
        // when the selection is collapsed.
        QVERIFY(f.bank.setNotesField(f.lists.selectedNotePaths(), QStringLiteral("folder"), QStringLiteral("Later")));
        f.lists.collapseNoteSelection();
        QVERIFY(!f.lists.hasMultiSelection());
        QCOMPARE(f.lists.selectedNotePaths().size(), 1);
    }

    // A change of records moves only the rows it touched: views keep the
    // other rows, the selection and their place, and a long list is not
    // made again.
    void changeMovesOnlyItsRows_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("note");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // -1 in one of the three row columns means that no such row is expected.
        QTest::addColumn<int>("removedRow");
        QTest::addColumn<int>("insertedRow");
        QTest::addColumn<int>("changedRow");
        QTest::addColumn<QStringList>("titles");
        // Unfiled shows notes 6, 3, 2 (newest first); the second row is current.
        QTest::newRow("moved out") << unfiledFolder << 3 << "folder" << "Later" << 1 << -1 << -1
                                   << QStringList{"...", "shop talk"};
        QTest::newRow("trashed") << unfiledFolder << 6 << "folder" << trashFolder << 0 << -1 << -1
                                 << QStringList{"...", "shop talk"};
        // Note 1 is the oldest and goes to the end, at row 3. Note 5 in the next case belongs
        // between notes 6 and 3, at row 1.
        QTest::newRow("moved in") << unfiledFolder << 1 << "folder" << unfiledFolder << -1 << 3 << -1
                                  << QStringList{"...", "...", "shop talk", "Shopping List"};
        QTest::newRow("moved in between") << unfiledFolder << 5 << "folder" << unfiledFolder << -1 << 1 << -1
                                          << QStringList{"...", "Ärger SHOP", "...", "shop talk"};
        QTest::newRow("retitled") << unfiledFolder << 2 << "caption" << "New" << -1 << -1 << 2
                                  << QStringList{"...", "...", "New"};
        QTest::newRow("moved elsewhere, not shown") << unfiledFolder << 1 << "folder" << trashFolder << -1 << -1 << -1
                                                    << QStringList{"...", "...", "shop talk"};
        // With a search on, a new title can take a row out or bring one in, just as a move to
        // another folder does.
        QTest::newRow("retitled out of the search") << QStringLiteral("shop") << 2 << "caption" << "Tea" << 1 << -1
                                                    << -1 << QStringList{"Ärger SHOP", "Shopping List"};
        QTest::newRow("retitled into the search") << QStringLiteral("shop") << 3 << "caption" << "Shop" << -1 << 1
                                                  << -1
                                                  << QStringList{"Ärger SHOP", "Shop", "shop talk", "Shopping List"};
    }
    void changeMovesOnlyItsRows()
    {
        QFETCH(QString, folder);
        QFETCH(int, note);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, removedRow);
        QFETCH(int, insertedRow);
        QFETCH(int, changedRow);
        QFETCH(QStringList, titles);
        BankFixture f;
        fillBank(f);
        // A folder name in lower case stands for a search over all notes.
        const bool search = folder == QLatin1String("shop");
        if (search)
            f.lists.setSearchText(folder);
        f.load(search ? allNotesFolder : folder);
        f.noteValues(); // the rows as a view has read them
        f.lists.setCurrentNoteRow(1);

        KeyValueModel &model = f.lists.noteList();
        // The spies are made after the load and the choice of the current row, so they record the
        // signals of the one change below.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(f.bank.setNoteField(f.path(n(note)), field, value));

        // A reset would also give the right titles, but views would lose their place, so it counts
        // as a failure.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(removed.count(), removedRow < 0 ? 0 : 1);
        // Both row signals carry the parent, the first row and the last row; argument 1 is the
        // first row.
        if (removedRow >= 0)
            QCOMPARE(removed.first().at(1).toInt(), removedRow);
        QCOMPARE(inserted.count(), insertedRow < 0 ? 0 : 1);
        if (insertedRow >= 0)
            QCOMPARE(inserted.first().at(1).toInt(), insertedRow);
        // The count of dataChanged is checked only where a changed row is expected; the other
        // cases say nothing about it.
        if (changedRow >= 0) {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().at(0).toModelIndex().row(), changedRow);
        }
        QCOMPARE(f.noteValues(), titles);
        // The row number stays, not the note: in "trashed", note 3 moves up from row 1 to row 0,
        // and note 2 is current afterwards.
        QCOMPARE(f.lists.currentNoteRow(), 1);
    }

    // Titles side by side (24 MB in a bank of a million notes) are made for
    // the first search, not for the list: a title changed before the search
    // is found by it, and one changed after is followed.
    void titlesAreListedForASearchOnly()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        f.noteValues();
        QVERIFY(!f.bank.records().keepsCaptions());
        QVERIFY(f.bank.setNoteField(f.path(n(3)), QStringLiteral("caption"), QStringLiteral("Shop")));
        // Neither reading the rows nor changing a title may set up the list of titles; the filter
        // below is the first call that does.
        QVERIFY(!f.bank.records().keepsCaptions());
        f.lists.filterNoteList(QStringLiteral("shop"));
        QVERIFY(f.bank.records().keepsCaptions());
        QCOMPARE(f.noteValues(), (QStringList{"Ärger SHOP", "Shop", "shop talk", "Shopping List"}));
        // From here on a change has to reach the listed titles too. Note 2 leaves the "shop" rows
        // at once and is then found under its new title.
        QVERIFY(f.bank.setNoteField(f.path(n(2)), QStringLiteral("caption"), QStringLiteral("Tea")));
        QCOMPARE(f.noteValues(), (QStringList{"Ärger SHOP", "Shop", "Shopping List"}));
        f.lists.filterNoteList(QStringLiteral("tea"));
        QCOMPARE(f.noteValues(), QStringList{"Tea"});
    }

    void emptyList()
    {
        BankFixture f;
        // The bank has no notes and no details.txt, so every question about the selection has to
        // cope with a list without rows.
        f.load(trashFolder);
        QCOMPARE(f.lists.noteList().rowCount(), 0);
        QCOMPARE(f.lists.selectedNotePath(), QString());
        QVERIFY(f.lists.selectedNotePaths().isEmpty());
        QVERIFY(!f.lists.hasMultiSelection());
    }

    void positionKeptForSameFolderOnly()
    {
        BankFixture f;
        fillBank(f);
        f.load();
        f.lists.setCurrentNoteRow(3);
        f.lists.setNoteTopRow(2);
        f.lists.refreshNoteList();
        QCOMPARE(f.lists.currentNoteRow(), 3);
        QCOMPARE(f.lists.noteTopRow(), 2);

        f.lists.showFolder(unfiledFolder);
        f.lists.refreshNoteList();
        QCOMPARE(f.lists.currentNoteRow(), 0);
        // Unfiled has three rows, so a top row of 2 would still be possible: the 0 shows that the
        // position was dropped and not just cut to the length of the list.
        QCOMPARE(f.lists.noteTopRow(), 0);
    }

    // A large bank shows its first screenful before the whole list is
    // built: those rows must be the ones the whole list starts with, in any
    // folder, with notes without a record or with a record in other letters,
    // a record without its note, and where few of the newest notes are in
    // the folder (every name is then sorted).
    void newestRowsStartTheWholeList_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("count");
        QTest::newRow("all notes") << allNotesFolder << 30;
        QTest::newRow("a folder of every third note") << QStringLiteral("Later") << 30;
        QTest::newRow("a folder of a few old notes") << QStringLiteral("Rare") << 30;
        QTest::newRow("more rows than the folder has") << QStringLiteral("Rare") << 500;
        QTest::newRow("notes without a record") << unfiledFolder << 10;
        QTest::newRow("the Trash") << trashFolder << 10;
        QTest::newRow("a folder without notes") << QStringLiteral("Actionable") << 10;
    }
    void newestRowsStartTheWholeList()
    {
        QFETCH(QString, folder);
        QFETCH(int, count);
        // Enough names that the newest are picked out before any sort.
        static BankFixture large;
        // The large bank is static and written once for all table rows. Its details.txt is written
        // last, so its presence shows that the bank is complete.
        if (!QFileInfo::exists(large.path(QStringLiteral("details.txt")))) {
            QByteArray details;
            for (int i = 0; i < 6000; ++i) {
                large.touch(n(i));
                // Rare is tested first and takes the even numbers below 40, which are 20 notes. Of
                // the others, 39 goes to Later, 40 to Important and 41 to the Trash.
                const char *folderOf = i < 40 && i % 2 == 0 ? "Rare" : i % 3 == 0 ? "Later" : i % 3 == 1 ? "Important" : "[ Trash ]";
                // Every tenth note, 7, 17 and so on, gets no record and so shows up under Unfiled,
                // 600 notes in all. None of them is a Rare note, as those have even numbers.
                if (i % 10 != 7)
                    details += (n(i) + "\tNote " + QString::number(i) + "\t\t" + QString::fromLatin1(folderOf) + "\n").toUtf8();
            }
            for (int i = 6000; i < 6003; ++i) // records of notes that are gone
                details += (n(i) + "\tGone\t\tLater\n").toUtf8();
            // The file's name starts in capitals and its record's in lower case, and still the two
            // belong together.
            large.touch(QStringLiteral("RECORDING.20239999.120000.000.mp3"));
            details += "recording.20239999.120000.000.mp3\tOther letters\t\tLater\n";
            large.write(QStringLiteral("details.txt"), details);
        }
        RecordingStatusLine status;
        ScriptedPrompter prompter;
        // The bank and the lists are made anew for each table row over the shared files, so no row
        // starts with what another one has loaded.
        NoteBank bank(status, prompter);
        BankLists lists(bank);
        bank.setNoteBankPath(large.dir.path());
        QVERIFY(bank.scanAndLoadRecords());
        lists.reloadFolderList();
        lists.showFolder(folder);
        // At most this many rows are made. Rare has 20 notes, so 30 and 500 both give the whole
        // folder.
        lists.showNewestNotes(count);
        QStringList newest;
        for (int r = 0; r < lists.noteList().rowCount(); ++r)
            newest.append(lists.noteList().rowText(r));
        // The folders are listed already, but their counts stay empty until recountFolders() runs
        // below.
        for (int r = 0; r < lists.folders().rowCount(); ++r)
            QCOMPARE(lists.folders().valueAt(r), QString()); // not counted yet
        QCOMPARE(lists.currentNoteRow(), newest.isEmpty() ? -1 : 0);

        lists.refreshNoteList();
        lists.recountFolders();
        QStringList whole;
        // Only as many rows as were asked for are compared, or fewer if the folder is smaller. As
        // the two lists must be equal in length too, showNewestNotes() may not stop short.
        for (int r = 0; r < std::min(count, lists.noteList().rowCount()); ++r)
            whole.append(lists.noteList().rowText(r));
        QCOMPARE(newest, whole);
        QCOMPARE(lists.currentNoteRow(), whole.isEmpty() ? -1 : 0);
        QVERIFY(lists.folderCount(QStringLiteral("Later")) > 0);
    }

    // A large bank's names are put in order from an order worked out on
    // another thread: the order a sort here gives. An order worked out
    // before the names changed is not taken.
    void namesPutInOrderApart()
    {
        BankFixture f;
        fillBank(f);
        for (int i = 100; i < 160; ++i)
            f.touch(n(i));
        QVERIFY(f.bank.scanAndLoadRecords());
        NoteRecords &records = f.bank.records();
        const QByteArrayList asListed = records.names();
        QByteArrayList sorted = asListed;
        NoteRecords::sortNewestFirst(sorted);
        // The order is worked out from a copy of the names alone, without the records object,
        // which is what allows another thread to do it.
        const QList<quint32> order = NoteRecords::newestFirstOrder(asListed);
        const quint64 version = records.namesVersion();

        // An order holds positions and fits only the names it was made from. With another version
        // number it has to be ignored, leaving names and version as they were.
        records.takeNameOrder(order, version - 1);
        QCOMPARE(records.names(), asListed);
        QCOMPARE(records.namesVersion(), version);
        records.takeNameOrder(order, version);
        QCOMPARE(records.names(), sorted);
        // Taking the order moves the names, so the version has to change, or an order worked out
        // before could be applied to them a second time.
        QVERIFY(records.namesVersion() != version);
        // A look-up in sorted names halves them: it finds each where it is.
        for (qsizetype i = 0; i < sorted.size(); ++i)
            QCOMPARE(records.noteIndex(sorted.at(i)), i);
    }

    // A window's start lists the folder while it reads the records: the
    // tables, the lists and the files afterwards are those of a scan and a
    // load one after the other, also where a sync tool left a conflict copy
    // (merged into details.txt first), a write was cut off before its file
    // took the place of details.txt, or a note has a second record.
    void windowStartEqualsScanThenLoad_data()
    {
        QTest::addColumn<QString>("extraName");
        QTest::addColumn<QByteArray>("extraBytes");
        QTest::addColumn<bool>("detailsAside");
        QTest::newRow("plain") << QString() << QByteArray() << false;
        QTest::newRow("conflict copy")
            << QStringLiteral("details.sync-conflict-20261216-120000-ABCDEFG.txt")
            << (n(1) + "\tShopping List\t\tLater\n" + n(6) + "\tFrom the phone\t\tImportant\n").toUtf8() << false;
        // Here details.txt is missing and details.new.txt holds the records.
        QTest::newRow("cut-off write") << QString() << QByteArray() << true;
        QTest::newRow("second record") << QStringLiteral("details.txt.extra")
                                       << (n(2) + "\tAgain\t\tLater\n").toUtf8() << false;
    }
    void windowStartEqualsScanThenLoad()
    {
        QFETCH(QString, extraName);
        QFETCH(QByteArray, extraBytes);
        QFETCH(bool, detailsAside);
        // Both banks get the same files. A failed QVERIFY in this lambda leaves only the lambda;
        // the failure is recorded, but the test goes on.
        const auto prepare = [&](BankFixture &f) {
            fillBank(f);
            // This name stands for no file: its bytes are added to the end of details.txt, which
            // gives note 2 a second record.
            if (extraName == QLatin1String("details.txt.extra"))
                f.write(QStringLiteral("details.txt"), f.details() + extraBytes);
            else if (!extraName.isEmpty())
                f.write(extraName, extraBytes);
            if (detailsAside)
                QVERIFY(QFile::rename(f.path(QStringLiteral("details.txt")), f.path(QStringLiteral("details.new.txt"))));
        };
        BankFixture one;
        prepare(one);
        one.load();
        BankFixture other;
        prepare(other);
        // The same work as load() in separate steps, in the order they need: the records, the
        // folders, the folder to show, its notes, and the counts last.
        other.bank.scanAndLoadRecords();
        other.lists.reloadFolderList();
        other.lists.showFolder(allNotesFolder);
        other.lists.refreshNoteList();
        other.lists.recountFolders();

        QCOMPARE(other.noteValues(), one.noteValues());
        QCOMPARE(other.folderRows(), one.folderRows());
        QCOMPARE(other.details(), one.details());
        // The folders must hold the same files as well, so a conflict copy or a details.new.txt is
        // dealt with alike both ways.
        QCOMPARE(QDir(other.dir.path()).entryList(QDir::Files), QDir(one.dir.path()).entryList(QDir::Files));
        QCOMPARE(other.prompter.errors.size(), one.prompter.errors.size());
        QCOMPARE(other.status.panels[0], one.status.panels[0]);
        // Two banks that both missed the merge would still be equal, so the title from the copy is
        // looked for by name.
        if (extraName.startsWith(QLatin1String("details.sync-conflict")))
            QVERIFY(other.noteValues().contains(QStringLiteral("From the phone")));
        // Likewise, the title proves that the records in details.new.txt were really taken up.
        if (detailsAside)
            QVERIFY(other.noteValues().contains(QStringLiteral("Shopping List")));
    }

    void openNoteBankShowsFirstFolder()
    {
        BankFixture f;
        fillBank(f);
        QSignalSpy opened(&f.bank, &NoteBank::noteBankOpened);
        // Another folder is chosen first, so the check for All notes shows that opening a bank
        // resets the choice.
        f.lists.selectFolderRow(QStringLiteral("Later"));
        f.lists.openNoteBank(f.dir.path());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(f.lists.currentFolderName(), allNotesFolder);
        QCOMPARE(f.lists.folderSelection().currentIndex().row(), 0);
        QCOMPARE(f.lists.noteList().rowCount(), 5);
        // Six notes with five rows above: the panel counts the note in the Trash, the list does
        // not.
        QCOMPARE(f.status.panels[0], QStringLiteral("6 notes"));
    }
};

QTEST_GUILESS_MAIN(TestNoteList)
#include "tst_notelist.moc"
