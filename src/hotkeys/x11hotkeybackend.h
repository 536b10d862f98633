#pragma once
// Global hotkeys on an X11 display: passive key grabs on the root window,
// made on a connection of our own so that presses reach us whatever window
// has the focus. Each combination is grabbed on every keycode that carries
// its key and with the Lock and NumLock variants, so Caps Lock and Num Lock
// do not disable it; a press is reported without those two.

#include "hotkeys/hotkeybackend.h"

#include <QList>
#include <QSocketNotifier>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

class X11HotkeyBackend : public HotkeyBackend
{
    Q_OBJECT
public:
    // displayName: empty for $DISPLAY.
    explicit X11HotkeyBackend(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11HotkeyBackend() override;

    bool isAvailable() const override;
    GrabResult grab(HotkeyCode code) override;
    void release(HotkeyCode code) override;

    // The X keysym that stands for a virtual-key code, 0 when none does.
    static std::uint32_t keysymOf(std::uint16_t virtualKey);
    // The NumLock modifier mask of the display, 0 when no key is NumLock.
    std::uint16_t numLockMask() const { return m_numLock; }

private:
    struct Grab
    {
        HotkeyCode code;
        QList<std::uint8_t> keycodes;
        std::uint16_t mods;
        QList<std::uint16_t> variants;
    };
    void readModifierMap();
    QList<std::uint8_t> keycodesOf(std::uint32_t keysym) const;
    std::uint16_t maskOf(std::uint16_t flags) const;
    QList<std::uint16_t> lockVariants() const;
    void ungrab(const Grab &grab);
    void drainEvents();

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<Grab> m_grabs;
    std::uint16_t m_numLock = 0;
    std::uint16_t m_alt = 0;
    std::uint16_t m_super = 0;
};
