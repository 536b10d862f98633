// Audio figures, each next to a baseline measured in the same run:
//  - start latency: "record rec" to the first captured bytes, against a bare
//    QAudioSource started on the same input;
//  - finish latency: the recorder's finish sequence ("save rec" to the note
//    filed) against the encoder alone on a WAV of the same length;
//  - memory: peak resident size while 10 minutes of sound pass through the
//    capture file, against 1 minute. The sound is simulated: blocks of the
//    size the audio source delivers (50 ms) are written through the capture
//    device as fast as the disk takes them, so it takes seconds, not minutes;
//  - player position against the wall clock, against the bare QAudioSink's
//    processed time.
// Needs PULSE_SERVER (and MURMELBOX_TEST_SPEECH_WAV for the speech).

#include "audio/defaultinput.h"
#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/liveencoder.h"
#include "audio/mediaengine.h"
#include "audio/mp3decoder.h"
#include "audio/mp3playdevice.h"
#include "lists/banklists.h"
#include "notebank/noterowkey.h"
#include "audio/recorder.h"
#include "audio/audioviews.h"
#include "audio/waverecorddevice.h"
#include "audio/wavfile.h"
#include "benchbank.h"
#include "residentmemory.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "notebank/notebank.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

void runEventsFor(qint64 ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs events until done() or the time-out; false on time-out.
template <typename Done>
bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

QString speechWav()
{
    return qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV");
}

void feedSpeech(QProcess &feed)
{
    if (!speechWav().isEmpty())
        feed.start("paplay", {"-d", "micfeed", speechWav()});
}

class QuietPrompter : public Prompter
{
public:
    void showInfo(const QString &) override {}
    void showError(const QString &m) override { errors.append(m); }
    bool askYesNo(const QString &) override { return true; }
    bool askOkCancel(const QString &) override { return true; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QStringList errors;
};

const QString setCommand = QStringLiteral(
    "set rec alignment 4 bitspersample 16 samplespersec 44100 channels 2 bytespersec 176400 "
    "time format milliseconds format tag pcm");

// ---- start latency ----

// What Qt alone needs: a bare audio source on the same input.
class FirstBytes : public QIODevice
{
public:
    bool got = false;
    FirstBytes() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        got = true;
        return len;
    }
};

// Milliseconds from start() of a bare QAudioSource to its first bytes; -1 when none came.
double bareSourceStartMs(const QAudioDevice &input)
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    FirstBytes sink;
    QAudioSource source(input, format);
    source.setBufferSize(176400 / 20);
    QElapsedTimer t;
    t.start();
    source.start(&sink);
    const bool got = waitUntil([&] { return sink.got; }, 3000);
    const double ms = t.nsecsElapsed() / 1e6;
    source.stop();
    return got ? ms : -1;
}

// Milliseconds from "record rec" to the first captured bytes; -1 when none came.
double recordRecStartMs(const QString &folder, double *openMs)
{
    MediaEngine engine;
    engine.setCaptureFolder(folder);
    QElapsedTimer opening;
    opening.start();
    engine.mciCommand("open new type waveaudio alias rec");
    *openMs = opening.nsecsElapsed() / 1e6;
    engine.mciCommand(setCommand);
    double ms = -1;
    QElapsedTimer t;
    QObject::connect(engine.recordDevice(), &WaveRecordDevice::firstData, [&] {
        if (ms < 0)
            ms = t.nsecsElapsed() / 1e6;
    });
    t.start();
    engine.mciCommand("record rec");
    waitUntil([&] { return ms >= 0; }, 3000);
    engine.mciCommand("close rec");
    return ms;
}

void BM_StartLatency(benchmark::State &state)
{
    QTemporaryDir dir;
    const QAudioDevice input = pickInputDevice();
    double ours = 0, bare = 0, worst = 0, open = 0;
    int n = 0;
    for (auto _ : state) {
        double openMs = 0;
        const double b = bareSourceStartMs(input);
        const double o = recordRecStartMs(dir.path(), &openMs);
        open += openMs;
        if (b < 0 || o < 0) {
            state.SkipWithError("no sound arrived");
            return;
        }
        state.SetIterationTime(o / 1000.0);
        bare += b;
        ours += o;
        worst = std::max(worst, o);
        ++n;
    }
    state.counters["record_rec_ms"] = ours / n;
    state.counters["record_rec_worst_ms"] = worst;
    state.counters["bare_source_ms"] = bare / n;
    // Not part of the latency: the device opens while "WAIT" is shown.
    state.counters["open_ms"] = open / n;
    state.counters["ratio"] = ours / bare;
}

// ---- finish latency ----

// Processor time in ms of this process (who = RUSAGE_SELF) or of its ended children.
double cpuMs(int who)
{
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Milliseconds the encoder alone takes on wav, with the recorder's settings.
double encoderAloneMs(const EncoderRunner &encoder, LameSettings &lame, const QString &wav, double *cpu)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const double childrenBefore = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    p.start(encoder.locateEncoder(), EncoderRunner::encoderArguments(lame.buildLameParameters(), wav, wav + ".mp3"));
    p.waitForFinished(60000);
    const double ms = t.nsecsElapsed() / 1e6;
    *cpu += cpuMs(RUSAGE_CHILDREN) - childrenBefore;
    QFile::remove(wav + ".mp3");
    return ms;
}

