// Hotkey text and codes: the parser, the names, the formatting and the text
// of a settings row, with the property that makes dispatch work: every text
// the settings window can make comes back unchanged from its code.

#include "hotkeys/hotkeytext.h"
#include "hotkeys/portalhotkeybackend.h"

#include <QtTest>

// Checks the conversions between a hotkey's text, its numeric code, the boxes and list item of a
// settings row, a pressed Qt key and the portal's trigger words. Qt Test runs a _data slot first
// and then the slot of the same name once for each table row. A code joins two parts that
// hotkeyFlags() and hotkeyKey() take out again: the flags add up from alt 1, ctrl 2, shift 4 and
// win 8, and key 0 stands for no known key. The round trip runs over the whole key list, so a new
// list item is covered at once, but the counts written here have to change with it.
class TestHotkeyText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        // The values of a row fill the columns in this order, and a column's type has to be the
        // one its QFETCH names, or Qt Test stops the run.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("ctrl+shift+f9") << "ctrl+shift+f9" << 6 << 0x78 << "ctrl+shift+f9";
        QTest::newRow("order and case") << "Shift+Ctrl+F9" << 6 << 0x78 << "ctrl+shift+f9";
        QTest::newRow("upper prefix") << "SHIFT+ctrl+f9" << 6 << 0x78 << "ctrl+shift+f9";
        QTest::newRow("alt+a") << "alt+a" << 1 << 0x41 << "alt+a";
        QTest::newRow("alt+A") << "alt+A" << 1 << 0x41 << "alt+a";
        QTest::newRow("win+7") << "win+7" << 8 << 0x37 << "win+7";
        QTest::newRow("bare f9") << "f9" << 0 << 0x78 << "f9";
        QTest::newRow("empty") << "" << 0 << 0 << "";
        // Without a known key the prefixes still count: flags 2 and key 0, formatted as "ctrl+".
        // Such a code differs from that of the empty text, so a code other than zero does not
        // prove that there is a key.
        QTest::newRow("ctrl+") << "ctrl+" << 2 << 0 << "ctrl+";
        QTest::newRow("ctrl++") << "ctrl++" << 2 << 0 << "ctrl+";
        QTest::newRow("abbreviation") << "ctrl+ins" << 2 << 0 << "ctrl+";
        QTest::newRow("punctuation") << "ctrl+%" << 2 << 0 << "ctrl+";
        // A key name in front of a prefix is not taken as the key, so only ctrl is left of this
        // text.
        QTest::newRow("key first") << "f1+ctrl+" << 2 << 0 << "ctrl+";
        // The flags are 1 + 4 + 2 + 8 = 15. Formatting has a fixed order, win, ctrl, shift, alt,
        // whatever order was typed.
        QTest::newRow("all four") << "alt+shift+ctrl+win+num5" << 15 << 0x65 << "win+ctrl+shift+alt+num5";
        // A prefix sets its flag and is not added up: 2 + 2 would be 4, which reads as shift.
        QTest::newRow("repeated prefix") << "ctrl+ctrl+home" << 2 << 0x24 << "ctrl+home";
        QTest::newRow("keypad plus") << "ctrl+alt+plus" << 3 << 0x6B << "ctrl+alt+plus";
        QTest::newRow("insert") << "shift+insert" << 4 << 0x2D << "shift+insert";
        QTest::newRow("clear") << "clear" << 0 << 0x0C << "clear";
        QTest::newRow("backsp") << "ctrl+backsp" << 2 << 0x08 << "ctrl+backsp";
        QTest::newRow("unknown word") << "ctrl+escape" << 2 << 0 << "ctrl+";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(int, key);
        QFETCH(QString, formatted);
        const HotkeyCode code = parseHotkey(text);
        QCOMPARE(int(hotkeyFlags(code)), flags);
        QCOMPARE(int(hotkeyKey(code)), key);
        QCOMPARE(formatHotkeyCode(code), formatted);
    }

    void keyNames_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        // A code without a name gives an empty text. The function keys show the edge: 0x7B is
        // still "f12", and the next code, 0x7C, has no name.
        QTest::newRow("separator") << 0x6C << "";
        QTest::newRow("escape") << 0x1B << "";
        QTest::newRow("enter") << 0x0D << "";
        QTest::newRow("f13") << 0x7C << "";
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("a") << 0x41 << "a";
        QTest::newRow("z") << 0x5A << "z";
        QTest::newRow("numpad 1") << 0x61 << "num1";
        QTest::newRow("9") << 0x39 << "9";
        QTest::newRow("pgdn") << 0x22 << "pgdn";
        QTest::newRow("slash") << 0x6F << "slash";
        QTest::newRow("f12") << 0x7B << "f12";
    }
    void keyNames()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        QCOMPARE(keyName(std::uint16_t(key)), name);
    }

    void separatorFormatsAsPrefixOnly() { QCOMPARE(formatHotkey(HotkeyModifier::Control, 0x6C), QString("ctrl+")); }

    void rowText()
    {
        QCOMPARE(hotkeyTextOf(true, true, true, true, "Num5"), QString("win+ctrl+shift+alt+num5"));
        // Without a key item the row has no hotkey at all, so the ticked boxes leave no prefixes
        // behind, unlike a code without a key, which formats as its prefixes.
        QCOMPARE(hotkeyTextOf(true, true, true, true, ""), QString());
        QCOMPARE(hotkeyTextOf(false, false, false, false, "F9"), QString("f9"));
        QCOMPARE(hotkeyTextOf(false, true, true, false, "Insert"), QString("ctrl+shift+insert"));
    }

    void keyItems()
    {
        const QStringList &items = hotkeyKeyItems();
        // The count comes first because at() needs an index inside the list, and the last one read
        // below is 75.
        QCOMPARE(items.size(), 76);
        QCOMPARE(items.at(0), QString("F1"));
        QCOMPARE(items.at(11), QString("F12"));
        QCOMPARE(items.at(12), QString("Up"));
        QCOMPARE(items.at(19), QString("End"));
        QCOMPARE(items.at(20), QString("Insert"));
        QCOMPARE(items.at(21), QString("Delete"));
        QCOMPARE(items.at(22), QString("Num0"));
        QCOMPARE(items.at(32), QString("Multiply"));
        QCOMPARE(items.at(39), QString("Tab"));
        QCOMPARE(items.at(40), QString("A"));
        QCOMPARE(items.at(65), QString("Z"));
        QCOMPARE(items.at(66), QString("0"));
        QCOMPARE(items.at(75), QString("9"));
        // The parser knows "clear" as 0x0C, but the list does not offer it: a valid code need not
        // have a list item.
        QVERIFY(!items.contains("Clear"));
    }

    // Every item with every combination of the four boxes.
    void formatOfParseGivesTheTextBack()
    {
        int checked = 0;
        for (const QString &item : hotkeyKeyItems()) {
            // The item goes in with its capitals and without a prefix. The loop has no row name to
            // report, so the message names the item.
            QVERIFY2(parseHotkey(item) != 0, qPrintable(item));
            for (int boxes = 0; boxes < 16; ++boxes) {
                // The four bits of the counter are the four boxes: 5, for example, ticks the first
                // and the third.
                const QString text = hotkeyTextOf(boxes & 1, boxes & 2, boxes & 4, boxes & 8, item);
                QVERIFY(!text.isEmpty());
                QCOMPARE(formatHotkeyCode(parseHotkey(text)), text);
                ++checked;
            }
        }
        // An empty or shortened list would pass the loops unnoticed; the total of 1216 texts rules
        // that out.
        QCOMPARE(checked, 76 * 16);
    }

    void display_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("f9") << "ctrl+shift+f9" << "Ctrl+Shift+F9";
        QTest::newRow("num, Super") << "win+num5" << "Super+Num5";
        QTest::newRow("pgup") << "alt+pgup" << "Alt+PgUp";
        QTest::newRow("letter") << "ctrl+a" << "Ctrl+A";
    }
    void display()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(displayHotkey(text), shown);
    }

    // A key pressed in the hotkey window's capture field as its list item.
    void keyItemOfPressedKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("item");
        QTest::newRow("letter") << int(Qt::Key_R) << false << "R";
        QTest::newRow("digit") << int(Qt::Key_7) << false << "7";
        // The keypad flag decides between two items for one Qt key: Key_7 is "7" or "Num7". The
        // star has an item on the keypad only.
        QTest::newRow("keypad digit") << int(Qt::Key_7) << true << "Num7";
        QTest::newRow("keypad star") << int(Qt::Key_Asterisk) << true << "Multiply";
        QTest::newRow("keypad slash") << int(Qt::Key_Slash) << true << "Slash";
        QTest::newRow("f10") << int(Qt::Key_F10) << false << "F10";
        QTest::newRow("page down") << int(Qt::Key_PageDown) << false << "PgDn";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << false << "Backsp";
        QTest::newRow("space") << int(Qt::Key_Space) << false << "Space";
        QTest::newRow("modifier alone") << int(Qt::Key_Control) << false << "";
        QTest::newRow("super alone") << int(Qt::Key_Meta) << false << "";
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << "";
        QTest::newRow("star off the keypad") << int(Qt::Key_Asterisk) << false << "";
        QTest::newRow("f13") << int(Qt::Key_F13) << false << "";
    }
    void keyItemOfPressedKey()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(QString, item);
        const int index = hotkeyKeyItemOfKey(key, keypad);
        // A negative index means that the key has no item. It becomes an empty text here, so the
        // table can name items instead of positions.
        QCOMPARE(index < 0 ? QString() : hotkeyKeyItems().at(index), item);
    }

    // The wish offered to the desktop portal, in its trigger words: modifiers
    // CTRL, ALT, SHIFT, LOGO and the key's keysym name.
    void portalTrigger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("none") << "" << "";
        QTest::newRow("function key") << "ctrl+alt+f9" << "CTRL+ALT+F9";
        // The portal's order is not that of formatHotkeyCode(): SHIFT comes before LOGO here,
        // while the formatted text starts with win. The letter stays in lower case because keysym
        // names tell "r" from "R".
        QTest::newRow("letter") << "shift+win+r" << "SHIFT+LOGO+r";
        QTest::newRow("digit") << "ctrl+7" << "CTRL+7";
        QTest::newRow("keypad") << "win+num5" << "LOGO+KP_5";
        QTest::newRow("keypad star") << "multiply" << "KP_Multiply";
        QTest::newRow("page down") << "alt+pgdn" << "ALT+Next";
    }
    void portalTrigger()
    {
        QFETCH(QString, text);
        QFETCH(QString, trigger);
        QCOMPARE(PortalHotkeyBackend::triggerText(parseHotkey(text)), trigger);
    }
};

QTEST_APPLESS_MAIN(TestHotkeyText)
#include "tst_hotkeytext.moc"
