#pragma once
// The stored entries of the hotkey settings window ("hotkeySettingsForm" in
// appconfig.json): per row four boxes and the index of the chosen key item,
// and the window's placement. Rows are numbered 1 to 4.

#include "general/jsonpropstorage.h"

#include <array>

inline const QString hotkeySettingsWindowName = QStringLiteral("hotkeySettingsForm");
inline constexpr int hotkeyRowCount = 4;

namespace HotkeyEntry {
// "k2w.Checked" ... for box 'w', 's', 'c' or 'a' of a row; unticked.
inline StoredEntry box(int row, char which)
{
    return flagEntry(QStringLiteral("k%1%2.Checked").arg(row).arg(QLatin1Char(which)), false);
}
// "k2key.ItemIndex": the chosen key's index as text, "-1" for none.
inline StoredEntry key(int row)
{
    return textEntry(QStringLiteral("k%1key.ItemIndex").arg(row), QStringLiteral("-1"));
}
} // namespace HotkeyEntry

// Whether the first start's offer of a recording hotkey was made (asked
// once, whatever the answer).
namespace HotkeyEntry {
inline const StoredEntry firstOfferMade = flagEntry(QStringLiteral("firstHotkeyOffer.Done"), false);
} // namespace HotkeyEntry

// The label of a row and the action it runs.
QString hotkeyRowCaption(int row);
QString hotkeyRowAction(int row);

struct HotkeyRowChoice
{
    bool win = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    int keyIndex = -1; // into hotkeyKeyItems(), -1 for none

    QString keyItem() const;
    // The hotkey text of the row, "" when no key is chosen.
    QString text() const;
};

QList<StoredEntry> hotkeySettingsEntries();
// A stored index outside the key list reads as no key chosen.
HotkeyRowChoice hotkeyRow(const JsonPropStorage &storage, int row);
void storeHotkeyRow(JsonPropStorage &storage, int row, const HotkeyRowChoice &choice);
std::array<QString, hotkeyRowCount> hotkeyTexts(const JsonPropStorage &storage);

// What the user should know about a combination before it is applied, or "":
// the X server keeps some for itself, and a bare key stops reaching other
// programs.
QString hotkeyWarning(const QString &text);
// In a Wayland session X11 key grabs see keys only while an X11 window has
// the focus: what to do instead, or "" in an X11 session. Where the desktop
// assigns the keys through its shortcut portal, says so instead.
QString hotkeySessionNote(bool desktopAssignsKeys = false);
