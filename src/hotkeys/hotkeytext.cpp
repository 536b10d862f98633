/*
 * Converts hotkeys between three forms: the stored lower-case text, the packed numeric code and
 * the item names of the key lists. One table of named keys serves both directions, so parsing and
 * formatting agree on spelling; letters and digits are computed instead of listed. Text goes
 * through parsing to a code and back through formatting, which puts the modifiers in one fixed
 * order. A second path turns a Qt key event into an item name and then into its index in the key
 * list. Nothing here keeps state apart from that list, which is built on first use.
 */
#include "hotkeys/hotkeytext.h"

#include <Qt>
#include <array>

namespace {
// One row of the key table, read from name to code when parsing and from code to name when
// formatting. Names must be lower case, because parsing compares them exactly with text it has
// already lowered.
struct NamedKey
{
    const char *name;
    std::uint16_t code;
};

// The keys with a name besides the letters and digits. "plus", "minus",
// "multiply", "slash" and "dot" are the keypad's keys.
constexpr std::array namedKeys{
    NamedKey{"backsp", VirtualKey::Back},   NamedKey{"tab", VirtualKey::Tab},
    NamedKey{"clear", VirtualKey::Clear},   NamedKey{"space", VirtualKey::Space},
    NamedKey{"pgup", VirtualKey::Prior},    NamedKey{"pgdn", VirtualKey::Next},
    NamedKey{"end", VirtualKey::End},       NamedKey{"home", VirtualKey::Home},
    NamedKey{"left", VirtualKey::Left},     NamedKey{"up", VirtualKey::Up},
    NamedKey{"right", VirtualKey::Right},   NamedKey{"down", VirtualKey::Down},
    NamedKey{"insert", VirtualKey::Insert}, NamedKey{"delete", VirtualKey::Delete},
    NamedKey{"num0", 0x60},                 NamedKey{"num1", 0x61},
    NamedKey{"num2", 0x62},                 NamedKey{"num3", 0x63},
    NamedKey{"num4", 0x64},                 NamedKey{"num5", 0x65},
    NamedKey{"num6", 0x66},                 NamedKey{"num7", 0x67},
    NamedKey{"num8", 0x68},                 NamedKey{"num9", 0x69},
    NamedKey{"multiply", VirtualKey::Multiply}, NamedKey{"plus", VirtualKey::Add},
    NamedKey{"minus", VirtualKey::Subtract}, NamedKey{"dot", VirtualKey::Decimal},
    NamedKey{"slash", VirtualKey::Divide},  NamedKey{"f1", 0x70},
    NamedKey{"f2", 0x71},                   NamedKey{"f3", 0x72},
    NamedKey{"f4", 0x73},                   NamedKey{"f5", 0x74},
    NamedKey{"f6", 0x75},                   NamedKey{"f7", 0x76},
    NamedKey{"f8", 0x77},                   NamedKey{"f9", 0x78},
    NamedKey{"f10", 0x79},                  NamedKey{"f11", 0x7A},
    NamedKey{"f12", 0x7B},
};

// Expects a lower-case token; "F9" or "A" would give 0, the value that stands for no key.
std::uint16_t keyCodeOf(const QString &token)
{
    // A letter's code is its upper-case character and a digit's is the character itself, so "a"
    // gives 0x41 and "7" gives 0x37. Any other single character can be turned away here because no
    // name in the table is that short.
    if (token.size() == 1) {
        const QChar c = token.at(0);
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return std::uint16_t(c.toUpper().unicode());
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return std::uint16_t(c.unicode());
        return 0;
    }
    for (const NamedKey &k : namedKeys)
        if (token == QLatin1String(k.name))
            return k.code;
    return 0;
}

// The order of these checks is the order in the stored text; changing it would make the same
// combination format differently from texts already saved.
QString prefixes(bool win, bool ctrl, bool shift, bool alt)
{
    QString text;
    if (win)
        text += QLatin1String("win+");
    if (ctrl)
        text += QLatin1String("ctrl+");
    if (shift)
        text += QLatin1String("shift+");
    if (alt)
        text += QLatin1String("alt+");
    return text;
}
} // namespace

HotkeyCode parseHotkey(const QString &text)
{
    const QString lower = text.toLower();
    // Each modifier is searched for anywhere in the text, so order and repetition do not matter.
    // The "+" belongs to the match: in "f9+ctrl" no flag is set, and "ctrl" becomes the key token,
    // which gives key 0.
    std::uint16_t flags = 0;
    if (lower.contains(QLatin1String("ctrl+")))
        flags |= HotkeyModifier::Control;
    if (lower.contains(QLatin1String("shift+")))
        flags |= HotkeyModifier::Shift;
    if (lower.contains(QLatin1String("alt+")))
        flags |= HotkeyModifier::Alt;
    if (lower.contains(QLatin1String("win+")))
        flags |= HotkeyModifier::Win;

    // The key is the last token cut off before the remainder runs empty, so
    // "ctrl+" takes "ctrl" as its key token (no key).
    QString remainder = lower;
    QString token;
    // For "ctrl+shift+f9" the token becomes "ctrl", then "shift", then "f9", giving flags 0x0006,
    // key 0x78 and the code 0x00780006. Empty text skips the loop and yields code 0.
    while (!remainder.isEmpty()) {
        const qsizetype plus = remainder.indexOf(QLatin1Char('+'));
        if (plus < 0) {
            token = remainder;
            remainder.clear();
        } else {
            token = remainder.left(plus);
            remainder = remainder.mid(plus + 1);
        }
    }
    return makeHotkeyCode(flags, keyCodeOf(token));
}

