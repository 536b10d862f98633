// Start-up of the main window on a bank of 1k, 10k and 100k notes (the real
// window on the virtual display when there is one): from its creation to the
// first painted frame and to the first frame with both lists filled, against
// the first frame of an empty window measured in the same iteration. Also the
// frames that showed an empty list without a word of loading (none wanted),
// the core's opening of the same bank, and the growth from 10k to 100k.

#include "benchuser.h"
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
#include <map>
#include <memory>

namespace {
// A bank of n notes, every one with a record, spread over the default folders.
QString bankOf(int n)
{
    static std::map<int, QString> made;
    if (auto it = made.find(n); it != made.end())
        return it->second;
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
    double filledMs = -1; // the first frame with both lists filled
    double readyMs = -1; // the first activation has returned
    double warmUpMs = 0; // the warm-up window's time on screen before filledMs
    int blankFrames = 0; // a list painted empty with no word of loading
    QSize size;
};

StartFrames startWindow()
{
    StartFrames out;
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<MainWindow>();
    if (!window->create())
        return out;
    BankLists &lists = window->controller().lists();
    QWidget *notes = window->noteGrid()->viewport();
    QWidget *folders = window->folderGrid()->viewport();
    bool notesPainted = false;
    bool foldersPainted = false;
    FrameWatch watch(window.get(), clock, [&](QWidget *painted, double ms) {
        const bool notesFilled = lists.noteList().rowCount() > 0;
        const bool foldersFilled = lists.folders().rowCount() > 0;
        const bool loading = window->statusLine().panelText(1).contains(QLatin1String("Loading"));
        if (painted == notes) {
            notesPainted = notesPainted || notesFilled;
            out.blankFrames += notesFilled || loading ? 0 : 1;
        } else if (painted == folders) {
            foldersPainted = foldersPainted || foldersFilled;
            out.blankFrames += foldersFilled || loading ? 0 : 1;
        }
        if (out.filledMs < 0 && notesPainted && foldersPainted)
            out.filledMs = ms;
    });
    WarmUpClock warmUp(clock);
    qApp->installEventFilter(&warmUp);
    window->show();
    processUntil([&] { return out.filledMs >= 0 && window->controller().hasStarted(); });
    out.readyMs = clock.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&warmUp);
    out.firstFrameMs = watch.firstPaintMs();
    out.warmUpMs = warmUp.shownBefore(out.filledMs);
    out.size = window->size();
    window->controller().setClosing();
    window->close();
    return out;
}

// Filled-frame and bank-opening figures per size, for the growth 10k -> 100k.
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
    double filledMs = 0;
    double warmUpMs = 0;
    double readyMs = 0;
    int blank = 0;
    for (auto _ : state) {
        bankMs += openBankMs(bank);
        const StartFrames start = startWindow();
        if (start.filledMs < 0) {
            state.SkipWithError("the window never showed both lists filled");
            return;
        }
        firstMs += start.firstFrameMs;
        filledMs += start.filledMs - start.warmUpMs;
        warmUpMs += start.warmUpMs;
        readyMs += start.readyMs;
        blank += start.blankFrames;
        bareMs += bareFirstFrameMs(start.size);
    }
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = bareMs / n; // an empty window's first frame
    state.counters["first_ms"] = firstMs / n;
    state.counters["filled_ms"] = filledMs / n; // the warm-up's time left out
    state.counters["ready_ms"] = readyMs / n;
    state.counters["warm_up_ms"] = warmUpMs / n;
    state.counters["bank_ms"] = bankMs / n; // the core opening the same bank
    state.counters["first_ratio"] = firstMs / bareMs;
    state.counters["ratio"] = filledMs / bareMs;
    state.counters["blank_frames"] = blank / n;
    figuresBySize()[notes] = {filledMs / n, bankMs / n};
    if (notes == 100000 && figuresBySize().count(10000)) {
        const auto [filled10k, bank10k] = figuresBySize()[10000];
        state.counters["growth_10k"] = filledMs / n / filled10k;
        state.counters["bank_growth_10k"] = bankMs / n / bank10k;
    }
}
BENCHMARK(BM_StartupToPaintedWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
}

int main(int argc, char **argv)
{
    return runOnDisplayAsScratchUser<QApplication>(argc, argv);
}
