/*
 * Wraps one libmpg123 handle that lives from a successful open() to close(). Opening settles the
 * output format and the length before any member is set, so a failed open leaves the decoder
 * closed. After that, read() pulls PCM forward and seekMs() moves the same read position, which
 * positionFrames() reports.
 */
#include "audio/mp3decoder.h"

#include <QFile>
#include <mpg123.h>

namespace {

bool initLibrary()
{
    // Needed by older libmpg123 releases, harmless with newer ones.
    static const bool ok = mpg123_init() == MPG123_OK;
    // The static is initialised once, so a failed start of the library is remembered and each
    // later open() fails as well.
    return ok;
}

} // namespace

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder()
{
    close();
}

bool Mp3Decoder::open(const QString &path)
{
    close();
    if (!initLibrary())
        return false;
    int err = MPG123_OK;
    mpg123_handle *h = mpg123_new(nullptr, &err);
    if (!h)
        return false;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(h, QFile::encodeName(path).constData()) != MPG123_OK) {
        mpg123_delete(h);
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        mpg123_close(h);
        mpg123_delete(h);
        return false;
    }
    // One output format for the whole file: should a later frame differ,
    // the library converts it instead of handing us a new format mid-play.
    mpg123_format_none(h);
    // Must follow the clearing of the format list: only this rate, channel count and 16-bit
    // encoding are then allowed, which bytesPerFrame() relies on with its 2 bytes per sample.
    mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);
    if (mpg123_scan(h) != MPG123_OK) {
        mpg123_close(h);
        mpg123_delete(h);
        return false;
    }
    const off_t length = mpg123_length(h);
    if (length <= 0) {
        mpg123_close(h);
        mpg123_delete(h);
        return false;
    }
    m_handle = h;
    m_rate = int(rate);
    m_channels = channels;
    m_lengthFrames = length;
    m_atEnd = false;
    return true;
}

void Mp3Decoder::close()
{
    if (!m_handle)
        return;
    mpg123_close(m_handle);
    mpg123_delete(m_handle);
    m_handle = nullptr;
    m_rate = m_channels = 0;
    m_lengthFrames = 0;
    m_atEnd = false;
}

qint64 Mp3Decoder::lengthMs() const
{
    // For example, 441000 frames at 44100 Hz give 10000 ms; a closed decoder has rate 0 and gives
    // 0.
    return m_rate > 0 ? m_lengthFrames * 1000 / m_rate : 0;
}

qint64 Mp3Decoder::read(char *data, qint64 maxBytes)
{
    if (!m_handle || m_atEnd)
        return 0;
    // Rounds down to whole frames: with 4 bytes per frame, 4099 becomes 4096. The handle check
    // must come first, since a closed decoder has 0 bytes per frame.
    const qint64 want = maxBytes - maxBytes % bytesPerFrame();
    qint64 total = 0;
    while (total < want) {
        size_t done = 0;
        const int r = mpg123_read(m_handle, reinterpret_cast<unsigned char *>(data + total), size_t(want - total), &done);
        total += qint64(done);
        if (r == MPG123_DONE) {
            m_atEnd = true;
            break;
        }
        if (r == MPG123_NEW_FORMAT) {
            // The format is fixed at open; the notice comes again after a seek.
            continue;
        }
        // PCM gathered before the error is still delivered; -1 is returned only when this call has
        // none.
        if (r != MPG123_OK)
            return total > 0 ? total : -1;
        if (done == 0)
            break;
    }
    return total;
}

bool Mp3Decoder::seekMs(qint64 ms)
{
    if (!m_handle)
        return false;
    // 1500 ms at 44100 Hz is frame 66150; the division drops any fraction.
    const qint64 frame = qBound<qint64>(0, ms * m_rate / 1000, m_lengthFrames);
    if (mpg123_seek(m_handle, off_t(frame), SEEK_SET) < 0)
        return false;
    // Without this, read() would keep returning 0 after a seek back from the end.
    m_atEnd = false;
    return true;
}

qint64 Mp3Decoder::positionFrames() const
{
    return m_handle ? qint64(mpg123_tell(m_handle)) : 0;
}
