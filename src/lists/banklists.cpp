#include "lists/banklists.h"

#include "general/statusline.h"
#include "general/text.h"
#include "notebank/notebank.h"

BankLists::BankLists(NoteBank &bank, QObject *parent)
    : QObject(parent)
    , m_bank(bank)
{
    m_bank.setFollower(this);
}

BankLists::~BankLists()
{
    m_bank.setFollower(nullptr);
}

// A list only shows the tables and the catalogue: making it changes nothing
// the bank holds, so it may be made from const lists.
FolderListModel &BankLists::folderList() const
{
    if (!m_folderList) {
        m_folderList = std::make_unique<FolderListModel>(m_bank.catalogue());
        connect(m_folderList.get(), &FolderListModel::rowTagReset, this, &BankLists::folderRowTagReset);
        connect(m_folderList.get(), &FolderListModel::topRowRestored, this, &BankLists::folderTopRowRestored);
    }
    return *m_folderList;
}

NoteListModel &BankLists::noteListModel() const
{
    if (!m_noteList) {
        m_noteList = std::make_unique<NoteListModel>(m_bank.records(), m_bank.store(), m_bank.statusLine());
        connect(m_noteList.get(), &NoteListModel::currentFolderChanged, this, &BankLists::currentFolderChanged);
        connect(m_noteList.get(), &NoteListModel::searchCleared, this, &BankLists::searchCleared);
        connect(m_noteList.get(), &NoteListModel::topRowRestored, this, &BankLists::noteTopRowRestored);
        // A search that hides notes is shown wherever the count is. (The
        // list is made on first use, from const accessors too.)
        auto *self = const_cast<BankLists *>(this);
        const auto shownChanged = [self] {
            if (self->m_noteList->isFiltered() || self->m_countShowsSearch)
                self->showNoteCount();
            Q_EMIT self->shownNotesChanged();
        };
        const KeyValueModel &rows = m_noteList->rows();
        connect(&rows, &QAbstractItemModel::modelReset, this, shownChanged);
        connect(&rows, &QAbstractItemModel::rowsInserted, this, shownChanged);
        connect(&rows, &QAbstractItemModel::rowsRemoved, this, shownChanged);
    }
    return *m_noteList;
}

void BankLists::openNoteBank(const QString &path)
{
    m_bank.openNoteBank(path);
    reloadFolderList();
    m_bank.loadNoteDetails();
    folderList().selectFirstRow();
    showFolder(selectedFolderName());
    refreshNoteList();
}

// ---- the folder list ----

void BankLists::reloadFolderList()
{
    m_bank.prepareFolders();
    folderList().reload();
}

void BankLists::recountFolders()
{
    // Only a folder list shows the counts.
    if (m_folderList)
        m_folderList->showCounts(m_bank.folderCounts());
}

bool BankLists::folderRowExists(const QString &folder) const
{
    return m_folderList ? m_folderList->rowExists(folder) : m_bank.isFolderShown(folder);
}

// ---- the note list ----

void BankLists::buildNoteList(const QString &folder)
{
    m_bank.scanNoteFilesOnce();
    noteListModel().build(folder);
}

void BankLists::refreshNoteList()
{
    buildNoteList(currentFolderName());
}

void BankLists::showNewestNotes(int count)
{
    if (m_folderList)
        m_folderList->blankCounts();
    noteListModel().showNewestRows(count);
}

void BankLists::filterNoteList(const QString &text)
{
    m_bank.scanNoteFilesOnce();
    noteListModel().filter(text);
}

bool BankLists::selectNewNote(const QString &fileName)
{
    NoteListModel &list = noteListModel();
    int row = list.rowOfNote(fileName);
    bool cleared = false;
    if (row < 0 && list.isFiltered()) {
        // Otherwise the selection stays on a note the search shows, and
        // "Play last note" would play that one.
        list.clearSearch();
        row = list.rowOfNote(fileName);
        cleared = true;
    }
    list.setCurrentRow(row >= 0 ? row : 0);
    return cleared;
}