// From the finish command to the note in the list, at a bank of state.range(0)
// notes, beside the encoder alone on the same WAV with the same settings.
// The encoder alone runs right after the finish on its WAV, and again right
// before the next finish, so that neither side always runs first after the
// recording's pause; the baseline of an iteration is the mean of its two runs.
void BM_FinishLatency(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QTemporaryDir &bankDir = benchBank(notes);
    SilentStatusLine status;
    QuietPrompter prompter;
    NoteBank bank(status, prompter);
    BankLists lists(bank);
    lists.openNoteBank(bankDir.path());
    MediaEngine engine;
    LameSettings lame;
    EncoderRunner encoder;
    TransportView transport;
    RecorderView view;
    Recorder recorder(engine, bank, lame, encoder, status, prompter, transport, view);
    recorder.setLists(&lists);
    // A second name for the capture, taken just before the finish, keeps the
    // very WAV the finish encodes (its final header included) after the
    // finish has removed its own name; the baseline encodes a copy of it.
    QTemporaryDir spare;
    double finish = 0, alone = 0;
    std::vector<double> finishes, alones; // per iteration
    double finishCpu = 0, ownCpuTotal = 0, aloneCpuTotal = 0;
    int n = 0;
    QString previousCopy;
    double previousAlone = 0;
    auto takeIteration = [&](double aloneMs) {
        finish += finishes.back();
        alone += aloneMs;
        alones.push_back(aloneMs);
    };
    for (auto _ : state) {
        QProcess feed;
        recorder.recordNew();
        feedSpeech(feed);
        runEventsFor(3000);
        feed.waitForFinished(5000);
        if (!previousCopy.isEmpty()) {
            // The previous iteration's second run: its baseline is complete.
            const double before = encoderAloneMs(encoder, lame, previousCopy, &aloneCpuTotal);
            takeIteration((previousAlone + before) / 2);
        }
        const QString link = bankDir.filePath(QStringLiteral("same%1.link").arg(n));
        const QString copy = spare.filePath(QStringLiteral("same%1.wav").arg(n));
        if (::link(QFile::encodeName(engine.recordDevice()->captureFileName()).constData(),
                   QFile::encodeName(link).constData()) != 0) {
            state.SkipWithError("the capture could not be linked");
            return;
        }

        const double selfBefore = cpuMs(RUSAGE_SELF), childrenBefore = cpuMs(RUSAGE_CHILDREN);
        QElapsedTimer t;
        t.start();
        recorder.saveRecording();
        const double f = t.nsecsElapsed() / 1e6;
        const double ownCpu = cpuMs(RUSAGE_SELF) - selfBefore;
        const double encoderCpu = cpuMs(RUSAGE_CHILDREN) - childrenBefore;
        if (!QFile::exists(recorder.lastNotePath()) || !prompter.errors.isEmpty() ||
            lists.noteList().keyAt(lists.currentNoteRow()) != noteRowKey(recorder.lastNotePath())) {
            state.SkipWithError("no note was filed and listed");
            return;
        }
        state.SetIterationTime(f / 1000.0);
        // A copy, so that the finish's removal of its WAV freed the same
        // blocks in every iteration's next one.
        QFile::copy(link, copy);
        QFile::remove(link);
        finishes.push_back(f);
        finishCpu += ownCpu + encoderCpu;
        ownCpuTotal += ownCpu;
        previousAlone = encoderAloneMs(encoder, lame, copy, &aloneCpuTotal);
        previousCopy = copy;
        ++n;
    }
    if (n == 0)
        return;
    // The last iteration's second run.
    takeIteration((previousAlone + encoderAloneMs(encoder, lame, previousCopy, &aloneCpuTotal)) / 2);
    std::vector<double> ratios, extras;
    for (size_t i = 0; i < finishes.size(); ++i) {
        ratios.push_back(finishes[i] / alones[i]);
        extras.push_back(finishes[i] - alones[i]);
    }
    state.counters["notes"] = notes;
    state.counters["finish_ms"] = finish / n;
    state.counters["lame_alone_ms"] = alone / n;
    state.counters["ratio"] = finish / alone;
    // On a machine shared with other work a single slow encoder run moves
    // the mean; the median of the iterations' own ratios moves less.
    state.counters["ratio_median"] = median(ratios);
    state.counters["extra_ms_median"] = median(extras);
    // Processor time, which other work on the machine moves far less than
    // wall time: the finish (this process and the encoder) against the
    // encoder alone (two runs per iteration), and this process's own part of
    // it. Waits for the disk are not in it.
    state.counters["own_cpu_ms"] = ownCpuTotal / n;
    state.counters["cpu_ratio"] = aloneCpuTotal > 0 ? finishCpu / (aloneCpuTotal / 2) : 0;
}

