// "murmelbox --toggle-record" started as a process, to the first captured
// sound in the running copy (a real program, offscreen, private sound
// server), against the bare media engine opening and starting the same
// device in the same iteration. The process start is part of the figure.

#include "benchuser.h"
#include "firstframe.h"
#include "audio/mediaengine.h"
#include "audio/waverecorddevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {
QString exe()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/murmelbox");
}

QString bank()
{
    return scratch().documents() + QStringLiteral("/Murmelbox recordings");
}

// Polls without an event loop; the elapsed milliseconds of the clock, or -1.
template<typename F>
double pollUntil(const QElapsedTimer &clock, F done, int timeoutMs)
{
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return -1;
        QThread::usleep(500);
    }
    return clock.nsecsElapsed() / 1e6;
}

bool captureStarted()
{
    for (const QFileInfo &f : QDir(bank()).entryInfoList({QStringLiteral("capture-*.part")}, QDir::Files))
        if (f.size() > 44)
            return true;
    return false;
}

int noteCount()
{
    return int(QDir(bank()).entryList({QStringLiteral("*.mp3")}, QDir::Files).size());
}

int send(const QString &option)
{
    QProcess p;
    p.start(exe(), {option});
    if (!p.waitForFinished(15000))
        return -1;
    return p.exitCode();
}

// The copy that receives the commands, started once, without the welcome window.
class RunningCopy
{
public:
    RunningCopy()
    {
        const QString folder = scratch().configFile(QString());
        QDir().mkpath(folder);
        QJsonObject form1{{"mmShowSplash", QJsonObject{{"Checked", "0"}}},
                          {"mmAskQuit", QJsonObject{{"Checked", "0"}}}};
        QFile f(scratch().configFile(QStringLiteral("appconfig.json")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"Form1", form1}}}}).toJson());
        f.close();
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(exe(), {});
        m_program.waitForStarted();
        QElapsedTimer clock;
        clock.start();
        // Up, then once through a whole recording: the first activation and
        // the warm-up are behind it.
        pollUntil(clock, [] { return send(QStringLiteral("--show")) == 0; }, 30000);
        ready = toggleAndWait() && finishAndWait();
    }
    ~RunningCopy()
    {
        m_program.terminate();
        if (!m_program.waitForFinished(5000)) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }

    bool toggleAndWait()
    {
        QElapsedTimer clock;
        clock.start();
        return send(QStringLiteral("--toggle-record")) == 0 && pollUntil(clock, captureStarted, 30000) >= 0;
    }
    bool finishAndWait()
    {
        const int before = noteCount();
        QElapsedTimer clock;
        clock.start();
        return send(QStringLiteral("--toggle-record")) == 0
               && pollUntil(clock, [before] { return noteCount() > before && !captureStarted(); }, 60000) >= 0;
    }

    bool ready = false;

private:
    QProcess m_program;
};

void BM_ToggleRecordProcessToFirstFrame(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        state.SkipWithError("needs the private sound server of scripts/with-services");
        return;
    }
    RunningCopy copy;
    if (!copy.ready) {
        state.SkipWithError("the running copy did not record");
        return;
    }
    double baseSum = 0, frameSum = 0;
    int n = 0;
    for (auto _ : state) {
        // Baseline: the engine alone, open + record to the first sound.
        baseSum += bareEngineToFirstFrameMs(scratch().path(), 5000);
        QElapsedTimer clock;
        clock.start();
        QProcess sender;
        sender.start(exe(), {QStringLiteral("--toggle-record")});
        const double frame = pollUntil(clock, captureStarted, 10000);
        sender.waitForFinished(10000);
        if (frame < 0 || sender.exitCode() != 0) {
            state.SkipWithError("no recording started");
            return;
        }
        state.SetIterationTime(frame / 1000.0);
        frameSum += frame;
        ++n;
        state.PauseTiming();
        const bool finished = copy.finishAndWait();
        state.ResumeTiming();
        if (!finished) {
            state.SkipWithError("the recording was not filed");
            return;
        }
    }
    state.counters["to_first_frame_ms"] = frameSum / n;
    state.counters["baseline_engine_ms"] = baseSum / n;
    state.counters["ratio"] = baseSum > 0 ? frameSum / baseSum : 0;
}
BENCHMARK(BM_ToggleRecordProcessToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

int main(int argc, char **argv)
{
    becomeScratchUser();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
