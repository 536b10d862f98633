#include "audio/waveform.h"

#include <QFile>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Output samples folded into one peak while decoding.
constexpr int chunkSamples = 64;
// Of each bucket's frames, the ones whose sound is decoded when a note has
// many frames to a bucket: those the side information calls loudest.
constexpr int loudestPerBucket = 3;
// How far back a chosen frame's decoding may start (a damaged stream may
// claim a reservoir that reaches back without end).
constexpr std::size_t longestLead = 16;

// The file's bytes, handed to libmpg123 from memory: read from the file it
// asks for every frame's header and body with a system call of its own,
// which cost a quarter of the time of an hour's note.
struct Source
{
    const uchar *data = nullptr;
    qint64 size = 0;
    qint64 pos = 0;
};

mpg123_ssize_t readSource(void *handle, void *to, size_t count)
{
    auto *s = static_cast<Source *>(handle);
    const qint64 n = std::min<qint64>(qint64(count), s->size - s->pos);
    if (n <= 0)
        return 0;
    std::memcpy(to, s->data + s->pos, size_t(n));
    s->pos += n;
    return mpg123_ssize_t(n);
}

off_t seekSource(void *handle, off_t offset, int whence)
{
    auto *s = static_cast<Source *>(handle);
    const qint64 base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? s->pos : s->size);
    const qint64 to = base + qint64(offset);
    if (to < 0 || to > s->size)
        return -1;
    s->pos = to;
    return off_t(to);
}

struct Handle
{
    mpg123_handle *h = nullptr;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { reset(); }
    void reset()
    {
        if (h) {
            mpg123_close(h);
            mpg123_delete(h);
            h = nullptr;
        }
    }
};

// A decoder of mono 16-bit sound at the half rate (a standard one as a
// rule) or the file's own.
bool newDecoder(Handle &handle, bool halved)
{
    static const bool ok = mpg123_init() == MPG123_OK;
    int err = MPG123_OK;
    if (!ok || !(handle.h = mpg123_new(nullptr, &err)))
        return false;
    mpg123_handle *h = handle.h;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_MONO, 0.0);
    if (halved)
        mpg123_param(h, MPG123_DOWN_SAMPLE, 1, 0.0);
    mpg123_format_none(h);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h, rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);
    return true;
}

bool openQuick(Handle &handle, Source &source, long *rate, bool halved)
{
    handle.reset();
    source.pos = 0;
    if (!newDecoder(handle, halved) || mpg123_replace_reader_handle(handle.h, readSource, seekSource, nullptr) != MPG123_OK
        || mpg123_open_handle(handle.h, &source) != MPG123_OK)
        return false;
    int channels = 0;
    int encoding = 0;
    return mpg123_getformat(handle.h, rate, &channels, &encoding) == MPG123_OK && *rate > 0;
}

// A file whose half rate is no standard one (8 kHz) is read at its own.
bool openEither(Handle &handle, Source &source, long *rate, bool *halved)
{
    *halved = true;
    if (openQuick(handle, source, rate, true))
        return true;
    *halved = false;
    return openQuick(handle, source, rate, false);
}

class BitReader
{
public:
    BitReader(const uchar *data, size_t bytes) : m_data(data), m_bits(bytes * 8) {}
    // Past the end it reads zeros: a short frame says nothing, it crashes nothing.
    unsigned take(int count)
    {
        unsigned v = 0;
        for (; count > 0; --count, ++m_at)
            v = (v << 1) | (m_at < m_bits ? (m_data[m_at >> 3] >> (7 - (m_at & 7))) & 1u : 0u);
        return v;
    }

private:
    const uchar *m_data;
    size_t m_bits;
    size_t m_at = 0;
};

