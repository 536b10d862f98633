// The X11 key grabs on the virtual display: real presses from the XTest
// extension (xdotool) reach a grab whatever the lock keys say, a
// combination another program holds is refused, and letting go frees it.

#include "hotkeys/x11hotkeybackend.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {
// The display's modifier map with one modifier emptied, put back when it goes.
class ModifierMapWithout
{
public:
    // Opens its own connection to the display named by the environment. If the map cannot be read,
    // m_original stays empty and ok() is false.
    explicit ModifierMapWithout(std::uint16_t mask) : m_c(xcb_connect(nullptr, nullptr))
    {
        xcb_get_modifier_mapping_reply_t *r =
            xcb_get_modifier_mapping_reply(m_c, xcb_get_modifier_mapping(m_c), nullptr);
        if (!r)
            return;
        m_perModifier = r->keycodes_per_modifier;
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(r);
        // The map is eight rows of m_perModifier keycodes. It is copied because codes points into
        // the reply, which is freed next.
        m_original.assign(codes, codes + 8 * m_perModifier);
        std::free(r);
        std::vector<xcb_keycode_t> changed = m_original;
        // Each bit of the mask selects one row. With four keycodes per modifier, mask 0x10 is row
        // 4 and clears entries 16 to 19; a 0 entry means no key.
        for (int mod = 0; mod < 8; ++mod)
            if (mask & (1u << mod))
                std::fill_n(changed.begin() + mod * m_perModifier, m_perModifier, 0);
        m_ok = set(changed);
    }
    ~ModifierMapWithout()
    {
        // An empty copy means the map was never read, so there is nothing to put back. The
        // connection must still be open for this.
        if (!m_original.empty())
            set(m_original);
        xcb_disconnect(m_c);
    }
    bool ok() const { return m_ok; }

private:
    // Returns true once the server accepts the map. Up to 50 attempts with 100 ms between them
    // give it about five seconds.
    bool set(std::vector<xcb_keycode_t> &codes)
    {
        // The server says busy while a modifier key is down: ask again.
        for (int attempt = 0; attempt < 50; ++attempt) {
            xcb_set_modifier_mapping_reply_t *r = xcb_set_modifier_mapping_reply(
                m_c, xcb_set_modifier_mapping(m_c, std::uint8_t(m_perModifier), codes.data()), nullptr);
            // A missing reply counts as -1 and is tried again like a busy one; free accepts the
            // null pointer.
            const int status = r ? r->status : -1;
            std::free(r);
            if (status == XCB_MAPPING_STATUS_SUCCESS)
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    xcb_connection_t *m_c;
    int m_perModifier = 0;
    std::vector<xcb_keycode_t> m_original;
    bool m_ok = false;
};

// Waits until xdotool has ended, so presses made one after another keep their order. A failed
// check returns from this helper only, not from the test that called it.
void press(const QString &keys)
{
    QCOMPARE(QProcess::execute("xdotool", {"key", keys}), 0);
}
}

// Each test makes its own backends, and their grabs go when they do, so no combination stays held
// for the next test. Presses come back through the event loop, which is why the tests wait on a
// signal spy after pressing.
class TestX11Hotkeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips all tests of the class.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the virtual display that scripts/test starts");
    }

    void keysyms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("keysym");
        QTest::newRow("f9") << "f9" << 0xffc6u;
        // Letters map to the small letter's keysym, 0x61, although the hotkey code holds 0x41.
        QTest::newRow("a") << "a" << 0x61u;
        QTest::newRow("7") << "7" << 0x37u;
        QTest::newRow("num5") << "num5" << 0xffb5u;
        // The word plus means the keypad key, so its keysym is 0xffab and not that of the plus
        // character.
        QTest::newRow("plus") << "plus" << 0xffabu;
        QTest::newRow("slash") << "slash" << 0xffafu;
        QTest::newRow("insert") << "insert" << 0xff63u;
        QTest::newRow("pgdn") << "pgdn" << 0xff56u;
        QTest::newRow("backsp") << "backsp" << 0xff08u;
    }
    void keysyms()
    {
        QFETCH(QString, text);
        QFETCH(uint, keysym);
        QCOMPARE(uint(X11HotkeyBackend::keysymOf(hotkeyKey(parseHotkey(text)))), keysym);
    }

    void everyNamedKeyHasAKeysym()
    {
        // Keysym 0 stands for a key without one, which could not be grabbed.
        for (const QString &item : hotkeyKeyItems())
            QVERIFY2(X11HotkeyBackend::keysymOf(hotkeyKey(parseHotkey(item))) != 0, qPrintable(item));
    }

    void pressReachesTheGrab_data()
    {
        QTest::addColumn<QString>("hotkey");
        QTest::addColumn<QString>("keys");
        // The two columns spell keys differently: the first is the program's text, the second uses
        // xdotool's keysym names, such as KP_5 for num5 and super for win.
        QTest::newRow("ctrl+shift+f9") << "ctrl+shift+f9" << "ctrl+shift+F9";
        QTest::newRow("alt+a") << "alt+a" << "alt+a";
        QTest::newRow("keypad") << "ctrl+num5" << "ctrl+KP_5";
        QTest::newRow("keypad minus") << "shift+minus" << "shift+KP_Subtract";
        QTest::newRow("win") << "win+f11" << "super+F11";
        QTest::newRow("bare key") << "f12" << "F12";
    }
    void pressReachesTheGrab()
    {
        QFETCH(QString, hotkey);
        QFETCH(QString, keys);
        X11HotkeyBackend backend;
        QVERIFY(backend.isAvailable());
        QSignalSpy spy(&backend, &HotkeyBackend::pressed);
        const HotkeyCode code = parseHotkey(hotkey);
        QCOMPARE(backend.grab(code), GrabResult::Grabbed);
        press(keys);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
        // The signal carries the plain code that was grabbed, without any trace of lock keys.
        QCOMPARE(spy.at(0).at(0).value<HotkeyCode>(), code);
        QCOMPARE(formatHotkeyCode(spy.at(0).at(0).value<HotkeyCode>()), hotkey);

        // Another modifier on top is another combination.
        press("ctrl+alt+shift+F3");
        backend.release(code);
        press(keys);
        // There is no signal to wait for when nothing should arrive, so a late one gets 300 ms.
        // The count of 1 then covers both the F3 press and the press after the release.
        QTest::qWait(300);
        QCOMPARE(spy.size(), 1);
    }

    void locksDoNotMatter()
    {
        X11HotkeyBackend backend;
        QSignalSpy spy(&backend, &HotkeyBackend::pressed);
        QCOMPARE(backend.grab(parseHotkey("ctrl+shift+f9")), GrabResult::Grabbed);
        // With a mask of 0 the NumLock presses below would prove nothing.
        QVERIFY2(backend.numLockMask() != 0, "the display has a NumLock modifier");
        // Each press toggles a lock. Starting with both off, the combination is pressed with
        // NumLock, with both, with CapsLock alone and with neither, and the locks end as they
        // began.
        for (const char *lock : {"Num_Lock", "Caps_Lock", "Num_Lock", "Caps_Lock"}) {
            press(lock);
            press("ctrl+shift+F9");
        }
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 4, 10000);
    }

    void heldByAnotherProgramIsRefused()
    {
        X11HotkeyBackend other;
        X11HotkeyBackend backend;
        const HotkeyCode code = parseHotkey("ctrl+shift+f7");
        // The order decides who holds the combination: the first backend to grab it wins.
        QCOMPARE(other.grab(code), GrabResult::Grabbed);
        QCOMPARE(backend.grab(code), GrabResult::Refused);
        // The refused one keeps nothing: the holder still gets the press.
        QSignalSpy otherSpy(&other, &HotkeyBackend::pressed);
        QSignalSpy spy(&backend, &HotkeyBackend::pressed);
        press("ctrl+shift+F7");
        // Waiting for the holder's press first gives the zero below a meaning, as the press has
        // been delivered by then.
        QTRY_COMPARE_WITH_TIMEOUT(otherSpy.size(), 1, 10000);
        QCOMPARE(spy.size(), 0);
        other.release(code);
        // The same backend that was refused can try again; the refusal leaves no lasting mark.
        QCOMPARE(backend.grab(code), GrabResult::Grabbed);
        press("ctrl+shift+F7");
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
    }

    // Why the settings window warns about these: the grab is made, but the
    // server acts on the keys itself and the press never arrives.
    void serverKeepsCtrlAltFunctionKeys()
    {
        X11HotkeyBackend backend;
        QSignalSpy spy(&backend, &HotkeyBackend::pressed);
        QCOMPARE(backend.grab(parseHotkey("ctrl+alt+f10")), GrabResult::Grabbed);
        QCOMPARE(backend.grab(parseHotkey("ctrl+shift+f10")), GrabResult::Grabbed);
        // The press that the server keeps goes first, so it has had its chance by the time the
        // second one arrives.
        press("ctrl+alt+F10");
        press("ctrl+shift+F10");
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
        QTest::qWait(300);
        QCOMPARE(spy.size(), 1);
        // A count of 1 alone would not tell which of the two presses came through.
        QCOMPARE(formatHotkeyCode(spy.at(0).at(0).value<HotkeyCode>()), QString("ctrl+shift+f10"));
    }

    void closingTheConnectionFreesTheGrabs()
    {
        const HotkeyCode code = parseHotkey("shift+alt+home");
        {
            // No release is called here: the end of the scope has to free the grab, or the second
            // backend would be refused.
            X11HotkeyBackend first;
            QCOMPARE(first.grab(code), GrabResult::Grabbed);
        }
        X11HotkeyBackend second;
        QCOMPARE(second.grab(code), GrabResult::Grabbed);
    }

    // Without a NumLock modifier the two NumLock variants are left out and
    // the grab still works.
    void displayWithoutNumLock()
    {
        std::uint16_t numLock = 0;
        {
            // The mask has to be read before the map is changed, since afterwards it is 0.
            X11HotkeyBackend probe;
            numLock = probe.numLockMask();
        }
        QVERIFY(numLock);
        // Declared before the backend, so it goes after it, and the map is put back even when a
        // check below ends the test early.
        ModifierMapWithout without(numLock);
        QVERIFY(without.ok());
        // Made only now, so that it finds the changed map.
        X11HotkeyBackend backend;
        QCOMPARE(backend.numLockMask(), std::uint16_t(0));
        QSignalSpy spy(&backend, &HotkeyBackend::pressed);
        QCOMPARE(backend.grab(parseHotkey("ctrl+shift+f6")), GrabResult::Grabbed);
        press("ctrl+shift+F6");
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
    }

    void noKeyIsNoSuchKey()
    {
        X11HotkeyBackend backend;
        // The text parses to ctrl with key 0, and this result keeps a missing key apart from a
        // refused combination.
        QCOMPARE(backend.grab(parseHotkey("ctrl+")), GrabResult::NoSuchKey);
    }

    void noDisplay()
    {
        X11HotkeyBackend backend(":987");
        QVERIFY(!backend.isAvailable());
        QCOMPARE(backend.grab(parseHotkey("ctrl+f9")), GrabResult::Unavailable);
        // Letting go without a display, and without a grab, has to return quietly; reaching the
        // end is the check.
        backend.release(parseHotkey("ctrl+f9"));
    }
};

// This main makes a core application without a GUI, whose event loop the spies and timed waits
// need.
QTEST_GUILESS_MAIN(TestX11Hotkeys)
#include "tst_x11hotkeys.moc"
