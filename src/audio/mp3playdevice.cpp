#include "audio/mp3playdevice.h"

#include "audio/mediaerrors.h"
#include "audio/stretchfeed.h"

#include <QAudioSink>
#include <QFileInfo>

#include <cmath>
#include <utility>

DecoderFeed::DecoderFeed(Mp3Decoder &decoder, QObject *parent)
    : QIODevice(parent)
    , m_decoder(decoder)
{
}

qint64 DecoderFeed::bytesAvailable() const
{
    // Decoding is on demand, so there is always more until the end.
    return (m_decoder.atEnd() ? 0 : 1 << 16) + QIODevice::bytesAvailable();
}

qint64 DecoderFeed::readData(char *data, qint64 maxlen)
{
    const qint64 n = m_decoder.read(data, maxlen);
    return n < 0 ? 0 : n;
}

Mp3PlayDevice::Mp3PlayDevice(const QAudioDevice &output, QObject *parent)
    : QObject(parent)
    , m_output(output)
    , m_feed(m_decoder)
{
}

Mp3PlayDevice::~Mp3PlayDevice()
{
    releaseSink();
}

int Mp3PlayDevice::open(const QString &path)
{
    releaseSink();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return mciErrFileNotFound;
    if (!m_decoder.open(path))
        return mciErrCannotDecode;
    m_seekBaseMs = 0;
    return 0;
}

int Mp3PlayDevice::play()
{
    if (!m_decoder.isOpen())
        return mciErrNotOpen;
    if (m_sink && m_sink->state() == QAudio::ActiveState)
        return 0;
    if (m_output.isNull())
        return mciErrNoOutputDevice;
    releaseSink();

    QAudioFormat format;
    format.setSampleRate(m_decoder.sampleRate());
    format.setChannelCount(m_decoder.channels());
    format.setSampleFormat(QAudioFormat::Int16);
    if (!m_output.isFormatSupported(format))
        return mciErrBadParameter;

    if (!m_decoder.seekMs(m_seekBaseMs))
        return mciErrCannotDecode;
    if (!m_feed.isOpen())
        m_feed.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_stretch.reset();
    if (m_speed != 1.0)
        m_stretch = std::make_unique<StretchFeed>(m_decoder, m_speed);
    // Without a parent: Qt's sink gives its own parent to the backend's sink,
    // which a closed device would then delete under a sink still waiting
    // for its deleteLater (a note closed right after a seek).
    m_sink = new QAudioSink(m_output, format);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState)
            m_idleSince.start();
    });
    m_sink->start(m_stretch ? static_cast<QIODevice *>(m_stretch.get()) : &m_feed);
    if (m_sink->error() == QAudio::OpenError) {
        releaseSink();
        return mciErrNoOutputDevice;
    }
    return 0;
}

int Mp3PlayDevice::stop()
{
    if (!m_decoder.isOpen())
        return mciErrNotOpen;
    // Playing resumes where the listener stopped hearing, not where the
    // decoder had got to.
    m_seekBaseMs = positionMs();
    releaseSink();
    return 0;
}

int Mp3PlayDevice::seek(qint64 ms)
{
    if (!m_decoder.isOpen())
        return mciErrNotOpen;
    releaseSink();
    m_seekBaseMs = qBound<qint64>(0, ms, lengthMs());
    return 0;
}

qint64 Mp3PlayDevice::playedMs() const
{
    // The sink's time is the listener's; the note's goes speed times as fast.
    return m_sink ? qint64(std::llround(double(m_sink->processedUSecs()) * m_speed / 1000.0)) : 0;
}

int Mp3PlayDevice::setSpeed(double speed)
{
    if (!(speed >= 0.5 && speed <= 2.0))
        return mciErrBadParameter;
    if (speed == m_speed)
        return 0;
    const bool playing = m_sink && m_sink->state() != QAudio::StoppedState && mode() == QLatin1String("playing");
    if (m_decoder.isOpen() && m_sink)
        stop(); // keeps the position reached at the old speed
    m_speed = speed;
    return playing ? play() : 0;
}

qint64 Mp3PlayDevice::positionMs() const
{
    return qBound<qint64>(0, m_seekBaseMs + playedMs(), lengthMs());
}

QString Mp3PlayDevice::mode() const
{
    if (m_sink) {
        switch (m_sink->state()) {
        case QAudio::ActiveState:
            return QStringLiteral("playing");
        case QAudio::SuspendedState:
            return QStringLiteral("paused");
        case QAudio::IdleState:
            // The sink goes idle when the feed runs dry, while the server still
            // holds about 100 ms of sound: the note ends when that has been
            // played too (or, should the count stall, a second later).
            if ((m_stretch ? m_stretch->atEnd() : m_decoder.atEnd())
                && (positionMs() >= lengthMs() || m_idleSince.elapsed() > 1000))
                return QStringLiteral("stopped");
            return QStringLiteral("playing");
        case QAudio::StoppedState:
            break;
        }
    }
    return QStringLiteral("stopped");
}

void Mp3PlayDevice::releaseSink()
{
    if (!m_sink)
        return;
    // Deleted from the event loop: the sound server's thread may still have
    // notifications for this sink on their way, and deleting it at once from
    // inside a key or timer handler has been seen to crash in Qt's sink.
    QAudioSink *sink = std::exchange(m_sink, nullptr);
    sink->disconnect(this);
    sink->stop();
    sink->deleteLater();
}
