#pragma once
// A note's loudness over its length, for the waveform strip: the peak of
// each of a fixed number of equal stretches of the MP3, 0 (silence) to 255
// (full scale), as decoded sound shows it (mono, at half the rate). A short
// note is decoded whole. A long one has more frames to a stretch than the
// strip can show: the frames' side information (read without decoding)
// tells which few of each stretch are loudest, and only those are decoded,
// with the frames before them that their decoding needs; a stretch whose
// frames are all silent is not decoded at all. An hour's note costs about a
// tenth of decoding it.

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
