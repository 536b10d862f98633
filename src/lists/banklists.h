#pragma once
// The folder list and the note list of one open bank, as the window shows
// them: their rows, selections, top rows and the note search. Each list is
// made when first asked for; both follow the bank's changes (BankChanges)
// for as long as these lists live.

#include "lists/folderlistmodel.h"
#include "lists/notelistmodel.h"
#include "notebank/bankchanges.h"

#include <QObject>
#include <QStringList>
#include <memory>

class NoteBank;

class BankLists : public QObject, public BankChanges
{
    Q_OBJECT
public:
    // The bank must outlive the lists.
    explicit BankLists(NoteBank &bank, QObject *parent = nullptr);
    ~BankLists() override;

    NoteBank &bank() { return m_bank; }
    const NoteBank &bank() const { return m_bank; }
    // Opens the bank for the window: files, folders, records, the first folder's list.
    void openNoteBank(const QString &path);

    // ---- the folder list ----
    // Made when first asked for; it shows what the bank holds, so const lists may make it.
    FolderListModel &folderList() const;
    KeyValueModel &folders() { return folderList().rows(); }
    const KeyValueModel &folders() const { return folderList().rows(); }
    QItemSelectionModel &folderSelection() { return folderList().selection(); }
    // The folder rows again from folders.txt (a bank without one gets its first folders).
    void reloadFolderList();
    void recountFolders();
    void resetFolderCounts() { folderList().resetCounts(); }
    void countNoteInFolder(const QString &folder) { folderList().countNote(folder); }
    int folderCount(const QString &folder) const { return folderList().count(folder); }
    // Whether the folder grid lists folder; asked of the catalogue where no grid was made.
    bool folderRowExists(const QString &folder) const;
    QString selectedFolderName() const { return folderList().selectedFolderName(); }
    bool isSystemFolderSelected() const { return folderList().isSystemFolderSelected(); }
    bool selectFolderRow(const QString &folder) { return folderList().selectFolder(folder); }
    void saveFolderGridPosition() { folderList().savePosition(); }
    void restoreFolderGridPosition() { folderList().restorePosition(); }
    int folderTopRow() const { return folderList().topRow(); }
    void setFolderTopRow(int row) { folderList().setTopRow(row); }

    // ---- the note list ----
    NoteListModel &noteListModel() const;
    KeyValueModel &noteList() { return noteListModel().rows(); }
    const KeyValueModel &noteList() const { return noteListModel().rows(); }
    QItemSelectionModel &noteSelection() { return noteListModel().selection(); }
    QString currentFolderName() const { return noteListModel().currentFolderName(); }
    QString currentFolderCaption() const { return noteListModel().currentFolderCaption(); }
    QString searchText() const { return noteListModel().searchText(); }
    void setSearchText(const QString &text) { noteListModel().setSearchText(text); }
    int noteTopRow() const { return noteListModel().topRow(); }
    void setNoteTopRow(int row) { noteListModel().setTopRow(row); }
    void showFolder(const QString &folder) { noteListModel().showFolder(folder); }
    void buildNoteList(const QString &folder);
    void filterNoteList(const QString &text);
    void refreshNoteList();
    // The first count rows of the current folder's list, shown before the
    // whole list is built; the folder counts are blank until they are counted.
    void showNewestNotes(int count);
    void clearNoteSearch() { noteListModel().clearSearch(); }
    // The heading over the note list, with the search while one narrows it.
    QString noteListHeading() const { return noteListModel().heading(); }
    // Makes a just recorded note (bare name) the current row; a search that
    // hides it is cleared first. True when a search was cleared for it.
    bool selectNewNote(const QString &fileName);
    QString selectedNotePath() const { return noteListModel().selectedNotePath(); }
    bool hasMultiSelection() const { return noteListModel().hasMultiSelection(); }
    QStringList selectedNotePaths() const { return noteListModel().selectedNotePaths(); }
    void collapseNoteSelection() { noteListModel().collapseSelection(); }
    int currentNoteRow() const { return noteListModel().currentRow(); }
    void setCurrentNoteRow(int row) { noteListModel().setCurrentRow(row); }

    // ---- BankChanges ----
    bool showsNotes() const override { return m_noteList != nullptr; }
    bool showsOtherFolders(const QStringList &shownFolders) const override;
    bool followsNames() const override;
    void letGoOfTables() override;
    bool makeRoomForNewNote() override;
    void noteCountChanged(int count) override;
    void recordsReloaded() override;
    void folderCountsChanged() override { recountFolders(); }
    void reloadStarting() override;
    void reloadFinished() override;
    void folderNamesReread() override;
    void notesReread() override;
    void folderListChanged(const QString &current) override;
    void recordsChanged(const QList<RecordUpdate> &updates, NoteRecords::Change change) override;
    void recordsReread() override;
    void notesRefiled(const QByteArrayList &refiled) override;
    void notesAdded(const NoteRecords::Added &added, bool rowsFollow) override;
    void erasedNotesForgotten(bool ownRecordsOnly) override;
    void foldersChangedOutside() override;
    void recordsChangedOutside() override;

Q_SIGNALS:
    void currentFolderChanged(const QString &folder, const QString &caption);
    void searchCleared();
    void folderRowTagReset();
    // The views scroll so that this row is the top visible one.
    void folderTopRowRestored(int row);
    void noteTopRowRestored(int row);
    // The note list shows other rows (another folder, a search, changes).
    void shownNotesChanged();

private:
    // The status line's count: the bank's notes, or the shown ones of a search.
    void showNoteCount();

    NoteBank &m_bank;
    mutable std::unique_ptr<FolderListModel> m_folderList;
    mutable std::unique_ptr<NoteListModel> m_noteList;
    bool m_countShowsSearch = false; // the status line shows a search's count
};
