// Opening a bank, searching its titles and rewriting one record, each against
// a baseline measured in the same iteration: the raw file work, or a plain
// loop over the titles.

#include "benchbank.h"
#include "benchratio.h"
#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"

#include <QFile>

#include <algorithm>
#include <cctype>

#include <benchmark/benchmark.h>

namespace {
// The least any opening must do: list the folder and read details.txt.
void rawListAndRead(const QString &path)
{
    benchmark::DoNotOptimize(listFilesIn(path));
    benchmark::DoNotOptimize(readFileBytes(path + QStringLiteral("/details.txt")));
}

void openBank(BankLists &lists, const QString &path)
{
    NoteBank &bank = lists.bank();
    bank.setNoteBankPath(path);
    bank.scanNoteFiles();
    lists.reloadFolderList();
    bank.loadNoteDetails();
    lists.recountFolders();
    lists.showFolder(allNotesFolder);
    lists.buildNoteList(allNotesFolder);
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
            BankLists lists(bank);
            openBank(lists, path);
            benchmark::DoNotOptimize(lists.noteList().rowCount());
        });
    }
    timer.report(state, state.range(0));
}

// Whether title holds needle (lower case), letter case ignored: the check a
// search of titles makes, written as plainly as it can be.
bool holdsIgnoringCase(const QByteArray &title, const QByteArray &needle)
{
    return std::search(title.cbegin(), title.cend(), needle.cbegin(), needle.cend(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != title.cend();
}

void BM_TitleSearch(benchmark::State &state)
{
    const int notes = int(state.range(0));
    const QString path = benchBank(notes).path();
    SilentStatusLine status;
    SilentPrompter prompter;
    NoteBank bank(status, prompter);
    BankLists lists(bank);
    openBank(lists, path);
    // Baseline: a plain loop over the same titles, already in a list.
    QByteArrayList titles;
    for (int i = 0; i < notes; ++i)
        titles.append(bank.getNoteDetails(benchNoteName(i)).caption.toUtf8());
    const QByteArray needle = "number 12";
    RatioTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        // The whole folder listed, and no list made for an earlier text.
        lists.setSearchText(QString());
        lists.refreshNoteList();
        state.ResumeTiming();
        timer.baseline([&] {
            QList<int> found;
            for (int i = 0; i < titles.size(); ++i)
                if (holdsIgnoringCase(titles.at(i), needle))
                    found.append(i);
            benchmark::DoNotOptimize(found);
        });
        timer.measure(state, [&] {
            lists.filterNoteList(QStringLiteral("NUMBER 12"));
            benchmark::DoNotOptimize(lists.noteList().rowCount());
        });
    }
    timer.report(state, notes);
}

void BM_WriteOneRecord(benchmark::State &state)
{
    const QString path = benchBank(int(state.range(0))).path();
    SilentStatusLine status;
    SilentPrompter prompter;
    NoteBank bank(status, prompter);
    BankLists lists(bank);
    openBank(lists, path);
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
