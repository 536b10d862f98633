#pragma once
// The strip above the position slider: the selected note's loudness over
// its length with the played part in another colour (a click or a drag
// seeks there), or, while recording, the last seconds of the input
// scrolling by. Empty until a note's waveform is there.

#include <QByteArray>
#include <QVector>
#include <QWidget>

class WaveformStrip : public QWidget
{
    Q_OBJECT
public:
    explicit WaveformStrip(QWidget *parent = nullptr);

    enum class Showing { Nothing, Note, LiveInput };
    Showing showing() const { return m_showing; }

    // The note's peaks (0 ... 255 each, evenly over lengthMs); the position 0.
    void showNote(const QByteArray &peaks, qint64 lengthMs);
    void clear();
    // Where the note plays, in its own time (the played part's end).
    void setPosition(qint64 ms);
    qint64 position() const { return m_positionMs; }
    // Live input: each level (0 ... 1) joins at the right, the oldest leaves at the left.
    void startLiveInput();
    void addInputLevel(double level);
    // The note's time under x (pixels from the left), held to the note.
    qint64 timeAt(int x) const;
    QSize sizeHint() const override { return {200, 44}; }

Q_SIGNALS:
    // A click or the end of a drag on a note's waveform.
    void seekRequested(qint64 ms);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintBars(class QPainter &p, const QVector<int> &heights, int split) const;

    Showing m_showing = Showing::Nothing;
    QByteArray m_peaks;
    qint64 m_lengthMs = 0;
    qint64 m_positionMs = 0;
    QVector<quint8> m_live;
    bool m_dragging = false;
};
