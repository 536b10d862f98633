// Importing, emptying the Trash, renaming and deleting a folder and moving a
// note, each against a baseline of the bare file work (renaming; deleting and
// rewriting details.txt durably; rewriting details.txt durably) measured in
// the same iteration.

#include "benchbank.h"
#include "benchratio.h"
#include "general/desktopshell.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "notebank/importer.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "notebank/noteoperations.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {
void BM_Import(benchmark::State &state)
{
    const int count = int(state.range(0));
    SilentStatusLine status;
    SilentPrompter prompter;
    RatioTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir work;
        const QString bankPath = work.filePath(QStringLiteral("bank"));
        QDir().mkpath(bankPath);
        const QStringList plain = makeRecordings(work.filePath(QStringLiteral("plain")), count);
        makeRecordings(work.filePath(QStringLiteral("inbox")), count);
        NoteBank bank(status, prompter);
        bank.setNoteBankPath(bankPath);
        bank.loadNoteDetails();
        QDir().mkpath(work.filePath(QStringLiteral("moved")));
        state.ResumeTiming();

        timer.baseline([&] {
            for (int i = 0; i < plain.size(); ++i)
                QFile::rename(plain.at(i), work.filePath(QStringLiteral("moved/%1.mp3").arg(i)));
        });
        timer.measure(state, [&] {
            Importer importer(bank, prompter);
            benchmark::DoNotOptimize(importer.importFromFolder(work.filePath(QStringLiteral("inbox")), false));
        });
    }
    timer.report(state, count);
}

void BM_EmptyTrash(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const int trashed = int(state.range(1));
    SilentStatusLine status;
    SilentPrompter prompter;
    NoDesktopShell shell;
    RatioTimer timer;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir work;
        QDir().mkpath(work.filePath(QStringLiteral("bank")));
        QDir().mkpath(work.filePath(QStringLiteral("plain")));
        QByteArray details;
        QStringList plain;
        for (int i = 0; i < notes; ++i) {
            const QString name = benchNoteName(i);
            QFile f(work.filePath(QStringLiteral("bank/") + name));
            f.open(QIODevice::WriteOnly);
            const bool inTrash = i % (notes / trashed) == 0;
            details += name.toUtf8() + "\tNote\t\t" + (inTrash ? "[ Trash ]" : "Later") + '\n';
            // The baseline erases as many files from a folder as full as the bank.
            QFile g(work.filePath(QStringLiteral("plain/") + name));
            g.open(QIODevice::WriteOnly);
            if (inTrash)
                plain.append(g.fileName());
        }
        writeFileSafely(work.filePath(QStringLiteral("bank/details.txt")), details);
        NoteBank bank(status, prompter);
        BankLists lists(bank);
        bank.setNoteBankPath(work.filePath(QStringLiteral("bank")));
        bank.scanNoteFiles();
        lists.reloadFolderList();
        bank.loadNoteDetails();
        lists.showFolder(allNotesFolder);
        lists.refreshNoteList();
        NoteOperations ops(bank, prompter, status, shell);
        ops.settings.closing = true; // no pause for the status text
        state.ResumeTiming();

        // Baseline: erasing the files, and writing details.txt whole and
        // durably. Turn about first: the second finds the disk still busy
        // with what the first wrote.
        auto bare = [&] {
            timer.baseline([&] {
                for (const QString &p : plain)
                    QFile::remove(p);
                writeFileSafely(work.filePath(QStringLiteral("plain/details.txt")), details);
            });
        };
        const bool bareFirst = rounds++ % 2 == 0;
        if (bareFirst)
            bare();
        timer.measure(state, [&] { benchmark::DoNotOptimize(ops.emptyTrash()); });
        if (!bareFirst)
            bare();
    }
    timer.report(state, trashed);
}

// A bank as the window holds it: open, a folder shown, its first rows read,
// the first row current.
struct ShownBank
{
    SilentStatusLine status;
    SilentPrompter prompter;
    NoteBank bank{status, prompter};
    BankLists lists{bank};

    ShownBank(const QString &path, const QString &folder)
    {
        bank.setNoteBankPath(path);
        bank.scanNoteFiles();
        lists.reloadFolderList();
        bank.loadNoteDetails();
        lists.showFolder(folder);
        lists.refreshNoteList();
        lists.noteList().keyAt(0);
        lists.setCurrentNoteRow(0);
    }
};

