/*
 * Draws loudness as vertical bars and lets the user pick a time in a note. m_showing selects what
 * paintEvent draws: a note's peaks split into played and coming bars, the recent input levels, or
 * the bare background. The owner feeds it positions and levels; a drag overrides the positions
 * until the left button is released, and then seekRequested hands over the chosen time.
 */
#include "shell/waveformstrip.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
const QColor background(24, 24, 24);
const QColor playedColour(102, 204, 255); // the "PLAYING" blue
const QColor aheadColour(120, 120, 120);
const QColor liveColour(230, 60, 60);     // the recording red
constexpr int barStep = 3;                 // pixels per bar, the gap included
constexpr int liveBars = 150;              // 15 s of levels at ten a second
}

WaveformStrip::WaveformStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("waveformStrip"));
    setAccessibleName(QStringLiteral("Waveform"));
    setAccessibleDescription(QStringLiteral("The note's loudness; a click plays from there"));
    setMinimumHeight(36);
    setMaximumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // It paints every pixel itself: a repaint (each tick while playing) needs
    // nothing of the widgets beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveformStrip::showNote(const QByteArray &peaks, qint64 lengthMs)
{
    m_showing = peaks.isEmpty() ? Showing::Nothing : Showing::Note;
    m_peaks = peaks;
    m_lengthMs = lengthMs;
    m_positionMs = 0;
    update();
}

void WaveformStrip::clear()
{
    m_showing = Showing::Nothing;
    m_peaks.clear();
    m_live.clear();
    m_lengthMs = m_positionMs = 0;
    update();
}

void WaveformStrip::setPosition(qint64 ms)
{
    // During a drag the mouse sets the position; reports from playback must not pull it back.
    if (ms == m_positionMs || m_dragging)
        return;
    m_positionMs = ms;
    if (m_showing == Showing::Note)
        update();
}

void WaveformStrip::startLiveInput()
{
    m_showing = Showing::LiveInput;
    m_live.clear();
    update();
}

void WaveformStrip::addInputLevel(double level)
{
    if (m_showing != Showing::LiveInput)
        return;
    // Kept as a byte: 0.5 becomes 127. Beyond 150 levels the oldest go.
    m_live.append(quint8(std::clamp(level, 0.0, 1.0) * 255));
    if (m_live.size() > liveBars)
        m_live.remove(0, m_live.size() - liveBars);
    update();
}

qint64 WaveformStrip::timeAt(int x) const
{
    if (width() <= 0 || m_lengthMs <= 0)
        return 0;
    // With 300 pixels and 60000 ms, x = 75 gives 15000. A drag can leave the widget, so x may be
    // negative or past the width; the clamp keeps the time inside the note.
    return std::clamp<qint64>(qint64(std::llround(double(x) / width() * m_lengthMs)), 0, m_lengthMs);
}

void WaveformStrip::paintBars(QPainter &p, const QVector<int> &heights, int split) const
{
    const int mid = height() / 2;
    for (int i = 0; i < heights.size(); ++i) {
        // Silence still gets a line one pixel high.
        const int h = std::max(1, heights[i]);
        p.fillRect(QRect(i * barStep, mid - h / 2, barStep - 1, std::max(1, h)), i < split ? playedColour : aheadColour);
    }
}

void WaveformStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), background);
    const int bars = std::max(1, width() / barStep);
    const int full = height() - 6;
    QVector<int> heights;
    if (m_showing == Showing::Note && !m_peaks.isEmpty()) {
        for (int b = 0; b < bars; ++b) {
            // The loudest bucket under the bar, on a root scale so quiet speech shows.
            const qsizetype from = qsizetype(double(b) / bars * m_peaks.size());
            // At least one bucket per bar: with 50 peaks and 100 bars, bar 0 would otherwise run
            // from 0 to 0 and find no peak.
            const qsizetype to = std::max(from + 1, qsizetype(double(b + 1) / bars * m_peaks.size()));
            int peak = 0;
            // The bytes are read as unsigned; as signed char a loud 200 would turn negative and
            // lose to 0.
            for (qsizetype i = from; i < to && i < m_peaks.size(); ++i)
                peak = std::max(peak, int(quint8(m_peaks[i])));
            // At a widget height of 48, full is 42: a peak of 64 gives 21 pixels, where a linear
            // scale would give 10.
            heights.append(int(std::sqrt(peak / 255.0) * full));
        }
        // 15000 of 60000 ms over 100 bars gives 25, so bars 0 to 24 are painted as played.
        const int split = m_lengthMs > 0 ? int(double(m_positionMs) / m_lengthMs * bars) : 0;
        paintBars(p, heights, split);
    } else if (m_showing == Showing::LiveInput) {
        // The newest level at the right edge.
        const int shown = std::min<int>(bars, m_live.size());
        // Zeros pad the left: 200 bars and 150 levels leave 50 of them, which the painting loop
        // skips.
        heights.fill(0, bars - shown);
        for (int i = m_live.size() - shown; i < m_live.size(); ++i)
            heights.append(int(std::sqrt(m_live[i] / 255.0) * full));
        const int mid = height() / 2;
        for (int i = 0; i < heights.size(); ++i)
            if (heights[i] > 0)
                p.fillRect(QRect(i * barStep, mid - heights[i] / 2, barStep - 1, heights[i]), liveColour);
    }
}

void WaveformStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_showing != Showing::Note)
        return;
    m_dragging = true;
    m_positionMs = timeAt(int(event->position().x()));
    update();
}

void WaveformStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_positionMs = timeAt(int(event->position().x()));
    update();
}

void WaveformStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    // Cleared before the signal, so that positions reported from playback are accepted again.
    m_dragging = false;
    m_positionMs = timeAt(int(event->position().x()));
    Q_EMIT seekRequested(m_positionMs);
}
