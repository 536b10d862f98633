#pragma once
// What the note bank tells whatever shows it (the window's lists) about
// its changes. The bank calls it at the moments the shown rows must
// follow, so that a change of a few records moves a few rows rather than
// rebuilding everything; a bank nothing shows (the command line) has none.

#include "notebank/noterecords.h"

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

struct RecordUpdate;

class BankChanges
{
public:
    virtual ~BankChanges() = default;

    // ---- asked before a change ----
    // Whether a note list shows the notes (their names are then kept sorted).
    virtual bool showsNotes() const = 0;
    // Whether the shown folder rows stand for other folders than these.
    virtual bool showsOtherFolders(const QStringList &shownFolders) const = 0;
    // Whether the shown rows stand for the records' names as they are now,
    // so that notes added to them can become rows in place.
    virtual bool followsNames() const = 0;
    // Copies of the tables held for the rows go, so that the records change
    // them in place rather than copying them.
    virtual void letGoOfTables() = 0;
    // Room at the top for a new note, made while a recording runs; false
    // when nothing shows the notes (the records then make it themselves).
    virtual bool makeRoomForNewNote() = 0;

    // ---- told after a change ----
    // The bank's note count, for the status line.
    virtual void noteCountChanged(int count) = 0;
    // The records were loaded again: titles may differ from the shown ones.
    virtual void recordsReloaded() = 0;
    // The records' folder numbers changed: the folder counts follow.
    virtual void folderCountsChanged() = 0;
    // A whole reload begins and ends; the folder grid keeps the user's
    // place across it.
    virtual void reloadStarting() = 0;
    virtual void reloadFinished() = 0;
    // The folder names were read again within a reload.
    virtual void folderNamesReread() = 0;
    // The notes were listed and their records read again.
    virtual void notesReread() = 0;
    // folders.txt alone changed; current is the folder row to make current.
    virtual void folderListChanged(const QString &current) = 0;
    // Records just written, taken by the records in place (change says how).
    virtual void recordsChanged(const QList<RecordUpdate> &updates, NoteRecords::Change change) = 0;
    // Records just written, read again as a whole.
    virtual void recordsReread() = 0;
    // A folder's notes were refiled (an empty name among refiled: the rows
    // cannot follow them one by one).
    virtual void notesRefiled(const QByteArrayList &refiled) = 0;
    // Notes just added to the records; rowsFollow: the rows stood for the
    // names before they were added (see followsNames()).
    virtual void notesAdded(const NoteRecords::Added &added, bool rowsFollow) = 0;
    // Erased notes left the records; ownRecordsOnly: only notes listed in
    // the Trash went.
    virtual void erasedNotesForgotten(bool ownRecordsOnly) = 0;
    // Another program changed the bank: the folder rows are read again
    // (before the records), then the rows follow the records read again.
    virtual void foldersChangedOutside() = 0;
    virtual void recordsChangedOutside() = 0;
};
