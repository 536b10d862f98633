// Start-up to the first painted main window (offscreen), against the core's
// opening of the same bank measured in the same iteration. The figure that
// matters is added_ms: what the window costs on top of opening the bank.

#include "benchuser.h"
#include "general/statusline.h"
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

// The settings of a second start on that bank, showing "[ All notes ]".
void storeSettingsFor(const QString &bank)
{
    const QString folder = scratch().filePath(QStringLiteral("config/com.brisquel.murmelbox"));
    QDir().mkpath(folder);
    QJsonObject form1{{"storeFolderPath", QJsonObject{{"Text", bank}}},
                      {"cbFreshInstall", QJsonObject{{"Checked", "0"}}},
                      {"folders", QJsonObject{{"Tag", "0"}}}};
    QFile f(folder + QStringLiteral("/appconfig.json"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"Form1", form1}}}}).toJson());
}

double openBankMs(const QString &path)
{
    SilentStatusLine status;
    SilentPrompter prompter;
    QElapsedTimer t;
    t.start();
    NoteBank bank(status, prompter);
    bank.setNoteBankPath(path);
    bank.scanNoteFiles();
    bank.reloadFolderList();
    bank.loadNoteDetails();
    bank.showFolder(allNotesFolder);
    bank.refreshNoteList();
    return t.nsecsElapsed() / 1e6;
}

// How long the audio warm-up window was up: it is shown at the first
// activation on purpose and waits by design, so it is not the window's cost.
class WarmUpClock : public QObject
{
public:
    double shownMs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->objectName() == QLatin1String("soundInitForm")) {
            if (event->type() == QEvent::Show)
                m_clock.start();
            else if (event->type() == QEvent::Hide && m_clock.isValid())
                shownMs += m_clock.nsecsElapsed() / 1e6;
        }
        return false;
    }

private:
    QElapsedTimer m_clock;
};

double paintedWindowMs(double *warmUpMs)
{
    WarmUpClock warmUp;
    qApp->installEventFilter(&warmUp);
    QElapsedTimer t;
    t.start();
    auto window = std::make_unique<MainWindow>();
    if (!window->create())
        return -1;
    window->show();
    window->formActivate();
    const QPixmap painted = window->grab();
    benchmark::DoNotOptimize(painted.size());
    const double ms = t.nsecsElapsed() / 1e6 - warmUp.shownMs;
    qApp->removeEventFilter(&warmUp);
    *warmUpMs += warmUp.shownMs;
    window->controller().setClosing();
    return ms;
}

void BM_StartupToPaintedWindow(benchmark::State &state)
{
    const QString bank = bankOf(int(state.range(0)));
    storeSettingsFor(bank);
    double bankMs = 0;
    double windowMs = 0;
    double warmUpMs = 0;
    for (auto _ : state) {
        bankMs += openBankMs(bank);
        windowMs += paintedWindowMs(&warmUpMs);
    }
    const double n = double(state.iterations());
    state.counters["warm_up_ms"] = warmUpMs / n; // left out of window_ms
    state.counters["bank_ms"] = bankMs / n;
    state.counters["window_ms"] = windowMs / n;
    state.counters["added_ms"] = (windowMs - bankMs) / n;
    state.counters["ratio"] = windowMs / bankMs;
}
BENCHMARK(BM_StartupToPaintedWindow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
}

int main(int argc, char **argv)
{
    return runAsScratchUser<QApplication>(argc, argv);
}
