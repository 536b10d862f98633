/*
 * Translates between the stored entries of the hotkey rows and the hotkey texts. hotkeyRow reads
 * four flags and a key index into a HotkeyRowChoice, whose text() joins them; hotkeyTexts does
 * this for each row, and storeHotkeyRow writes a choice back under the same entry names. The two
 * functions at the end only word advice for the user and store nothing.
 */
#include "app/hotkeysettingsstore.h"

#include "app/actionnames.h"
#include "hotkeys/hotkeytext.h"

QString hotkeyRowCaption(int row)
{
    switch (row) {
    case 1: return QStringLiteral("Show/hide main window");
    case 2: return QStringLiteral("Start/stop recording");
    case 3: return QStringLiteral("Play last recorded note");
    case 4: return QStringLiteral("Pause/resume recording");
    default: return {};
    }
}

// The row numbers must stay in step with hotkeyRowCaption, or a row would run something other than
// its label says. A row outside 1 to 4 gives an empty name.
QString hotkeyRowAction(int row)
{
    switch (row) {
    case 1: return Action::toggleMainWindow;
    case 2: return Action::toggleRecording;
    case 3: return Action::togglePlayLast;
    case 4: return Action::togglePauseRecording;
    default: return {};
    }
}

QString HotkeyRowChoice::keyItem() const
{
    const QStringList &items = hotkeyKeyItems();
    // The bounds test lets -1, the mark for no key, come out as an empty item instead of reaching
    // at(), which requires a valid index.
    return keyIndex >= 0 && keyIndex < items.size() ? items.at(keyIndex) : QString();
}

QString HotkeyRowChoice::text() const
{
    return hotkeyTextOf(win, shift, ctrl, alt, keyItem());
}

QList<StoredEntry> hotkeySettingsEntries()
{
    QList<StoredEntry> entries{DialogEntry::height(177)};
    // Five entries per row: with four rows that makes 20, next to the window's placement and the
    // offer's flag.
    for (int row = 1; row <= hotkeyRowCount; ++row) {
        entries << HotkeyEntry::box(row, 'a') << HotkeyEntry::box(row, 'c') << HotkeyEntry::key(row)
                << HotkeyEntry::box(row, 's') << HotkeyEntry::box(row, 'w');
    }
    entries << DialogEntry::left << DialogEntry::top << DialogEntry::width(505) << DialogEntry::position;
    entries << HotkeyEntry::firstOfferMade;
    return entries;
}

HotkeyRowChoice hotkeyRow(const JsonPropStorage &s, int row)
{
    HotkeyRowChoice c;
    c.win = s.flag(HotkeyEntry::box(row, 'w'));
    c.shift = s.flag(HotkeyEntry::box(row, 's'));
    c.ctrl = s.flag(HotkeyEntry::box(row, 'c'));
    c.alt = s.flag(HotkeyEntry::box(row, 'a'));
    // Kept as text so that a damaged index reads as no key, never as the
    // first item: a bare F1 grabbed from every program.
    bool ok = false;
    // toInt gives 0 for text that is no number, which is also a valid index, so ok has to be
    // tested as well. A stored "-1" parses well but fails the lower bound and stays -1.
    const int index = s.text(HotkeyEntry::key(row)).toInt(&ok);
    c.keyIndex = ok && index >= 0 && index < hotkeyKeyItems().size() ? index : -1;
    return c;
}

void storeHotkeyRow(JsonPropStorage &s, int row, const HotkeyRowChoice &c)
{
    s.setValue(HotkeyEntry::box(row, 'w'), c.win);
    s.setValue(HotkeyEntry::box(row, 's'), c.shift);
    s.setValue(HotkeyEntry::box(row, 'c'), c.ctrl);
    s.setValue(HotkeyEntry::box(row, 'a'), c.alt);
    // Written as text because hotkeyRow parses text; no key is stored as "-1", the entry's own
    // default.
    s.setValue(HotkeyEntry::key(row), QString::number(c.keyIndex));
}

std::array<QString, hotkeyRowCount> hotkeyTexts(const JsonPropStorage &s)
{
    std::array<QString, hotkeyRowCount> texts;
    for (int row = 1; row <= hotkeyRowCount; ++row)
        texts[std::size_t(row - 1)] = hotkeyRow(s, row).text();
    return texts;
}

QString hotkeyWarning(const QString &text)
{
    if (text.isEmpty())
        return {};
    const HotkeyCode code = parseHotkey(text);
    const std::uint16_t flags = hotkeyFlags(code);
    const std::uint16_t key = hotkeyKey(code);
    // Both modifiers must be there, but further ones do not matter: Ctrl+Alt+Shift+F5 gets the
    // same warning as Ctrl+Alt+F5.
    const bool ctrlAlt = (flags & HotkeyModifier::Control) && (flags & HotkeyModifier::Alt);
    if (ctrlAlt && ((key >= VirtualKey::F1 && key <= VirtualKey::F12) || key == VirtualKey::Add
                    || key == VirtualKey::Subtract))
        return QStringLiteral("%1 may never arrive: the X server keeps Ctrl+Alt+F1...F12 and Ctrl+Alt with "
                              "keypad + or - for itself.")
            .arg(displayHotkey(text));
    if (flags == 0)
        return QStringLiteral("%1 without Win, Shift, Ctrl or Alt: the key stops reaching other programs.")
            .arg(displayHotkey(text));
    return {};
}

QString hotkeySessionNote(bool desktopAssignsKeys)
{
    // Tested before the session type, so the portal's note wins in a Wayland session too.
    if (desktopAssignsKeys)
        return QStringLiteral("The desktop assigns these keys: the combinations here are wishes it may change, "
                              "and its shortcut settings show and change the keys it gave.");
    // An unset variable reads as empty, differs from "wayland" and so gives no note.
    if (qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) != 0)
        return {};
    return QStringLiteral("In a Wayland session without the desktop's shortcut portal, these keys do not reach "
                          "Murmelbox from other programs: bind \"murmelbox --toggle-window\", \"--toggle-record\" or \"--toggle-play\" to "
                          "keys in the desktop's keyboard settings instead.");
}