// The largest value a Layer III Huffman table codes (ISO 11172-3, table
// B.7): tables 0 ... 15 have their own, 16 ... 31 add linbits to 15.
double tableLimit(unsigned table)
{
    static const int plain[16] = {0, 1, 2, 2, 0, 3, 3, 5, 5, 5, 7, 7, 7, 15, 0, 15};
    static const int linbits[16] = {1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
    return table < 16 ? plain[table] : 15 + (1 << linbits[(table - 16) & 15]) - 1;
}

// What a Layer III frame's side information tells without its sound.
struct FrameSide
{
    // The largest spectral value its granules can hold: the largest value
    // of the Huffman tables chosen, at the global gain. The scalefactors are
    // in the sound data and not read, so a band the encoder amplified can
    // make it too high: it only chooses which frames to decode, and the
    // strip shows what they decode to. 0: every granule is silent.
    float loudness = 0;
    int reservoir = 0; // main_data_begin: how far back its sound data starts
    int ownBytes = 0; // sound data in the frame itself
    qint64 offset = 0; // where its header is in the file
};

float granuleLoudness(BitReader &bits, bool mpeg1)
{
    const unsigned part23Length = bits.take(12);
    const unsigned bigValues = bits.take(9);
    const int globalGain = int(bits.take(8));
    bits.take(mpeg1 ? 4 : 9); // scalefac_compress
    double largest = 0;
    int subblockGain = 0;
    if (bits.take(1)) { // window switching: two regions and the short windows' own gains
        bits.take(3);
        for (int i = 0; i < 2; ++i)
            largest = std::max(largest, tableLimit(bits.take(5)));
        subblockGain = 7;
        for (int i = 0; i < 3; ++i)
            subblockGain = std::min(subblockGain, int(bits.take(3)));
    } else {
        for (int i = 0; i < 3; ++i)
            largest = std::max(largest, tableLimit(bits.take(5)));
        bits.take(7); // region counts
    }
    bits.take(mpeg1 ? 3 : 2); // preflag, scalefac_scale, count1table_select
    if (part23Length == 0)
        return 0;
    if (bigValues == 0 || largest == 0)
        largest = 1; // only the count1 region, values of 0 and 1
    return float(std::pow(largest, 4.0 / 3.0) * std::exp2((globalGain - 210) / 4.0 - 2 * subblockGain));
}

FrameSide readSideInfo(const mpg123_frameinfo2 &info, const uchar *body, size_t bytes)
{
    const bool mpeg1 = info.version == MPG123_1_0;
    const int channels = info.mode == MPG123_M_MONO ? 1 : 2;
    const int crc = (info.flags & MPG123_CRC) ? 2 : 0; // the body's first two bytes
    const int sideBytes = mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
    if (bytes < size_t(crc + sideBytes))
        return {};
    BitReader bits(body + crc, bytes - crc);
    FrameSide side;
    side.ownBytes = int(bytes) - crc - sideBytes;
    side.reservoir = int(bits.take(mpeg1 ? 9 : 8));
    bits.take(mpeg1 ? (channels == 1 ? 5 : 3) : channels); // private bits
    if (mpeg1)
        bits.take(4 * channels); // scfsi
    for (int granule = 0; granule < (mpeg1 ? 2 : 1); ++granule)
        for (int c = 0; c < channels; ++c)
            side.loudness = std::max(side.loudness, granuleLoudness(bits, mpeg1));
    return side;
}

struct Walk
{
    std::vector<FrameSide> frames;
    bool layer3 = true; // else the side information means nothing: all is decoded
    int samplesPerFrame = 0; // at the output rate
};

// Every frame's side information, without decoding a sound. A damaged
// stretch the library cannot pass ends the picture there.
Walk walkFrames(mpg123_handle *h, long outRate)
{
    Walk walk;
    for (;;) {
        const int r = mpg123_framebyframe_next(h);
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
        mpg123_frameinfo2 info{};
        unsigned long header = 0;
        uchar *body = nullptr;
        size_t bytes = 0;
        if (mpg123_info2(h, &info) != MPG123_OK || mpg123_framedata(h, &header, &body, &bytes) != MPG123_OK
            || !body || info.rate <= 0)
            break;
        if (walk.frames.empty())
            walk.samplesPerFrame = int(qint64(mpg123_spf(h)) * outRate / info.rate);
        walk.layer3 = walk.layer3 && info.layer == 3;
        walk.frames.push_back(info.layer == 3 ? readSideInfo(info, body, bytes) : FrameSide{});
        walk.frames.back().offset = qint64(mpg123_framepos(h));
    }
    return walk;
}

// Skip: not decoded. Prime: decoded for what the next frames need (the bit
// reservoir, the filter bank's overlap), its sound not used. Show: its sound counts.
enum class Use : char { Skip, Prime, Show };

// Frame i decoded as the whole stream would decode it. The two frames
// before it must decode right, for the filter bank's overlap and synthesis
// history; the first of them needs the bit reservoir it reaches back into,
// which the library carries from frame to frame only while it decodes: so
// decoding starts after the frame whose own bytes hold the reservoir's
// start. The frame after i carries the rest of i's sound out of the filter bank.
void markLoud(std::vector<Use> &use, const std::vector<FrameSide> &frames, std::size_t i)
{
    const std::size_t right = i >= 2 ? i - 2 : 0;
    std::size_t first = right;
    int need = frames[right].reservoir;
    while (need > 0 && first > 0 && right - first < longestLead)
        need -= frames[--first].ownBytes;
    if (need <= 0 && first < right)
        ++first; // the reservoir starts in its own bytes, read whether it is decoded or not
    const std::size_t last = std::min(i + 1, frames.size() - 1);
    for (std::size_t j = first; j <= last; ++j)
        use[j] = j >= i ? Use::Show : std::max(use[j], Use::Prime);
}

// A note with many frames to a bucket has only its loudest frames of each
// bucket decoded; silent ones (all granules empty) not at all.
std::vector<Use> framesToDecode(const Walk &walk)
{
    const std::size_t count = walk.frames.size();
    std::vector<Use> use(count, Use::Skip);
    if (walk.layer3) {
        for (int b = 0; b < waveformBuckets; ++b) {
            const std::size_t from = count * b / waveformBuckets;
            const std::size_t to = count * (b + 1) / waveformBuckets;
            std::vector<std::size_t> loudest;
            for (std::size_t i = from; i < to; ++i)
                if (walk.frames[i].loudness > 0)
                    loudest.push_back(i);
            const auto keep = std::min<std::size_t>(loudest.size(), loudestPerBucket);
            std::partial_sort(loudest.begin(), loudest.begin() + keep, loudest.end(),
                              [&](std::size_t a, std::size_t b) { return walk.frames[a].loudness > walk.frames[b].loudness; });
            for (std::size_t k = 0; k < keep; ++k)
                markLoud(use, walk.frames, loudest[k]);
        }
    }
    // Where that is most of the note, all of it is decoded, as exact and as cheap.
    if (!walk.layer3 || std::count(use.begin(), use.end(), Use::Skip) < qsizetype(count / 2))
        std::fill(use.begin(), use.end(), Use::Show);
    return use;
}

// Folds count samples, the first at the note's sample at, into the chunk peaks.
void foldPeaks(const qint16 *pcm, size_t count, qint64 at, std::vector<int> &chunks)
{
    for (size_t s = 0; s < count; ++s) {
        const auto c = std::size_t((at + qint64(s)) / chunkSamples);
        if (c >= chunks.size())
            chunks.resize(c + 1, 0);
        chunks[c] = std::max(chunks[c], std::abs(int(pcm[s])));
    }
}

// All of the note, decoded as playback decodes it (the encoder's delay left
// out). A damaged frame further on ends the picture where the sound ends.
std::vector<int> decodeAll(mpg123_handle *h)
{
    std::vector<int> chunks;
    std::vector<qint16> pcm(8192);
    qint64 at = 0;
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(h, reinterpret_cast<unsigned char *>(pcm.data()), pcm.size() * 2, &done);
        foldPeaks(pcm.data(), done / 2, at, chunks);
        at += qint64(done / 2);
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            break;
    }
    return chunks;
}

