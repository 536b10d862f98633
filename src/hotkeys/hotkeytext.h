#pragma once
// Hotkey text and hotkey codes. A global key combination is written as a
// short lower-case text ("ctrl+shift+f9") inside the program and handled as
// a 32-bit code by the key grabs: modifier flags in the low 16 bits, the
// virtual-key code of the key in the high 16 bits. The key names and codes
// are fixed; stored settings and dispatch depend on them. Pure functions.

#include <QString>
#include <QStringList>
#include <cstdint>

using HotkeyCode = std::uint32_t;

namespace HotkeyModifier {
inline constexpr std::uint16_t Alt = 0x0001;
inline constexpr std::uint16_t Control = 0x0002;
inline constexpr std::uint16_t Shift = 0x0004;
inline constexpr std::uint16_t Win = 0x0008;
inline constexpr std::uint16_t All = Alt | Control | Shift | Win;
} // namespace HotkeyModifier

// The virtual-key codes that have a key name.
namespace VirtualKey {
inline constexpr std::uint16_t Back = 0x08;
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t Clear = 0x0C;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t Prior = 0x21;
inline constexpr std::uint16_t Next = 0x22;
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t Insert = 0x2D;
inline constexpr std::uint16_t Delete = 0x2E;
inline constexpr std::uint16_t Digit0 = 0x30; // to 0x39
inline constexpr std::uint16_t LetterA = 0x41; // to 0x5A
inline constexpr std::uint16_t Numpad0 = 0x60; // to 0x69
inline constexpr std::uint16_t Multiply = 0x6A;
inline constexpr std::uint16_t Add = 0x6B;
inline constexpr std::uint16_t Separator = 0x6C; // has no name
inline constexpr std::uint16_t Subtract = 0x6D;
inline constexpr std::uint16_t Decimal = 0x6E;
inline constexpr std::uint16_t Divide = 0x6F;
inline constexpr std::uint16_t F1 = 0x70; // to F12 0x7B
inline constexpr std::uint16_t F12 = 0x7B;
} // namespace VirtualKey

inline constexpr HotkeyCode makeHotkeyCode(std::uint16_t flags, std::uint16_t key)
{
    return HotkeyCode(flags) | (HotkeyCode(key) << 16);
}
inline constexpr std::uint16_t hotkeyFlags(HotkeyCode code) { return std::uint16_t(code & 0xFFFF); }
inline constexpr std::uint16_t hotkeyKey(HotkeyCode code) { return std::uint16_t(code >> 16); }

// Hotkey text -> code. Prefixes in any order and case; what is not
// understood becomes flag 0 or key 0.
HotkeyCode parseHotkey(const QString &text);
// The key name of a virtual-key code, or "".
QString keyName(std::uint16_t key);
// Flags and key -> text, prefixes always "win+", "ctrl+", "shift+", "alt+".
QString formatHotkey(std::uint16_t flags, std::uint16_t key);
QString formatHotkeyCode(HotkeyCode code);
// One row of the hotkey settings: the four boxes and the chosen item of
// the key list ("" when none is chosen, which makes the whole text "").
QString hotkeyTextOf(bool win, bool shift, bool ctrl, bool alt, const QString &selectedItem);

// The 76 items of the key lists, in their stored order (the index is what
// the settings file keeps).
const QStringList &hotkeyKeyItems();

// The text as the user reads it: "Ctrl+Shift+F9", "Super+R" (the stored
// text says "win+" for that key).
QString displayHotkey(const QString &text);

// A key pressed in the window (a Qt::Key, with whether it came from the
// keypad) as its item of the key lists: the index into hotkeyKeyItems(), -1
// for a key the lists do not have (a modifier alone, Esc, ...).
int hotkeyKeyItemOfKey(int qtKey, bool keypad);
