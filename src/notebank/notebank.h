#pragma once
// The open note bank: what the program does with it, composed of its parts.
// The store reads and writes the files, the records hold what they say, the
// catalogue the folders; every change goes to details.txt or folders.txt
// first, and the records then take just what changed. Whatever shows the
// bank follows each change through BankChanges; a caller that only reads
// or changes the files (the command line) has nothing that follows.

#include "general/filewrite.h"
#include "notebank/bankchanges.h"
#include "notebank/banklock.h"
#include "notebank/foldercatalogue.h"
#include "notebank/notedetails.h"
#include "notebank/noterecords.h"
#include "notebank/notestore.h"
#include "notebank/recordcleanup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <QHash>
#include <memory>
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

    NoteRecords &records() { return m_records; }
    const NoteRecords &records() const { return m_records; }
    FolderCatalogue &catalogue() { return m_catalogue; }
    const NoteStore &store() const { return m_store; }
    StatusLine &statusLine() const { return m_status; }
    // What shows the bank and follows its changes; none (nullptr) by
    // default. It must outlive the bank or be unset first.
    void setFollower(BankChanges *follower) { m_follower = follower; }

    // ---- the bank folder and its files ----
    QString noteBankPath() const { return m_store.path(); }
    void setNoteBankPath(const QString &path) { m_store.setPath(path); }
    // Opens the bank the user chose and lists its files; what shows it
    // reads the folders and the records next.
    void openNoteBank(const QString &path);
    QString notePathInBank(const QString &name) const { return m_store.filePath(name); }
    QString detailsFilePath() const { return m_store.detailsPath(); }
    QString foldersFilePath() const { return m_store.foldersPath(); }
    QString backupFolderPath() const { return m_store.backupFolder(); }

    // The writers' lock of the bank (see BankLock), waited for as long as
    // another writer may take; every change below takes it as well. Where it
    // cannot be had, the reason goes to failure, or is shown when none is given.
    BankLock lockForChange(QString *failure = nullptr);
    // Called when a change has waited a moment for another writer; without
    // one, the status line says so.
    void setLockWaitNotice(std::function<void()> notice) { m_lockWaitNotice = std::move(notice); }

    // ---- the notes and their records ----
    // Lists the note files; conflict copies of the catalogue files that sync
    // tools left in the folder are merged into them first. AsListed: the
    // names are sorted only when something needs their order (a count of
    // the folders does not).
    enum class NameOrder { NewestFirst, AsListed };
    void scanNoteFiles(NameOrder order = NameOrder::NewestFirst);
    void scanNoteFilesOnce();
    // What the start of a window needs, in two halves so that the window
    // answers meanwhile: startLoading() makes the folders ready, then lists
    // the note files and loads the records on other threads (in a large
    // bank each takes a while, and about as long); loaded() says when both
    // are in, and takeLoaded() takes them, waiting for what is not in yet.
    // The names stay in the folder's order until a list sorts them, and
    // the folders are not counted. False when a second record of a note
    // stopped the load.
    void startLoading();
    bool isLoading() const { return m_loading != nullptr; }
    bool takeLoaded();
    // Both halves at once.
    bool scanAndLoadRecords();
    // The bank folder's files that are not notes (bare names) as the last
    // listing found them, when it was made less than maxAgeMs ago.
    std::optional<QByteArrayList> filesBesideNotes(qint64 maxAgeMs) const;
    // Full paths of the note files, newest first.
    const QStringList &noteFiles();
    // False when the last scan could not read the bank folder (its list of notes is then empty).
    bool noteFilesListed() const { return m_records.listed(); }
    // Whether name is a note file of the last scan (made now when there was none).
    bool isNoteFile(const QString &name);
    // The same, asked of the file system for this one name.
    bool isNoteFileOnDisk(const QString &name) const
    {
        return unusableNoteNameReason(QFile::encodeName(name)).isEmpty() && m_store.isNoteFileOnDisk(name);
    }
    // The records, then the folder counts; false when a second record of a note stopped the load.
    bool loadNoteDetails();
    // The records alone.
    bool loadRecords();
    // For a listing only: what each note's record says of its folder and,
    // withCaptions, its caption, read without holding the file or the
    // records (see NoteRecords::loadPerNote); changes need loadRecords().
    // False after telling the user when the file could not be read whole
    // or a second record of a note stopped the reading.
    bool loadPerNoteRecords(bool withCaptions);
    QList<QByteArray> readDetailsLines() const;
    NoteDetails getNoteDetails(const QString &fileName) const;
    bool hasNoteDetails(const QString &fileName) const;
    QString getNoteCaption(const QString &path) const;
    // Which of the bare names have a record, as hasNoteDetails() tells one
    // by one. Where the records were not loaded only those of the names are
    // looked for in details.txt (the bank is loaded where that cannot tell).
    QSet<QString> notesWithRecords(const QStringList &names);
    // The caption shown for a note: its title, or "..." without one.
    QString shownCaption(const QByteArray &name) const;
    QByteArray shownCaptionBytes(const QByteArray &name) const; // the same as stored, UTF-8
    // The notes the note list of folder would show for the search text, in
    // its order, one at a time; neither list nor rows are made.
    void forEachShownNote(const QString &folder, const QString &searchText,
                          const std::function<void(const QByteArray &name, const QByteArray &shownCaption)> &visit);
    QStringList listNotesInFolder(const QString &folder, bool existingOnly) const;

    // ---- changes of records ----
    bool appendNoteDetails(const NoteDetails &details);
    // Appends ready-made record lines (ending in a line end); the caller reloads.
    bool appendDetailsLines(const QByteArray &lines, QString *error);
    // Sets the fields of the named notes (bare names or paths); an empty
    // argument keeps the stored field, any other is taken trimmed.
    bool writeNoteDetails(const QStringList &namesOrPaths, const QString &caption, const QString &description,
                          const QString &folder);
    bool writeOneNoteDetails(const QString &nameOrPath, const QString &caption, const QString &description,
                             const QString &folder);
    bool setNoteField(const QString &path, const QString &fieldKey, const QString &value);
    bool setNotesField(const QStringList &paths, const QString &fieldKey, const QString &value);
    bool commitDetailsText(const QByteArray &newText);
    // Files one new note: appends its record and adds the note to the
    // tables (the follower shows it), the same as reloadNotes() would give without
    // reading the bank again (it does reload when another writer changed
    // details.txt). False after telling the user when the record could not be written.
    bool addNewNote(const NoteDetails &details);
    // The same for notes whose files were just put in the bank (imported):
    // lines are their record lines, each ending in a line end, or nothing
    // when every note has its record already. False, with the reason in
    // error, when the lines could not be appended.
    bool addNotes(const QStringList &fileNames, const QByteArray &lines, QString *error);
    // Makes ahead what filing a new note looks up in the whole bank, so that
    // the recorder's finish does not wait for it.
    void prepareForNewNote();
    // After notes were added or removed (recorded, recovered, imported):
    // rescan and records; the follower shows them again.
    void reloadNotes();
    // After files changed: rescan, folder names and records, the follower
    // keeping the user's place across it.
    void reloadAll();
    // Follows what another program changed in the bank since the tables
    // were read or written: notes that came appear, notes that went leave,
    // changed records and folders show; the current folder, the current and
    // selected notes and the scroll stay. False when nothing had changed.
    bool followOutsideChanges();

    // Merges sync tools' conflict copies (bare names) into details.txt and
    // folders.txt, record by record, and moves them into the backup folder;
    // the notes whose records differed are named in the status line and in
    // the bank's merge log. True when a catalogue file changed.
    bool mergeConflictCopies(const QStringList &copies);

    // ---- the Trash and the cleanup of records ----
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
    using FileQuery = NoteRecords::FileQuery;
    std::optional<QStringList> trashedNoteFiles(Listing listing = Listing::Rescan,
                                                const std::function<void(FileQuery)> &whileMatching = nullptr);
    // The same as the tables hold them now, without rescanning or reading
    // anything; nothing where the notes are not matched with their records.
    std::optional<QStringList> trashedNoteFilesAsShown() const;
    // Cleans up details.txt: blank lines and the records of files that are gone leave it.
    bool cleanUpDetails();
    using CleanUpAhead = RecordCleanup::Ahead;
    // Readies ahead for writeAhead(), from the records as last read.
    void prepareCleanUpAhead(CleanUpAhead *ahead) const { m_cleanup.prepare(ahead); }
    // After note files were erased (the Trash emptied): their records and
    // those of other files that are gone leave details.txt, and the tables
    // lose them too, without reading the folder or the file again.
    bool forgetErasedNotes(const QStringList &erasedFiles, CleanUpAhead *ahead = nullptr);

    // ---- folders ----
    // What opening a bank does to its folder files: a folder change cut off
    // earlier is finished, and a bank without folders.txt gets its first folders.
    void prepareFolders();
    QStringList readFolderNames() const { return m_catalogue.names(); }
    std::optional<QStringList> tryReadFolderNames() const { return m_catalogue.tryNames(); }
    bool addFolder(const QString &name);
    bool renameUserFolder(const QString &oldName, const QString &newName);
    // Refiles the records of a folder under another name (no folder list change).
    bool renameFolderInDetails(const QString &oldName, const QString &newName);
    bool deleteFolder(const QString &name, const QString &targetFolder);
    bool moveFolder(const QString &name, const QString &before);
    bool isFolderHidden(const QString &name) const { return m_catalogue.isHidden(name); }
    void toggleFolderHidden(const QString &name) { m_catalogue.toggleHidden(name); }
    bool unhideAllFolders();
    QString foldersToHide() const { return m_catalogue.foldersToHide(); }
    void setFoldersToHide(const QString &set) { m_catalogue.setFoldersToHide(set); }
    bool listHiddenFolders() const { return m_catalogue.listHiddenFolders(); }
    void setListHiddenFolders(bool on) { m_catalogue.setListHiddenFolders(on); }

    // Whether the catalogue shows folder (trimmed) among the folders.
    bool isFolderShown(const QString &folder) const;
    // The folder counts as the records give them; the names are listed first
    // where they were not.
    QHash<QString, int> folderCounts();

