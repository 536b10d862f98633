/*
 * Plays one note at a time through text commands to the alias currentNote and keeps slider, status
 * panels, tray picture and transport buttons in step with it. playNote opens and starts the note;
 * tick, which must be called regularly, then polls position and mode and ends playback when the
 * engine no longer plays. m_isPlaying, m_paused, m_sliderDragging and m_resumeCountdown decide
 * what an action or tick may do. During a slider drag m_isPlaying is false although the note stays
 * open.
 */
#include "audio/player.h"

#include "audio/audioviews.h"
#include "audio/mediacommand.h"
#include "audio/mediacommands.h"
#include "audio/recorder.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "general/text.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

const QString noteAlias = QStringLiteral("currentNote");

// Nearest whole number, halves to the even neighbour.
qint64 roundEven(double v)
{
    // nearbyint follows the floating-point rounding mode, whose default gives the even rule: 2.5
    // becomes 2 and 3.5 becomes 4.
    return qint64(std::nearbyint(v));
}

} // namespace

Player::Player(MediaCommands &engine, NoteBank &bank, StatusLine &status, Prompter &prompter,
               TransportView &transport, PlayerView &view, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_bank(bank)
    , m_status(status)
    , m_prompter(prompter)
    , m_transport(transport)
    , m_view(view)
{
}

void Player::playNote(const QString &requestedPath)
{
    QString path = requestedPath.isEmpty() && m_lists ? m_lists->selectedNotePath() : requestedPath;
    if (path.isEmpty()) {
        m_view.beep(400, 100);
        QThread::msleep(10);
        return;
    }
    const QFileInfo file(path);
    if (!file.exists()) {
        m_prompter.showError(QStringLiteral("File doesn't seem to exist"));
        return;
    }
    if (file.size() == 0) {
        m_prompter.showError(QStringLiteral("Corrupted (zero length) file"));
        return;
    }

    m_status.setStatusText(QStringLiteral("Opening file ..."));
    m_view.showPlaybackStatus(PlaybackStatus::Opening);
    // Lets the opening status appear before the open command, which scans the file through and
    // holds up this thread meanwhile.
    QCoreApplication::processEvents();

    // The engine refuses to open an alias in use. With no note open this replies an error, which
    // is ignored.
    m_engine.mciCommand(QStringLiteral("close currentNote"));
    const QString opened = m_engine.mciCommand(QStringLiteral("open \"") + QDir::toNativeSeparators(path) +
                                               QStringLiteral("\" type mpegvideo alias currentNote wait"));
    const qint64 length = opened.startsWith(QLatin1String("Error: ")) ? 0 : m_engine.mciLength(noteAlias);
    if (length <= 0) {
        // Undecodable, or no sound in it: nothing would ever play or end.
        // The previous note is closed already, so the player is idle now.
        m_engine.mciCommand(QStringLiteral("close currentNote"));
        // A drag clears m_isPlaying while the old note is still on display, so either flag calls
        // for the full reset. The drag flag must go too, or releasing the mouse would mark a
        // closed note as playing.
        if (m_isPlaying || m_sliderDragging) {
            m_sliderDragging = false;
            resetPlayback();
        } else {
            m_view.showPlaybackStatus(PlaybackStatus::Hidden);
            m_status.clearStatusText();
        }
        m_prompter.showError(QStringLiteral("Corrupted (zero length) file"));
        return;
    }
    m_noteLengthMs = length;
    m_notePath = path;
    m_isPlaying = true;
    m_paused = false;
    // A resume pending for the previous note must not move this one.
    m_resumeCountdown = 0;
    m_playPositionMs = 0;
    // A newly opened device runs at normal speed, so a different one must be sent again for each
    // note. Sent before play, it spares the device a stop and restart.
    if (m_speedPercent != 100)
        m_engine.mciCommand(QStringLiteral("set currentNote speed %1").arg(m_speedPercent));
    m_engine.mciCommand(QStringLiteral("play currentNote"));

    // The first eight characters leave out the milliseconds: "00:03:25.480" shows as "00:03:25".
    m_view.setSliderTexts(QStringLiteral("00:00:00"), msToTimeText(m_noteLengthMs).left(8),
                          QStringLiteral("  ") + m_bank.getNoteDetails(bareFileName(path)).caption);
    // The slider counts milliseconds in an int, so the maximum is capped at 2147483647, a little
    // under 25 days.
    m_view.setSliderMaximum(int(qMin<qint64>(m_noteLengthMs, std::numeric_limits<int>::max())));
    m_view.setSliderPosition(0);
    m_view.setSliderEnabled(true);

    m_transport.setTrayIcon(TrayPicture::Playing);
    m_view.setPlayChecked(true);
    m_transport.setTransportState(TransportState::Playing);
    m_status.setStatusText(playingText());
    m_view.showPlaybackStatus(PlaybackStatus::Playing);
}

// Does nothing during a slider drag, as m_isPlaying is false then; tick relies on this.
void Player::stopPlayback()
{
    if (m_isPlaying)
        resetPlayback();
}

void Player::resetPlayback()
{
    m_engine.mciCommand(QStringLiteral("stop currentNote"));
    m_engine.mciCommand(QStringLiteral("close currentNote"));
    m_isPlaying = false;
    m_paused = false;
    m_resumeCountdown = 0;
    m_view.showPlaybackStatus(PlaybackStatus::Hidden);
    m_status.setPanelText(2, QString());
    m_status.setPanelText(3, QString());
    m_view.setSliderTexts(QString(), QString(), QString());
    m_view.setSliderPosition(0);
    m_view.setSliderEnabled(false);

    m_transport.setTrayIcon(TrayPicture::Default);
    m_view.setPlayChecked(false);
    m_transport.setTransportState(TransportState::Stopped);
    m_status.clearStatusText();
}

void Player::pause()
{
    if (!m_isPlaying || m_paused)
        return;
    // A seek waiting to resume would start the sound again.
    if (m_resumeCountdown > 0) {
        // The key seek has already stopped the sound, and its target exists only in
        // m_playPositionMs. Asking the engine for its position would bring back the place before
        // the jump.
        m_resumeCountdown = 0;
        m_engine.mciSeek(noteAlias, m_playPositionMs);
    } else {
        // Stopping first fixes the position, so the value read next is the one resume continues
        // from.
        m_engine.mciCommand(QStringLiteral("stop currentNote"));
        m_playPositionMs = m_engine.mciPosition(noteAlias);
    }
    m_paused = true;
    m_view.setPlayChecked(false);
    m_status.setStatusText(QStringLiteral("Paused"));
    showPlaybackProgress();
}

void Player::resume()
{
    if (!m_isPlaying || !m_paused)
        return;
    m_paused = false;
    // No seek is needed: the engine keeps the place set by the last stop or seek.
    m_engine.mciCommand(QStringLiteral("play currentNote"));
    m_view.setPlayChecked(true);
    m_status.setStatusText(playingText());
}

// Also works on a paused note, which moves but stays silent. Refused during a drag, whose release
// sets the position itself.
bool Player::seekTo(qint64 ms)
{
    if (!m_isPlaying || m_sliderDragging)
        return false;
    m_playPositionMs = qBound<qint64>(0, ms, m_noteLengthMs);
    // A pending key seek is dropped, or tick would seek and start the sound again, even in a
    // paused note.
    m_resumeCountdown = 0;
    m_engine.mciSeek(noteAlias, m_playPositionMs);
    if (!m_paused)
        m_engine.mciCommand(QStringLiteral("play currentNote"));
    m_view.setSliderPosition(int(m_playPositionMs));
    showPlaybackProgress();
    return true;
}

void Player::seekRelative(int percent)
{
    // The step is a share of the whole note: 10 percent of 205000 ms moves by 20500 ms.
    seekByKey(roundEven(percent * (double(m_noteLengthMs) / 100.0)));
}

void Player::skipSeconds(int seconds)
{
    seekByKey(qint64(seconds) * 1000);
}

// Silences the note and moves the target; tick does the actual seek later. Quick presses add up,
// because they start from m_playPositionMs, which tick leaves alone while the countdown runs.
void Player::seekByKey(qint64 deltaMs)
{
    if (!m_isPlaying || m_paused)
        return;
    // Set anew by each press, so sound returns on the fifth tick after the last one.
    m_resumeCountdown = 5;
    m_engine.mciCommand(QStringLiteral("stop currentNote"));
    qint64 target = m_playPositionMs + deltaMs;
    // Stays 400 ms short of the end: in a 10000 ms note, 9500 + 1000 becomes 9600. The lower limit
    // is applied second and wins in very short notes, where 300 - 400 = -100 becomes 10.
    if (target > m_noteLengthMs - 400)
        target = m_noteLengthMs - 400;
    if (target < 10)
        target = 10;
    m_playPositionMs = target;
    showPlaybackProgress();
}

void Player::showPlaybackProgress()
{
    m_status.setPanelText(2, QStringLiteral("    ") + msToTimeText(m_playPositionMs));
    const qint64 percent = m_noteLengthMs > 0 ? roundEven(double(m_playPositionMs) * 100.0 / double(m_noteLengthMs)) : 0;
    m_status.setPanelText(3, QStringLiteral("  %1%").arg(percent));
}

QList<int> Player::speedSteps()
{
    return {50, 75, 100, 125, 150, 175, 200};
}

// The comparisons are strict, so a value on a step moves off it: 100 goes up to 125, and 110 goes
// down to 100. At the ends it stays at 200 or 50.
int Player::nextSpeedStep(int percent, int direction)
{
    const QList<int> steps = speedSteps();
    if (direction > 0) {
        for (int step : steps)
            if (step > percent)
                return step;
        return steps.last();
    }
    for (auto it = steps.crbegin(); it != steps.crend(); ++it)
        if (*it < percent)
            return *it;
    return steps.first();
}

QString Player::speedText(int percent)
{
    return QString::number(percent / 100.0) + QChar(0x00D7);
}

QString Player::playingText() const
{
    return m_speedPercent == 100 ? QStringLiteral("Playing ...")
                                 : QStringLiteral("Playing at %1 ...").arg(speedText(m_speedPercent));
}

void Player::setSpeedPercent(int percent)
{
    // A stored value between the steps plays at the nearest one.
    const QList<int> steps = speedSteps();
    // This also pulls outlying values into the range the engine accepts: 300 becomes 200.
    percent = *std::min_element(steps.begin(), steps.end(),
                                [percent](int a, int b) { return qAbs(a - percent) < qAbs(b - percent); });
    const bool changed = percent != m_speedPercent;
    m_speedPercent = percent;
    m_status.setPanelText(4, percent == 100 ? QString() : QStringLiteral(" ") + speedText(percent));
    // Without an open note the value just waits for playNote. A drag counts as open, since the
    // note is merely stopped.
    if (!changed || !(m_isPlaying || m_sliderDragging))
        return;
    m_engine.mciCommand(QStringLiteral("set currentNote speed %1").arg(percent));
    if (m_isPlaying && !m_paused)
        m_status.setStatusText(playingText());
}

void Player::playCurrentNote()
{
    if (m_recorder && (m_recorder->isRecording() || m_recorder->isFinishing()))
        return;
    playNote();
}

// The track starts at x = 12 and is 25 pixels shorter than the slider. At width 225 it is 200
// long, so x = 112 gives half the note and x = 212 its end. Values beyond the track are not
// clamped here; the engine's seek does that.
qint64 Player::sliderPositionAt(int x, int sliderWidth, qint64 noteLengthMs)
{
    const int track = sliderWidth - 25;
    if (track <= 0 || noteLengthMs <= 0)
        return 0;
    return roundEven(double(x - 12) / double(track) * double(noteLengthMs));
}

void Player::sliderMouseDown(Qt::MouseButton button, int x, int sliderWidth)
{
    if (button != Qt::LeftButton || !m_isPlaying || m_paused)
        return;
    m_sliderDragging = true;
    // Keeps tick from moving the slider to the engine's position and from taking the stopped
    // device for the end of the note.
    m_isPlaying = false;
    m_engine.mciCommand(QStringLiteral("stop currentNote"));
    m_sliderDragPositionMs = sliderPositionAt(x, sliderWidth, m_noteLengthMs);
    tick(0); // shows the drag position at once
}

void Player::sliderMouseMove(int x, int sliderWidth)
{
    if (m_sliderDragging)
        m_sliderDragPositionMs = sliderPositionAt(x, sliderWidth, m_noteLengthMs);
}

void Player::sliderMouseUp(int x, int sliderWidth)
{
    if (!m_sliderDragging)
        return;
    m_sliderDragging = false;
    const qint64 target = sliderPositionAt(x, sliderWidth, m_noteLengthMs);
    m_engine.mciSeek(noteAlias, target);
    m_engine.mciCommand(QStringLiteral("play currentNote"));
    m_isPlaying = true;
}

bool Player::sliderKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    // Other modifier bits, such as the keypad one, are masked out so that they cannot spoil the
    // exact comparisons below.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    int step = 0;
    if (held == (Qt::ControlModifier | Qt::ShiftModifier))
        step = 10;
    else if (held == Qt::ControlModifier)
        step = 1;
    else
        return false;
    seekRelative(key == Qt::Key_Left ? -step : step);
    // The key counts as handled even when seekByKey ignores it because nothing plays or the note
    // is paused.
    return true;
}

