/*
 * Turns key combinations into passive X11 grabs and reports the presses that match them. The
 * constructor opens the connection; if that fails, m_connection stays null and grab answers
 * Unavailable. grab goes from the virtual key to a keysym and on to the keycodes of the current
 * keyboard, then sends one request for each pair of keycode and lock variant. Presses arrive on
 * the connection's socket, whose notifier calls drainEvents, which compares them with m_grabs.
 * Grabbing and matching share the modifier masks found by readModifierMap, so that has to run
 * before a mask is computed.
 */
#include "hotkeys/x11hotkeybackend.h"

#include <QTimer>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {
// Keysyms of the X protocol's keysym table.
constexpr std::uint32_t XK_BackSpace = 0xff08;
constexpr std::uint32_t XK_Tab = 0xff09;
constexpr std::uint32_t XK_Clear = 0xff0b;
constexpr std::uint32_t XK_Home = 0xff50;
constexpr std::uint32_t XK_Left = 0xff51;
constexpr std::uint32_t XK_Up = 0xff52;
constexpr std::uint32_t XK_Right = 0xff53;
constexpr std::uint32_t XK_Down = 0xff54;
constexpr std::uint32_t XK_Prior = 0xff55;
constexpr std::uint32_t XK_Next = 0xff56;
constexpr std::uint32_t XK_End = 0xff57;
constexpr std::uint32_t XK_Insert = 0xff63;
constexpr std::uint32_t XK_Num_Lock = 0xff7f;
constexpr std::uint32_t XK_KP_Multiply = 0xffaa;
constexpr std::uint32_t XK_KP_Add = 0xffab;
constexpr std::uint32_t XK_KP_Subtract = 0xffad;
constexpr std::uint32_t XK_KP_Decimal = 0xffae;
constexpr std::uint32_t XK_KP_Divide = 0xffaf;
constexpr std::uint32_t XK_KP_0 = 0xffb0;
constexpr std::uint32_t XK_F1 = 0xffbe;
constexpr std::uint32_t XK_Alt_L = 0xffe9;
constexpr std::uint32_t XK_Alt_R = 0xffea;
constexpr std::uint32_t XK_Super_L = 0xffeb;
constexpr std::uint32_t XK_Super_R = 0xffec;
constexpr std::uint32_t XK_Delete = 0xffff;
constexpr std::uint32_t XK_space = 0x20;
constexpr std::uint32_t XK_a = 0x61;

// xcb hands out replies allocated with malloc, so they must go back through free and not through
// delete.
template <typename T>
struct FreeReply
{
    void operator()(T *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

constexpr std::uint8_t accessError = 10; // BadAccess: another client holds the grab
} // namespace

X11HotkeyBackend::X11HotkeyBackend(const QByteArray &displayName, QObject *parent)
    : HotkeyBackend(parent)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect returns a connection object even when it fails, and that object has to be given
    // back with xcb_disconnect too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Screens can only be reached by stepping through them. The rem test stops at the end of the
    // list, and a screen number beyond it is treated as a failed connection below.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    m_root = it.data->root;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11HotkeyBackend::drainEvents);
    readModifierMap();
}

X11HotkeyBackend::~X11HotkeyBackend()
{
    if (!m_connection)
        return;
    for (const Grab &g : std::as_const(m_grabs))
        ungrab(g);
    // The notifier watches the connection's file descriptor, so it has to go before xcb_disconnect
    // closes that.
    m_notifier.reset();
    // Closing the connection would drop the grabs anyway; this says so at once.
    xcb_disconnect(m_connection);
}

bool X11HotkeyBackend::isAvailable() const
{
    return m_connection && !xcb_connection_has_error(m_connection);
}

