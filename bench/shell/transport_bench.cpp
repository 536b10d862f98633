// Recording start in the real main window (offscreen, private sound server):
// from the Num * key event to "RECORDING" painted on the indicator and to the
// first captured sound, against the bare media engine opening and starting
// the same device in the same iteration. And the idle CPU of the running
// window with its 25 ms tick over 10 s, against an empty 25 ms timer.

#include "benchuser.h"
#include "benchwindow.h"
#include "firstframe.h"
#include "audio/mediaengine.h"
#include "audio/waverecorddevice.h"
#include "panes/notegrid.h"
#include "shell/mainwindow.h"
#include "app/transport.h"
#include "shell/transportbinding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && static_cast<QLabel *>(o)->text() == QLatin1String("RECORDING"))
            painted = true;
        return false;
    }
};

void BM_NumStarToRecording(benchmark::State &state)
{
    MainWindow &w = window();
    Transport &t = w.transport().transport();
    auto *status = w.findChild<QLabel *>(QStringLiteral("recordingStatus"));
    PaintWatch watch;
    status->installEventFilter(&watch);
    double baseFrame = 0, paintSum = 0, frameSum = 0;
    int n = 0;
    for (auto _ : state) {
        // Baseline: the engine alone, open + set + record to the first sound.
        baseFrame += bareEngineToFirstFrameMs(scratch().path());
        watch.painted = false;
        w.noteGrid()->setFocus();
        QElapsedTimer clock;
        clock.start();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("*"));
        QApplication::sendEvent(w.noteGrid(), &key);
        const double paint = runUntil(clock, [&] { return watch.painted; });
        const double frame = runUntil(clock, [&] { return captured(t.engine().recordDevice()); });
        state.SetIterationTime(frame / 1000.0);
        paintSum += paint;
        frameSum += frame;
        ++n;
        t.abortRecording();
    }
    status->removeEventFilter(&watch);
    state.counters["to_painted_ms"] = paintSum / n;
    state.counters["to_first_frame_ms"] = frameSum / n;
    state.counters["baseline_engine_ms"] = baseFrame / n;
    state.counters["ratio"] = baseFrame > 0 ? frameSum / baseFrame : 0;
}

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// CPU share of one core while events run for ms milliseconds.
double cpuShareFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    loop.exec();
    return (cpuSeconds() - before) / (wall.nsecsElapsed() / 1e9);
}

void BM_IdleCpu(benchmark::State &state)
{
    double idle = 0, base = 0;
    for (auto _ : state) {
        // Baseline before the window exists: the application with an empty 25 ms timer.
        {
            QTimer empty;
            empty.start(25);
            base = cpuShareFor(10000);
        }
        MainWindow &w = window();
        w.show();
        idle = cpuShareFor(10000);
        state.SetIterationTime(10.0);
    }
    state.counters["idle_cpu_percent"] = 100.0 * idle;
    state.counters["baseline_cpu_percent"] = 100.0 * base;
    state.counters["ratio"] = base > 0 ? idle / base : 0;
}

BENCHMARK(BM_IdleCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_NumStarToRecording)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runAsScratchUser<QApplication>(argc, argv, [] { delete &window(); });
}
