// The note pane at scale, offscreen.
// - search_key: one character typed into the search box of a 100,000-note
//   bank until the note grid is repainted; baseline: the same rows filtered
//   by their titles in a plain loop. Goal: at most 50 ms.
// - drag_notes: 1,000 selected notes dragged onto a folder row with the
//   mouse; baseline: the same move through the core call. Goal: ratio <= 2.

#include "app/mainsettings.h"
#include "benchbank.h"
#include "benchratio.h"
#include "benchuser.h"
#include "general/desktopshell.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "lists/selectednotes.h"
#include "notebank/noteoperations.h"
#include "panes/foldergrid.h"
#include "panes/notedrag.h"
#include "panes/notegrid.h"
#include "panes/notesearchbox.h"
#include "panes/panenavigation.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

namespace {
class NoShell : public DesktopShell
{
public:
    bool shellExplore(const QString &) override { return true; }
    bool shellOpen(const QString &) override { return true; }
};

// The two panes on a bank, shown as the window shows them.
struct Panes
{
    SilentStatusLine status;
    SilentPrompter prompter;
    NoShell shell;
    NoteBank bank{status, prompter};
    BankLists lists{bank};
    JsonPropStorage settings{mainWindowName, mainWindowEntries()};
    PaneNavigation navigation{lists, status, settings};
    NoteOperations operations{bank, prompter, status, shell};
    SelectedNotes selected{operations, lists, prompter};
    QWidget window;
    FolderGrid *folders;
    NoteGrid *notes;
    NoteSearchBox *search;

    explicit Panes(const QString &path)
    {
        bank.setNoteBankPath(path);
        bank.scanNoteFiles();
        lists.reloadFolderList();
        bank.loadNoteDetails();
        lists.showFolder(allNotesFolder);
        lists.refreshNoteList();
        auto *row = new QHBoxLayout(&window);
        folders = new FolderGrid(lists, navigation, settings, &window);
        folders->setFixedWidth(260);
        notes = new NoteGrid(lists, navigation, &window);
        row->addWidget(folders);
        row->addWidget(notes);
        search = new NoteSearchBox(lists, notes);
        auto *drag = new NoteDragToFolders(*notes, *folders, status, &window);
        QObject::connect(drag, &NoteDragToFolders::notesDropped, &window,
                         [this](const QString &folder) { selected.moveSelectedNotesToFolder(folder); });
        folders->setEnabled(true);
        notes->setEnabled(true);
        window.resize(1000, 700);
        window.show();
        QApplication::processEvents();
    }

    void type(QChar c)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(search, &press);
    }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget *viewport = notes->viewport();
        QMouseEvent e(type, pos, viewport->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }

    void selectRows(int count)
    {
        lists.noteSelection().select(QItemSelection(lists.noteList().index(0, 0), lists.noteList().index(count - 1, 1)),
                                    QItemSelectionModel::ClearAndSelect);
    }
};

constexpr int bankNotes = 100000;

void search_key(benchmark::State &state)
{
    // Before: the text typed so far; the character typed is the last of `typed`.
    const QStringList keys{QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("note number 12")};
    const QString typed = keys.at(state.range(0));
    const QString before = typed.chopped(1);
    Panes p(benchBank(bankNotes).path());
    // The titles as the records hold them, for the plain loop.
    QStringList titles;
    titles.reserve(bankNotes);
    for (int i = 0; i < p.lists.noteList().rowCount(); ++i)
        titles.append(p.lists.noteList().valueAt(i).mid(3));
    RatioTimer timer;
    int64_t shown = 0;
    for (auto _ : state) {
        p.search->setText(before);
        p.lists.filterNoteList(before);
        p.search->openSearch();
        timer.baseline([&] {
            QList<int> rows;
            for (int i = 0; i < titles.size(); ++i)
                if (titles.at(i).contains(typed, Qt::CaseInsensitive))
                    rows.append(i);
            benchmark::DoNotOptimize(rows);
        });
        timer.measure(state, [&] {
            p.type(typed.back());
            p.notes->viewport()->repaint();
        });
        shown = p.lists.noteList().rowCount();
    }
    state.counters["rows_shown"] = double(shown);
    timer.report(state, bankNotes);
}
// 0: a first key every title holds; 1: a first key four titles in ten hold; 2: a later key.
BENCHMARK(search_key)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"case"})->UseManualTime()->Unit(benchmark::kMillisecond);

void drag_notes(benchmark::State &state)
{
    const int selected = 1000;
    Panes p(benchBank(20000).path());
    const auto folderRow = [&](const QString &name) { return p.lists.folders().rowOfKey(QStringLiteral("      ") + name); };
    RatioTimer timer;
    int round = 0;
    for (auto _ : state) {
        // Each round moves the notes for real: to one folder by the core, to another by the drag.
        const QString byCore = benchFolderName(2 * (round % 9) + 1);
        const QString byDrag = benchFolderName(2 * (round % 9) + 2);
        ++round;
        p.selectRows(selected);
        timer.baseline([&] { p.selected.moveSelectedNotesToFolder(byCore); });
        p.selectRows(selected);
        const QRect target = p.folders->visualRect(p.lists.folders().index(folderRow(byDrag), 0));
        const QPoint start = p.notes->visualRect(p.lists.noteList().index(selected - 1, 1)).center();
        const QPoint end = p.notes->viewport()->mapFromGlobal(p.folders->viewport()->mapToGlobal(target.center()));
        timer.measure(state, [&] {
            p.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            p.mouse(QEvent::MouseMove, start + QPoint(-10, 0), Qt::NoButton, Qt::LeftButton);
            p.mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
            p.mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        });
        const QString moved = p.bank.getNoteDetails(QFileInfo(p.bank.noteFiles().at(selected - 1)).fileName()).folder;
        if (moved != byDrag) {
            state.SkipWithError("the drag moved nothing");
            break;
        }
    }
    timer.report(state, selected);
}
BENCHMARK(drag_notes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}

int main(int argc, char **argv)
{
    becomeScratchUser();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
