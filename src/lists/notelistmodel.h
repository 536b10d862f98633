#pragma once
// The note list of the current folder: its rows ("date ... path" = title),
// the selection, the top visible row and the title search. Rows stand for
// notes of the records by number, so that a change of a few records moves a
// few rows, and a search narrows the lists made for shorter texts.

#include "lists/keyvaluemodel.h"
#include "notebank/notedetails.h"
#include "notebank/noterecords.h"

#include <QItemSelectionModel>
#include <QObject>

class NoteStore;
class StatusLine;

class NoteListModel : public QObject
{
    Q_OBJECT
public:
    // All three must outlive the list.
    NoteListModel(NoteRecords &records, const NoteStore &store, StatusLine &status, QObject *parent = nullptr);

    KeyValueModel &rows() { return m_rows; }
    const KeyValueModel &rows() const { return m_rows; }
    QItemSelectionModel &selection() { return m_selection; }
    QString currentFolderName() const { return m_folderName; }
    QString currentFolderCaption() const { return m_folderCaption; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }
    int topRow() const { return m_topRow; }
    void setTopRow(int row) { m_topRow = row; }

    void showFolder(const QString &folder);
    // The rows of folder from the records (the names are sorted first).
    void build(const QString &folder);
    void refresh() { build(m_folderName); }
    // The first count rows that building the current folder's list would
    // make, worked out from the newest notes alone: a large bank shows its
    // first screenful before the whole list is built. Nothing follows
    // changes in them; build() makes the whole list.
    void showNewestRows(int count);
    // The search text as the user types it: the list of the current folder
    // is filtered again from the narrowest list already made for a text the
    // new one contains, so each key costs a pass over the shown rows, not a
    // rebuild. The current note stays current while it is listed.
    void filter(const QString &text);
    void clearSearch();
    bool isFiltered() const { return !m_searchText.isEmpty(); }
    // The notes of the current folder, whether the search shows them or not.
    int folderNoteCount() const;
    // The heading over the list: the folder's caption, and while a search
    // narrows the list, its text and how many of the folder's notes it shows.
    QString heading() const;
    // The note count for the status line: the bank's notes, or while a
    // search narrows the list, the shown notes of the folder's.
    QString countText(int bankNotes) const;

    // ---- after the records changed ----
    // The records were loaded again: titles may differ from the listed ones.
    void recordsReloaded() { m_listedCaptionsValid = false; }
    // Records of these notes changed: their rows move where the list can
    // follow them one by one (idsKept), else it is built again. True when it
    // was built again. The current row is kept by number, as a rebuild keeps it.
    bool followRecordChange(const QByteArrayList &names, bool idsKept);
    // The same after a folder's records were refiled (an empty name among
    // names: the list cannot follow them one by one).
    void followRefiledNotes(const QByteArrayList &names);
    // Built again, the current row kept by number (or the one above).
    void rebuildKeepingRow();
    // Builds the list again keeping the user's notes: the current and the
    // selected notes stay current and selected where they are still listed,
    // and the view scrolls with them.
    void rebuildKeepingNotes();
    // Whether the list stands for the records' names as they are (so that
    // notes added to them can become rows in place).
    bool followsNames() const;
    // The list's copies of the tables go, so that the records change them in
    // place rather than copying them.
    void letGoOfTables();
    // Rows for notes just added to the records; false when the list must be
    // built again instead.
    bool showAddedNotes(const NoteRecords::Added &added);
    // Room at the top for a new note, made while a recording runs.
    void makeRoomForNewNote();

    // ---- the selection ----
    QString selectedNotePath() const;
    bool hasMultiSelection() const;
    QStringList selectedNotePaths() const;
    void collapseSelection();
    int currentRow() const;
    void setCurrentRow(int row);
    // The row that shows the note (a bare file name), or -1.
    int rowOfNote(const QString &name) const;

    // The row key of a note of this bank (see noteRowKey).
    QString noteRowKeyInBank(const QString &name) const;
    // The caption shown for a note: its title, or "..." without one.
    QString shownCaption(const QByteArray &name) const;

Q_SIGNALS:
    void currentFolderChanged(const QString &folder, const QString &caption);
    void searchCleared();
    // The view scrolls so that this row is the top visible one.
    void topRowRestored(int row);

private:
    // A changed note by its number in the listed names, whether the folder
    // shows it now, and whether its title changed.
    struct Changed
    {
        int source;
        bool inFolder;
        bool retitled;
    };
    // Lists made for the current folder since it was built, each with its
    // lowered search text; the first holds every note of the folder.
    struct SearchStep
    {
        QByteArray needle;
        QList<int> sources; // into m_listedNames, ascending
    };
    bool noteMatches(int source, const QByteArray &needle) const;
    void showRows(const QList<int> &sources);
    // Whether the list was made for the current folder and search text from
    // the tables as they are, so that rows can follow single changes.
    bool followsTables() const;
    // Whether the list's names are the tables' names as they are (one list, shared).
    bool listsTheNames() const;
    // The list's names and captions become the tables' as they are now.
    void listTables();
    // Moves the rows (and the lists kept for the search) of notes whose
    // folder or title changed; false when the list must be built instead.
    bool updateShownRows(const QByteArrayList &changedNames);
    std::optional<QList<Changed>> changedSources(const QByteArrayList &changedNames);
    void updateSearchSteps(const QList<Changed> &changed);
    void moveChangedRows(const QList<Changed> &changed, const QList<int> &rowsBefore);

    NoteRecords &m_records;
    const NoteStore &m_store;
    StatusLine &m_status;
    KeyValueModel m_rows;
    QItemSelectionModel m_selection;
    int m_topRow = 0;
    QString m_folderName = allNotesFolder;
    QString m_folderCaption;
    QString m_lastListedFolder;
    QString m_searchText;
    QByteArrayList m_listedNames; // the names the rows stand for
    QByteArray m_listedNamesBuffer; // the bytes they point into
    // The captions of the listed notes side by side, so that a search runs
    // along one list rather than looking up every record; they may point
    // into m_listedRecordBytes. Not valid after titles changed.
    QByteArrayList m_listedCaptions;
    RecordTable::Bytes m_listedRecordBytes;
    bool m_listedCaptionsValid = false;
    QList<SearchStep> m_searchSteps;
};
