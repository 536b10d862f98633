/*
 * Numbers the hotkeys by their place in a list and grabs them through the backend. The text and
 * code variants all lead to registerHotkey, which stores an entry whatever the grab gave, so a
 * refused hotkey still uses up a number and a slot.
 */
#include "hotkeys/hotkeyregistry.h"

QString HotkeyRegistry::hotkeyName(int number)
{
    return QStringLiteral("qm-global-hotkey-") + QString::number(number);
}

int HotkeyRegistry::registerHotkey(std::uint16_t flags, std::uint16_t key)
{
    if (m_slots.size() >= slotCount)
        return 0;
    HotkeyRegistration r;
    r.number = int(m_slots.size()) + 1;
    r.name = hotkeyName(r.number);
    r.code = makeHotkeyCode(flags, key);
    // The same program may grab one combination twice without an error, so
    // a repeat is caught here; letting go of it must not free the first.
    bool repeated = false;
    // Only a Grabbed entry makes a repeat; after a Refused one the backend is asked again.
    for (const HotkeyRegistration &earlier : std::as_const(m_slots))
        repeated = repeated || (earlier.code == r.code && earlier.result == GrabResult::Grabbed);
    r.result = repeated ? GrabResult::Repeated : m_backend.grab(r.code);
    m_slots.append(r);
    return r.number;
}

int HotkeyRegistry::registerHotkeyCode(HotkeyCode code)
{
    return registerHotkey(hotkeyFlags(code), hotkeyKey(code));
}

int HotkeyRegistry::registerHotkeyText(const QString &text)
{
    // Text without a known key is registered too, with key 0; addHotkey filters out empty text
    // only.
    return registerHotkeyCode(parseHotkey(text));
}

int HotkeyRegistry::addHotkey(const QString &text)
{
    return text.isEmpty() ? 0 : registerHotkeyText(text);
}

void HotkeyRegistry::unregisterAllHotkeys()
{
    for (const HotkeyRegistration &r : std::as_const(m_slots))
        if (r.result == GrabResult::Grabbed)
            m_backend.release(r.code);
    m_slots.clear();
}

HotkeyRegistration HotkeyRegistry::registration(int number) const
{
    // A number out of range gives a default entry, number 0 and Unavailable.
    return number >= 1 && number <= m_slots.size() ? m_slots.at(number - 1) : HotkeyRegistration{};
}
