#pragma once
// The open note bank: its folder, note files, records, folder catalogue and
// the note list shown for the current folder. Every change goes to
// details.txt or folders.txt first; the tables then take just what changed,
// or are rebuilt from the files when they no longer held them.

#include "general/filewrite.h"
#include "notebank/keyvaluemodel.h"
#include "notebank/notedetails.h"
#include "notebank/recordtable.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class Prompter;
class StatusLine;

class NoteBank : public QObject
{
    Q_OBJECT
public:
    // Both ports must outlive the bank.
    NoteBank(StatusLine &status, Prompter &prompter, QObject *parent = nullptr);
    ~NoteBank() override;

    // ---- store and records ----
    QString noteBankPath() const { return m_path; }
    void setNoteBankPath(const QString &path) { m_path = path; }
    void openNoteBank(const QString &path);

    QString notePathInBank(const QString &name) const;
    QString detailsFilePath() const;
    QString foldersFilePath() const;

    void scanNoteFiles();
    void scanNoteFilesOnce();
    const QStringList &noteFiles();
    // False when the last scan could not read the bank folder (its list of notes is then empty).
    bool noteFilesListed() const { return m_noteFilesListed; }
    // A caller that shows no note list (emptying the Trash from the command
    // line) spares the sort of a large folder's names; what needs them in
    // order sorts them when it comes to it.
    void setNoteOrderNeeded(bool needed) { m_noteOrderNeeded = needed; }
    // A caller that shows nothing of the bank after a change (the command
    // line's retitle, trash or empty-trash) has details.txt written and the
    // tables left as they are, instead of brought up to date.
    void setTablesNeeded(bool needed) { m_tablesNeeded = needed; }
    bool loadNoteDetails();
    QList<QByteArray> readDetailsLines() const;

    NoteDetails getNoteDetails(const QString &fileName) const;
    bool hasNoteDetails(const QString &fileName) const;
    QString getNoteCaption(const QString &path) const;

    bool appendNoteDetails(const NoteDetails &details);
    // Appends ready-made record lines (ending in a line end); the caller reloads.
    bool appendDetailsLines(const QByteArray &lines, QString *error);
    bool writeNoteDetails(const QStringList &namesOrPaths, const QString &caption, const QString &description,
                          const QString &folder);
    bool writeOneNoteDetails(const QString &nameOrPath, const QString &caption, const QString &description,
                             const QString &folder);
    bool setNoteField(const QString &path, const QString &fieldKey, const QString &value);
    bool setNotesField(const QStringList &paths, const QString &fieldKey, const QString &value);
    QStringList listNotesInFolder(const QString &folder, bool existingOnly) const;
    // The note files (bare names) whose record, the one the note list uses,
    // says "[ Trash ]": what emptying the Trash may erase. Rescans (unless the
    // caller has just done so) and, when details.txt changed since it was
    // read, reloads. Nothing when the bank folder or an existing details.txt
    // cannot be read.
    // Where every note must still be matched with its record (the records
    // were just read), whileMatching first gets a way to work out the files
    // in the Trash by a record of their own name, which no other record can
    // take out. It holds its own copy of what it needs, so it may run on
    // another thread while the bank goes on.
    enum class Listing { Rescan, JustScanned };
    using FileQuery = std::function<QStringList()>;
    std::optional<QStringList> trashedNoteFiles(Listing listing = Listing::Rescan,
                                                const std::function<void(FileQuery)> &whileMatching = nullptr);
    // The same as the tables hold them now, without rescanning or reading
    // anything; nothing where the notes are not matched with their records.
    std::optional<QStringList> trashedNoteFilesAsShown() const;

    // ---- for callers that show no lists (notestream.cpp) ----
    // loadNoteDetails() without counting the folders' notes.
    bool loadRecords();
    // Whether name is a note file of the last scan (made now when there was none).
    bool isNoteFile(const QString &name);
    // The same, asked of the file system for this one name: for callers that
    // change a few named notes and never list the folder.
    bool isNoteFileOnDisk(const QString &name) const;
    // The notes the note list of folder would show for the search text, in its
    // order, one at a time by bare file name with the caption the list shows;
    // neither list nor rows are made.
    void forEachShownNote(const QString &folder, const QString &searchText,
                          const std::function<void(const QByteArray &name, const QByteArray &shownCaption)> &visit);

