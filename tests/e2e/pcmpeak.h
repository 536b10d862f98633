#pragma once
// How loud a stretch of recorded or played sound is.

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

// Peak of raw 16-bit little-endian PCM.
inline int peakOf(const QByteArray &pcm)
{
    int peak = 0;
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
    return peak;
}
