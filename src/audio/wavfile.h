#pragma once
// RIFF WAV files of 16-bit PCM: the header the recording device writes, and
// a reader for the encoder's time-out and for checking recordings.

#include <QByteArray>
#include <QString>
#include <optional>

struct PcmFormat
{
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 16;

    int blockAlign() const { return channels * bitsPerSample / 8; }
    int bytesPerSecond() const { return sampleRate * blockAlign(); }
    bool operator==(const PcmFormat &) const = default;
};

// The format every recording has.
inline constexpr PcmFormat recordingFormat{};

inline constexpr int wavHeaderSize = 44;

// The 44-byte canonical header for dataBytes of PCM data.
QByteArray wavHeader(const PcmFormat &format, quint32 dataBytes);

struct WavInfo
{
    PcmFormat format;
    qint64 dataOffset = 0;
    qint64 dataBytes = 0;

    qint64 durationMs() const
    {
        return format.bytesPerSecond() > 0 ? dataBytes * 1000 / format.bytesPerSecond() : 0;
    }
};

// Reads the "fmt " and "data" chunks of a PCM WAV file; nothing when the file
// is not one. A data size larger than the file is cut to what is there.
std::optional<WavInfo> readWavInfo(const QString &path);

// The PCM data of a WAV file, or nothing.
std::optional<QByteArray> readWavSamples(const QString &path);
