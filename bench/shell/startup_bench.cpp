// Start-up of the main window on a bank of 1k, 10k, 100k and 1M notes (the
// real window on the virtual display when there is one): from its creation
// to the first painted frame, to the first frame with rows in both lists
// (a large bank's first screenful comes before its whole list), to the first
// frame with the whole note list and to the end of the start, against the first frame of an empty window
// measured in the same iteration. Also the frames that showed an empty list
// without a word of loading (none wanted), the processor time and resident
// peak of the start, the core's opening of the same bank, and the growth
// from each size to the next.

#include "benchbank.h"
#include "benchratio.h"
#include "benchuser.h"
#include "rawwork.h"
#include "residentmemory.h"
#include "windowframes.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"
#include "general/statusline.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
// A bank of n notes, every one with a record, spread over the default
// folders; beyond 100,000 notes the generated bank of hard links, made once
// per run and removed at its end.
QString bankOf(int n)
{
    static std::map<int, QString> made;
    if (auto it = made.find(n); it != made.end())
        return it->second;
    if (n > 100000)
        return made[n] = benchBank(n).path();
    const QString path = scratch().filePath(QStringLiteral("bank%1").arg(n));
    QDir().mkpath(path);
    QByteArray details;
    const char *folders[] = {"Important", "Actionable", "Later", "Whatever else", ""};
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("recording.2023%1.%2.000.mp3")
                                 .arg(1 + i / 100000 % 12, 2, 10, QLatin1Char('0'))
                                 .arg(i % 100000, 6, 10, QLatin1Char('0'));
        QFile(QDir(path).filePath(name)).open(QIODevice::WriteOnly);
        details += name.toUtf8() + "\tNote " + QByteArray::number(i) + "\t\t" + folders[i % 5] + "\n";
    }
    QFile d(QDir(path).filePath(QStringLiteral("details.txt")));
    d.open(QIODevice::WriteOnly);
    d.write(details);
    made[n] = path;
    return path;
}

double openBankMs(const QString &path)
{
    SilentStatusLine status;
    SilentPrompter prompter;
    QElapsedTimer t;
    t.start();
    NoteBank bank(status, prompter);
    BankLists lists(bank);
    bank.setNoteBankPath(path);
    bank.scanNoteFiles();
    lists.reloadFolderList();
    bank.loadNoteDetails();
    lists.showFolder(allNotesFolder);
    lists.refreshNoteList();
    return t.nsecsElapsed() / 1e6;
}

