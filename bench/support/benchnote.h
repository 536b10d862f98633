#pragma once
// A note with sound for benchmarks: a minute of a voice-like sound (a few
// partials, slowly varying), as the default encoder line would store it.

#include "audio/wavfile.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

inline constexpr int benchNoteSeconds = 60;

// The MP3's path in dir; "" when lame made none.
inline QString benchNote(const QTemporaryDir &dir)
{
    const int frames = recordingFormat.sampleRate * benchNoteSeconds;
    QByteArray pcm(frames * 4, '\0');
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / recordingFormat.sampleRate;
        const double f0 = 140 + 30 * std::sin(2 * M_PI * 0.7 * t);
        const double v = 0.5 * std::sin(2 * M_PI * f0 * t) + 0.3 * std::sin(2 * M_PI * 2 * f0 * t)
                         + 0.2 * std::sin(2 * M_PI * 3 * f0 * t);
        s[2 * i] = s[2 * i + 1] = qint16(9000 * v * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)));
    }
    const QString wav = dir.filePath("note.wav");
    const QString mp3 = dir.filePath("note.mp3");
    QFile f(wav);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(wavHeader(recordingFormat, quint32(pcm.size())));
    f.write(pcm);
    f.close();
    const int code = QProcess::execute("lame", {"--silent", "--comp", "15", "--resample", "22", "-a", "-mm", wav, mp3});
    return code == 0 ? mp3 : QString();
}