std::uint32_t X11HotkeyBackend::keysymOf(std::uint16_t vk)
{
    // Each range is mapped by its offset: the third letter gives 0x61 + 2 = 0x63, which is "c",
    // and F9 gives 0xffbe + 8 = 0xffc6.
    if (vk >= VirtualKey::LetterA && vk <= VirtualKey::LetterA + 25)
        return XK_a + (vk - VirtualKey::LetterA);
    if (vk >= VirtualKey::Digit0 && vk <= VirtualKey::Digit0 + 9)
        return vk; // the digit keysyms are their characters
    if (vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad0 + 9)
        return XK_KP_0 + (vk - VirtualKey::Numpad0);
    if (vk >= VirtualKey::F1 && vk <= VirtualKey::F12)
        return XK_F1 + (vk - VirtualKey::F1);
    switch (vk) {
    case VirtualKey::Back: return XK_BackSpace;
    case VirtualKey::Tab: return XK_Tab;
    case VirtualKey::Clear: return XK_Clear;
    case VirtualKey::Space: return XK_space;
    case VirtualKey::Prior: return XK_Prior;
    case VirtualKey::Next: return XK_Next;
    case VirtualKey::End: return XK_End;
    case VirtualKey::Home: return XK_Home;
    case VirtualKey::Left: return XK_Left;
    case VirtualKey::Up: return XK_Up;
    case VirtualKey::Right: return XK_Right;
    case VirtualKey::Down: return XK_Down;
    case VirtualKey::Insert: return XK_Insert;
    case VirtualKey::Delete: return XK_Delete;
    case VirtualKey::Multiply: return XK_KP_Multiply;
    case VirtualKey::Add: return XK_KP_Add;
    case VirtualKey::Subtract: return XK_KP_Subtract;
    case VirtualKey::Decimal: return XK_KP_Decimal;
    case VirtualKey::Divide: return XK_KP_Divide;
    // Callers take 0 as "no such key": keycodesOf then returns an empty list and grab answers
    // NoSuchKey.
    default: return 0;
    }
}

QList<std::uint8_t> X11HotkeyBackend::keycodesOf(std::uint32_t keysym) const
{
    QList<std::uint8_t> found;
    if (!keysym)
        return found;
    // Asks the server anew on each call, so the result follows the current layout. m_connection
    // must not be null here.
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, xcb_keycode_t(first), std::uint8_t(count)), nullptr));
    if (!map)
        return found;
    // The reply is a table with perKey keysyms for each keycode. With first = 8 and perKey = 7,
    // row i = 2 covers entries 14 to 20 and belongs to keycode 10.
    const int perKey = map->keysyms_per_keycode;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int total = xcb_get_keyboard_mapping_keysyms_length(map.get());
    // A keysym may sit on several keys (and several levels): every key counts.
    for (int i = 0; i < count && (i + 1) * perKey <= total; ++i)
        for (int level = 0; level < perKey; ++level)
            if (syms[i * perKey + level] == keysym) {
                // Leaving the row after the first match keeps a keycode from being listed twice
                // when several levels carry the keysym.
                found.append(std::uint8_t(first + i));
                break;
            }
    return found;
}

void X11HotkeyBackend::readModifierMap()
{
    // These values stand when the server gives no answer or no key is found: no NumLock, Alt on
    // Mod1 and Super on Mod4. Resetting them first also drops what an earlier keyboard had.
    m_numLock = 0;
    m_alt = XCB_MOD_MASK_1;
    m_super = XCB_MOD_MASK_4;
    Reply<xcb_get_modifier_mapping_reply_t> mods(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mods)
        return;
    // The table has eight rows, one for each modifier, with perMod keycodes in a row; unused
    // places hold 0 and are skipped below.
    const int perMod = mods->keycodes_per_modifier;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mods.get());
    const auto on = [this](std::uint32_t keysym) { return keycodesOf(keysym); };
    const QList<std::uint8_t> numLock = on(XK_Num_Lock);
    const QList<std::uint8_t> alt = on(XK_Alt_L) + on(XK_Alt_R);
    const QList<std::uint8_t> super = on(XK_Super_L) + on(XK_Super_R);
    bool altFound = false, superFound = false;
    // Shift, Lock and Control (0-2) are fixed; the others are found by their keys.
    for (int mod = 3; mod < 8; ++mod) {
        for (int k = 0; k < perMod; ++k) {
            const xcb_keycode_t code = codes[mod * perMod + k];
            if (!code)
                continue;
            // The row number is the bit number: row 3 gives 0x08, which is Mod1, and row 6 gives
            // 0x40, which is Mod4.
            const std::uint16_t mask = std::uint16_t(1u << mod);
            if (numLock.contains(code))
                m_numLock = mask;
            // The first row with an Alt key wins, so a second Alt key on a higher modifier does
            // not change the mask. Super is handled the same way.
            if (!altFound && alt.contains(code)) {
                m_alt = mask;
                altFound = true;
            }
            if (!superFound && super.contains(code)) {
                m_super = mask;
                superFound = true;
            }
        }
    }
}

