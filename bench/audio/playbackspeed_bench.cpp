// The costs of a note's sound beyond plain playback, each against decoding
// the same sound alone (what plain playback costs) in the same run:
//  - playback at 2x with the pitch kept: "core_percent" is the share of one
//    core that playing at 2x takes (stretching time over the time it plays);
//  - the waveform of a one-hour note: "cpu_s" is the processor time it takes.

#include "audio/mp3decoder.h"
#include "audio/mp3playdevice.h"
#include "audio/stretchfeed.h"
#include "audio/waveform.h"
#include "audio/wavfile.h"
#include "benchnote.h"
#include "benchratio.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>

namespace {
constexpr int noteSeconds = benchNoteSeconds;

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
    const QString mp3 = benchNote(dir);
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

namespace {
// An hour: the minute's MP3 sixty times over (frames join as they are).
QString makeHour(const QTemporaryDir &dir, const QString &minute)
{
    QFile in(minute);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray frames = in.readAll();
    const QString hour = dir.filePath("hour.mp3");
    QFile out(hour);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    for (int i = 0; i < 60; ++i)
        out.write(frames);
    return hour;
}

void BM_WaveformOfAnHour(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString hour = makeHour(dir, benchNote(dir));
    if (hour.isEmpty()) {
        state.SkipWithError("lame made no note");
        return;
    }
    RatioTimer timer;
    double cpu = 0;
    qint64 lengthMs = 0;
    for (auto _ : state) {
        timer.baseline([&] {
            Mp3Decoder decoder;
            decoder.open(hour);
            DecoderFeed feed(decoder);
            feed.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
            benchmark::DoNotOptimize(drain(feed));
        });
        const double before = cpuSeconds();
        timer.measure(state, [&] { lengthMs = readWaveform(hour).value_or(Waveform{}).lengthMs; });
        cpu += cpuSeconds() - before;
    }
    timer.report(state, 3600);
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["note_min"] = double(lengthMs) / 60000.0;
}
}

BENCHMARK(BM_WaveformOfAnHour)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlaybackAt2x)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
