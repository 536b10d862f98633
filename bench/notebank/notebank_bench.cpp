// Opening a bank, searching it and rewriting one record, each against a
// baseline of the raw file work measured in the same iteration.

#include "benchbank.h"
#include "benchratio.h"
#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "notebank/notebank.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {
// The least any opening must do: list the folder and read details.txt.
void rawListAndRead(const QString &path)
{
    benchmark::DoNotOptimize(listFilesIn(path));
    benchmark::DoNotOptimize(readFileBytes(path + QStringLiteral("/details.txt")));
}

void openBank(NoteBank &bank, const QString &path)
{
    bank.setNoteBankPath(path);
    bank.scanNoteFiles();
    bank.reloadFolderList();
    bank.loadNoteDetails();
    bank.recountFolders();
    bank.showFolder(allNotesFolder);
    bank.buildNoteList(allNotesFolder);
}

void BM_OpenBank(benchmark::State &state)
{
    const QString path = benchBank(int(state.range(0))).path();
    SilentStatusLine status;
    SilentPrompter prompter;
    RatioTimer timer;
    for (auto _ : state) {
        timer.baseline([&] { rawListAndRead(path); });
        timer.measure(state, [&] {
            NoteBank bank(status, prompter);
            openBank(bank, path);
            benchmark::DoNotOptimize(bank.noteList().rowCount());
        });
    }
    timer.report(state, state.range(0));
}

void BM_TitleSearch(benchmark::State &state)
{
    const QString path = benchBank(int(state.range(0))).path();
    SilentStatusLine status;
    SilentPrompter prompter;
    NoteBank bank(status, prompter);
    openBank(bank, path);
    RatioTimer timer;
    for (auto _ : state) {
        timer.baseline([&] { rawListAndRead(path); });
        timer.measure(state, [&] {
            bank.setSearchText(QStringLiteral("NUMBER 12"));
            bank.refreshNoteList();
            benchmark::DoNotOptimize(bank.noteList().rowCount());
        });
    }
    timer.report(state, state.range(0));
}

void BM_WriteOneRecord(benchmark::State &state)
{
    const QString path = benchBank(int(state.range(0))).path();
    SilentStatusLine status;
    SilentPrompter prompter;
    NoteBank bank(status, prompter);
    openBank(bank, path);
    const QString note = benchNoteName(int(state.range(0)) / 2);
    const QString details = path + QStringLiteral("/details.txt");
    const QString copy = path + QStringLiteral("/details.copy.txt");
    RatioTimer timer;
    int n = 0;
    for (auto _ : state) {
        // Baseline: what any durable rewrite must do: read details.txt and
        // write it whole to a new file that replaces another, flushed to the disk.
        timer.baseline([&] { writeFileSafely(copy, readFileBytes(details).value_or(QByteArray())); });
        timer.measure(state, [&] { bank.writeOneNoteDetails(note, QStringLiteral("Title %1").arg(++n), {}, {}); });
    }
    QFile::remove(copy);
    timer.report(state, state.range(0));
}
}

BENCHMARK(BM_OpenBank)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TitleSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_WriteOneRecord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
