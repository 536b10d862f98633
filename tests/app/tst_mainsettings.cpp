/*
 * Checks how the main window's settings are kept in a JSON file, how the recent note bank slots
 * sit inside those settings, how keyed message texts are filled in, and where the window is placed
 * on a screen. The settings tests build a JsonPropStorage from the built-in entry list, point it
 * at one file in a temporary folder shared by the whole test object, then write or read it and
 * compare either the storage or the raw JSON. That file is deleted before every run, so a test
 * that needs earlier content writes it first. RecentNoteBanks works on a storage handed to it, and
 * the tests call write() on that storage to carry the slots over to a second one.
 */
#include "app/mainsettings.h"
#include "general/messagetext.h"
#include "app/placement.h"
#include "app/recentbanks.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestMainSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString file() const { return dir.filePath(QStringLiteral("appconfig.json")); }
    // Walks the levels TApplication and Form1 and returns a copy of that object. A missing file,
    // unreadable JSON or an absent level gives an empty object, so the caller's comparison fails
    // instead of the helper. The window's own properties lie one level deeper, again under Form1:
    // the height is at TApplication, Form1, Form1, Height.
    QJsonObject form1() const
    {
        QFile f(file());
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object().value("TApplication").toObject().value("Form1").toObject();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and, for a test with data rows, before every
    // row. The result of remove() is ignored because the file is often not there yet.
    void init() { QFile::remove(file()); }

    // Component and property are the last two JSON levels, and the third column is the text
    // expected there. Flags are stored as "1" or "0" and numbers as decimal text, so all rows can
    // share one string comparison.
    void builtInValuesWrittenToTheKey_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fresh install") << "cbFreshInstall" << "Checked" << "1";
        QTest::newRow("current folder") << "currentFolder" << "Text" << "";
        // This literal text is itself the built-in value and has to reach the file unchanged.
        QTest::newRow("export dialog") << "exportTo" << "InitialDir" << "filled by FormActivate";
        QTest::newRow("folder tag") << "folders" << "Tag" << "0";
        QTest::newRow("height") << "Form1" << "Height" << "519";
        QTest::newRow("left panel") << "layoutLeftSide" << "Width" << "270";
        QTest::newRow("left") << "Form1" << "Left" << "-7";
        QTest::newRow("media panel") << "mediaControlPanel" << "Visible" << "1";
        QTest::newRow("multi") << "mmAllowMulti" << "Checked" << "0";
        QTest::newRow("ask quit") << "mmAskQuit" << "Checked" << "1";
        QTest::newRow("auto empty") << "mmAutoEmptyTrash" << "Checked" << "0";
        QTest::newRow("import on start") << "mmImportOnStart" << "Checked" << "1";
        QTest::newRow("desktop notifications") << "mmDesktopNotifications" << "Checked" << "1";
        // The slots do not start alike: slot 1 is visible but disabled, while later ones are
        // enabled but hidden. recentBanks() expects the same pattern for slots that were never
        // filled.
        QTest::newRow("slot 1 caption") << "mmRecentNotebank1" << "Caption" << "(empty)";
        QTest::newRow("slot 1 enabled") << "mmRecentNotebank1" << "Enabled" << "0";
        QTest::newRow("slot 1 visible") << "mmRecentNotebank1" << "Visible" << "1";
        QTest::newRow("slot 3 enabled") << "mmRecentNotebank3" << "Enabled" << "1";
        QTest::newRow("slot 5 visible") << "mmRecentNotebank5" << "Visible" << "0";
        QTest::newRow("slot 5 hint") << "mmRecentNotebank5" << "Hint" << "";
        QTest::newRow("strike") << "mmStrikeThru" << "Checked" << "0";
        QTest::newRow("note tag") << "NoteList" << "Tag" << "0";
        QTest::newRow("bank path") << "storeFolderPath" << "Text" << "";
        QTest::newRow("top") << "Form1" << "Top" << "136";
        QTest::newRow("width") << "Form1" << "Width" << "1089";
        QTest::newRow("position") << "Form1" << "Position" << "poScreenCenter";
    }
    // Nothing is read or set before write(), so whatever lands in the file comes from the built-in
    // values.
    void builtInValuesWrittenToTheKey()
    {
        QFETCH(QString, component);
        QFETCH(QString, property);
        QFETCH(QString, stored);
        JsonPropStorage s(mainWindowName, mainWindowEntries());
        s.setFileName(file());
        QVERIFY(s.write());
        const QJsonValue v = form1().value(component).toObject().value(property);
        // Checked apart from the text because toString() gives an empty string for an absent or
        // non-text value. Without this, the rows that expect "" would pass even if the property
        // was never written.
        QVERIFY2(v.isString(), qPrintable(component + "." + property));
        QCOMPARE(v.toString(), stored);
    }

    // The sum is 60. Adding or removing a stored entry has to change it here as well.
    void entryListOrderAndCount()
    {
        const QList<StoredEntry> e = mainWindowEntries();
        // The "+ 1": desktop notifications; the "+ 2" after it: titling a new
        // note at once and the playback speed.
        QCOMPARE(e.size(), 27 + 20 + 10 + 1 + 2);
        // Searches by name, so this entry may stand anywhere in the list, but its built-in value
        // has to be true.
        QVERIFY(std::any_of(e.begin(), e.end(), [](const StoredEntry &entry) {
            return entry.name == QStringLiteral("mmTitleAfterRecording.Checked") && entry.builtIn == QVariant(true);
        }));
        QCOMPARE(e.first().name, QStringLiteral("cbFreshInstall.Checked"));
        QCOMPARE(e.last().name, QStringLiteral("Form1.Position")); // read after the four edges
        QStringList names;
        for (const StoredEntry &entry : e)
            names.append(entry.name);
        // removeDuplicates() returns how many names it dropped, so 0 means that every entry has a
        // name of its own. Two entries with one name would share a single place in the file.
        QCOMPARE(names.removeDuplicates(), 0);
        QVERIFY(names.indexOf("Form1.Width") < names.indexOf("Form1.Position"));
    }

    // The prepared file mixes two known values with an unknown property, an unknown component,
    // another form and a foreign root key. Writing has to merge into this content; replacing the
    // file with the known entries would lose the rest.
    void storedValuesComeBackAndOtherKeysSurvive()
    {
        {
            // The inner block ends the life of f before the storage reads, which flushes and
            // closes the file.
            QFile f(file());
            f.open(QIODevice::WriteOnly);
            f.write(R"({"TApplication":{"Form1":{"mmAskQuit":{"Checked":"0","Unknown":"x"},"Form1":{"Height":"700"},
                       "other":{"Tag":"5"}},"hotkeySettingsForm":{"k1a":{"Checked":"1"}}},"extra":[1,2]})");
        }
        JsonPropStorage s(mainWindowName, mainWindowEntries());
        s.setFileName(file());
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Read);
        QCOMPARE(s.flag("mmAskQuit.Checked"), false);
        QCOMPARE(s.integer("Form1.Height"), 700);
        QCOMPARE(s.flag("mmAskNoteDeletion.Checked"), true); // absent: built-in
        // The blanks around the path are deliberate: the file has to hold "/data/bank" without
        // them.
        s.setValue("storeFolderPath.Text", "  /data/bank  ");
        QVERIFY(s.write());
        const QJsonObject f1 = form1();
        QCOMPARE(f1.value("mmAskQuit").toObject().value("Unknown").toString(), QStringLiteral("x"));
        QCOMPARE(f1.value("other").toObject().value("Tag").toString(), QStringLiteral("5"));
        QCOMPARE(f1.value("storeFolderPath").toObject().value("Text").toString(), QStringLiteral("/data/bank"));
        // The file is parsed again from its root because form1() cannot see the keys outside its
        // own branch.
        QFile f(file());
        f.open(QIODevice::ReadOnly);
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        QVERIFY(root.value("extra").isArray());
        QCOMPARE(root.value("TApplication").toObject().value("hotkeySettingsForm").toObject().value("k1a").toObject()
                     .value("Checked").toString(),
                 QStringLiteral("1"));
    }

    // One bad value must not spoil the reading of the others: read() still reports Read, and every
    // property falls back on its own. A number too large to convert becomes 0, whereas a JSON
    // number in place of a text is passed over and leaves 1089 standing.
    void wrongTypesAndHugeValues()
    {
        {
            QFile f(file());
            f.open(QIODevice::WriteOnly);
            f.write(R"({"TApplication":{"Form1":{"Form1":{"Height":"99999999999999","Width":12,"Position":"poNowhere"},
                       "mmAskQuit":{"Checked":"yes"},"folders":{"Tag":"-4"}}}})");
        }
        JsonPropStorage s(mainWindowName, mainWindowEntries());
        s.setFileName(file());
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Read);
        QCOMPARE(s.integer("Form1.Height"), 0);                      // unreadable: 0
        QCOMPARE(s.integer("Form1.Width"), 1089);                    // not a text: kept
        QCOMPARE(s.text("Form1.Position"), QStringLiteral("poScreenCenter")); // unknown placement: kept
        // The built-in value is true, so "yes" counts as a stored text that does not mean true,
        // not as an absent value.
        QCOMPARE(s.flag("mmAskQuit.Checked"), false);
        // A negative tag is legal and comes through without being raised to 0.
        QCOMPARE(s.integer("folders.Tag"), -4);
        // The window still gets a usable size from it.
        const QRect r = placeMainWindow(QRect(s.integer("Form1.Left"), s.integer("Form1.Top"),
                                              s.integer("Form1.Width"), s.integer("Form1.Height")),
                                        s.text("Form1.Position"), QRect(0, 0, 1280, 800));
        // The height of 0 ends as 519, not as the minimum of 300 that placement_data() expects for
        // a height of 100. The position is left out of the comparison.
        QCOMPARE(r.size(), QSize(1089, 519));
    }

    // ---- recent note banks ----
    void recentBanks_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("hints"); // slots 1..5, "-" for a free slot
        QTest::newRow("none") << QStringList{} << QStringList{"-", "-", "-", "-", "-"};
        QTest::newRow("one") << QStringList{"/a"} << QStringList{"/a", "-", "-", "-", "-"};
        QTest::newRow("newest first") << QStringList{"/a", "/b", "/c"} << QStringList{"/c", "/b", "/a", "-", "-"};
        // Opening a listed bank again does not move it: "/a" stays in slot 3 although it was
        // opened last.
        QTest::newRow("already listed keeps order")
            << QStringList{"/a", "/b", "/c", "/a"} << QStringList{"/c", "/b", "/a", "-", "-"};
        // With five slots, "/6" enters at the front and pushes "/1" out at the end.
        QTest::newRow("sixth drops the first")
            << QStringList{"/1", "/2", "/3", "/4", "/5", "/6"} << QStringList{"/6", "/5", "/4", "/3", "/2"};
        // Paths are compared with their letter case, so these two count as different banks.
        QTest::newRow("letter case differs") << QStringList{"/Bank", "/bank"} << QStringList{"/bank", "/Bank", "-", "-", "-"};
    }
    // No file name is set, so the slots are checked purely in memory, starting from the built-in
    // values.
    void recentBanks()
    {
        QFETCH(QStringList, opened);
        QFETCH(QStringList, hints);
        JsonPropStorage s(mainWindowName, mainWindowEntries());
        RecentNoteBanks recent(s);
        for (const QString &p : opened)
            recent.addRecentNoteBank(p);
        for (int i = 0; i < RecentNoteBanks::slotCount; ++i) {
            const RecentSlot slot = recent.slot(i);
            if (hints[i] == "-") {
                QCOMPARE(slot.hint, QString());
                QCOMPARE(slot.caption, QStringLiteral("(empty)"));
                QCOMPARE(slot.visible, i == 0);
                QCOMPARE(slot.enabled, i != 0); // built-in values: slot 1 disabled, the rest hidden
            } else {
                // Caption and hint both equal the path here because these paths are too short to
                // be cut.
                QCOMPARE(slot, (RecentSlot{hints[i], hints[i], true, true}));
            }
        }
    }

    // The path has 150 characters. Its caption keeps the first 40, three dots and the last 41,
    // which makes 84, while a path of 100 characters stays whole. The hint keeps the full path,
    // since the shortened caption no longer identifies the bank.
    void longPathShortened()
    {
        const QString path = QStringLiteral("/") + QString(149, QLatin1Char('x'));
        const QString caption = RecentNoteBanks::slotCaption(path);
        QCOMPARE(caption, path.left(40) + "..." + path.right(41));
        QCOMPARE(RecentNoteBanks::slotCaption(path.left(100)), path.left(100));
        JsonPropStorage s(mainWindowName, mainWindowEntries());
        RecentNoteBanks recent(s);
        recent.addRecentNoteBank(path);
        QCOMPARE(recent.slot(0).hint, path);
        QCOMPARE(recent.slot(0).caption, caption);
    }

    // A cleared list differs from a fresh one: slots 2 to 5 end up disabled as well as hidden,
    // though they are enabled by default. That state therefore has to come back from the file and
    // cannot be left to the built-in values.
    void clearListSurvivesRestart()
    {
        {
            JsonPropStorage s(mainWindowName, mainWindowEntries());
            s.setFileName(file());
            RecentNoteBanks recent(s);
            recent.addRecentNoteBank("/a");
            recent.addRecentNoteBank("/b");
            recent.clear();
            QVERIFY(s.write());
        }
        JsonPropStorage s(mainWindowName, mainWindowEntries());
        s.setFileName(file());
        s.setValue("mmRecentNotebank2.Visible", true); // differs from the file; reading puts it back
        QCOMPARE(s.read(), JsonPropStorage::ReadResult::Read);
        RecentNoteBanks recent(s);
        QCOMPARE(recent.slot(0), (RecentSlot{"(empty)", "", false, true}));
        for (int i = 1; i < 5; ++i)
            QCOMPARE(recent.slot(i), (RecentSlot{"(empty)", "", false, false}));
    }

    // The component names count from 1 and slot() from 0, so mmRecentNotebank2 is slot(1). The
    // bank opened first sits there because the second one took the front.
    void recentSlotsRoundTrip()
    {
        {
            JsonPropStorage s(mainWindowName, mainWindowEntries());
            s.setFileName(file());
            RecentNoteBanks recent(s);
            recent.addRecentNoteBank("/first bank");
            recent.addRecentNoteBank("/second bank");
            QVERIFY(s.write());
        }
        const QJsonObject slot2 = form1().value("mmRecentNotebank2").toObject();
        QCOMPARE(slot2.value("Hint").toString(), QStringLiteral("/first bank"));
        QCOMPARE(slot2.value("Enabled").toString(), QStringLiteral("1"));
        JsonPropStorage s(mainWindowName, mainWindowEntries());
        s.setFileName(file());
        s.read();
        QCOMPARE(RecentNoteBanks(s).slot(1).hint, QStringLiteral("/first bank"));
    }

    // ---- keyed texts ----
    void keyedTexts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quit") << "confirm.quit" << QStringList{} << "Quit Murmelbox|Are you sure?";
        // Keys are matched with their letter case, and a key that is not found yields "?" instead
        // of an empty text.
        QTest::newRow("unknown") << "confirm.Quit" << QStringList{} << "?";
        // The text has no placeholder, so the argument "x" is dropped without a trace.
        QTest::newRow("soft") << "confirm.delete.folder.soft" << QStringList{"x"}
                              << "Delete this folder?|(Notes will be moved to Unfiled)";
    }
    void keyedTexts()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(messageText(key, arguments), expected);
    }

    // An argument that itself contains "%1" and "%2" has to appear as given, so inserted text is
    // not searched for placeholders again. With no argument the placeholder stays visible in the
    // text.
    void placeholdersFilledOnce()
    {
        const QString t = messageText("confirm.empty.trash", {"%1 and %2"});
        QVERIFY(t.contains("notes (%1 and %2 right now)"));
        QVERIFY(messageText("confirm.empty.trash").contains("(%1 right now)"));
        QVERIFY(messageText("confirm.empty.trash", {"3"}).contains("(3 right now)"));
    }

    // ---- window placement ----
    void placement_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QString>("placement");
        QTest::addColumn<QRect>("expected");
        const QRect designed(-7, 136, 1089, 519);
        // Centring ignores the stored left and top: (1280 - 1089) / 2 gives 95 and (800 - 519) / 2
        // gives 140, both rounded down.
        QTest::newRow("first start centres") << designed << "poScreenCenter" << QRect(95, 140, 1089, 519);
        QTest::newRow("designed keeps edges") << QRect(50, 60, 900, 400) << "poDesigned" << QRect(50, 60, 900, 400);
        QTest::newRow("case ignored") << QRect(50, 60, 900, 400) << "PODESIGNED" << QRect(50, 60, 900, 400);
        // Width and height are raised separately, 200 to 800 and 100 to 300, while the edges stay
        // at 10 and 10.
        QTest::newRow("below minimum") << QRect(10, 10, 200, 100) << "poDesigned" << QRect(10, 10, 800, 300);
        QTest::newRow("larger than screen") << QRect(0, 0, 5000, 4000) << "poDesigned" << QRect(0, 0, 1280, 800);
        // The stored edges lie outside the screen, so the window is centred despite poDesigned:
        // (1280 - 900) / 2 is 190 and (800 - 400) / 2 is 200.
        QTest::newRow("off screen centres") << QRect(9000, 9000, 900, 400) << "poDesigned" << QRect(190, 200, 900, 400);
    }
    // The screen is passed in as a fixed rectangle of 1280 by 800, so the result does not depend
    // on the display of the machine.
    void placement()
    {
        QFETCH(QRect, stored);
        QFETCH(QString, placement);
        QFETCH(QRect, expected);
        QCOMPARE(placeMainWindow(stored, placement, QRect(0, 0, 1280, 800)), expected);
    }
};

QTEST_GUILESS_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
