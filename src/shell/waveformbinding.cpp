/*
 * Chooses on each tick what the waveform strip shows, and turns a click on it into playback from
 * that point. While the recorder is busy the strip gets input levels; otherwise it gets a note's
 * waveform from the cache, at once or later through waveformReady. m_shown and m_live record the
 * current choice, so that late answers can be recognised.
 */
#include "shell/waveformbinding.h"

#include "app/maincontroller.h"
#include "app/transport.h"
#include "app/waveformcache.h"
#include "audio/player.h"
#include "audio/recorder.h"
#include "general/paths.h"
#include "notebank/notebank.h"
#include "shell/mainwindow.h"
#include "shell/waveformstrip.h"

#include <QVBoxLayout>

WaveformBinding::WaveformBinding(MainWindow &window, Transport &transport, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_transport(transport)
    , m_cache(new WaveformCache(appConfigFile(QStringLiteral("waveforms")), this))
    , m_strip(new WaveformStrip)
{
    // Above the slider, under the playing note's times and title.
    if (auto *bar = window.findChild<QWidget *>(QStringLiteral("playerBar"))) {
        // Inserting before the last item relies on the slider's row being last in the bar. The
        // layout also gives the strip its parent, as it was created without one.
        if (auto *column = qobject_cast<QVBoxLayout *>(bar->layout()))
            column->insertWidget(column->count() - 1, m_strip);
    }
    connect(m_cache, &WaveformCache::ready, this, &WaveformBinding::waveformReady);
    connect(m_strip, &WaveformStrip::seekRequested, this, &WaveformBinding::seek);
    connect(&window.controller().ticker(), &Ticker::ticked, this, &WaveformBinding::refresh);
}

WaveformBinding::~WaveformBinding() = default;

void WaveformBinding::refresh(int tickCount)
{
    const Recorder &recorder = m_transport.recorder();
    const Player &player = m_transport.player();
    if (recorder.isBusy()) {
        if (!m_live) {
            // First tick of a recording: forgetting m_shown makes a note count as new once the
            // recording ends.
            m_live = true;
            m_shown.clear();
            m_strip->startLiveInput();
        }
        // Ten levels a second, none while paused or finishing: the strip
        // stands still with the clock.
        if (tickCount % 4 == 0 && recorder.isRecording() && !recorder.isFinishing() && !recorder.isPaused())
            m_strip->addInputLevel(m_transport.inputLevel());
        return;
    }
    m_live = false;
    // A strip nobody sees (the window in the tray) asks for no waveform;
    // the next tick it is seen shows the note of then.
    if (!m_strip->isVisible())
        return;
    const QString note = player.isPlaying() || player.sliderDragging() ? player.notePath()
                                                                       : m_window.controller().lists().selectedNotePath();
    // The second test handles an empty selection after a recording: both paths are then "", yet
    // the live bars must go.
    if (note != m_shown || m_strip->showing() == WaveformStrip::Showing::LiveInput)
        showNote(note);
    m_strip->setPosition(player.isPlaying() ? player.playPositionMs()
                                            : (player.sliderDragging() ? player.sliderDragPositionMs() : 0));
}

void WaveformBinding::showNote(const QString &path)
{
    // Stored even when the cache has no waveform yet, so the next tick finds the same path and
    // does not ask again.
    m_shown = path;
    if (path.isEmpty()) {
        m_strip->clear();
        return;
    }
    if (const std::optional<Waveform> known = m_cache->request(path))
        m_strip->showNote(known->peaks, known->lengthMs);
    else
        m_strip->clear(); // filled in when it is ready
}

void WaveformBinding::waveformReady(const QString &path, const Waveform &waveform)
{
    // A waveform for a note left meanwhile, or one arriving during a recording, is dropped.
    if (path == m_shown && !m_live)
        m_strip->showNote(waveform.peaks, waveform.lengthMs);
}

void WaveformBinding::seek(qint64 ms)
{
    Player &player = m_transport.player();
    if (m_shown.isEmpty() || m_transport.recorder().isBusy())
        return;
    // Seeking needs the shown note playing; if playNote does not get it going, the click moves
    // nothing.
    if (!player.isPlaying() || player.notePath() != m_shown) {
        player.playNote(m_shown);
        if (!player.isPlaying())
            return;
    }
    player.seekTo(ms);
}