    // ---- commit and backups ----
    bool commitDetailsText(const QByteArray &newText);
    static void pruneBackups(const QString &folder, const QString &mask, int keep);
    bool cleanUpDetails();
    // details.txt after a cleanup: what it was, what it becomes.
    struct CleanedDetails
    {
        QByteArray basedOn;
        QByteArray text;
        QByteArrayList dropped; // the names whose records go
        bool changed = false;
    };
    // The cleanup that follows erasing some files, worked out before they go,
    // so that the new details.txt can be written to the disk meanwhile
    // (writeAhead() may run on another thread). forgetErasedNotes uses it
    // only when exactly these files were erased and details.txt is still as
    // it was read; otherwise it cleans up as without it.
    struct CleanUpAhead
    {
        QString detailsPath;
        QString backupFolder;
        QByteArray basedOn; // the records as last read
        bool keptAsBefore = false; // the copy of details.txt a cleanup keeps
        NameTable<bool> erasing;
        std::optional<CleanedDetails> cleaned; // none when it could not be worked out ahead
        StagedFileReplacement file;
        // Works the cleanup after erasing files out as if every other record
        // had its note, and writes it beside details.txt. It touches nothing
        // of the bank, so it may run on another thread meanwhile. keepCopy
        // also makes the copy a cleanup keeps: only where the cleanup will
        // surely follow, since it takes the place of the last one.
        bool writeAhead(const QStringList &files, bool keepCopy = true);
    };
    // Readies ahead for writeAhead(), from the records as last read.
    void prepareCleanUpAhead(CleanUpAhead *ahead) const;
    // After note files were erased (the Trash emptied): their records and
    // those of other files that are gone leave details.txt, and the tables
    // lose them too, without reading the folder or the file again.
    bool forgetErasedNotes(const QStringList &erasedFiles, CleanUpAhead *ahead = nullptr);
    QString backupFolderPath() const;

    // ---- folder catalogue ----
    KeyValueModel &folders() { return m_folders; }
    const KeyValueModel &folders() const { return m_folders; }
    QItemSelectionModel &folderSelection() { return m_folderSelection; }
    void reloadFolderList();
    void resetFolderCounts();
    void countNoteInFolder(const QString &folder);
    void recountFolders();
    int folderCount(const QString &folder) const;
    bool folderRowExists(const QString &folder) const;
    QString selectedFolderName() const;
    bool isSystemFolderSelected() const;
    // The names of folders.txt; none when it is missing or cannot be read.
    QStringList readFolderNames() const;
    // The same, but nothing when the file exists and cannot be read (a
    // missing file has no folders).
    std::optional<QStringList> tryReadFolderNames() const;
    bool addFolder(const QString &name);
    bool renameUserFolder(const QString &oldName, const QString &newName);
    bool renameFolderInDetails(const QString &oldName, const QString &newName);
    bool deleteFolder(const QString &name, const QString &targetFolder);
    bool moveFolder(const QString &name, const QString &before);
    bool isFolderHidden(const QString &name) const;
    void toggleFolderHidden(const QString &name);
    bool unhideAllFolders();
    void saveFolderGridPosition();
    void restoreFolderGridPosition();
    // After files changed: rescan, folder rows, records and list, with the
    // folder grid keeping its place.
    void reloadAll();
    // After notes were added or removed (recorded, recovered, imported):
    // rescan, records, folder counts and the current list.
    void reloadNotes();
    // Files one new note: appends its record and adds the note and the record
    // to the tables, the counts and the current list, the same as
    // reloadNotes() would give without reading the bank again (it does
    // reload when another writer changed details.txt). False after telling
    // the user when the record could not be written.
    bool addNewNote(const NoteDetails &details);
    // The same for notes whose files were just put in the bank (imported):
    // lines are their record lines, each ending in a line end, or nothing
    // when every note has its record already. False, with the reason in
    // error, when the lines could not be appended.
    bool addNotes(const QStringList &fileNames, const QByteArray &lines, QString *error);
    // Makes ahead what filing a new note looks up in the whole bank, so that
    // the recorder's finish does not wait for it.
    void prepareForNewNote();
    bool selectFolderRow(const QString &folder);

