#pragma once
// The registry of global hotkeys: each registration gets the next number
// (1, 2, 3 ...) and the name "qm-global-hotkey-N", and is grabbed through
// the backend. Numbers start again at 1 after unregisterAllHotkeys. At most
// 100 hotkeys are held between two calls of unregisterAllHotkeys.

#include "hotkeys/hotkeybackend.h"

#include <QList>
#include <QString>

struct HotkeyRegistration
{
    int number = 0;
    QString name;
    HotkeyCode code = 0;
    GrabResult result = GrabResult::Unavailable;
};

class HotkeyRegistry
{
public:
    static constexpr int slotCount = 100;

    explicit HotkeyRegistry(HotkeyBackend &backend) : m_backend(backend) {}
    ~HotkeyRegistry() { unregisterAllHotkeys(); }
    HotkeyRegistry(const HotkeyRegistry &) = delete;
    HotkeyRegistry &operator=(const HotkeyRegistry &) = delete;

    static QString hotkeyName(int number);

    // Registers one hotkey under a new number and returns the number; 0
    // when all slots are taken (nothing is registered then).
    int registerHotkey(std::uint16_t flags, std::uint16_t key);
    int registerHotkeyCode(HotkeyCode code);
    int registerHotkeyText(const QString &text);
    // Nothing for empty text; otherwise registerHotkeyText. 0 when skipped.
    int addHotkey(const QString &text);
    // Lets go of every hotkey of the registry; the count is 0 afterwards.
    void unregisterAllHotkeys();

    int hotkeyCount() const { return int(m_slots.size()); }
    // The registration of number n (1-based).
    HotkeyRegistration registration(int number) const;
    QList<HotkeyRegistration> registrations() const { return m_slots; }
    HotkeyBackend &backend() { return m_backend; }
    const HotkeyBackend &backend() const { return m_backend; }

private:
    HotkeyBackend &m_backend;
    QList<HotkeyRegistration> m_slots;
};
