#pragma once
// The live input level shown while recording: the loudest sample of the
// latest sound the recording device wrote to its capture file.

#include <QByteArray>
#include <QString>

// The peak of 16-bit PCM as a share of full scale, 0 ... 1 (0 for no data).
double pcmPeakLevel(const QByteArray &pcm);
// The last bytes of a capture file, cut to whole 4-byte frames and never
// reaching into the 44-byte header; empty when the file cannot be read.
QByteArray captureTail(const QString &path, qint64 bytes);
