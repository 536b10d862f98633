#pragma once
// A note's loudness over its length, for the waveform strip: the peak of
// each of a fixed number of equal stretches of the MP3, 0 (silence) to 255
// (full scale). Decoding is cheap enough to run on a worker thread for an
// hour's note in a fraction of a second: the library decodes at half the rate
// and in mono, which keeps the peaks the strip can show.

#include <QByteArray>
#include <QString>
#include <optional>

inline constexpr int waveformBuckets = 1000;

struct Waveform
{
    QByteArray peaks; // waveformBuckets bytes, 0 ... 255
    qint64 lengthMs = 0;
};

// Nothing when the file is no decodable MP3.
std::optional<Waveform> readWaveform(const QString &mp3Path);

// The cache's form of a waveform: the length in ms, a newline, the peaks.
QByteArray waveformBytes(const Waveform &waveform);
std::optional<Waveform> waveformFromBytes(const QByteArray &bytes);
