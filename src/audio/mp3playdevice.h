#pragma once
// The "mpegvideo" device: plays one MP3 file. The sound is decoded while it
// plays (a feed the audio sink pulls from), so a long note costs no memory.
// Position = where playing last started (the seek base) + the time the sink
// has played since (times the speed), clamped to the length.

#include "audio/mp3decoder.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <memory>

class QAudioSink;
class StretchFeed;

// What the audio sink pulls: decoded PCM straight from the decoder.
class DecoderFeed : public QIODevice
{
    Q_OBJECT
public:
    explicit DecoderFeed(Mp3Decoder &decoder, QObject *parent = nullptr);
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_decoder.atEnd(); }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    Mp3Decoder &m_decoder;
};

class Mp3PlayDevice : public QObject
{
    Q_OBJECT
public:
    explicit Mp3PlayDevice(const QAudioDevice &output, QObject *parent = nullptr);
    ~Mp3PlayDevice() override;

    // 0 or an engine error code.
    int open(const QString &path);
    int play();
    int stop();
    int seek(qint64 ms);

    qint64 lengthMs() const { return m_decoder.lengthMs(); }
    qint64 positionMs() const;
    // "playing", "paused" or "stopped"; a note that has played to its end reads "stopped".
    QString mode() const;
    // 0.5 ... 2 times as fast as spoken, the pitch kept; a note that plays
    // goes on at the new speed from where it is.
    int setSpeed(double speed);
    double speed() const { return m_speed; }

private:
    qint64 playedMs() const;
    void releaseSink();

    QAudioDevice m_output;
    Mp3Decoder m_decoder;
    DecoderFeed m_feed;
    std::unique_ptr<StretchFeed> m_stretch; // while the speed is not 1
    QAudioSink *m_sink = nullptr;
    qint64 m_seekBaseMs = 0;
    double m_speed = 1.0;
    QElapsedTimer m_idleSince;
};
