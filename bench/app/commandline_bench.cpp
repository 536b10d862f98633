// The command line at 1,000 to 1,000,000 notes: each command run as the real
// program (its output thrown away), in the same iteration beside
//  - "murmelbox folders", which only opens the bank ("ratio"), and
//  - the raw work no program can leave out ("ratio_to_raw"): starting a
//    program ("murmelbox --version") and the bare file work of the command,
//    done in a plain loop: listing the folder and reading details.txt for a
//    listing; a durable rewrite (write, flush, rename, flush the folder) of
//    details.txt, or of both files for a folder change; deleting the files
//    and one rewrite for emptying the Trash; the renames and a durable
//    append for an import.
// Each reports the peak resident memory of its process. Each figure shows
// its growth from the bank ten times smaller beside the raw work's.

#include "benchbank.h"
#include "benchuser.h"
#include "rawwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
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

// Runs the program with standard output to /dev/null, through measured-run,
// which tells this one process's peak memory.
ProgramRun runProgram(const QStringList &args)
{
    // Another build of the program can be compared on the same banks.
    const QString dir = QCoreApplication::applicationDirPath();
    const QByteArray exe =
        QFile::encodeName(qEnvironmentVariable("MURMELBOX_EXE", dir + QStringLiteral("/murmelbox")));
    const QByteArray runner = QFile::encodeName(dir + QStringLiteral("/measured-run"));
    QList<QByteArray> bytes{runner, exe};
    for (const QString &a : args)
        bytes.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, runner.constData(), &actions, nullptr, argv.data(), environ) == 0;
    ::close(report[1]);
    if (spawned) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        char text[32] = {};
        const ssize_t got = ::read(report[0], text, sizeof text - 1);
        run.peakMb = got > 0 ? std::atof(text) / 1024.0 : 0;
    }
    ::close(report[0]);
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

// What one command needs around it; nothing of it is timed but rawWork.
struct Command
{
    std::function<QStringList(int notes)> args;
    // The bare file work of the command in seconds, measured in a plain loop
    // in the same iteration; the start of a program is added to it.
    std::function<double(int notes)> rawWork;
    std::function<void(int notes)> before = [](int) {};
    std::function<void(int notes)> after = [](int) {};
};

// A catalogue file of the bank as it is now.
QByteArray bankFileOf(int notes, const QString &name)
{
    return readFileBytes(bankPath(notes) + u'/' + name).value_or(QByteArray());
}

QByteArray detailsOf(int notes)
{
    return bankFileOf(notes, QStringLiteral("details.txt"));
}

void putDetails(int notes, const QByteArray &text)
{
    writeFileSafely(bankPath(notes) + QStringLiteral("/details.txt"), text);
}