    QString foldersToHide() const { return m_foldersToHide; }
    void setFoldersToHide(const QString &set);
    bool listHiddenFolders() const { return m_listHiddenFolders; }
    void setListHiddenFolders(bool on) { m_listHiddenFolders = on; }
    // The folder grid's top visible row, kept in step by the view.
    int folderTopRow() const { return m_folderTopRow; }
    void setFolderTopRow(int row) { m_folderTopRow = row; }

    // ---- note list and search ----
    KeyValueModel &noteList() { return m_noteList; }
    const KeyValueModel &noteList() const { return m_noteList; }
    QItemSelectionModel &noteSelection() { return m_noteSelection; }
    QString currentFolderName() const { return m_currentFolderName; }
    QString currentFolderCaption() const { return m_currentFolderCaption; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }
    int noteTopRow() const { return m_noteTopRow; }
    void setNoteTopRow(int row) { m_noteTopRow = row; }

    void showFolder(const QString &folder);
    void buildNoteList(const QString &folder);
    // The search text as the user types it: the list of the current folder
    // is filtered again from the narrowest list already made for a text the
    // new one contains, so each key costs a pass over the shown rows, not a
    // rebuild. The current note stays current while it is listed.
    void filterNoteList(const QString &text);
    void refreshNoteList();
    void clearNoteSearch();
    QString selectedNotePath() const;
    bool hasMultiSelection() const;
    QStringList selectedNotePaths() const;
    void collapseNoteSelection();
    int currentNoteRow() const;
    void setCurrentNoteRow(int row);

    static QString folderCaption(const QString &folder);
    static QString noteRowKey(const QString &path);
    QString noteRowKeyInBank(const QString &name) const;
    // The caption shown for a note: its title, or "..." without one.
    QString shownCaption(const QByteArray &name) const;
    QByteArray shownCaptionBytes(const QByteArray &name) const; // the same as stored, UTF-8
    static bool folderShowsNote(const QString &shownFolder, const QString &noteFolder);

Q_SIGNALS:
    // A bank was opened by the user; the window remembers it among the recent banks.
    void noteBankOpened(const QString &path);
    void foldersToHideChanged(const QString &set);
    void currentFolderChanged(const QString &folder, const QString &caption);
    void searchCleared();
    void folderRowTagReset();
    // The views scroll so that this row is the top visible one.
    void folderTopRowRestored(int row);
    void noteTopRowRestored(int row);
    void noteCountChanged(int count);

private:
    // A record as read; caption and description stay UTF-8 bytes until
    // asked for; its folder is a number in m_folderNames.
    using Record = NoteRecord;

    struct TableUpdate
    {
        QByteArray fileName;
        QByteArray caption;
        QByteArray description;
        QByteArray folder;
    };

    // The record a note file uses: its own, else the one record whose name
    // differs from it only in letter case, when no other note's name does
    // (a bank moved from a file system that ignores letter case).
    const Record *findRecord(QByteArrayView name) const;
    // The place of the note file name in m_noteNames; -1 when it is not there.
    qsizetype noteIndex(QByteArrayView name) const;
    // Whether a note other than name has a name that differs from it only in letter case.
    bool hasCaseTwin(const QByteArray &name) const;
    // How many note files share each letter-case folded name (m_noteCountsByFolded, made when first asked for).
    const QHash<QByteArray, int> &noteCountsByFolded() const;