// When the audio warm-up window was up: it is shown at the first activation
// on purpose and waits by design, so it is not the window's cost.
class WarmUpClock : public QObject
{
public:
    explicit WarmUpClock(const QElapsedTimer &clock) : m_clock(clock) {}
    // Its time on screen, when that ended before ms on the clock.
    double shownBefore(double ms) const { return m_shown >= 0 && m_hidden >= 0 && m_hidden <= ms ? m_hidden - m_shown : 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->objectName() == QLatin1String("soundInitForm")) {
            if (event->type() == QEvent::Show && m_shown < 0)
                m_shown = m_clock.nsecsElapsed() / 1e6;
            else if (event->type() == QEvent::Hide && m_shown >= 0 && m_hidden < 0)
                m_hidden = m_clock.nsecsElapsed() / 1e6;
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    double m_shown = -1;
    double m_hidden = -1;
};

// What one start of the window put on screen, in milliseconds from the
// window's creation.
struct StartFrames
{
    double firstFrameMs = -1; // the first painted frame, whatever it shows
    double rowsMs = -1; // the first frame with rows in both lists
    double filledMs = -1; // the first frame with both lists filled, the note list whole
    double readyMs = -1; // the first activation has returned: the start is over
    double cpuMs = 0; // the process's processor time to then
    qint64 peakKb = -1; // the resident peak to then, from what was resident before
    double warmUpMs = 0; // the warm-up window's time on screen before filledMs
    double warmUpBeforeRowsMs = 0; // the same before rowsMs
    double heldMs = 0; // the longest the window's events waited, from its showing to readyMs
    int blankFrames = 0; // a list painted empty with no word of loading
    QSize size;
};

StartFrames startWindow()
{
    StartFrames out;
    resetPeakRss();
    const double cpuStart = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<MainWindow>();
    if (!window->create())
        return out;
    BankLists &lists = window->controller().lists();
    QWidget *notes = window->noteGrid()->viewport();
    QWidget *folders = window->folderGrid()->viewport();
    bool notesPainted = false;
    bool wholeNotesPainted = false;
    bool foldersPainted = false;
    FrameWatch watch(window.get(), clock, [&](QWidget *painted, double ms) {
        const bool notesFilled = lists.noteList().rowCount() > 0;
        const bool foldersFilled = lists.folders().rowCount() > 0;
        const bool loading = window->statusLine().panelText(1).contains(QLatin1String("Loading"));
        if (painted == notes) {
            notesPainted = notesPainted || notesFilled;
            wholeNotesPainted = wholeNotesPainted || (notesFilled && lists.followsNames());
            out.blankFrames += notesFilled || loading ? 0 : 1;
        } else if (painted == folders) {
            foldersPainted = foldersPainted || foldersFilled;
            out.blankFrames += foldersFilled || loading ? 0 : 1;
        }
        if (out.rowsMs < 0 && notesPainted && foldersPainted)
            out.rowsMs = ms;
        if (out.filledMs < 0 && wholeNotesPainted && foldersPainted)
            out.filledMs = ms;
    });
    WarmUpClock warmUp(clock);
    qApp->installEventFilter(&warmUp);
    // A key pressed during the start waits as long as this timer does.
    EventLoopHold hold;
    window->show();
    processUntil([&] { return out.filledMs >= 0 && window->controller().hasStarted(); });
    out.heldMs = hold.longestMs();
    out.readyMs = clock.nsecsElapsed() / 1e6;
    out.cpuMs = (cpuSeconds() - cpuStart) * 1000;
    out.peakKb = peakRssKb();
    qApp->removeEventFilter(&warmUp);
    out.firstFrameMs = watch.firstPaintMs();
    out.warmUpMs = warmUp.shownBefore(out.filledMs);
    out.warmUpBeforeRowsMs = warmUp.shownBefore(out.rowsMs);
    out.size = window->size();
    window->controller().setClosing();
    window->close();
    return out;
}

// Filled-frame and bank-opening figures per size, for the growth from each size to the next.
std::map<int, std::pair<double, double>> &figuresBySize()
{
    static std::map<int, std::pair<double, double>> figures;
    return figures;
}

void BM_StartupToPaintedWindow(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QString bank = bankOf(notes);
    storeStartSettingsFor(bank);
    double bankMs = 0;
    double bareMs = 0;
    double firstMs = 0;
    double rowsMs = 0;
    double filledMs = 0;
    double warmUpMs = 0;
    double readyMs = 0;
    double cpuMs = 0;
    double heldMs = 0;
    qint64 peakKb = 0;
    int blank = 0;
    for (auto _ : state) {
        bankMs += openBankMs(bank);
        const StartFrames start = startWindow();
        if (start.filledMs < 0) {
            state.SkipWithError("the window never showed both lists filled");
            return;
        }
        firstMs += start.firstFrameMs;
        rowsMs += start.rowsMs - start.warmUpBeforeRowsMs;
        filledMs += start.filledMs - start.warmUpMs;
        warmUpMs += start.warmUpMs;
        readyMs += start.readyMs;
        cpuMs += start.cpuMs;
        heldMs = std::max(heldMs, start.heldMs);
        peakKb = std::max(peakKb, start.peakKb);
        blank += start.blankFrames;
        bareMs += bareFirstFrameMs(start.size);
    }
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = bareMs / n; // an empty window's first frame
    state.counters["first_ms"] = firstMs / n;
    state.counters["rows_ms"] = rowsMs / n; // the warm-up's time left out
    state.counters["filled_ms"] = filledMs / n; // the warm-up's time left out
    state.counters["ready_ms"] = readyMs / n;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["held_ms"] = heldMs; // the longest over the iterations
    state.counters["peak_mb"] = double(peakKb) / 1024; // of the whole process, the benchmark's own part in it
    state.counters["warm_up_ms"] = warmUpMs / n;
    state.counters["bank_ms"] = bankMs / n; // the core opening the same bank
    state.counters["first_ratio"] = firstMs / bareMs;
    state.counters["rows_ratio"] = rowsMs / bareMs;
    state.counters["ratio"] = filledMs / bareMs;
    state.counters["blank_frames"] = blank / n;
    figuresBySize()[notes] = {filledMs / n, bankMs / n};
    if (const auto smaller = figuresBySize().find(notes / 10); smaller != figuresBySize().end()) {
        const auto [filledBefore, bankBefore] = smaller->second;
        state.counters["growth"] = filledMs / n / filledBefore;
        state.counters["bank_growth"] = bankMs / n / bankBefore;
    }
}
BENCHMARK(BM_StartupToPaintedWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// ---- the whole program ----

// A process's processor time in milliseconds, from /proc; -1 when gone.
double processCpuMs(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command's name in parentheses: state is the
    // first, user and system time the 12th and 13th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// The program measured-run started for the runner; 0 until it is there.
pid_t childOf(pid_t runner)
{
    QFile f(QStringLiteral("/proc/%1/task/%1/children").arg(runner));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(f.readAll().trimmed().split(' ').first().toInt());
}

struct ProgramStart
{
    double settledMs = -1; // from the spawn to the end of the last burst of work
    double cpuMs = 0; // the program's processor time to then
    qint64 peakKb = -1;
};

// The program itself, as a user starts it (through measured-run, so that
// none of this benchmark's memory is counted as the program's): it has
// settled once it has used no processor time for a whole second.
ProgramStart startProgram()
{
    ProgramStart out;
    const QString dir = QCoreApplication::applicationDirPath();
    QByteArray runner = QFile::encodeName(dir + QStringLiteral("/measured-run"));
    QByteArray program = QFile::encodeName(dir + QStringLiteral("/murmelbox"));
    char *argv[] = {runner.data(), program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, runner.constData(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return out;
    pid_t child = 0;
    double lastCpu = 0;
    double lastChangeMs = 0;
    while (clock.elapsed() < 60000) {
        ::usleep(10000);
        if (!child && !(child = childOf(pid)))
            continue;
        const double cpu = processCpuMs(child);
        if (cpu < 0)
            break;
        const double now = clock.nsecsElapsed() / 1e6;
        if (cpu > lastCpu) {
            lastCpu = cpu;
            lastChangeMs = now;
        } else if (cpu > 0 && now - lastChangeMs > 1000) {
            out = {lastChangeMs, lastCpu, peakRssKb(QStringLiteral("/proc/%1/status").arg(child))};
            break;
        }
    }
    if (child)
        ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

void BM_ProgramStartSettles(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QString bank = bankOf(notes);
    storeStartSettingsFor(bank);
    double rawMs = 0;
    double settledMs = 0;
    double cpuMs = 0;
    qint64 peakKb = 0;
    for (auto _ : state) {
        rawMs += listAndReadSeconds(bank) * 1000;
        const ProgramStart start = startProgram();
        if (start.settledMs < 0) {
            state.SkipWithError("the program never settled");
            return;
        }
        settledMs += start.settledMs;
        cpuMs += start.cpuMs;
        peakKb = std::max(peakKb, start.peakKb);
    }
    const double n = double(state.iterations());
    state.counters["raw_ms"] = rawMs / n; // listing the folder and reading details.txt
    state.counters["settled_ms"] = settledMs / n;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["settled_ratio"] = settledMs / rawMs;
    state.counters["peak_mb"] = double(peakKb) / 1024;
}
BENCHMARK(BM_ProgramStartSettles)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
}

int main(int argc, char **argv)
{
    return runOnDisplayAsScratchUser<QApplication>(argc, argv);
}
