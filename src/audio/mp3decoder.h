#pragma once
// An MP3 file decoded by libmpg123 into 16-bit PCM at the file's own rate and
// channel count, read in pieces, with sample-exact seeking.

#include <QString>
#include <QtGlobal>

struct mpg123_handle_struct;

class Mp3Decoder
{
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder &) = delete;
    Mp3Decoder &operator=(const Mp3Decoder &) = delete;

    // Opens the file and scans it through, so the length is exact also for
    // files without a length tag. False when it is no decodable MP3.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_handle != nullptr; }

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    int bytesPerFrame() const { return m_channels * 2; }
    qint64 lengthFrames() const { return m_lengthFrames; }
    qint64 lengthMs() const;

    // Up to maxBytes of PCM (whole frames); 0 at the end, -1 on a decoding error.
    qint64 read(char *data, qint64 maxBytes);
    bool atEnd() const { return m_atEnd; }
    // Moves to the frame nearest ms (clamped to the length); false when the
    // decoder refuses.
    bool seekMs(qint64 ms);
    qint64 positionFrames() const;

private:
    mpg123_handle_struct *m_handle = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_lengthFrames = 0;
    bool m_atEnd = false;
};