    bool writeFolderNames(const QStringList &names);
    // The names for an operation that rewrites folders.txt; nothing after
    // telling the user when the file cannot be read.
    std::optional<QStringList> folderNamesToChange() const;
    // Renames (kind "rename") or deletes ("delete") a folder in details.txt,
    // then in folders.txt; target is the new name or the folder its notes go to.
    // refiled: the names of the notes whose records changed, an empty one
    // when the shown rows cannot follow them one by one.
    bool changeFolder(const QByteArray &kind, const QString &name, const QString &target,
                      QByteArrayList *refiled = nullptr);
    // The same, then the tables in place while they held the files, else reloaded.
    bool changeFolderInTables(const QByteArray &kind, const QString &name, const QString &target);
    // Moves the records of one folder to another in details.txt; the tables
    // follow when they held the file (refiled as for changeFolder).
    bool refileFolderRecords(const QString &oldName, const QString &newName, QByteArrayList *refiled);
    static QStringList changedFolderNames(const QByteArray &kind, QStringList names, const QString &name,
                                          const QString &target);
    void finishInterruptedFolderChange();
    bool commitDetails(const QByteArray &newText, const QList<TableUpdate> *updates);
    // Takes records just written to details.txt into the tables. foldersChanged:
    // a note went to another folder; idsKept: the per-note folder numbers and
    // captions were updated (else they are made again when next needed).
    struct RecordChange
    {
        bool foldersChanged = false;
        bool idsKept = false;
    };
    RecordChange takeRecordUpdates(const QList<TableUpdate> &updates);
    // The tables after a change of records: counts, and the rows of the shown
    // list for the changed notes only, where that can be done; else the list
    // is built again. The current row is kept by number, as a rebuild keeps it.
    void showRecordChange(const QList<TableUpdate> &updates, const RecordChange &change);
    // The size of details.txt while the tables hold it whole as last read or
    // written, -1 otherwise.
    qint64 tablesMatchDetailsFile() const;
    // After notes were appended to a file of sizeBefore bytes (-1: the tables
    // did not match it, and everything is read again).
    void takeAddedNotes(qint64 sizeBefore, const QStringList &fileNames);
    struct CleanUp
    {
        QByteArrayList dropped; // the names whose records went
        bool tablesMatched = false; // the tables held the file's records before
    };
    // erased: files just erased, known to be gone; the listing made before
    // then serves for the rest. ahead: the same cleanup worked out earlier.
    bool cleanUpDetails(const NameTable<bool> *erased, CleanUp *result, CleanUpAhead *ahead = nullptr);
    // The cleanup of bytes (details.txt as read). Without the listing it
    // lists the folder.
    std::optional<CleanedDetails> cleanedDetails(const QByteArray &bytes, const NameTable<bool> *erased);
    // Whether each record of the tables names a note file of the last listing.
    bool everyRecordHasItsNote() const;
    FileQuery filesTrashedByOwnRecord() const;
    // The notes in the Trash by the folder numbers as they stand, newest first.
    QStringList trashedByFolderIds() const;
    // Per folder number, whether it is the Trash.
    QList<bool> trashFolderIds() const;
    bool loadDetailsFrom(const QByteArray &text);
    // The number of a folder name (normalised) as records store it.
    int internFolder(QByteArrayView storedFolder);
    // Per note file (in m_noteNames order) the folder number of its record, -1 without one.
    const QList<int> &noteFolderIds();
    void reportError(const QString &message) const;
    static int currentRow(const QItemSelectionModel &selection);
    static void selectRow(QItemSelectionModel &selection, int row);
    void recoverInterruptedCommit();
    void removeLeftoverTemporaries();
    // Whether a file name may be what a write cut off by a kill or a power
    // loss left beside its target (looked at more closely before it goes).
    static bool mayBeLeftover(QByteArrayView name);
    static bool isNoteOrLeftover(QByteArrayView name);
    // The order of the note names: descending bytes, the newest stamp first.
    static bool newestFirst(const QByteArray &a, const QByteArray &b) { return b < a; }
    // A scan in two steps: the listing, which only reads the bank's path and
    // so may run on another thread, and the tables made from it.
    struct FolderListing
    {
        QByteArray buffer;
        QByteArrayList names;
        bool listed = false;
        bool tidy = false; // leftover temporary files were listed too
    };
    FolderListing listNoteFolder() const;
    void takeListing(FolderListing listing);
    // Tells the status line and the views how many notes the bank holds.
    void announceNoteCount();
    // Of names (candidates from a listing), those a killed write left.
    void removeLeftoverTemporaries(const QStringList &names);

    StatusLine &m_status;
    Prompter &m_prompter;

