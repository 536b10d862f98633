#include "audio/waveform.h"

#include <QFile>
#include <mpg123.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// Output frames folded into one peak while decoding.
constexpr int chunkFrames = 64;

struct Handle
{
    mpg123_handle *h = nullptr;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (h) {
            mpg123_close(h);
            mpg123_delete(h);
        }
    }
};

bool openQuick(Handle &handle, const QString &path, long *rate, bool halved)
{
    static const bool ok = mpg123_init() == MPG123_OK;
    int err = MPG123_OK;
    if (!ok || !(handle.h = mpg123_new(nullptr, &err)))
        return false;
    mpg123_handle *h = handle.h;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_MONO, 0.0);
    if (halved)
        mpg123_param(h, MPG123_DOWN_SAMPLE, 1, 0.0); // half the rate: a standard one as a rule
    // Mono 16-bit at whichever standard rate the halving gives.
    mpg123_format_none(h);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(h, QFile::encodeName(path).constData()) != MPG123_OK)
        return false;
    int channels = 0;
    int encoding = 0;
    return mpg123_getformat(h, rate, &channels, &encoding) == MPG123_OK && *rate > 0;
}

// Folds the chunk peaks into the fixed number of buckets.
QByteArray bucketsOf(const std::vector<int> &chunks)
{
    QByteArray peaks(waveformBuckets, '\0');
    if (chunks.empty())
        return peaks;
    const double per = double(chunks.size()) / waveformBuckets;
    for (int b = 0; b < waveformBuckets; ++b) {
        const auto from = std::size_t(b * per);
        const auto to = std::max(from + 1, std::min(chunks.size(), std::size_t((b + 1) * per)));
        int peak = 0;
        for (std::size_t i = from; i < to && i < chunks.size(); ++i)
            peak = std::max(peak, chunks[i]);
        peaks[b] = char(std::min(255, peak * 255 / 32767));
    }
    return peaks;
}
}

std::optional<Waveform> readWaveform(const QString &mp3Path)
{
    // A file whose half rate is no standard one (8 kHz) is read at its own.
    std::optional<Handle> handle(std::in_place);
    long rate = 0;
    if (!openQuick(*handle, mp3Path, &rate, true)) {
        handle.emplace();
        if (!openQuick(*handle, mp3Path, &rate, false))
            return std::nullopt;
    }
    std::vector<int> chunks;
    std::vector<qint16> pcm(8192);
    qint64 frames = 0;
    int peak = 0;
    int inChunk = 0;
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(handle->h, reinterpret_cast<unsigned char *>(pcm.data()), pcm.size() * 2, &done);
        for (size_t i = 0; i < done / 2; ++i) {
            peak = std::max(peak, std::abs(int(pcm[i])));
            if (++inChunk == chunkFrames) {
                chunks.push_back(peak);
                peak = inChunk = 0;
            }
        }
        frames += qint64(done / 2);
        if (r == MPG123_DONE)
            break;
        // A damaged frame further on ends the picture where the sound ends.
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
    }
    if (inChunk > 0)
        chunks.push_back(peak);
    if (frames == 0)
        return std::nullopt;
    return Waveform{bucketsOf(chunks), frames * 1000 / rate};
}

QByteArray waveformBytes(const Waveform &waveform)
{
    return QByteArray::number(waveform.lengthMs) + '\n' + waveform.peaks;
}

std::optional<Waveform> waveformFromBytes(const QByteArray &bytes)
{
    const qsizetype line = bytes.indexOf('\n');
    if (line <= 0 || bytes.size() - line - 1 != waveformBuckets)
        return std::nullopt;
    bool ok = false;
    const qint64 ms = bytes.left(line).toLongLong(&ok);
    if (!ok || ms < 0)
        return std::nullopt;
    return Waveform{bytes.mid(line + 1), ms};
}
