// The command line at 1,000, 10,000 and 100,000 notes: each command run as
// the real program (its output thrown away), beside "murmelbox folders",
// which only opens the bank, in the same iteration. "notes" also reports the
// peak resident memory of its process, which stays that of opening the bank
// when its rows are written as they are made. Emptying the Trash also shows
// what it costs beyond deleting as many files (on the disk, as notes are)
// in a plain loop and writing details.txt durably once, measured in the same
// iteration. At the largest
// bank each figure shows its growth from the bank ten times smaller beside
// the baseline's.

#include "benchbank.h"
#include "benchuser.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
struct ProgramRun
{
    double seconds = 0;
    double peakMb = 0; // the largest resident size of the process
    int exitCode = -1;
};

// Runs the program with standard output to /dev/null; wait4 gives this one process's figures.
ProgramRun runProgram(const QStringList &args)
{
    // Another build of the program can be compared on the same banks.
    const QByteArray exe = QFile::encodeName(
        qEnvironmentVariable("MURMELBOX_EXE", QCoreApplication::applicationDirPath() + QStringLiteral("/murmelbox")));
    QList<QByteArray> bytes{exe};
    for (const QString &a : args)
        bytes.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.constData(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.peakMb = usage.ru_maxrss / 1024.0;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

QString bankPath(int notes)
{
    return benchBank(notes).path();
}

// How many notes a command changes: 1,000, or a tenth of a smaller bank.
int changedNotes(int notes)
{
    return std::min(1000, notes / 10);
}

QStringList changedNames(int notes)
{
    QStringList names;
    const int count = changedNotes(notes);
    for (int i = 0; i < count; ++i)
        names.append(benchNoteName(i * (notes / count)));
    return names;
}

// Mean seconds per size, so that the largest bank can show its growth.
std::map<std::string, std::map<int, double>> &means()
{
    static std::map<std::string, std::map<int, double>> figures;
    return figures;
}

// What one command needs around it; nothing of it is timed.
struct Command
{
    std::function<QStringList(int notes)> args;
    std::function<void(int notes)> before = [](int) {};
    std::function<void(int notes)> after = [](int) {};
    // A second baseline of the same run, in seconds, for work the command cannot leave out.
    std::function<double(int notes)> bareWork = nullptr;
};

QByteArray detailsOf(int notes)
{
    QFile f(bankPath(notes) + QStringLiteral("/details.txt"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void putDetails(int notes, const QByteArray &text)
{
    writeFileSafely(bankPath(notes) + QStringLiteral("/details.txt"), text);
}

void runCommand(benchmark::State &state, const std::string &name, const Command &command)
{
    const int notes = int(state.range(0));
    const QString bank = bankPath(notes);
    const QByteArray details = detailsOf(notes);
    double measured = 0;
    double baseline = 0;
    double peakMb = 0;
    double baselinePeakMb = 0;
    double bare = 0;
    int iterations = 0;
    for (auto _ : state) {
        // Turn about first: the second of two runs finds more of the bank in the caches.
        const bool openingFirst = iterations % 2 == 0;
        ProgramRun opening;
        if (openingFirst)
            opening = runProgram({QStringLiteral("--bank"), bank, QStringLiteral("folders")});
        command.before(notes);
        const ProgramRun run = runProgram(QStringList{QStringLiteral("--bank"), bank} + command.args(notes));
        state.SetIterationTime(run.seconds);
        command.after(notes);
        putDetails(notes, details);
        if (!openingFirst)
            opening = runProgram({QStringLiteral("--bank"), bank, QStringLiteral("folders")});
        if (opening.exitCode != 0 || run.exitCode != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        if (command.bareWork)
            bare += command.bareWork(notes);
        baseline += opening.seconds;
        measured += run.seconds;
        peakMb = std::max(peakMb, run.peakMb);
        baselinePeakMb = std::max(baselinePeakMb, opening.peakMb);
        ++iterations;
    }
    if (iterations == 0)
        return;
    state.counters["baseline_ms"] = 1000.0 * baseline / iterations;
    state.counters["ratio"] = measured / baseline;
    state.counters["us_per_note"] = 1e6 * measured / iterations / notes;
    state.counters["peak_MB"] = peakMb;
    state.counters["baseline_peak_MB"] = baselinePeakMb;
    if (command.bareWork) {
        // What the command costs beyond the bare work, against the opening.
        state.counters["bare_ms"] = 1000.0 * bare / iterations;
        state.counters["ratio_beyond_bare"] = (measured - bare) / baseline;
    }
    auto &figures = means();
    const std::string opened = name + "/folders";
    figures[name][notes] = measured / iterations;
    figures[opened][notes] = baseline / iterations;
    if (figures[name].count(notes / 10)) {
        state.counters["growth"] = figures[name][notes] / figures[name][notes / 10];
        state.counters["baseline_growth"] = figures[opened][notes] / figures[opened][notes / 10];
    }
}

// details.txt with the changed notes in the Trash.
QByteArray withTrashedNotes(int notes)
{
    QSet<QByteArray> trashed;
    for (const QString &name : changedNames(notes))
        trashed.insert(name.toUtf8());
    QByteArray out;
    for (const QByteArray &line : detailsOf(notes).split('\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf('\t');
        out += trashed.contains(line.left(tab)) ? line.left(line.lastIndexOf('\t') + 1) + "[ Trash ]" : line;
        out += '\n';
    }
    return out;
}

// Notes are old files: what is on the disk costs more to delete than files
// that were never written out, many times more on a busy disk.
void flushToDisk(int notes)
{
    const int folder = ::open(QFile::encodeName(bankPath(notes)).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::syncfs(folder);
        ::close(folder);
    }
}

// Deleting as many files of a note's size in the bank folder, as a plain
// loop does, and writing details.txt whole and durably once, as any emptying
// must after it.
double deleteFilesAndRewrite(int notes)
{
    const QString bank = bankPath(notes);
    QStringList paths;
    for (int i = 0; i < changedNotes(notes); ++i) {
        paths.append(bank + QStringLiteral("/bench-erase-%1.tmp").arg(i));
        QFile f(paths.last());
        if (f.open(QIODevice::WriteOnly))
            f.write("ID3");
    }
    const QByteArray details = detailsOf(notes);
    const QString rewritten = bank + QStringLiteral("/bench-details.txt");
    flushToDisk(notes);
    const auto start = std::chrono::steady_clock::now();
    for (const QString &path : std::as_const(paths))
        QFile::remove(path);
    writeFileSafely(rewritten, details);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile::remove(rewritten);
    return seconds;
}

void restoreErasedNotes(int notes)
{
    for (const QString &name : changedNames(notes)) {
        QFile f(bankPath(notes) + QLatin1Char('/') + name);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("ID3");
    }
}

const std::vector<std::pair<std::string, Command>> &commands()
{
    static const std::vector<std::pair<std::string, Command>> all{
        // The same command as the baseline: the noise of the machine.
        {"folders", {[](int) { return QStringList{QStringLiteral("folders")}; }}},
        {"notes", {[](int) { return QStringList{QStringLiteral("notes")}; }}},
        {"retitle_one",
         {[](int notes) {
             return QStringList{QStringLiteral("retitle"), benchNoteName(notes / 2), QStringLiteral("--title"),
                                QStringLiteral("Retitled")};
         }}},
        {"trash_1000", {[](int notes) { return QStringList{QStringLiteral("trash")} + changedNames(notes); }}},
        {"empty_trash_1000",
         {[](int) { return QStringList{QStringLiteral("empty-trash")}; },
          [](int notes) {
              putDetails(notes, withTrashedNotes(notes));
              flushToDisk(notes);
          },
          restoreErasedNotes, deleteFilesAndRewrite}},
    };
    return all;
}
} // namespace

int main(int argc, char **argv)
{
    for (const auto &[name, command] : commands()) {
        for (int notes : {1000, 10000, 100000}) {
            benchmark::RegisterBenchmark(("commandline/" + name).c_str(),
                                         [name = name, command = command](benchmark::State &state) {
                                             runCommand(state, name, command);
                                         })
                ->Arg(notes)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(notes >= 100000 ? 6 : notes >= 10000 ? 10 : 20);
        }
    }
    return runAsScratchUser<QCoreApplication>(argc, argv);
}