    QString m_path;
    QString m_tidiedPath; // the bank whose leftover temporary files were removed
    QString m_folderChangeCheckedPath; // the bank checked for an interrupted folder change
    // Bare names of the note files as the file system gives them, newest
    // first (in the folder's order while m_noteNamesSorted is false); absent
    // until the first scan.
    std::optional<QByteArrayList> m_noteNames;
    bool m_noteOrderNeeded = true;
    bool m_tablesNeeded = true;
    bool m_noteNamesSorted = true;
    // Sorts names left in the folder's order, for what needs them newest first.
    void sortNoteNames();
    QByteArray m_noteNamesBuffer; // the bytes m_noteNames point into, in the folder's order
    bool m_noteNamesEdited = false; // names were taken out since the folder was listed
    bool m_noteFilesListed = true;
    // Their full paths, made when first asked for.
    mutable std::optional<QStringList> m_noteFiles;
    // Keyed by the file name's bytes. Records read from the file point into
    // m_detailsText rather than holding copies, which makes loading a large
    // bank cheap; m_detailsText is never changed while they do.
    RecordTable m_details;
    // Record names by their letter-case folded form, an empty name where two
    // differ; made when a note without a record of its own is first looked up.
    mutable std::optional<QHash<QByteArray, QByteArray>> m_recordNamesByFolded;
    // How many note files share each folded name; made with the first case twin lookup.
    mutable std::optional<QHash<QByteArray, int>> m_noteCountsByFolded;
    QByteArray m_detailsText;
    // details.txt as this bank last read or wrote it; another writer shows as a difference.
    QByteArray m_committedText;
    // The distinct folders of the records: many records, a few names.
    QStringList m_folderNames;
    QHash<QByteArray, int> m_folderIdsByStoredName;
    QList<std::pair<QByteArray, int>> m_recentStoredFolders; // the first few of the above
    QHash<QString, int> m_folderIdsByName;
    QList<int> m_noteFolderIds;
    // Per note file the caption of its record, made with the folder numbers.
    QByteArrayList m_noteCaptions;
    bool m_noteFolderIdsValid = false;
    // How many notes have a record of their own, counted with the folder
    // numbers: when it is every record, no record names a missing file.
    qsizetype m_notesWithOwnRecord = 0;
    // True when the table holds every record of details.txt as last written
    // by us, so a rewrite can update the changed records instead of reloading.
    bool m_detailsComplete = false;

    KeyValueModel m_folders;
    QItemSelectionModel m_folderSelection;
    int m_folderTopRow = 0;
    int m_savedFolderRow = 0;
    int m_savedFolderTopRow = 0;
    QString m_foldersToHide;
    bool m_listHiddenFolders = false;

    KeyValueModel m_noteList;
    QItemSelectionModel m_noteSelection;
    int m_noteTopRow = 0;
    QString m_currentFolderName = allNotesFolder;
    QString m_currentFolderCaption;
    QString m_lastListedFolder;
    QByteArrayList m_listedNames; // the names the note list's rows stand for
    QByteArray m_listedNamesBuffer; // the bytes they point into
    // The captions of the listed notes side by side, so that a search runs
    // along one list rather than looking up every record; they may point
    // into m_listedDetailsText. Not valid after titles changed.
    QByteArrayList m_listedCaptions;
    QByteArray m_listedDetailsText;
    bool m_listedCaptionsValid = false;
    // Lists made for the current folder since it was built, each with its
    // lowered search text; the first holds every note of the folder.
    struct SearchStep
    {
        QByteArray needle;
        QList<int> sources; // into m_listedNames, ascending
    };
    QList<SearchStep> m_searchSteps;
    bool noteMatches(int source, const QByteArray &needle) const;
    void showNoteRows(const QList<int> &sources);
    // Moves the rows of the shown list (and the lists kept for the search)
    // for notes whose folder or title changed, without rebuilding the rest;
    // false when the list must be built again instead.
    bool updateShownRows(const QByteArrayList &changedNames);
    // Whether the shown list was made for the current folder and search text
    // from the tables as they are, so that rows can follow single changes.
    bool listFollowsTables() const;
    // The list's names and captions become the tables' as they are now
    // (the folder numbers and captions must be made).
    void listTables();
    // Rows for notes just merged into the names, whose list was made from
    // the names before: placesBefore (ascending) is where each added name
    // went among those. False when the list must be built again instead.
    bool showAddedNotes(const QByteArrayList &addedNames, const QList<qsizetype> &placesBefore);
    QString m_searchText;
};