std::uint16_t X11HotkeyBackend::maskOf(std::uint16_t flags) const
{
    // The Alt and Win bits depend on the last readModifierMap, which is why grab calls that first.
    std::uint16_t mask = 0;
    if (flags & HotkeyModifier::Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (flags & HotkeyModifier::Control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (flags & HotkeyModifier::Alt)
        mask |= m_alt;
    if (flags & HotkeyModifier::Win)
        mask |= m_super;
    return mask;
}

QList<std::uint16_t> X11HotkeyBackend::lockVariants() const
{
    // X compares the modifier state of a grab exactly, so each state of the locks needs its own
    // grab. With NumLock on 0x10 the variants are 0, 0x02, 0x10 and 0x12.
    QList<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (m_numLock)
        variants << m_numLock << std::uint16_t(m_numLock | XCB_MOD_MASK_LOCK);
    return variants;
}

GrabResult X11HotkeyBackend::grab(HotkeyCode code)
{
    if (!isAvailable())
        return GrabResult::Unavailable;
    // The keyboard may have been changed since the last grab.
    readModifierMap();
    Grab g{code, keycodesOf(keysymOf(hotkeyKey(code))), maskOf(hotkeyFlags(code)), lockVariants()};
    if (g.keycodes.isEmpty())
        return GrabResult::NoSuchKey;
    // All requests are sent before any answer is awaited, which saves a round trip for each. One
    // keycode with four variants makes four cookies.
    QList<xcb_void_cookie_t> cookies;
    for (std::uint8_t keycode : std::as_const(g.keycodes))
        for (std::uint16_t variant : std::as_const(g.variants))
            cookies << xcb_grab_key_checked(m_connection, 1, m_root, std::uint16_t(g.mods | variant), keycode,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool refused = false;
    // The loop goes on after a refusal, so every cookie is checked and every error freed.
    for (const xcb_void_cookie_t &cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            refused = true;
            // A combination held by another client is an ordinary refusal and is not logged; other
            // errors are.
            if (error->error_code != accessError)
                qWarning("key grab failed with X error %d", error->error_code);
            std::free(error);
        }
    }
    // Waiting for the replies may have queued events the socket will not announce again.
    QTimer::singleShot(0, this, &X11HotkeyBackend::drainEvents);
    if (refused) {
        // Half a combination is no use: let go of the variants we did get.
        ungrab(g);
        xcb_flush(m_connection);
        return GrabResult::Refused;
    }
    m_grabs.append(g);
    return GrabResult::Grabbed;
}

void X11HotkeyBackend::ungrab(const Grab &g)
{
    // Uses the keycodes, mods and variants stored with the grab. Working them out again could miss
    // the old grabs after a change of layout.
    for (std::uint8_t keycode : g.keycodes)
        for (std::uint16_t variant : g.variants)
            xcb_ungrab_key(m_connection, keycode, m_root, std::uint16_t(g.mods | variant));
}

void X11HotkeyBackend::release(HotkeyCode code)
{
    if (!m_connection)
        return;
    // Runs backwards so that removeAt does not shift entries still to be visited. Every entry with
    // this code goes.
    for (qsizetype i = m_grabs.size() - 1; i >= 0; --i) {
        if (m_grabs.at(i).code == code) {
            ungrab(m_grabs.at(i));
            m_grabs.removeAt(i);
        }
    }
    // Ungrab requests are only queued by xcb; the flush sends them now.
    xcb_flush(m_connection);
}

void X11HotkeyBackend::drainEvents()
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The mask takes off the top bit, which marks events sent by another client.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
            // Lock and NumLock are left out of the comparison. Control with Caps Lock on arrives
            // as 0x06, is cut down to 0x04 and matches a grab with mods 0x04.
            const std::uint16_t mods = press->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | m_alt | m_super);
            std::optional<HotkeyCode> hit;
            for (const Grab &g : std::as_const(m_grabs))
                if (!hit && g.mods == mods && g.keycodes.contains(press->detail))
                    hit = g.code;
            // The event is freed and the code copied into hit before the signal goes out, so
            // nothing used afterwards depends on the event or on m_grabs.
            std::free(event);
            // The command may open a box and so come back here; the grabs
            // may change under it.
            if (hit)
                Q_EMIT pressed(*hit);
            continue;
        }
        std::free(event);
    }
    // The socket of a dead connection stays readable, so an enabled notifier would keep firing.
    if (xcb_connection_has_error(m_connection)) {
        // The display went away: nothing more will arrive.
        m_notifier->setEnabled(false);
    }
}
