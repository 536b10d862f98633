/*
 * Reads the newest whole frames of a capture file and reduces them to one peak value.
 */
#include "audio/inputlevel.h"

#include "audio/wavfile.h"

#include <QFile>
#include <QtEndian>
#include <cstdlib>

double pcmPeakLevel(const QByteArray &pcm)
{
    int peak = 0;
    const qsizetype samples = pcm.size() / 2;
    const auto *data = reinterpret_cast<const uchar *>(pcm.constData());
    for (qsizetype i = 0; i < samples; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(data + 2 * i))));
    // A sample of -32768 would otherwise give slightly more than 1.0.
    return std::min(1.0, peak / 32767.0);
}

QByteArray captureTail(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 data = f.size() - wavHeaderSize;
    if (data <= 0)
        return {};
    // With 1003 data bytes and 10 wanted, 8 are read, ending at the last whole frame, 1000.
    const qint64 wanted = std::min(bytes, data - data % 4) / 4 * 4;
    if (wanted <= 0 || !f.seek(wavHeaderSize + (data - data % 4) - wanted))
        return {};
    return f.read(wanted);
}
