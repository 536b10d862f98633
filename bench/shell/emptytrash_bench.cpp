// "Empty trash" in the main window (the real window on the virtual display
// when there is one) on banks of 1k, 10k and 100k notes, a tenth of them
// (at most 1,000) in the Trash, the whole bank listed: from the "Yes" of the
// question to the window's last repaint, less the designed 300 ms pause,
// against deleting the same files in the same iteration. after_work_ms is
// the part after the command returned: what the window still paints.

#include "benchbank.h"
#include "benchuser.h"
#include "windowframes.h"
#include "app/actionnames.h"
#include "general/filewrite.h"
#include "notebank/notebank.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {
constexpr double designedPauseMs = 300;

struct TrashBank
{
    QString path;
    QStringList trashed;
    QByteArray details;
};

// n notes, every tenth (at most 1,000) in the Trash; made once per size.
const TrashBank &trashBank(int n)
{
    static std::map<int, TrashBank> made;
    if (auto it = made.find(n); it != made.end())
        return it->second;
    TrashBank &b = made[n];
    b.path = scratch().filePath(QStringLiteral("trashbank%1").arg(n));
    QDir().mkpath(b.path);
    const int trashed = std::min(1000, n / 10);
    const int every = n / trashed;
    b.details.reserve(n * 70);
    for (int i = 0; i < n; ++i) {
        const QString name = benchNoteName(i);
        QFile f(QDir(b.path).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("ID3");
        const bool inTrash = i % every == 0 && b.trashed.size() < trashed;
        if (inTrash)
            b.trashed.append(name);
        b.details += name.toUtf8() + "\tNote number " + QByteArray::number(i) + "\t\t"
            + (inTrash ? QByteArray("[ Trash ]") : benchFolderName(i).toUtf8()) + '\n';
    }
    QByteArray folders;
    for (int i = 0; i < 20; ++i)
        folders += benchFolderName(i).toUtf8() + "\r\n";
    writeFileSafely(QDir(b.path).filePath(QStringLiteral("folders.txt")), folders);
    writeFileSafely(QDir(b.path).filePath(QStringLiteral("details.txt")), b.details);
    return b;
}

void putTrashBack(const TrashBank &b)
{
    for (const QString &name : b.trashed) {
        QFile f(QDir(b.path).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("ID3");
    }
    writeFileSafely(QDir(b.path).filePath(QStringLiteral("details.txt")), b.details);
}

double deleteFilesMs(const TrashBank &b)
{
    QElapsedTimer t;
    t.start();
    for (const QString &name : b.trashed)
        QFile::remove(QDir(b.path).filePath(name));
    return t.nsecsElapsed() / 1e6;
}

// Answers the question box with its Yes button as soon as it shows, and
// starts the clock at that moment.
void answerYesWhenAsked(QElapsedTimer &clock)
{
    QTimer::singleShot(1, qApp, [&clock] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            answerYesWhenAsked(clock);
            return;
        }
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        clock.start();
        yes->click();
    });
}

struct Figures
{
    double stallMs = 0;
    double afterWorkMs = 0;
};

Figures emptyTrashInWindow(MainWindow &window)
{
    QElapsedTimer clock;
    FrameWatch watch(&window, clock);
    answerYesWhenAsked(clock);
    window.actions()[Action::emptyTrash]->trigger();
    const double workDone = clock.nsecsElapsed() / 1e6;
    processUntilPaintsStop(watch);
    const double last = std::max(watch.lastPaintMs(), workDone);
    return {last - designedPauseMs, last - workDone};
}

void BM_EmptyTrashInWindow(benchmark::State &state)
{
    const int n = int(state.range(0));
    const TrashBank &bank = trashBank(n);
    storeStartSettingsFor(bank.path);
    auto window = std::make_unique<MainWindow>();
    window->create();
    window->show();
    processUntil([&] { return window->controller().hasStarted(); });
    NoteBank &notes = window->controller().bank();
    double baseline = 0;
    double stall = 0;
    double afterWork = 0;
    int rowsLeft = 0;
    for (auto _ : state) {
        putTrashBack(bank);
        notes.reloadAll();
        QElapsedTimer settle;
        settle.start();
        processUntilPaintsStop(FrameWatch(window.get(), settle), 100);
        baseline += deleteFilesMs(bank);
        putTrashBack(bank);
        const Figures f = emptyTrashInWindow(*window);
        stall += f.stallMs;
        afterWork += f.afterWorkMs;
        state.SetIterationTime(f.stallMs / 1000);
        rowsLeft = window->controller().lists().noteList().rowCount();
    }
    const double it = double(state.iterations());
    state.counters["baseline_ms"] = baseline / it;
    state.counters["stall_ms"] = stall / it; // beyond the designed pause
    state.counters["after_work_ms"] = afterWork / it;
    state.counters["ratio"] = stall / baseline;
    state.counters["trashed"] = double(bank.trashed.size());
    state.counters["rows_left"] = rowsLeft;
    window->controller().setClosing();
    window->close();
}
BENCHMARK(BM_EmptyTrashInWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
}

int main(int argc, char **argv)
{
    return runOnDisplayAsScratchUser<QApplication>(argc, argv);
}