// The reverse of keyCodeOf for the codes it can return. A code without a name, such as 0 or 0x6C,
// gives an empty string.
QString keyName(std::uint16_t key)
{
    if (key >= VirtualKey::LetterA && key <= VirtualKey::LetterA + 25)
        return QString(QChar(key)).toLower();
    if (key >= VirtualKey::Digit0 && key <= VirtualKey::Digit0 + 9)
        return QString(QChar(key));
    for (const NamedKey &k : namedKeys)
        if (k.code == key)
            return QLatin1String(k.name);
    return {};
}

// With key 0 the prefixes still appear: Control alone gives "ctrl+", which parseHotkey reads back
// as the same flags and key 0. Bits outside the four modifiers are ignored.
QString formatHotkey(std::uint16_t flags, std::uint16_t key)
{
    return prefixes(flags & HotkeyModifier::Win, flags & HotkeyModifier::Control, flags & HotkeyModifier::Shift,
                    flags & HotkeyModifier::Alt)
           + keyName(key);
}

QString formatHotkeyCode(HotkeyCode code)
{
    return formatHotkey(hotkeyFlags(code), hotkeyKey(code));
}

QString hotkeyTextOf(bool win, bool shift, bool ctrl, bool alt, const QString &selectedItem)
{
    if (selectedItem.isEmpty())
        return {};
    // The parameters arrive as win, shift, ctrl, alt, but prefixes takes ctrl before shift. All
    // are bool, so the compiler would not notice a swap. Lowering turns an item such as "PgUp"
    // into the table's "pgup".
    return (prefixes(win, ctrl, shift, alt) + selectedItem).toLower();
}

// Since the index is what gets stored, inserting or reordering items would change the meaning of
// saved settings. The groups start at 0 (F1), 12 (Up), 22 (Num0), 32 (Multiply), 40 (A) and 66
// (0).
const QStringList &hotkeyKeyItems()
{
    static const QStringList items = [] {
        QStringList list;
        for (int i = 1; i <= 12; ++i)
            list << QStringLiteral("F%1").arg(i);
        list << QStringLiteral("Up") << QStringLiteral("Down") << QStringLiteral("Left") << QStringLiteral("Right")
             << QStringLiteral("PgUp") << QStringLiteral("PgDn") << QStringLiteral("Home") << QStringLiteral("End")
             << QStringLiteral("Insert") << QStringLiteral("Delete");
        for (int i = 0; i <= 9; ++i)
            list << QStringLiteral("Num%1").arg(i);
        list << QStringLiteral("Multiply") << QStringLiteral("Plus") << QStringLiteral("Minus")
             << QStringLiteral("Dot") << QStringLiteral("Slash") << QStringLiteral("Space")
             << QStringLiteral("Backsp") << QStringLiteral("Tab");
        for (char c = 'A'; c <= 'Z'; ++c)
            list << QString(QLatin1Char(c));
        for (char c = '0'; c <= '9'; ++c)
            list << QString(QLatin1Char(c));
        return list;
    }();
    return items;
}

QString displayHotkey(const QString &text)
{
    // Expects the stored lower-case form, as the special names are compared exactly. Empty parts
    // pass unchanged, so "ctrl+" becomes "Ctrl+" and empty text stays empty.
    QStringList parts = text.split(QLatin1Char('+'));
    for (QString &p : parts) {
        if (p == QLatin1String("pgup"))
            p = QStringLiteral("PgUp");
        else if (p == QLatin1String("pgdn"))
            p = QStringLiteral("PgDn");
        else if (p == QLatin1String("win"))
            p = QStringLiteral("Super");
        else if (p.startsWith(QLatin1String("num")) && p.size() == 4)
            p = QStringLiteral("Num") + p.back();
        else if (!p.isEmpty())
            p[0] = p[0].toUpper();
    }
    return parts.join(QLatin1Char('+'));
}

namespace {
// The item's name for a key pressed, "" for none.
QString keyItemName(int key, bool keypad)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // Qt uses the same key values for both digit rows, so this must come before the plain digit
    // test; otherwise keypad 5 would be taken for "5" instead of "Num5".
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return QStringLiteral("Num%1").arg(key - Qt::Key_0);
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: return QStringLiteral("Multiply");
        case Qt::Key_Plus: return QStringLiteral("Plus");
        case Qt::Key_Minus: return QStringLiteral("Minus");
        case Qt::Key_Period: case Qt::Key_Comma: return QStringLiteral("Dot");
        case Qt::Key_Slash: return QStringLiteral("Slash");
        default: break; // the keypad's arrows and pages are the plain ones
        }
    }
    // Qt's values for these keys equal their character codes, so the key converts directly to the
    // item's name.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QString(QChar(key));
    switch (key) {
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_PageUp: return QStringLiteral("PgUp");
    case Qt::Key_PageDown: return QStringLiteral("PgDn");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    case Qt::Key_Insert: return QStringLiteral("Insert");
    case Qt::Key_Delete: return QStringLiteral("Delete");
    case Qt::Key_Space: return QStringLiteral("Space");
    case Qt::Key_Backspace: return QStringLiteral("Backsp");
    // Qt reports Shift+Tab as Backtab, so both values lead to the same item.
    case Qt::Key_Tab: case Qt::Key_Backtab: return QStringLiteral("Tab");
    default: return {};
    }
}
} // namespace

int hotkeyKeyItemOfKey(int qtKey, bool keypad)
{
    const QString name = keyItemName(qtKey, keypad);
    // The search is case-sensitive, so names from keyItemName must be spelled exactly as in the
    // list; a mismatch would give -1, just like an unknown key. F9 gives index 8.
    return name.isEmpty() ? -1 : int(hotkeyKeyItems().indexOf(name));
}
