/*
 * Turns clicks and focus changes in the two grids into stored rows, list contents and status text.
 * A row handler saves the current row to the settings, then has the lists show a folder or the
 * status panel name one. Entering a grid reads the saved row back and, if that moves the current
 * row, runs the same handler as a click. It all works on the selection models held by BankLists,
 * so no view is needed.
 */
#include "panes/panenavigation.h"
#include "app/mainsettings.h"

#include "general/jsonpropstorage.h"
#include "general/statusline.h"
#include "general/text.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"

namespace {
const StoredEntry &folderTag = MainEntry::folderRow;
const StoredEntry &noteTag = MainEntry::noteRow;

int currentRow(const QItemSelectionModel &selection)
{
    return selection.currentIndex().isValid() ? selection.currentIndex().row() : -1;
}

// Rows 2 and 4 give top 2 and bottom 4, so false. An empty selection keeps bottom at -1 and counts
// as one row, which lets gridEntered pick a row for it.
bool coversOneRow(const QItemSelectionModel &selection)
{
    int top = INT_MAX;
    int bottom = -1;
    for (const QItemSelectionRange &range : selection.selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
    }
    return bottom <= top;
}

void makeCurrent(QItemSelectionModel &selection, int row)
{
    selection.setCurrentIndex(selection.model()->index(row, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
}

PaneNavigation::PaneNavigation(BankLists &lists, StatusLine &status, JsonPropStorage &settings, QObject *parent)
    : QObject(parent)
    , m_lists(lists)
    , m_status(status)
    , m_settings(settings)
{
}

bool PaneNavigation::rightClickMovesSelection() const
{
    return m_settings.flag(MainEntry::rightClickMovesSelection);
}

bool PaneNavigation::quickSearchOn() const
{
    return m_settings.flag(MainEntry::quickSearchByTyping);
}

void PaneNavigation::setRowSelectLook(Grid grid, bool on)
{
    bool &look = grid == Grid::Folders ? m_folderLook : m_noteLook;
    if (look == on)
        return;
    look = on;
    Q_EMIT rowSelectLookChanged(grid, on);
}

void PaneNavigation::folderRowChosen()
{
    // Read before showFolder and refreshNoteList, so the row saved is the one from before this
    // handler changes the note list.
    m_settings.setValue(noteTag, m_lists.currentNoteRow());
    m_settings.setValue(folderTag, currentRow(m_lists.folderSelection()));
    m_lists.showFolder(m_lists.selectedFolderName());
    m_lists.refreshNoteList();
}

void PaneNavigation::noteRowChosen()
{
    m_settings.setValue(noteTag, m_lists.currentNoteRow());
    if (m_lists.currentFolderName() != allNotesFolder) {
        m_status.setPanelText(2, QString());
        return;
    }
    const QString path = m_lists.selectedNotePath();
    QString folder = path.isEmpty() ? QString() : m_lists.bank().getNoteDetails(bareFileName(path)).folder;
    // A folder that trims to nothing is shown as unfiledFolder; with no note selected the panel
    // reads just "Folder: ".
    if (!path.isEmpty() && trimControl(folder).isEmpty())
        folder = unfiledFolder;
    m_status.setPanelText(2, QStringLiteral("Folder: ") + folder);
}

void PaneNavigation::gridEntered(Grid grid)
{
    const bool folders = grid == Grid::Folders;
    setRowSelectLook(folders ? Grid::Notes : Grid::Folders, false);
    QItemSelectionModel &selection = folders ? m_lists.folderSelection() : m_lists.noteSelection();
    // Several selected rows stay as they are, since makeCurrent would cut them down to one. The
    // other grid has lost its look by then all the same.
    if (!coversOneRow(selection))
        return;
    setRowSelectLook(grid, true);
    const int rows = selection.model()->rowCount();
    if (rows == 0)
        return;
    // A saved row 7 in a list of 5 becomes row 0.
    int row = m_settings.integer(folders ? folderTag : noteTag);
    if (row < 0 || row >= rows)
        row = 0;
    // Without this each focus change would reload the list. A grid with no current row gives -1,
    // which never matches, so it gets a row.
    if (row == currentRow(selection))
        return;
    // Moving to another row counts as a click on the grid.
    makeCurrent(selection, row);
    if (folders)
        folderRowChosen();
    else
        noteRowChosen();
}

void PaneNavigation::selectAllNotes()
{
    QItemSelectionModel &selection = m_lists.noteSelection();
    const QAbstractItemModel *model = selection.model();
    if (model->rowCount() == 0)
        return;
    // Selects without moving the current index, so noteRowChosen is not run from here.
    selection.select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1)),
                     QItemSelectionModel::ClearAndSelect);
}
