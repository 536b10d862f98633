// A global hotkey with the main window hidden (offscreen window, real key
// grab on the virtual display): from the XTest key press to the first
// captured sound of the new recording, against the bare media engine
// opening and starting the same device in the same iteration.

#include "benchuser.h"
#include "benchwindow.h"
#include "firstframe.h"
#include "audio/mediaengine.h"
#include "audio/recorder.h"
#include "audio/waverecorddevice.h"
#include "app/hotkeysettingsstore.h"
#include "app/transport.h"
#include "shell/hotkeybinding.h"
#include "shell/mainwindow.h"
#include "shell/transportbinding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace {

// Presses keys through the XTest extension, as a keyboard would.
class FakeKeyboard
{
public:
    FakeKeyboard() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~FakeKeyboard() { xcb_disconnect(m_c); }
    bool ok() const { return !xcb_connection_has_error(m_c); }

    // Call only after ok() has returned true: on a failed connection xcb_get_setup gives null,
    // which is read right away. Returns 0 when the mapping can't be fetched or no key carries the
    // symbol.
    xcb_keycode_t keycode(xcb_keysym_t sym) const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        // Both ends count, so keycodes 8 to 255 make 248, which still fits the one-byte count of
        // the request.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, std::uint8_t(count)), nullptr);
        xcb_keycode_t found = 0;
        if (map) {
            const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
            // The symbols lie in one flat array, a run of keysyms_per_keycode for each keycode.
            // With 7 per keycode and a lowest keycode of 8, a match at index 15 is i = 2, l = 1,
            // so keycode 10. The first match ends both loops.
            for (int i = 0; i < count && !found; ++i)
                for (int l = 0; l < map->keysyms_per_keycode && !found; ++l)
                    if (syms[i * map->keysyms_per_keycode + l] == sym)
                        found = xcb_keycode_t(setup->min_keycode + i);
            // The reply is malloc'ed by xcb and owned by the caller; syms points into it, so it is
            // freed only after the search.
            std::free(map);
        }
        return found;
    }

    // Down in order, up in reverse order.
    void chord(const QList<xcb_keycode_t> &keys)
    {
        for (xcb_keycode_t k : keys)
            xcb_test_fake_input(m_c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            xcb_test_fake_input(m_c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // xcb queues requests on the client side; without the flush the key events could sit there
        // while the caller waits for sound.
        xcb_flush(m_c);
    }

private:
    xcb_connection_t *m_c;
};

void BM_HotkeyToFirstFrame(benchmark::State &state)
{
    MainWindow &w = window();
    Transport &t = w.transport().transport();
    HotkeyBinding *binding = w.findChild<HotkeyBinding *>();
    FakeKeyboard keyboard;
    if (!binding || !keyboard.ok()) {
        state.SkipWithError("needs the virtual display");
        return;
    }
    // Ctrl+Shift+F10 records; the window is hidden as in the tray.
    storeHotkeyRow(binding->storage(), 2, HotkeyRowChoice{false, true, true, false, 9});
    binding->applyHotkeySettings(false);
    if (binding->dispatch().rowResult(2) != GrabResult::Grabbed) {
        state.SkipWithError("the hotkey could not be grabbed");
        return;
    }
    w.hide();
    // Modifiers come first, so chord() has them down before the last key is pressed and still down
    // when it is released.
    const QList<xcb_keycode_t> keys{keyboard.keycode(0xffe3), keyboard.keycode(0xffe1), keyboard.keycode(0xffc7)};

    double baseFrame = 0, frameSum = 0;
    int n = 0;
    for (auto _ : state) {
        baseFrame += bareEngineToFirstFrameMs(scratch().path());
        QElapsedTimer clock;
        // Started before the chord, so sending the key events is part of the figure.
        clock.start();
        keyboard.chord(keys);
        const double frame = runUntil(clock, [&] { return captured(t.engine().recordDevice()); });
        state.SetIterationTime(frame / 1000.0);
        frameSum += frame;
        ++n;
        t.abortRecording();
        // The recorder must be idle again before the next round, or the next chord would meet a
        // recording still being wound up.
        runUntil(clock, [&] { return !t.recorder().isBusy(); }, 10000);
    }
    state.counters["to_first_frame_ms"] = frameSum / n;
    state.counters["baseline_engine_ms"] = baseFrame / n;
    // Both sums cover the same n rounds, so their quotient equals that of the means: 600 and 400
    // ms over 5 rounds give 120 / 80 = 1.5.
    state.counters["ratio"] = baseFrame > 0 ? frameSum / baseFrame : 0;
}

// With manual time only the value given to SetIterationTime counts, which leaves out the baseline
// and the abort.
BENCHMARK(BM_HotkeyToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    becomeScratchUser();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be destroyed while the QApplication exists, and app goes at the return.
    delete &window();
    return 0;
}