void BankLists::showNoteCount()
{
    const int count = int(m_bank.records().noteCount());
    m_countShowsSearch = m_noteList && m_noteList->isFiltered();
    m_bank.statusLine().setPanelText(0, m_countShowsSearch ? m_noteList->countText(count)
                                                           : noteCountText(count));
}

// ---- following the bank ----

bool BankLists::showsOtherFolders(const QStringList &shownFolders) const
{
    return m_folderList && shownFolders != m_folderList->listedFolders();
}

bool BankLists::followsNames() const
{
    return m_noteList && m_noteList->followsNames();
}

void BankLists::letGoOfTables()
{
    if (m_noteList)
        m_noteList->letGoOfTables();
}

bool BankLists::makeRoomForNewNote()
{
    if (!m_noteList)
        return false;
    m_noteList->makeRoomForNewNote();
    return true;
}

void BankLists::noteCountChanged(int)
{
    showNoteCount();
}

void BankLists::recordsReloaded()
{
    if (m_noteList)
        m_noteList->recordsReloaded();
}

void BankLists::reloadStarting()
{
    if (m_folderList)
        m_folderList->savePosition();
}

void BankLists::reloadFinished()
{
    if (m_folderList)
        m_folderList->restorePosition();
}

void BankLists::folderNamesReread()
{
    if (m_folderList)
        reloadFolderList();
}

void BankLists::notesReread()
{
    if (m_noteList)
        m_noteList->refresh();
}

void BankLists::folderListChanged(const QString &current)
{
    // Only the folder list changed: the notes and their records stay as they are.
    if (m_folderList) {
        reloadFolderList();
        recountFolders();
        selectFolderRow(current);
    }
    if (m_noteList)
        m_noteList->refresh();
}

void BankLists::recordsChanged(const QList<RecordUpdate> &updates, NoteRecords::Change change)
{
    if (change.foldersChanged)
        recountFolders();
    if (!m_noteList)
        return;
    QByteArrayList names;
    names.reserve(updates.size());
    for (const RecordUpdate &u : updates)
        names.append(u.fileName);
    // A note without its own record may have changed folder.
    if (m_noteList->followRecordChange(names, change.idsKept) && !change.foldersChanged)
        recountFolders();
}

void BankLists::recordsReread()
{
    if (m_noteList)
        m_noteList->rebuildKeepingRow();
}

void BankLists::notesRefiled(const QByteArrayList &refiled)
{
    if (m_noteList)
        m_noteList->followRefiledNotes(refiled);
}

void BankLists::notesAdded(const NoteRecords::Added &added, bool rowsFollow)
{
    // A few new notes become rows in place; many are quicker built anew.
    const bool inPlace = rowsFollow && added.names.size() <= 64;
    if (!added.names.isEmpty() && added.idsKept && inPlace && m_noteList->showAddedNotes(added)) {
        // Each new note adds one to its folder's count, as a recount would.
        if (m_folderList) {
            NoteRecords &records = m_bank.records();
            for (const QByteArray &name : added.names) {
                const int id = records.noteFolderIds().at(records.noteIndex(name));
                m_folderList->countNote(id < 0 ? unfiledFolder : records.folderNames().at(id));
            }
        }
        return;
    }
    recountFolders();
    if (m_noteList)
        m_noteList->refresh();
}

void BankLists::erasedNotesForgotten(bool ownRecordsOnly)
{
    // The erased notes were listed only in the Trash; other lists keep their rows.
    if (m_noteList && (!ownRecordsOnly || m_noteList->currentFolderName() == trashFolder))
        m_noteList->refresh();
}

void BankLists::foldersChangedOutside()
{
    if (!m_folderList)
        return;
    const QString folder = m_folderList->selectedFolderName();
    reloadFolderList();
    if (!m_folderList->selectFolder(folder))
        m_folderList->selectFirstRow();
}

void BankLists::recordsChangedOutside()
{
    if (m_noteList)
        m_noteList->rebuildKeepingNotes();
}
