// The hotkey registry over the fake backend: numbers and names, the limit,
// refused and repeated combinations, and letting go of everything.

#include "hotkeys/fakehotkeybackend.h"
#include "hotkeys/hotkeyregistry.h"

#include <QtTest>

// Checks which numbers and names the registry hands out, what result it keeps for a combination
// and which calls reach the backend. Each slot builds its own fake backend and registry, so no
// grab or number carries over between tests. Combinations go in as text, as a code or as flags and
// key; the tests then compare the stored registrations with the fake's grabbed set and call list.
// The fake has to be told what is held elsewhere, or that it is unavailable, before a combination
// is added.
class TestHotkeyRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbersAndNames()
    {
        FakeHotkeyBackend backend;
        // The registry lets go of its grabs when it is destroyed, so the backend is declared first
        // and outlives it.
        HotkeyRegistry registry(backend);
        QCOMPARE(registry.hotkeyCount(), 0);
        QCOMPARE(registry.registerHotkey(HotkeyModifier::Control | HotkeyModifier::Shift, 0x78), 1);
        QCOMPARE(registry.registerHotkeyText("alt+a"), 2);
        QCOMPARE(registry.hotkeyCount(), 2);
        const HotkeyRegistration first = registry.registration(1);
        QCOMPARE(first.name, QString("qm-global-hotkey-1"));
        QCOMPARE(first.code, makeHotkeyCode(6, 0x78));
        QCOMPARE(first.result, GrabResult::Grabbed);
        QCOMPARE(registry.registration(2).name, QString("qm-global-hotkey-2"));
        // Flags 6 are ctrl (2) plus shift (4), and 1 is alt. The outer parentheses keep the commas
        // in the braces from splitting the macro's arguments.
        QCOMPARE(backend.grabbed(), (QSet<HotkeyCode>{makeHotkeyCode(6, 0x78), makeHotkeyCode(1, 0x41)}));
        // A number not handed out gives a registration whose own number is 0.
        QCOMPARE(registry.registration(3).number, 0);

        registry.unregisterAllHotkeys();
        QCOMPARE(registry.hotkeyCount(), 0);
        QVERIFY(backend.grabbed().isEmpty());
        // Numbers start again.
        QCOMPARE(registry.registerHotkeyCode(makeHotkeyCode(8, 0x37)), 1);
        QCOMPARE(registry.registration(1).name, QString("qm-global-hotkey-1"));
    }

    void emptyTextIsSkipped()
    {
        FakeHotkeyBackend backend;
        HotkeyRegistry registry(backend);
        QCOMPARE(registry.addHotkey("ctrl+f1"), 1);
        // Empty text returns 0 and uses up no number, so the next combination gets 2.
        QCOMPARE(registry.addHotkey(""), 0);
        QCOMPARE(registry.addHotkey("ctrl+f3"), 2);
        QCOMPARE(registry.hotkeyCount(), 2);
        QCOMPARE(backend.calls(), (QStringList{"grab ctrl+f1", "grab ctrl+f3"}));
    }

    void refusedIsReportedAndOthersWork()
    {
        FakeHotkeyBackend backend;
        backend.holdElsewhere(parseHotkey("ctrl+shift+f9"));
        HotkeyRegistry registry(backend);
        registry.addHotkey("ctrl+shift+f8");
        registry.addHotkey("ctrl+shift+f9");
        registry.addHotkey("ctrl+shift+f10");
        QCOMPARE(registry.registration(1).result, GrabResult::Grabbed);
        // A refused combination keeps its number, so the third one does not move up.
        QCOMPARE(registry.registration(2).result, GrabResult::Refused);
        QCOMPARE(registry.registration(3).result, GrabResult::Grabbed);
        registry.unregisterAllHotkeys();
        // Only what was grabbed is let go.
        QCOMPARE(backend.calls(), (QStringList{"grab ctrl+shift+f8", "grab ctrl+shift+f9", "grab ctrl+shift+f10",
                                               "release ctrl+shift+f8", "release ctrl+shift+f10"}));
    }

    void repeatedIsReportedAndReleasedOnce()
    {
        FakeHotkeyBackend backend;
        HotkeyRegistry registry(backend);
        registry.addHotkey("ctrl+f9");
        registry.addHotkey("CTRL+F9");
        QCOMPARE(registry.registration(1).result, GrabResult::Grabbed);
        // Case makes no difference: the second text counts as the same combination and is not
        // passed to the backend.
        QCOMPARE(registry.registration(2).result, GrabResult::Repeated);
        QCOMPARE(backend.calls(), QStringList{"grab ctrl+f9"});
        registry.unregisterAllHotkeys();
        QCOMPARE(backend.calls(), (QStringList{"grab ctrl+f9", "release ctrl+f9"}));
    }

    void withoutDisplay()
    {
        FakeHotkeyBackend backend;
        backend.setAvailable(false);
        HotkeyRegistry registry(backend);
        // A number is given even though nothing can be grabbed; the reason is in the result.
        QCOMPARE(registry.addHotkey("ctrl+f9"), 1);
        QCOMPARE(registry.registration(1).result, GrabResult::Unavailable);
    }

    void atMostAHundred()
    {
        FakeHotkeyBackend backend;
        HotkeyRegistry registry(backend);
        // The key runs through 26 values from 0x41: i = 1 gives 0x42, and i = 26 gives 0x41.
        for (int i = 1; i <= HotkeyRegistry::slotCount; ++i)
            QCOMPARE(registry.registerHotkey(std::uint16_t(i & HotkeyModifier::All), std::uint16_t(0x41 + i % 26)), i);
        // The 101st gets 0, the same answer as empty text, and the count stays at 100.
        QCOMPARE(registry.registerHotkeyText("ctrl+f1"), 0);
        QCOMPARE(registry.hotkeyCount(), 100);
        QCOMPARE(registry.registration(100).name, QString("qm-global-hotkey-100"));
    }

    void registryLetsGoWhenItGoes()
    {
        FakeHotkeyBackend backend;
        {
            HotkeyRegistry registry(backend);
            registry.addHotkey("win+space");
            QCOMPARE(backend.grabbed().size(), 1);
        }
        QVERIFY(backend.grabbed().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestHotkeyRegistry)
#include "tst_hotkeyregistry.moc"
