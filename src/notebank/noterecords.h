#pragma once
// The bank's tables: the note files' names, newest first, the records of
// details.txt by name, the distinct folders as numbers, and per note the
// folder number and caption of the record it uses. Loading a large bank is
// the cost every opening pays, so records point into the file's bytes and
// names into the listing's, and every change is taken in place from a list
// of updates, saying what it changed.

#include "notebank/foldedrecordindex.h"
#include "notebank/notedetails.h"
#include "notebank/notestore.h"
#include "notebank/recordedits.h"
#include "notebank/recordtable.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class NoteRecords
{
public:
    using Record = NoteRecord;

    // ---- the note files ----
    // Takes a listing (leftovers already taken out). sortNow: the names are
    // wanted newest first at once (a window lists them); else they are
    // sorted when something first needs their order.
    void takeListing(NoteStore::Listing listing, bool sortNow);
    // Whether a listing found the names the tables hold, in the same order
    // (mostly the folder holds what it held): nothing of it needs taking.
    bool listsAsBefore(const NoteStore::Listing &listing) const;
    // Sorts names in the names' order, newest first.
    static void sortNewestFirst(QByteArrayList &names);
    bool hasNames() const { return m_names.has_value(); }
    // False when the last listing could not read the bank folder.
    bool listed() const { return m_listed; }
    const QByteArrayList &names() const { return *m_names; }
    const QByteArray &namesBuffer() const { return m_namesBuffer; }
    qsizetype noteCount() const { return m_names ? m_names->size() : 0; }
    // Goes up whenever the names or their order change.
    quint64 namesVersion() const { return m_namesVersion; }
    void sortNames();
    // The same in two steps, so that a large bank's names are sorted on
    // another thread while these tables go on: newestFirstOrder() works out
    // the order there (each entry the index of a name), from a copy of
    // names(); takeNameOrder() puts the names in it, unless they changed
    // since namesVersion() gave namesVersion.
    static QList<quint32> newestFirstOrder(const QByteArrayList &names);
    void takeNameOrder(const QList<quint32> &order, quint64 namesVersion);
    // The place of the note file name among the names; -1 when it is not there.
    qsizetype noteIndex(QByteArrayView name) const;
    // The order of the note names: descending bytes, the newest stamp first.
    static bool newestFirst(const QByteArray &a, const QByteArray &b) { return b < a; }

    // ---- the records ----
    // Loads details.txt's text; the name of a second record of one note when
    // that stopped the load (the records before it are loaded).
    std::optional<QByteArray> load(const QByteArray &text);
    // The same in two steps, so that a large file is read and parsed on
    // another thread while these tables go on: loader() gives tables that
    // number folders as these do, whose load() runs there; takeLoaded()
    // puts their records in the place of these tables' records.
    NoteRecords loader() const;
    void takeLoaded(NoteRecords &&loaded);
    // Reads details.txt from details (none: no records) a block at a time
    // and works out for each note the folder number and, withCaptions, the
    // caption of the record it uses, as load() and noteFolderIds() give them;
    // neither the text nor the records of notes are kept, so that a large
    // bank is listed in little memory. Changes need load() first. The name
    // of a second record of one note when that stopped the reading; false
    // in readable when the file could not be read to its end.
    std::optional<QByteArray> loadPerNote(QIODevice *details, bool withCaptions, bool *readable);
    // Which of names (distinct bare names) have a record of their own in
    // what details gives, read a block at a time without the records being
    // held. Nothing when a record differs from one of them in letter case
    // only (whether the note uses it depends on the other notes, so the
    // caller loads the bank) or the file could not be read to its end.
    static std::optional<QSet<QByteArray>> ownRecordsAmong(QIODevice &details, const QByteArrayList &names);
    // Whether the table holds every record of details.txt as last read or
    // written here (committedText()), so that a change can update records.
    bool complete() const { return m_complete; }
    void setIncomplete() { m_complete = false; }
    void setComplete() { m_complete = true; }
    // details.txt as last read or written here; another writer shows as a difference.
    const QByteArray &committedText() const { return m_committedText; }
    void setCommittedText(const QByteArray &text) { m_committedText = text; }
    const QByteArray &detailsText() const { return m_detailsText; }
    const RecordTable &table() const { return m_details; }
    // The record a note file uses: its own, else the one record whose name
    // differs from it only in letter case, when no other note's name does
    // (a bank moved from a file system that ignores letter case).
    std::optional<Record> findRecord(QByteArrayView name) const;
    // The distinct folders of the records, by number: many records, a few names.
    const QStringList &folderNames() const { return m_folderNames; }

    // ---- per note, in the names' order ----
    // The folder number of each note's record, -1 without one (made when asked for).
    const QList<int> &noteFolderIds();
    bool noteFolderIdsValid() const { return m_idsValid; }
    // Each note's caption, made with the folder numbers from the first time
    // they are asked for (a million captions take 24 MB, and only a search
    // and a listing of the titles need them side by side).
    const QByteArrayList &noteCaptions();
    bool keepsCaptions() const { return m_keepCaptions; }
    // The captions as they are kept: empty while they are not.
    const QByteArrayList &keptCaptions() const { return m_captions; }
    // Whether each record names a note of the last listing.
    bool everyRecordHasItsNote() const { return m_idsValid && m_notesWithOwnRecord == m_details.size(); }
    // Notes per folder name (trimmed) as the folder grid counts them; notes
    // without a record count as unfiled.
    QHash<QString, int> countsByFolder();

    // ---- changes ----
    // What taking updates changed: a note went to another folder; the
    // per-note folder numbers and captions were kept up to date (else they
    // are made again when next needed).
    struct Change
    {
        bool foldersChanged = false;
        bool idsKept = false;
    };
    // Records just written to details.txt.
    Change takeUpdates(const QList<RecordUpdate> &updates);
    // Records appended to details.txt (the appended bytes); the names of the
    // new records, or nothing when one is a second record of a note (a fresh
    // load stops there, so the caller loads again).
    std::optional<QByteArrayList> takeAppended(const QByteArray &added);
    // Note files just put in the bank: where each went among the names, and
    // whether the folder numbers stayed valid.
    struct Added
    {
        QByteArrayList names; // the new ones, newest first
        QList<qsizetype> placesBefore; // of each among the names before, ascending
        bool idsKept = false;
    };
    Added addNotes(const QStringList &fileNames, const NoteStore &store);
    // Records that left details.txt and the erased notes: as reading the
    // new file and the folder would give them. False when a note may have
    // lost a record of another letter case (every list may have changed).
    bool forgetErased(const QByteArrayList &droppedRecords, const NameTable<bool> &erased);
    // Room at the front of the names and per-note tables for a new note.
    void makeRoomForNewNote();

    // ---- the Trash ----
    // The notes in the Trash by the folder numbers as they stand, newest first.
    QStringList trashedByFolderIds() const;
    using FileQuery = std::function<QStringList()>;
    // The notes in the Trash by a record of their own name, worked out on
    // any thread from shared copies of the tables.
    FileQuery filesTrashedByOwnRecord() const;

    // The newest count note names (fewer where fewer pass) whose record's
    // folder number passes shows (-1: no record), in the names' order. Where
    // the names are not sorted yet, the newest few are picked out and looked
    // at first: a large bank's first screenful costs a small part of a sort
    // and of finding every note's record.
    QByteArrayList newestNotes(qsizetype count, const std::function<bool(int folderId)> &shows);
    // Whether a folder's list shows a note of a folder number (-1: no
    // record), decided once per folder name: the note list's choice and the
    // command line's.
    struct FolderFilter
    {
        QList<char> shown; // by folder number; the last: notes without a record
        bool operator()(int folderId) const { return shown.at(folderId < 0 ? shown.size() - 1 : folderId); }
    };
    FolderFilter folderFilter(const QString &folder) const;

    // The notes a folder's list would show for a search text, in its order,
    // by bare file name with the caption the list shows.
    void forEachShownNote(const QString &folder, const QString &searchText,
                          const std::function<void(const QByteArray &name, const QByteArray &caption)> &visit);

private:
    // The number of a folder name (normalised) as records store it.
    int internFolder(QByteArrayView storedFolder);
    // How many note files share each letter-case folded name.
    const QHash<QByteArray, int> &noteCountsByFolded() const;
    // Per folder number, whether it is the Trash.
    QList<bool> trashFolderIds() const;
    // Whether a name of fresh (not notes yet) differs only in letter case
    // from a note's or another fresh one's.
    bool haveCaseTwins(const QByteArrayList &fresh) const;
    // Whether a note other than name has a name that differs from it only in letter case.
    bool hasCaseTwin(const QByteArray &name) const;
    void forgetPerNoteTables();
    // Per-note tables for the notes listed: every folder number folderId,
    // and room for the captions and their bytes.
    void startPerNoteTables(int folderId, bool withCaptions, qint64 captionRoom);

    // Bare names of the note files as the file system gives them, newest
    // first (in the folder's order while m_namesSorted is false); absent
    // until the first listing.
    std::optional<QByteArrayList> m_names;
    QByteArray m_namesBuffer; // the bytes the names point into, in the folder's order
    bool m_namesSorted = true;
    bool m_namesEdited = false; // names were taken out or added since the folder was listed
    bool m_listed = true;
    quint64 m_namesVersion = 0;

    // Keyed by the file name's bytes. Records read from the file point into
    // m_detailsText rather than holding copies, which makes loading a large
    // bank cheap; m_detailsText is never changed while they do.
    RecordTable m_details;
    QByteArray m_detailsText;
    QByteArray m_committedText;
    bool m_complete = false;
    // Made when a note without a record of its own is first looked up.
    mutable std::optional<FoldedRecordIndex> m_recordNamesByFolded;
    mutable std::optional<QHash<QByteArray, int>> m_noteCountsByFolded;

    QStringList m_folderNames;
    QHash<QByteArray, int> m_folderIdsByStoredName;
    QList<std::pair<QByteArray, int>> m_recentStoredFolders; // the first few of the above
    QHash<QString, int> m_folderIdsByName;

    QList<int> m_folderIds;
    QByteArrayList m_captions; // while m_keepCaptions, one per note
    bool m_keepCaptions = false;
    QByteArray m_captionBytes; // what the captions of loadPerNote() point into
    bool m_idsValid = false;
    // How many notes have a record of their own, counted with the folder
    // numbers: when it is every record, no record names a missing file.
    qsizetype m_notesWithOwnRecord = 0;
};