// ---- memory ----

// Peak resident size (kB) while `minutes` of sound go through a capture
// file; with live, also through the encoder that takes it while it is
// recorded (events run every second of sound, as they do while recording).
qint64 capturePeakKb(const QString &folder, int minutes, bool live = false)
{
    const QByteArray block(176400 / 20, '\x11'); // what the source delivers every 50 ms
    resetPeakRss();
    CaptureFile capture;
    capture.create(folder);
    LiveEncoder encoder;
    if (live && !encoder.start(EncoderRunner().locateEncoder(), LameSettings().buildLameParameters(),
                               capture.fileName()))
        return -1;
    for (qint64 i = 0, blocks = qint64(minutes) * 60 * 20; i < blocks; ++i) {
        capture.write(block);
        if (live && i % 20 == 0)
            QCoreApplication::processEvents();
    }
    const QString name = capture.fileName();
    capture.finish();
    if (live && !encodedCompletely(encoder.finish(600000), encoder.mp3Path()))
        return -1;
    const qint64 peak = peakRssKb();
    encoder.abandon();
    QFile::remove(name);
    return peak;
}

void BM_CaptureMemory(benchmark::State &state)
{
    QTemporaryDir dir;
    qint64 one = 0, ten = 0, oneLive = 0, tenLive = 0;
    for (auto _ : state) {
        one = capturePeakKb(dir.path(), 1);
        ten = capturePeakKb(dir.path(), 10);
        oneLive = capturePeakKb(dir.path(), 1, true);
        tenLive = capturePeakKb(dir.path(), 10, true);
    }
    if (oneLive < 0 || tenLive < 0) {
        state.SkipWithError("the encoder did not take the sound");
        return;
    }
    state.counters["peak_1min_kb"] = double(one);
    state.counters["peak_10min_kb"] = double(ten);
    state.counters["ratio"] = double(ten) / double(one);
    state.counters["live_peak_1min_kb"] = double(oneLive);
    state.counters["live_peak_10min_kb"] = double(tenLive);
    state.counters["live_ratio"] = double(tenLive) / double(oneLive);
    state.counters["peak_reset"] = resetPeakRss() ? 1 : 0;
}

// ---- player position ----

struct PositionError
{
    double meanAbs = 0;
    double maxAbs = 0;
    double mean = 0; // signed: negative = position behind the clock
};

// Samples position - wall clock every 25 ms until 200 ms before the end.
template <typename Position>
PositionError sampleAgainstClock(qint64 lengthMs, const QElapsedTimer &clock, Position position)
{
    PositionError e;
    int n = 0;
    while (clock.elapsed() < lengthMs - 200) {
        runEventsFor(25);
        const double err = double(position()) - double(clock.elapsed());
        e.meanAbs += std::abs(err);
        e.mean += err;
        e.maxAbs = std::max(e.maxAbs, std::abs(err));
        ++n;
    }
    if (n > 0) {
        e.meanAbs /= n;
        e.mean /= n;
    }
    return e;
}

QString speechMp3(const QTemporaryDir &dir)
{
    const QString out = dir.filePath("speech.mp3");
    QProcess::execute("lame", {"--quiet", "--comp", "15", "--resample", "22", "-a", "-mm", speechWav(), out});
    return out;
}

PositionError engineError(const QString &mp3)
{
    MediaEngine engine;
    engine.mciCommand("open \"" + mp3 + "\" type mpegvideo alias currentNote wait");
    const qint64 length = engine.mciLength("currentNote");
    QElapsedTimer clock;
    clock.start();
    engine.mciCommand("play currentNote");
    return sampleAgainstClock(length, clock, [&] { return engine.mciPosition("currentNote"); });
}

PositionError bareSinkError(const QString &mp3)
{
    Mp3Decoder decoder;
    decoder.open(mp3);
    DecoderFeed feed(decoder);
    feed.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QAudioFormat format;
    format.setSampleRate(decoder.sampleRate());
    format.setChannelCount(decoder.channels());
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink sink(QMediaDevices::defaultAudioOutput(), format);
    QElapsedTimer clock;
    clock.start();
    sink.start(&feed);
    const PositionError e = sampleAgainstClock(decoder.lengthMs(), clock, [&] { return sink.processedUSecs() / 1000; });
    sink.stop();
    return e;
}

void BM_PlayerPosition(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString mp3 = speechMp3(dir);
    PositionError ours, bare;
    for (auto _ : state) {
        bare = bareSinkError(mp3);
        ours = engineError(mp3);
    }
    state.counters["engine_mean_abs_ms"] = ours.meanAbs;
    state.counters["engine_max_abs_ms"] = ours.maxAbs;
    state.counters["engine_mean_signed_ms"] = ours.mean;
    state.counters["bare_sink_mean_abs_ms"] = bare.meanAbs;
    state.counters["ratio"] = ours.meanAbs / bare.meanAbs;
}

} // namespace

BENCHMARK(BM_StartLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FinishLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Arg(0)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CaptureMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlayerPosition)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