void Player::tick(int tickCount)
{
    if (m_resumeCountdown > 0) {
        // When the count reaches zero, the sound starts here, before the mode is read below;
        // otherwise the stopped device would end the note.
        if (--m_resumeCountdown == 0) {
            m_engine.mciSeek(noteAlias, m_playPositionMs);
            m_engine.mciCommand(QStringLiteral("play currentNote"));
        }
    }

    // A paused note keeps its place and is not at its end.
    if (m_paused)
        return;

    // During the countdown the engine still reports the old place, which would overwrite the
    // target of the key seek.
    if (m_isPlaying && m_resumeCountdown == 0) {
        m_playPositionMs = m_engine.mciPosition(noteAlias);
        m_view.setSliderPosition(int(m_playPositionMs));
        if (tickCount % 3 == 0)
            showPlaybackProgress();
    }

    if (m_sliderDragging) {
        m_view.setSliderPosition(int(m_sliderDragPositionMs));
        if (tickCount % 3 == 0)
            showPlaybackProgress();
    }

    // Only "playing" and "paused" mean the note is still there; "stopped"
    // is its end, and an error (the device is gone) ends it as well.
    const QString mode = m_engine.mciMode(noteAlias);
    // A note waiting out the countdown is stopped on purpose and must not be closed. A dragged
    // note gets through this test, but stopPlayback leaves it alone.
    if (mode != QLatin1String("playing") && mode != QLatin1String("paused") && m_resumeCountdown == 0)
        stopPlayback();
}
