// Selecting notes quickly in a 100,000-note bank with the waveform strip
// shown: the current row moved down through 100 notes of the main window
// (offscreen), a step every 40 ms as a held Down key repeats, every note a
// minute of sound; against the same walk over other notes with the strip
// hidden (it then asks for no waveform) in the same iteration. The figure
// ("ratio") is the main thread's processor time over the walk: near 1, as
// selecting does no waveform work. Also the slowest step from the key to its
// handling, each walk's, and the whole process's processor time with the
// worker's decoding ("process_ratio"); "waveforms" counts those shown.

#include "app/maincontroller.h"
#include "app/waveformcache.h"
#include "benchbank.h"
#include "benchnote.h"
#include "benchratio.h"
#include "benchuser.h"
#include "benchwindow.h"
#include "notebank/notebank.h"
#include "panes/notegrid.h"
#include "shell/transportbinding.h"
#include "shell/waveformbinding.h"
#include "shell/waveformstrip.h"
#include "windowframes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {
constexpr int bankNotes = 100000;
constexpr int walkSteps = 100;
constexpr int stepMs = 40;

// The bench bank with every note a minute of sound: hard links to a few
// copies of one note (a file takes at most 65,000 names).
QString soundBank()
{
    static const QString path = [] {
        const QString bank = benchBank(bankNotes).path();
        static QTemporaryDir sound;
        const QString mp3 = benchNote(sound);
        if (mp3.isEmpty())
            return QString();
        QString copy;
        for (int i = 0; i < bankNotes; ++i) {
            if (i % 50000 == 0) {
                copy = sound.filePath(QStringLiteral("copy%1.mp3").arg(i));
                QFile::copy(mp3, copy);
            }
            const QByteArray name = QFile::encodeName(QDir(bank).filePath(benchNoteName(i)));
            ::unlink(name.constData());
            if (::link(QFile::encodeName(copy).constData(), name.constData()) != 0)
                return QString();
        }
        return bank;
    }();
    return path;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Walk
{
    double mainCpu = 0;
    double processCpu = 0;
    double slowestStepMs = 0;
};

// walkSteps presses of Down from row, each followed by the rest of its 40 ms.
Walk walkDown(MainWindow &w, int row)
{
    NoteGrid *grid = w.noteGrid();
    BankLists &lists = w.controller().lists();
    grid->setCurrentIndex(lists.noteList().index(row, 0));
    waitMs(stepMs);
    Walk out;
    const double main0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int s = 0; s < walkSteps; ++s) {
        QElapsedTimer step;
        step.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(grid, &release);
        QCoreApplication::processEvents(); // the step's repaint
        out.slowestStepMs = std::max(out.slowestStepMs, step.nsecsElapsed() / 1e6);
        waitMs(std::max(1, stepMs - int(step.elapsed())));
    }
    out.mainCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0;
    out.processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
    return out;
}

void BM_SelectWithWaveform(benchmark::State &state)
{
    const QString bank = soundBank();
    if (bank.isEmpty()) {
        state.SkipWithError("no bank with sound");
        return;
    }
    storeStartSettingsFor(bank);
    MainWindow &w = window();
    BankLists &lists = w.controller().lists();
    if (!processUntil([&] { return w.controller().hasStarted() && lists.noteList().rowCount() == bankNotes; }, 120000)) {
        state.SkipWithError("the bank never showed");
        return;
    }
    WaveformBinding &binding = w.transport().waveform();
    int waveforms = 0;
    QObject::connect(&binding.cache(), &WaveformCache::ready, [&] { ++waveforms; });
    double shownMain = 0, hiddenMain = 0, shownProcess = 0, hiddenProcess = 0, shownSlowest = 0, hiddenSlowest = 0;
    int row = 1000;
    for (auto _ : state) {
        binding.strip()->show();
        const Walk shown = walkDown(w, row);
        binding.cache().waitForIdle();
        binding.strip()->hide();
        const Walk hidden = walkDown(w, row + walkSteps + 10);
        row += 2 * walkSteps + 20;
        state.SetIterationTime(shown.mainCpu);
        shownMain += shown.mainCpu;
        hiddenMain += hidden.mainCpu;
        shownProcess += shown.processCpu;
        hiddenProcess += hidden.processCpu;
        shownSlowest = std::max(shownSlowest, shown.slowestStepMs);
        hiddenSlowest = std::max(hiddenSlowest, hidden.slowestStepMs);
    }
    binding.strip()->show();
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = 1000 * hiddenMain / n;
    state.counters["ratio"] = hiddenMain > 0 ? shownMain / hiddenMain : 0;
    state.counters["process_ratio"] = hiddenProcess > 0 ? shownProcess / hiddenProcess : 0;
    state.counters["step_max_ms"] = shownSlowest;
    state.counters["hidden_step_max_ms"] = hiddenSlowest;
    state.counters["waveforms"] = waveforms / n;
}
BENCHMARK(BM_SelectWithWaveform)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

int main(int argc, char **argv)
{
    return runAsScratchUser<QApplication>(argc, argv, [] { delete &window(); });
}