Q_SIGNALS:
    // A bank was opened by the user; the window remembers it among the recent banks.
    void noteBankOpened(const QString &path);
    void foldersToHideChanged(const QString &set);
    void noteCountChanged(int count);
    // What startLoading() began is in: takeLoaded() will not wait.
    void loaded();

private:
    void reportError(const QString &message) const;
    // The store's listing, whose files beside the notes are remembered.
    NoteStore::Listing listNoteFiles();
    // Keeps what a listing found beside the notes, as of now.
    NoteStore::Listing keepFilesBesideNotes(NoteStore::Listing listing);
    // The rest of a scan: the listing sorted out (conflict copies merged),
    // its names taken and counted. True when a merge changed details.txt.
    bool takeNoteFiles(NoteStore::Listing listing, bool sortNow);
    // Says which note names of a listing no command could reach, and why,
    // once for each change of them (the listing left them out of its names).
    void setAsideUnusableNames(const NoteStore::Listing &listing);
    // Loads the records from text; false after telling the user when a
    // second record of a note stopped the load.
    bool takeRecords(const QByteArray &text);
    // The rest of taking records: false after telling the user of a second record.
    bool recordsTaken(const std::optional<QByteArray> &second);
    // The listing and the records that startLoading() began.
    struct Loading;
    void reportSecondRecord(const QByteArray &name) const;
    // Tells the status line and the views how many notes the bank holds.
    void announceNoteCount();
    // The folder counts follow the records, where something shows them.
    void recountFolders();
    // Whether the tables were loaded, so that changes are taken into them.
    bool tablesHeld() const { return m_tablesLoaded; }
    // Replaces details.txt with newText, then brings the tables up to date.
    bool commitDetails(const QByteArray &newText, const QList<RecordUpdate> *updates);
    // The same for a rewrite made of runs of the old text; it is joined
    // into one text only where tables follow the file.
    bool commitDetails(const SplicedText &newText, const QList<RecordUpdate> *updates);
    // Reports what a commit could not do; true when details.txt holds the new text.
    bool tookCommit(const NoteStore::Commit &commit) const;
    // The tables after records were written: taken in place from the
    // updates where they held the file as it was (updates given), else read again.
    void followCommit(const QList<RecordUpdate> *updates);
    // After notes were appended to a file of sizeBefore bytes (-1: the
    // tables did not match it, and everything is read again).
    void takeAddedNotes(qint64 sizeBefore, const QStringList &fileNames);
    // The size of details.txt while the tables hold it whole as last read
    // or written, -1 otherwise.
    qint64 tablesMatchDetailsFile() const;
    // Renames or deletes a folder: the journal, the records, then folders.txt;
    // refiled: the notes whose records changed, an empty name when the
    // shown rows cannot follow them one by one.
    bool changeFolder(const FolderChangeNote &change, QByteArrayList *refiled);
    bool changeFolderInTables(const FolderChangeNote &change);
    bool refileFolderRecords(const QString &oldName, const QString &newName, QByteArrayList *refiled);
    void finishInterruptedFolderChange();
    // One conflict copy merged into its file; false when it stays where it is.
    bool mergeConflictCopy(const QString &name, QByteArrayList *differed, bool *changed);
    void forgetErasedInTables(const RecordCleanup::Result &cleanUp, const NameTable<bool> &erased);
    // A status text shown while work runs, cleared however it ends.
    class StatusText;

    StatusLine &m_status;
    Prompter &m_prompter;
    NoteStore m_store;
    NoteRecords m_records;
    QStringList m_unusableNames; // as last said
    FolderCatalogue m_catalogue{m_store};
    RecordCleanup m_cleanup{m_store, m_records};
    BankChanges *m_follower = nullptr;
    bool m_tablesLoaded = false;
    QString m_folderChangeCheckedPath; // the bank checked for an interrupted folder change
    // Full paths of the note files, made when first asked for, for the names of this version.
    std::optional<QStringList> m_noteFiles;
    quint64 m_noteFilesVersion = 0;
    std::function<void()> m_lockWaitNotice;
    // What the last listing found beside the notes, in which folder and when.
    QByteArrayList m_filesBesideNotes;
    QString m_filesBesideNotesFolder;
    QElapsedTimer m_listedAt;
    std::unique_ptr<Loading> m_loading;
};
