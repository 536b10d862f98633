// Playback at 2x with the pitch kept: the processor time that stretching a
// minute of sound costs, against decoding the same minute alone (what plain
// playback costs) in the same run. "core_percent" is the share of one core
// that playing at 2x takes: stretching time over the half minute it plays.

#include "audio/mp3decoder.h"
#include "audio/mp3playdevice.h"
#include "audio/stretchfeed.h"
#include "audio/wavfile.h"
#include "benchratio.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr int noteSeconds = 60;

// A minute of a voice-like sound (a few partials, slowly varying), as the
// default encoder line would store it.
QString makeNote(const QTemporaryDir &dir)
{
    const int frames = recordingFormat.sampleRate * noteSeconds;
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

qint64 drain(QIODevice &feed)
{
    QByteArray piece(16384, '\0');
    qint64 total = 0;
    while (!feed.atEnd()) {
        const qint64 n = feed.read(piece.data(), piece.size());
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

void BM_PlaybackAt2x(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString mp3 = makeNote(dir);
    if (mp3.isEmpty()) {
        state.SkipWithError("lame made no note");
        return;
    }
    RatioTimer timer;
    for (auto _ : state) {
        timer.baseline([&] {
            Mp3Decoder decoder;
            decoder.open(mp3);
            DecoderFeed feed(decoder);
            feed.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            benchmark::DoNotOptimize(drain(feed));
        });
        timer.measure(state, [&] {
            Mp3Decoder decoder;
            decoder.open(mp3);
            StretchFeed feed(decoder, 2.0);
            benchmark::DoNotOptimize(drain(feed));
        });
    }
    timer.report(state, noteSeconds);
    // us_per_item is the time per second of note; at 2x a second of note plays in half a second.
    state.counters["core_percent"] = state.counters["us_per_item"] / 1e6 / 0.5 * 100.0;
}
}

BENCHMARK(BM_PlaybackAt2x)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
