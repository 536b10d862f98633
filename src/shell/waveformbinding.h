#pragma once
// Puts the waveform strip above the position slider and keeps it showing
// what the transport does: the playing note, else the selected one (its
// waveform from the cache, filled in when it is ready), or the live input
// while recording. It follows the program's tick, so selecting a note or
// starting a recording never waits for it.

#include <QObject>
#include <QString>

class MainWindow;
class Transport;
class WaveformCache;
class WaveformStrip;
struct Waveform;

class WaveformBinding : public QObject
{
    Q_OBJECT
public:
    WaveformBinding(MainWindow &window, Transport &transport, QObject *parent = nullptr);
    ~WaveformBinding() override;

    WaveformStrip *strip() const { return m_strip; }
    WaveformCache &cache() { return *m_cache; }
    // The note whose waveform is shown or awaited; "" for none or the live input.
    QString shownNote() const { return m_shown; }
    // What the tick does: chooses what to show, moves the played part.
    void refresh(int tickCount);

private:
    void showNote(const QString &path);
    void waveformReady(const QString &path, const Waveform &waveform);
    void seek(qint64 ms);

    MainWindow &m_window;
    Transport &m_transport;
    WaveformCache *m_cache;
    WaveformStrip *m_strip;
    QString m_shown;
    bool m_live = false;
};
