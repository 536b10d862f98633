#include "audio/stretchfeed.h"

#include "audio/mp3decoder.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace {
// Frames decoded and stretched at a time: small enough for the sink's first
// request to be answered at once.
constexpr int blockFrames = 1024;

using RubberBand::RubberBandStretcher;

// Real time (a stream without look-ahead); the faster engine, which speech
// needs no more than, at a few percent of one core.
constexpr RubberBandStretcher::Options stretchOptions =
    RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFaster |
    RubberBandStretcher::OptionPitchHighConsistency;
}

StretchFeed::StretchFeed(Mp3Decoder &decoder, double speed, QObject *parent)
    : QIODevice(parent)
    , m_decoder(decoder)
    , m_speed(speed)
    , m_channels(std::max(1, decoder.channels()))
    , m_stretcher(std::make_unique<RubberBandStretcher>(size_t(std::max(1, decoder.sampleRate())), size_t(m_channels),
                                                        stretchOptions, 1.0 / speed, 1.0))
    , m_planes(m_channels, QVector<float>(blockFrames))
{
    m_stretcher->setMaxProcessSize(blockFrames);
    // Silence in front lets the first sound come out whole; the output's
    // start delay is dropped, so it starts with the note's first frame.
    std::size_t pad = m_stretcher->getPreferredStartPad();
    while (pad > 0) {
        const std::size_t n = std::min<std::size_t>(pad, blockFrames);
        for (auto &plane : m_planes)
            std::fill(plane.begin(), plane.end(), 0.0f);
        std::vector<float *> planes;
        for (auto &plane : m_planes)
            planes.push_back(plane.data());
        m_stretcher->process(planes.data(), n, false);
        pad -= n;
    }
    m_skip = qint64(m_stretcher->getStartDelay());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

StretchFeed::~StretchFeed() = default;

bool StretchFeed::atEnd() const
{
    return m_done;
}

qint64 StretchFeed::bytesAvailable() const
{
    // Stretched on demand: there is more until the stretcher has given all.
    return (m_done ? 0 : 1 << 16) + QIODevice::bytesAvailable();
}

bool StretchFeed::feedOneBlock()
{
    if (m_finalSent)
        return false;
    m_pcm.resize(blockFrames * m_channels * 2);
    const qint64 got = m_decoder.read(m_pcm.data(), m_pcm.size());
    const qint64 frames = std::max<qint64>(0, got) / (m_channels * 2);
    const auto *samples = reinterpret_cast<const qint16 *>(m_pcm.constData());
    std::vector<float *> planes;
    for (int c = 0; c < m_channels; ++c) {
        float *plane = m_planes[c].data();
        for (qint64 i = 0; i < frames; ++i)
            plane[i] = float(samples[i * m_channels + c]) / 32768.0f;
        planes.push_back(plane);
    }
    // A decoding error ends the note as the end of the file does.
    const bool final = got <= 0 || m_decoder.atEnd();
    m_stretcher->process(planes.data(), std::size_t(frames), final);
    m_finalSent = final;
    return true;
}

qint64 StretchFeed::retrieve(qint64 frames)
{
    std::vector<float *> planes;
    for (auto &plane : m_planes)
        planes.push_back(plane.data());
    return qint64(m_stretcher->retrieve(planes.data(), std::size_t(std::min<qint64>(frames, blockFrames))));
}

qint64 StretchFeed::readData(char *data, qint64 maxlen)
{
    const qint64 frameBytes = m_channels * 2;
    const qint64 wanted = maxlen / frameBytes;
    qint64 written = 0;
    auto *out = reinterpret_cast<qint16 *>(data);
    while (written < wanted && !m_done) {
        int available = m_stretcher->available();
        while (available == 0 && feedOneBlock())
            available = m_stretcher->available();
        if (available <= 0) {
            // -1: everything has come out; 0 after the final block: nothing more will.
            m_done = m_finalSent;
            break;
        }
        const qint64 got = retrieve(std::min<qint64>(available, wanted - written));
        qint64 from = 0;
        if (m_skip > 0) {
            from = std::min(m_skip, got);
            m_skip -= from;
        }
        for (qint64 i = from; i < got; ++i) {
            for (int c = 0; c < m_channels; ++c) {
                const float v = std::clamp(m_planes[c][i], -1.0f, 1.0f);
                out[(written + i - from) * m_channels + c] = qint16(std::lrint(v * 32767.0f));
            }
        }
        written += got - from;
    }
    return written * frameBytes;
}
