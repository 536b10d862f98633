#pragma once
// The cleanup of details.txt: blank lines and the records of notes that are
// gone leave it, with a copy kept of the file as it was. After notes were
// erased (the Trash emptied) the tables say which notes there are, and the
// cleanup may be worked out ahead, on another thread, while the files go.

#include "general/filewrite.h"
#include "notebank/noterecords.h"
#include "notebank/notestore.h"
#include "notebank/recordedits.h"

#include <QStringList>
#include <optional>

class RecordCleanup
{
public:
    // The cleanup that follows erasing some files, worked out before they
    // go, so that the new details.txt can be written to the disk meanwhile
    // (writeAhead() may run on another thread). run() uses it only when
    // exactly these files were erased and details.txt is still as it was
    // read; otherwise it cleans up as without it.
    struct Ahead
    {
        NoteStore store; // a copy: only the paths are read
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

    // What a cleanup did: the names whose records went; whether the tables
    // held the file's records before.
    struct Result
    {
        QByteArrayList dropped;
        bool tablesMatched = false;
    };

    // Both must outlive the cleanup.
    RecordCleanup(const NoteStore &store, NoteRecords &records);

    // Readies ahead for writeAhead(), from the records as last read.
    void prepare(Ahead *ahead) const;
    // Cleans up details.txt; erased: files just erased, known to be gone (the
    // listing made before then serves for the rest). False with the message
    // to show in failure.
    bool run(const NameTable<bool> *erased, Result *result, Ahead *ahead, QString *failure);

private:
    std::optional<CleanedDetails> cleanedDetails(const QByteArray &bytes, const NameTable<bool> *erased, QString *failure);

    const NoteStore &m_store;
    NoteRecords &m_records;
};