// What any change of records must do at least: read details.txt and write it
// whole to a new file that replaces another, flushed to the disk.
void rewriteDetails(const QString &bankPath)
{
    writeFileSafely(bankPath + QStringLiteral("/details.copy.txt"),
                    readFileBytes(bankPath + QStringLiteral("/details.txt")).value_or(QByteArray()));
}

// Imports ten recordings into a bank of many notes shown in the window: the
// files are moved, and the bank's tables and list take the new notes.
void BM_ImportIntoBank(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QString path = benchBank(notes, 2).path();
    ShownBank shown(path, allNotesFolder);
    NoteBank &bank = shown.bank;
    RatioTimer timer;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir work;
        const QStringList plain = makeRecordings(work.filePath(QStringLiteral("plain")), 10);
        // Each round's files get times of their own, so none is imported already.
        const QStringList inbox = makeRecordings(work.filePath(QStringLiteral("inbox")), 10);
        for (qsizetype i = 0; i < inbox.size(); ++i) {
            QFile f(inbox.at(i));
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime(QDate(2021, 1, 1), QTime(0, 0)).addSecs(2 * (100 * n + i)),
                          QFileDevice::FileModificationTime);
        }
        ++n;
        QDir().mkpath(work.filePath(QStringLiteral("moved")));
        state.ResumeTiming();
        // Baseline: moving the files, and rewriting details.txt whole and durably.
        timer.baseline([&] {
            for (qsizetype i = 0; i < plain.size(); ++i)
                QFile::rename(plain.at(i), work.filePath(QStringLiteral("moved/%1.mp3").arg(i)));
            rewriteDetails(path);
        });
        timer.measure(state, [&] {
            Importer importer(bank, shown.prompter);
            benchmark::DoNotOptimize(importer.importFromFolder(work.filePath(QStringLiteral("inbox")), false));
            benchmark::DoNotOptimize(shown.lists.noteList().rowCount());
        });
    }
    timer.report(state, notes);
}

// Renames a folder of a twentieth of the notes, and back in the next iteration.
void BM_RenameFolder(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QString path = benchBank(notes).path();
    ShownBank shown(path, allNotesFolder);
    NoteBank &bank = shown.bank;
    const QString names[2] = {benchFolderName(3), QStringLiteral("Renamed")};
    RatioTimer timer;
    int n = 0;
    for (auto _ : state) {
        timer.baseline([&] { rewriteDetails(path); });
        const int from = n++ % 2;
        timer.measure(state, [&] { benchmark::DoNotOptimize(bank.renameUserFolder(names[from], names[1 - from])); });
    }
    timer.report(state, notes);
}

// Deletes a folder of a twentieth of the notes (its notes become unfiled),
// another one each iteration, in a bank of its own.
void BM_DeleteFolder(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QString path = benchBank(notes, 1).path();
    ShownBank shown(path, allNotesFolder);
    NoteBank &bank = shown.bank;
    RatioTimer timer;
    int n = 0;
    for (auto _ : state) {
        timer.baseline([&] { rewriteDetails(path); });
        const QString folder = benchFolderName(n++);
        timer.measure(state, [&] { benchmark::DoNotOptimize(bank.deleteFolder(folder, unfiledFolder)); });
    }
    timer.report(state, notes);
}

// Moves the current note out of the shown folder, and back in the next iteration.
void BM_MoveOutOfShownFolder(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QString path = benchBank(notes).path();
    ShownBank shown(path, benchFolderName(5));
    NoteBank &bank = shown.bank;
    const QString note = shown.lists.selectedNotePath();
    RatioTimer timer;
    int n = 0;
    for (auto _ : state) {
        timer.baseline([&] { rewriteDetails(path); });
        const QString folder = benchFolderName(n++ % 2 ? 5 : 6);
        timer.measure(state, [&] {
            benchmark::DoNotOptimize(bank.setNoteField(note, QStringLiteral("folder"), folder));
        });
    }
    timer.report(state, notes);
}
}

BENCHMARK(BM_Import)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_EmptyTrash)->Args({1000, 100})->Args({10000, 1000})->Args({100000, 1000})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_ImportIntoBank)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_RenameFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_DeleteFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_MoveOutOfShownFolder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

BENCHMARK_MAIN();