QByteArray foldersOf(int notes)
{
    return bankFileOf(notes, QStringLiteral("folders.txt"));
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Listing the bank folder and reading details.txt whole.
double listAndRead(int notes)
{
    return listAndReadSeconds(bankPath(notes));
}

// A durable rewrite of the named catalogue files, beside them in the bank.
double rewrite(int notes, const QStringList &files)
{
    double seconds = 0;
    for (const QString &file : files) {
        const QByteArray bytes = bankFileOf(notes, file);
        const QString copy = bankPath(notes) + QStringLiteral("/bench-") + file;
        seconds += secondsOf([&] { writeFileSafely(copy, bytes); });
        QFile::remove(copy);
    }
    return seconds;
}

double rewriteDetails(int notes)
{
    return rewrite(notes, {QStringLiteral("details.txt")});
}

double rewriteBoth(int notes)
{
    return rewrite(notes, {QStringLiteral("details.txt"), QStringLiteral("folders.txt")});
}

void runCommand(benchmark::State &state, const std::string &name, const Command &command)
{
    const int notes = int(state.range(0));
    const QString bank = bankPath(notes);
    const QByteArray details = detailsOf(notes);
    const QByteArray folders = foldersOf(notes);
    double measured = 0;
    double baseline = 0;
    double raw = 0;
    double peakMb = 0;
    double baselinePeakMb = 0;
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
        writeFileSafely(bank + QStringLiteral("/folders.txt"), folders);
        if (!openingFirst)
            opening = runProgram({QStringLiteral("--bank"), bank, QStringLiteral("folders")});
        const ProgramRun start = runProgram({QStringLiteral("--version")});
        if (opening.exitCode != 0 || run.exitCode != 0 || start.exitCode != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        raw += start.seconds + command.rawWork(notes);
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
    state.counters["raw_ms"] = 1000.0 * raw / iterations;
    state.counters["ratio_to_raw"] = measured / raw;
    state.counters["us_per_note"] = 1e6 * measured / iterations / notes;
    state.counters["peak_MB"] = peakMb;
    state.counters["baseline_peak_MB"] = baselinePeakMb;
    auto &figures = means();
    const std::string rawName = name + "/raw";
    figures[name][notes] = measured / iterations;
    figures[rawName][notes] = raw / iterations;
    if (figures[name].count(notes / 10)) {
        state.counters["growth"] = figures[name][notes] / figures[name][notes / 10];
        state.counters["raw_growth"] = figures[rawName][notes] / figures[rawName][notes / 10];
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

// The import folder of the benchmark: 1,000 recordings of a year no note of the bank has.
QString inbox(int notes)
{
    return bankPath(notes) + QStringLiteral("-inbox");
}

void fillInbox(int notes)
{
    makeRecordings(inbox(notes), changedNotes(notes), QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
}

// The imported notes leave the bank again (details.txt is put back by the caller).
void removeImported(int notes)
{
    QDir bank(bankPath(notes));
    for (const QString &name : bank.entryList({QStringLiteral("recording.2024*")}, QDir::Files))
        bank.remove(name);
    QDir(inbox(notes)).removeRecursively();
}

// Moving as many files into the bank and appending their records durably.
double renameAndAppend(int notes)
{
    const QStringList files = makeRecordings(inbox(notes) + QStringLiteral("-plain"), changedNotes(notes));
    QByteArray lines;
    for (int i = 0; i < files.size(); ++i)
        lines += "recording.20240301.080000." + QByteArray::number(i) + ".mp3\timported: phone memo\t\t\n";
    const QString bank = bankPath(notes);
    const QString appended = bank + QStringLiteral("/bench-append.txt");
    writeFileSafely(appended, detailsOf(notes).right(4096));
    const double seconds = secondsOf([&] {
        for (int i = 0; i < files.size(); ++i)
            QFile::rename(files.at(i), bank + QStringLiteral("/bench-moved-%1.mp3").arg(i));
        appendToFile(appended, lines);
    });
    for (int i = 0; i < files.size(); ++i)
        QFile::remove(bank + QStringLiteral("/bench-moved-%1.mp3").arg(i));
    QFile::remove(appended);
    QDir(inbox(notes) + QStringLiteral("-plain")).removeRecursively();
    return seconds;
}

const std::vector<std::pair<std::string, Command>> &commands()
{
    const auto one = [](int notes) { return benchNoteName(notes / 2); };
    static const std::vector<std::pair<std::string, Command>> all{
        // The same command as the baseline: the noise of the machine.
        {"folders", {[](int) { return QStringList{QStringLiteral("folders")}; }, listAndRead}},
        {"notes", {[](int) { return QStringList{QStringLiteral("notes")}; }, listAndRead}},
        {"retitle_one",
         {[one](int notes) {
              return QStringList{QStringLiteral("retitle"), one(notes), QStringLiteral("--title"),
                                 QStringLiteral("Retitled")};
          },
          rewriteDetails}},
        {"move_one",
         {[one](int notes) {
              return QStringList{QStringLiteral("move"), one(notes), QStringLiteral("--to"), benchFolderName(notes / 2 + 1)};
          },
          rewriteDetails}},
        {"trash_one", {[one](int notes) { return QStringList{QStringLiteral("trash"), one(notes)}; }, rewriteDetails}},
        {"trash_1000",
         {[](int notes) { return QStringList{QStringLiteral("trash")} + changedNames(notes); }, rewriteDetails}},
        {"empty_trash_1000",
         {[](int) { return QStringList{QStringLiteral("empty-trash")}; }, deleteFilesAndRewrite,
          [](int notes) {
              putDetails(notes, withTrashedNotes(notes));
              flushToDisk(notes);
          },
          restoreErasedNotes}},
        {"rename_folder",
         {[](int) {
              return QStringList{QStringLiteral("rename-folder"), benchFolderName(3), QStringLiteral("Renamed folder")};
          },
          rewriteBoth}},
        {"delete_folder", {[](int) { return QStringList{QStringLiteral("delete-folder"), benchFolderName(3)}; }, rewriteBoth}},
        {"import_1000",
         {[](int notes) { return QStringList{QStringLiteral("import"), inbox(notes)}; }, renameAndAppend, fillInbox,
          removeImported}},
    };
    return all;
}
} // namespace

int main(int argc, char **argv)
{
    for (const auto &[name, command] : commands()) {
        for (int notes : {1000, 10000, 100000, 1000000}) {
            benchmark::RegisterBenchmark(("commandline/" + name).c_str(),
                                         [name = name, command = command](benchmark::State &state) {
                                             runCommand(state, name, command);
                                         })
                ->Arg(notes)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(notes >= 1000000 ? 3 : notes >= 100000 ? 6 : notes >= 10000 ? 10 : 20);
        }
    }
    return runAsScratchUser<QCoreApplication>(argc, argv);
}
