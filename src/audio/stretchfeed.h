#pragma once
// What the audio sink pulls while a note plays faster or slower than it was
// spoken: the decoder's PCM stretched in time by librubberband with the pitch
// kept. Its output starts at the note's position (the stretcher's start
// delay is skipped), so the sink's played time times the speed is the time
// played in the note.

#include <QIODevice>
#include <QVector>
#include <memory>

namespace RubberBand {
class RubberBandStretcher;
}
class Mp3Decoder;

class StretchFeed : public QIODevice
{
    Q_OBJECT
public:
    // speed: 0.5 ... 2; the decoder stays where it is and is read from there.
    StretchFeed(Mp3Decoder &decoder, double speed, QObject *parent = nullptr);
    ~StretchFeed() override;

    double speed() const { return m_speed; }
    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Decodes one block into the stretcher; false once everything is in.
    bool feedOneBlock();
    // Takes up to frames stretched frames into m_out; the number taken.
    qint64 retrieve(qint64 frames);

    Mp3Decoder &m_decoder;
    const double m_speed;
    const int m_channels;
    std::unique_ptr<RubberBand::RubberBandStretcher> m_stretcher;
    QVector<QVector<float>> m_planes; // one buffer per channel
    QByteArray m_pcm;                 // decoded interleaved 16-bit frames
    qint64 m_skip = 0;                // output frames still to discard (the start delay)
    bool m_finalSent = false;
    bool m_done = false;
};
