/*
 * Writes the fixed 44-byte header of a PCM WAV file and reads such files back. Reading walks the
 * chunks in file order: readWavInfo takes the format from "fmt " and stops at "data", and
 * readWavSamples uses the offset and length found there to fetch the samples. Numbers in the file
 * are little-endian, so both directions convert them whatever the machine's byte order.
 */
#include "audio/wavfile.h"

#include <QFile>
#include <QtEndian>

namespace {

void putLe32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putLe16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

} // namespace

QByteArray wavHeader(const PcmFormat &format, quint32 dataBytes)
{
    QByteArray h;
    h.reserve(wavHeaderSize);
    h.append("RIFF", 4);
    // The RIFF size leaves out the first eight bytes: 44 - 8 = 36, plus the data.
    putLe32(h, 36 + dataBytes);
    h.append("WAVEfmt ", 8);
    putLe32(h, 16);
    putLe16(h, 1); // PCM
    putLe16(h, quint16(format.channels));
    putLe32(h, quint32(format.sampleRate));
    putLe32(h, quint32(format.bytesPerSecond()));
    putLe16(h, quint16(format.blockAlign()));
    putLe16(h, quint16(format.bitsPerSample));
    h.append("data", 4);
    putLe32(h, dataBytes);
    return h;
}

std::optional<WavInfo> readWavInfo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray riff = f.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return std::nullopt;

    WavInfo info;
    bool haveFormat = false;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() != 8)
            return std::nullopt;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const QByteArray id = chunk.left(4);
        if (id == "fmt ") {
            const QByteArray fmt = f.read(size);
            // The fields taken below reach up to byte 16, so a shorter chunk is refused before
            // they are read.
            if (fmt.size() < 16 || qFromLittleEndian<quint16>(fmt.constData()) != 1)
                return std::nullopt;
            info.format.channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            info.format.sampleRate = int(qFromLittleEndian<quint32>(fmt.constData() + 4));
            info.format.bitsPerSample = qFromLittleEndian<quint16>(fmt.constData() + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            info.dataOffset = f.pos();
            info.dataBytes = qMin<qint64>(size, f.size() - f.pos());
            return info;
        } else {
            // Chunks are padded to an even length which their size does not count: size 5 moves on
            // by 6.
            f.seek(f.pos() + size + (size & 1));
        }
        // The read above consumed size bytes, so only the padding byte is left to skip.
        if (size & 1 && id == "fmt ")
            f.seek(f.pos() + 1);
    }
    return std::nullopt;
}

std::optional<QByteArray> readWavSamples(const QString &path)
{
    const auto info = readWavInfo(path);
    if (!info)
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(info->dataOffset))
        return std::nullopt;
    return f.read(info->dataBytes);
}
