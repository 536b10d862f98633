#include "notebank/recordcleanup.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

RecordCleanup::RecordCleanup(const NoteStore &store, NoteRecords &records)
    : m_store(store)
    , m_records(records)
{
}

std::optional<CleanedDetails> RecordCleanup::cleanedDetails(const QByteArray &bytes, const NameTable<bool> *erased,
                                                     QString *failure)
{
    // Where the tables hold the file and every record has its note, only the
    // erased notes' records go: no file needs to be looked for.
    const bool onlyErased = erased && m_records.complete() && bytes == m_records.committedText()
        && m_records.everyRecordHasItsNote();
    // The files there are: the listing made just before the erasing (the
    // erased ones are looked at first); else a listing of the folder now. A
    // failed listing would make every note look erased.
    NameTable<bool> existing;
    if (onlyErased) {
        // Nothing to look for.
    } else if (erased && m_records.hasNames() && m_records.listed()) {
        existing.reserve(m_records.noteCount());
        for (const QByteArray &name : m_records.names())
            existing.insert(name, true);
    } else {
        const std::optional<QByteArrayList> files = m_store.listAllFileNames();
        if (!files) {
            *failure = QStringLiteral("The note bank folder could not be read:|%1|The note details were not cleaned up.")
                           .arg(m_store.path());
            return std::nullopt;
        }
        existing.reserve(files->size());
        for (const QByteArray &file : *files)
            existing.insert(file, true);
    }
    // A record in another letter case than its note's file may be the one the
    // note uses (a bank moved from a file system that ignores case): kept.
    // Made only when a record is not matched exactly.
    std::optional<NameTable<bool>> foldedExisting;
    auto hasFoldedFile = [&](QByteArrayView name) {
        if (!foldedExisting) {
            foldedExisting.emplace();
            foldedExisting->reserve(existing.size());
            existing.forEachName([&](const QByteArray &file) { foldedExisting->insert(foldedName(file), true); });
        }
        return foldedExisting->contains(foldedName(name));
    };
    return withoutRecords(bytes, [&](QByteArrayView name) {
        // The record of an erased note goes, even where a file differing
        // from it only in letter case stays: it described the erased note.
        if (erased && erased->contains(name))
            return true;
        if (onlyErased || existing.contains(name) || hasFoldedFile(name))
            return false;
        // Not among the files: dropped only when that one file is surely
        // gone (a name with a folder in it is never a note of this bank).
        if (name.indexOf('/') >= 0)
            return true;
        struct stat info;
        const QByteArray path = QFile::encodeName(m_store.filePath(QString::fromUtf8(name)));
        return ::lstat(path.constData(), &info) != 0 && errno == ENOENT;
    });
}

void RecordCleanup::prepare(Ahead *ahead) const
{
    ahead->store = m_store;
    ahead->keptAsBefore = false;
    ahead->erasing.clear();
    ahead->file.discard();
    ahead->cleaned.reset();
    // The records as last read: the cleanup uses what is worked out from them
    // only when the file still holds exactly them.
    ahead->basedOn = m_records.committedText();
}

bool RecordCleanup::Ahead::writeAhead(const QStringList &files, bool keepCopy)
{
    erasing.reserve(files.size());
    for (const QString &file : files)
        erasing.insert(QFile::encodeName(file), true);
    if (basedOn.isEmpty())
        return true;
    cleaned = withoutRecords(basedOn, [this](QByteArrayView name) { return erasing.contains(name); });
    if (!cleaned->changed)
        return true;
    // A copy kept now that is not used by the cleanup is made again by it.
    keptAsBefore = keepCopy && store.keepBeforeCleanup(basedOn, nullptr);
    return file.stage(store.detailsPath(), cleaned->text);
}

namespace {
// The same bytes; where both share one buffer, without comparing them.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
} // namespace

bool RecordCleanup::run(const NameTable<bool> *erased, Result *result, Ahead *ahead, QString *failure)
{
    bool missing = false;
    const std::optional<QByteArray> bytes = m_store.readDetailsExpecting(m_records.committedText(), &missing);
    if (!bytes) {
        if (missing) {
            if (result)
                result->tablesMatched = m_records.complete() && m_records.committedText().isEmpty();
            return true; // no records to clean up
        }
        *failure = QStringLiteral("The note details file could not be read:|%1").arg(m_store.detailsPath());
        return false;
    }
    const bool tablesMatched = m_records.complete() && sameBytes(*bytes, m_records.committedText());
    if (result)
        result->tablesMatched = tablesMatched;
    // What was worked out ahead holds while the file is as it was then, and
    // no other record is of a note that is gone.
    const bool useAhead = ahead && ahead->cleaned && tablesMatched && sameBytes(ahead->basedOn, m_records.committedText())
        && m_records.everyRecordHasItsNote() && (!ahead->cleaned->changed || ahead->file.isStaged());
    std::optional<CleanedDetails> cleaned;
    if (useAhead) {
        cleaned = std::move(ahead->cleaned);
    } else {
        if (ahead)
            ahead->file.discard();
        cleaned = cleanedDetails(*bytes, erased, failure);
        if (!cleaned)
            return false;
    }
    if (!cleaned->changed)
        return true;
    if (!(useAhead && ahead->keptAsBefore)) {
        QString error;
        if (!m_store.keepBeforeCleanup(*bytes, &error)) {
            *failure = QStringLiteral("No copy of the note details could be kept in|%1|%2|The note details were not "
                                      "cleaned up.").arg(m_store.cleanupBackupPath(), error);
            return false;
        }
    }
    m_records.setIncomplete(); // until the caller reloads or takes the dropped records out
    QString error;
    const bool written = useAhead ? ahead->file.commit(&error) : m_store.replaceDetails(cleaned->text, &error);
    if (!written) {
        *failure = QStringLiteral("The note details could not be cleaned up:|%1|%2").arg(m_store.detailsPath(), error);
        return false;
    }
    m_records.setCommittedText(cleaned->text);
    if (result)
        result->dropped = std::move(cleaned->dropped);
    return true;
}