// Decodes the next frames, first ... last, the shown ones' peaks into chunks.
void decodeRun(mpg123_handle *h, const Walk &walk, const std::vector<Use> &use, std::size_t first, std::size_t last,
               std::vector<int> &chunks)
{
    for (std::size_t j = first; j <= last; ++j) {
        const int r = mpg123_framebyframe_next(h);
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            return;
        off_t number = 0;
        uchar *audio = nullptr;
        size_t bytes = 0;
        if (mpg123_framebyframe_decode(h, &number, &audio, &bytes) == MPG123_OK && audio && use[j] == Use::Show)
            foldPeaks(reinterpret_cast<const qint16 *>(audio), bytes / 2, qint64(j) * walk.samplesPerFrame, chunks);
    }
}

// The peaks of the shown frames' sound, one per chunkSamples of the note.
// Where some frames are decoded, each run of neighbours is fed to the
// decoder as a stream of its own: the library takes a time that grows with
// the frame's number to go on after frames it did not decode (a second for
// an hour's note). A run ends with the next frame's header, so that its
// last frame's end is certain.
std::vector<int> chunkPeaks(Source &source, const Walk &walk, const std::vector<Use> &use, bool halved)
{
    Handle decoder;
    long rate = 0;
    if (std::find(use.begin(), use.end(), Use::Skip) == use.end())
        return openQuick(decoder, source, &rate, halved) ? decodeAll(decoder.h) : std::vector<int>{};
    std::vector<int> chunks(std::size_t((qint64(use.size()) * walk.samplesPerFrame + chunkSamples - 1) / chunkSamples), 0);
    if (!newDecoder(decoder, halved))
        return chunks;
    for (std::size_t first = 0; first < use.size();) {
        if (use[first] == Use::Skip) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < use.size() && use[last + 1] != Use::Skip)
            ++last;
        const qint64 from = walk.frames[first].offset;
        const qint64 to = last + 1 < use.size() ? walk.frames[last + 1].offset + 4 : source.size;
        if (from >= 0 && from < to && to <= source.size && mpg123_open_feed(decoder.h) == MPG123_OK
            && mpg123_feed(decoder.h, source.data + from, size_t(to - from)) == MPG123_OK)
            decodeRun(decoder.h, walk, use, first, last, chunks);
        first = last + 1;
    }
    return chunks;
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
    QFile file(mp3Path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray read; // where the file cannot be mapped
    Source source{file.map(0, file.size()), file.size()};
    if (!source.data) {
        read = file.readAll();
        source = {reinterpret_cast<const uchar *>(read.constData()), read.size()};
    }
    // The exact length, then the frames' side information from the start,
    // then the chosen frames' sound.
    Handle handle;
    long rate = 0;
    bool halved = false;
    if (!openEither(handle, source, &rate, &halved) || mpg123_scan(handle.h) != MPG123_OK)
        return std::nullopt;
    const qint64 length = mpg123_length(handle.h);
    if (length <= 0 || !openQuick(handle, source, &rate, halved))
        return std::nullopt;
    const Walk walk = walkFrames(handle.h, rate);
    if (walk.frames.empty() || walk.samplesPerFrame <= 0)
        return std::nullopt;
    return Waveform{bucketsOf(chunkPeaks(source, walk, framesToDecode(walk), halved)), length * 1000 / rate};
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
