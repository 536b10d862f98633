/*
 * Keeps the stored current rows, the row-select look and the third status panel in step with the
 * bank's two selection models. A click ends in folderRowChosen or noteRowChosen, which read the
 * current row from the bank, so the selection must have moved before they run. Focus goes through
 * gridEntered, which may move the selection itself and then runs the same handler.
 */
#include "panes/panenavigation.h"
#include "app/mainsettings.h"

#include "general/jsonpropstorage.h"
#include "general/statusline.h"
#include "general/text.h"
#include "notebank/notebank.h"

namespace {
const StoredEntry &folderTag = MainEntry::folderRow;
const StoredEntry &noteTag = MainEntry::noteRow;

int currentRow(const QItemSelectionModel &selection)
{
    return selection.currentIndex().isValid() ? selection.currentIndex().row() : -1;
}

// An empty selection counts as one row too: the loop is skipped and bottom -1 stays below top
// INT_MAX. Rows 2 to 4 give 4 <= 2, so false.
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

PaneNavigation::PaneNavigation(NoteBank &bank, StatusLine &status, JsonPropStorage &settings, QObject *parent)
    : QObject(parent)
    , m_bank(bank)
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

// The signal goes out on a real change only; setting the same look again is silent.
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
    // Both rows are stored before the bank switches folder, so the note row still refers to the
    // list shown until now.
    m_settings.setValue(noteTag, m_bank.currentNoteRow());
    m_settings.setValue(folderTag, currentRow(m_bank.folderSelection()));
    m_bank.showFolder(m_bank.selectedFolderName());
    m_bank.refreshNoteList();
}

void PaneNavigation::noteRowChosen()
{
    m_settings.setValue(noteTag, m_bank.currentNoteRow());
    if (m_bank.currentFolderName() != allNotesFolder) {
        m_status.setPanelText(2, QString());
        return;
    }
    const QString path = m_bank.selectedNotePath();
    QString folder = path.isEmpty() ? QString() : m_bank.getNoteDetails(bareFileName(path)).folder;
    // A note with a blank folder is shown under unfiledFolder; with no note selected the label
    // stays without a name.
    if (!path.isEmpty() && trimControl(folder).isEmpty())
        folder = unfiledFolder;
    m_status.setPanelText(2, QStringLiteral("Folder: ") + folder);
}

void PaneNavigation::gridEntered(Grid grid)
{
    const bool folders = grid == Grid::Folders;
    setRowSelectLook(folders ? Grid::Notes : Grid::Folders, false);
    QItemSelectionModel &selection = folders ? m_bank.folderSelection() : m_bank.noteSelection();
    // A selection over several rows is left as it is, since makeCurrent would clear it; the other
    // grid has lost its look by then, but this one gains none.
    if (!coversOneRow(selection))
        return;
    setRowSelectLook(grid, true);
    const int rows = selection.model()->rowCount();
    if (rows == 0)
        return;
    // With 5 rows, a stored 7 or -1 becomes row 0. If that row is already current, no click
    // handler runs.
    int row = m_settings.integer(folders ? folderTag : noteTag);
    if (row < 0 || row >= rows)
        row = 0;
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
    QItemSelectionModel &selection = m_bank.noteSelection();
    const QAbstractItemModel *model = selection.model();
    if (model->rowCount() == 0)
        return;
    // The range spans all columns, so whole rows are selected without the Rows flag. The current
    // index stays put.
    selection.select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1)),
                     QItemSelectionModel::ClearAndSelect);
}
