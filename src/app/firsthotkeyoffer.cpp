/*
 * Offers a recording hotkey once, as long as none is set. offer takes the first candidate that the
 * caller's isFree accepts, asks through the prompter and, on a yes, has choiceOfText turn the text
 * into the row that is stored.
 */
#include "app/firsthotkeyoffer.h"

#include "general/prompter.h"
#include "hotkeys/hotkeytext.h"

namespace FirstHotkeyOffer {

const QStringList &candidates()
{
    // Letters a hand finds without looking, with modifiers that desktops
    // and programs rarely take for themselves.
    static const QStringList list{QStringLiteral("ctrl+alt+r"), QStringLiteral("ctrl+alt+m"),
                                  QStringLiteral("ctrl+shift+alt+r"), QStringLiteral("win+alt+r"),
                                  QStringLiteral("ctrl+alt+f10")};
    return list;
}

QString suggestion(const std::function<bool(const QString &)> &isFree)
{
    // The list order is the preference: with ctrl+alt+r taken and ctrl+alt+m free, the second is
    // returned.
    for (const QString &text : candidates())
        if (isFree(text))
            return text;
    return {};
}

QString question(const QString &hotkeyText)
{
    const QString keys = displayHotkey(hotkeyText);
    return QStringLiteral("Record from any program with one key combination?||"
                          "Press %1 wherever you are to start a recording, speak, and press %1 again "
                          "to finish and file the note.||"
                          "Set %1 as your recording hotkey now?|"
                          "(You can change it any time in Settings \u2192 Hotkey settings.)")
        .arg(keys);
}

HotkeyRowChoice choiceOfText(const QString &hotkeyText)
{
    const HotkeyCode code = parseHotkey(hotkeyText);
    HotkeyRowChoice c;
    const std::uint16_t flags = hotkeyFlags(code);
    c.win = flags & HotkeyModifier::Win;
    c.ctrl = flags & HotkeyModifier::Control;
    c.shift = flags & HotkeyModifier::Shift;
    c.alt = flags & HotkeyModifier::Alt;
    const QString name = keyName(hotkeyKey(code));
    const QStringList &items = hotkeyKeyItems();
    // Only the items are lowercased, so the match relies on keyName giving lower case. Without a
    // match keyIndex keeps its default.
    for (int i = 0; i < items.size(); ++i)
        if (!name.isEmpty() && items.at(i).toLower() == name)
            c.keyIndex = i;
    return c;
}

Outcome offer(JsonPropStorage &hotkeys, Prompter &prompter, const std::function<bool(const QString &)> &isFree)
{
    constexpr int recordRow = 2;
    // A hotkey already in the row returns before the flag is set, so the offer can still come if
    // that row is emptied later.
    if (hotkeys.flag(HotkeyEntry::firstOfferMade) || !hotkeyRow(hotkeys, recordRow).text().isEmpty())
        return Outcome::NotAsked;
    // Set before the search and the question, so a refusal, or finding no free candidate, uses up
    // the offer as well.
    hotkeys.setValue(HotkeyEntry::firstOfferMade, true);
    const QString suggested = suggestion(isFree);
    if (suggested.isEmpty())
        return Outcome::NotAsked;
    if (!prompter.askYesNo(question(suggested)))
        return Outcome::Declined;
    storeHotkeyRow(hotkeys, recordRow, choiceOfText(suggested));
    return Outcome::Taken;
}

} // namespace FirstHotkeyOffer
