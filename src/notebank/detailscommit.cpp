// Committing a rewritten details.txt, rotating its backups, and the cleanup
// that drops records of erased notes.

#include "notebank/notebank.h"

#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/statusline.h"
#include "general/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString detailsName = QStringLiteral("details.txt");
const QString newDetailsName = QStringLiteral("details.new.txt");

// The same bytes; where both share one buffer, without comparing them.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// A hard link is the cheapest way to keep the old file under a second name
// while the new one replaces it; a copy serves where links are not possible.
bool keepCopy(const QString &from, const QString &to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return copyFileSafely(from, to);
}

// Atomic on the same file system: details.txt is the old or the new file at
// every instant, never missing.
bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString cleanupBackupPath(const QString &backupFolder)
{
    return backupFolder + QStringLiteral("/details.before-cleanup.txt");
}

// details.txt as it was before a cleanup, under a second name in the backup
// folder (where there is one): a link costs nothing to write and keeps the
// old content once the new one replaces it; bytes are what it holds.
bool keepAsBeforeCleanup(const QString &details, const QString &backupFolder, const QByteArray &bytes, QString *error)
{
    if (!QFileInfo(backupFolder).isDir())
        return true;
    const QString copy = cleanupBackupPath(backupFolder);
    const QString linking = copy + QStringLiteral(".new");
    QFile::remove(linking);
    const bool kept = ::link(QFile::encodeName(details).constData(), QFile::encodeName(linking).constData()) == 0
        ? replaceFile(linking, copy)
        : writeFileSafely(copy, bytes, error);
    // Also where the copy was that file already: renaming a link onto
    // another link of the same file leaves both names.
    QFile::remove(linking);
    return kept;
}
}

QString NoteBank::backupFolderPath() const
{
    return notePathInBank(QStringLiteral("backup"));
}

void NoteBank::recoverInterruptedCommit()
{
    if (m_path.isEmpty())
        return;
    const QString details = detailsFilePath();
    const QString pending = notePathInBank(newDetailsName);
    const QFileInfo pendingInfo(pending);
    if (pendingInfo.isFile() && !pendingInfo.isSymLink()) {
        const QFileInfo detailsInfo(details);
        if (!detailsInfo.exists()) {
            // An earlier run stopped after details.txt was moved away but
            // before the new content took its place: the new content was
            // flushed before, so it is complete. An empty one never is.
            if (pendingInfo.size() > 0)
                replaceFile(pending, details);
            else
                QFile::remove(pending);
        } else {
            // A change that never took the place of details.txt, and was
            // never reported as made (the program is the bank's only writer).
            QFile::remove(pending);
        }
    }
    if (m_tidiedPath != m_path) {
        m_tidiedPath = m_path;
        removeLeftoverTemporaries();
    }
}

bool NoteBank::mayBeLeftover(QByteArrayView name)
{
    return name.startsWith("details.txt.") || name.startsWith("folders.");
}

void NoteBank::removeLeftoverTemporaries()
{
    QStringList names;
    for (const QByteArray &name : listFileNamesRaw(m_path, mayBeLeftover))
        names.append(QFile::decodeName(name));
    removeLeftoverTemporaries(names);
}

void NoteBank::removeLeftoverTemporaries(const QStringList &names)
{
    // What a write cut off by a kill or a power loss leaves beside its target.
    const QStringList targets{QStringLiteral("details.txt"), QStringLiteral("folders.txt"),
                              QStringLiteral("folders.change.txt")};
    for (const QString &name : names)
        for (const QString &target : targets)
            if (isTemporaryNameOf(name, target) && isPlainFile(notePathInBank(name)))
                QFile::remove(notePathInBank(name));
}

bool NoteBank::commitDetailsText(const QByteArray &newText)
{
    return commitDetails(newText, nullptr);
}

bool NoteBank::commitDetails(const QByteArray &newText, const QList<TableUpdate> *updates)
{
    const QString details = detailsFilePath();
    const QString pending = notePathInBank(newDetailsName);

    QString error;
    if (!writeFileDurably(pending, newText, &error) || !QFileInfo(pending).isFile()) {
        reportError(QStringLiteral("The note details could not be saved:|%1|%2").arg(pending, error));
        QFile::remove(pending);
        return false;
    }

    if (QFileInfo::exists(details)) {
        QDateTime moment = QDateTime::currentDateTime();
        QString backup;
        do {
            backup = backupFolderPath() + QLatin1Char('/')
                + QStringLiteral("details.%1.txt").arg(formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz"), moment));
            moment = moment.addMSecs(1);
        } while (QFileInfo::exists(backup));
        if (!keepCopy(details, backup)) {
            reportError(QStringLiteral("No backup of the note details could be made in|%1|Nothing was changed.")
                            .arg(backupFolderPath()));
            QFile::remove(pending);
            return false;
        }
        if (!replaceFile(pending, details)) {
            reportError(QStringLiteral("The note details could not be replaced:|%1|Nothing was changed.").arg(details));
            QFile::remove(pending);
            QFile::remove(backup); // a link to the file that stays in use
            return false;
        }
    } else if (!replaceFile(pending, details)) {
        reportError(QStringLiteral("The note details could not be replaced:|%1|Nothing was changed.").arg(details));
        QFile::remove(pending);
        return false;
    }
    m_committedText = newText;
    // The new name must survive a power loss as well as the content did.
    QString syncError;
    const bool synced = syncFolder(QFileInfo(details).absolutePath(), &syncError);
    if (!synced)
        reportError(QStringLiteral("The note details were saved, but the note bank folder could not be flushed to "
                                   "the disk:|%1|%2").arg(QFileInfo(details).absolutePath(), syncError));

    pruneBackups(backupFolderPath(), QStringLiteral("details.2*txt"), 10);

    if (!m_tablesNeeded)
        return synced;
    if (updates && m_detailsComplete) {
        // The file is what the table held plus these records: the same result
        // as reading it again, without parsing every record.
        showRecordChange(*updates, takeRecordUpdates(*updates));
    } else {
        const int row = currentNoteRow();
        loadNoteDetails();
        buildNoteList(m_currentFolderName);
        if (row >= 0 && row < m_noteList.rowCount())
            setCurrentNoteRow(row);
        else if (row - 1 >= 0 && row - 1 < m_noteList.rowCount())
            setCurrentNoteRow(row - 1);
    }
    return synced;
}

NoteBank::RecordChange NoteBank::takeRecordUpdates(const QList<TableUpdate> &updates)
{
    RecordChange change;
    // A note's own record is the only one it uses, and no other note uses it
    // (any other note differing only in letter case has this one for a
    // twin): its folder number and caption change, nothing else.
    // Names left in the folder's order are found one by one: for more than a
    // few notes the numbers are made again when next needed instead.
    bool idsKept = m_noteFolderIdsValid && m_noteNames.has_value() && (m_noteNamesSorted || updates.size() <= 8);
    for (const TableUpdate &u : updates) {
        const Record *old = m_details.find(u.fileName);
        const qsizetype note = idsKept ? noteIndex(u.fileName) : -1;
        const int oldId = note >= 0 ? m_noteFolderIds.at(note) : old ? old->folder : -1;
        const QString oldFolder = oldId >= 0 ? m_folderNames.at(oldId) : unfiledFolder;
        const int folder = internFolder(u.folder);
        change.foldersChanged = change.foldersChanged || oldFolder != m_folderNames.at(folder);
        m_details.insert(u.fileName, Record{u.caption, u.description, folder});
        if (note >= 0) {
            m_noteFolderIds[note] = folder;
            m_noteCaptions[note] = u.caption;
            m_notesWithOwnRecord += old ? 0 : 1;
        } else {
            idsKept = false;
        }
    }
    m_noteFolderIdsValid = idsKept;
    m_recordNamesByFolded.reset();
    change.idsKept = idsKept;
    return change;
}

void NoteBank::showRecordChange(const QList<TableUpdate> &updates, const RecordChange &change)
{
    const int row = currentNoteRow();
    if (change.foldersChanged)
        recountFolders();
    QByteArrayList names;
    names.reserve(updates.size());
    for (const TableUpdate &u : updates)
        names.append(u.fileName);
    if (!change.idsKept || !updateShownRows(names)) {
        if (!change.foldersChanged)
            recountFolders(); // a note without its own record may have changed folder
        buildNoteList(m_currentFolderName);
    }
    // As after a rebuild: the row of the same number, or the one above when
    // the list got shorter, else the first.
    const int rows = m_noteList.rowCount();
    if (row >= 0)
        setCurrentNoteRow(row < rows ? row : row - 1 < rows && row - 1 >= 0 ? row - 1 : rows > 0 ? 0 : -1);
}

void NoteBank::pruneBackups(const QString &folder, const QString &mask, int keep)
{
    QDir dir(folder);
    QStringList paths;
    for (const QString &name : dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        paths.append(dir.filePath(name));
    std::sort(paths.begin(), paths.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (qsizetype i = 0; i + keep < paths.size(); ++i)
        QFile::remove(paths.at(i)); // one that cannot go simply stays
}

bool NoteBank::cleanUpDetails()
{
    return cleanUpDetails(nullptr, nullptr);
}

namespace {
// details.txt without blank lines and without the records drop(name) lets
// go. A kept line ends in CR LF: one byte more than it had at most (two for
// a last line without its end), so the lines go straight into a buffer of
// twice the size; appending them one at a time costs more than the copying.
template<typename Drop>
NoteBank::CleanedDetails cleanedLines(const QByteArray &bytes, Drop drop)
{
    NoteBank::CleanedDetails cleaned;
    cleaned.basedOn = bytes;
    QByteArray &out = cleaned.text;
    out = rewriteStart(bytes);
    const qsizetype startSize = out.size();
    out.resize(startSize + 2 * bytes.size() + 2);
    char *end = out.data() + startSize;
    forEachDetailsLine(bytes, [&](QByteArrayView line) {
        const QByteArrayView name = detailsLineName(line);
        if (name.isEmpty()) {
            cleaned.changed = true; // blank lines go
            return;
        }
        if (drop(name)) {
            cleaned.changed = true;
            cleaned.dropped.append(name.toByteArray());
            return;
        }
        std::memcpy(end, line.data(), size_t(line.size()));
        end += line.size();
        *end++ = '\r';
        *end++ = '\n';
    });
    out.truncate(end - out.constData());
    cleaned.changed = cleaned.changed || out != bytes;
    return cleaned;
}
} // namespace

bool NoteBank::everyRecordHasItsNote() const
{
    // Each note with a record of its own uses a record no other note uses.
    return m_noteFolderIdsValid && m_notesWithOwnRecord == m_details.size();
}

std::optional<NoteBank::CleanedDetails> NoteBank::cleanedDetails(const QByteArray &bytes, const NameTable<bool> *erased)
{
    // Where the tables hold the file and every record has its note, only the
    // erased notes' records go: no file needs to be looked for.
    const bool onlyErased = erased && m_detailsComplete && bytes == m_committedText && everyRecordHasItsNote();
    // The files there are: the listing made just before the erasing (the
    // erased ones are looked at first); else a listing of the folder now. A
    // failed listing would make every note look erased.
    NameTable<bool> existing;
    if (onlyErased) {
        // Nothing to look for.
    } else if (erased && m_noteNames && m_noteFilesListed) {
        existing.reserve(m_noteNames->size());
        for (const QByteArray &name : std::as_const(*m_noteNames))
            existing.insert(name, true);
    } else {
        bool listed = false;
        const QByteArrayList files = listFileNamesRaw(m_path, nullptr, &listed);
        if (!listed) {
            reportError(QStringLiteral("The note bank folder could not be read:|%1|The note details were not cleaned up.")
                            .arg(m_path));
            return std::nullopt;
        }
        existing.reserve(files.size());
        for (const QByteArray &file : files)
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
    return cleanedLines(bytes, [&](QByteArrayView name) {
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
        const QByteArray path = QFile::encodeName(notePathInBank(QString::fromUtf8(name)));
        return ::lstat(path.constData(), &info) != 0 && errno == ENOENT;
    });
}

void NoteBank::prepareCleanUpAhead(CleanUpAhead *ahead) const
{
    ahead->detailsPath = detailsFilePath();
    ahead->backupFolder = backupFolderPath();
    ahead->keptAsBefore = false;
    ahead->erasing.clear();
    ahead->file.discard();
    ahead->cleaned.reset();
    // The records as last read: the cleanup uses what is worked out from them
    // only when the file still holds exactly them.
    ahead->basedOn = m_committedText;
}

bool NoteBank::CleanUpAhead::writeAhead(const QStringList &files, bool keepCopy)
{
    erasing.reserve(files.size());
    for (const QString &file : files)
        erasing.insert(QFile::encodeName(file), true);
    if (basedOn.isEmpty())
        return true;
    cleaned = cleanedLines(basedOn, [this](QByteArrayView name) { return erasing.contains(name); });
    if (!cleaned->changed)
        return true;
    // A copy kept now that is not used by the cleanup is made again by it.
    keptAsBefore = keepCopy && keepAsBeforeCleanup(detailsPath, backupFolder, basedOn, nullptr);
    return file.stage(detailsPath, cleaned->text);
}

bool NoteBank::cleanUpDetails(const NameTable<bool> *erased, CleanUp *result, CleanUpAhead *ahead)
{
    const QString details = detailsFilePath();
    bool missing = false;
    const std::optional<QByteArray> bytes = readFileBytesExpecting(details, m_committedText, &missing);
    if (!bytes) {
        if (missing) {
            if (result)
                result->tablesMatched = m_detailsComplete && m_committedText.isEmpty();
            return true; // no records to clean up
        }
        reportError(QStringLiteral("The note details file could not be read:|%1").arg(details));
        return false;
    }
    const bool tablesMatched = m_detailsComplete && sameBytes(*bytes, m_committedText);
    if (result)
        result->tablesMatched = tablesMatched;
    // What was worked out ahead holds while the file is as it was then, and
    // no other record is of a note that is gone.
    const bool useAhead = ahead && ahead->cleaned && tablesMatched && sameBytes(ahead->basedOn, m_committedText)
        && everyRecordHasItsNote() && (!ahead->cleaned->changed || ahead->file.isStaged());
    std::optional<CleanedDetails> cleaned;
    if (useAhead) {
        cleaned = std::move(ahead->cleaned);
    } else {
        if (ahead)
            ahead->file.discard();
        cleaned = cleanedDetails(*bytes, erased);
        if (!cleaned)
            return false;
    }
    if (!cleaned->changed)
        return true;

    if (!(useAhead && ahead->keptAsBefore)) {
        QString error;
        if (!keepAsBeforeCleanup(details, backupFolderPath(), *bytes, &error)) {
            reportError(QStringLiteral("No copy of the note details could be kept in|%1|%2|The note details were not "
                                       "cleaned up.").arg(cleanupBackupPath(backupFolderPath()), error));
            return false;
        }
    }

    m_detailsComplete = false; // until the caller reloads or takes the dropped records out
    QString error;
    const bool written = useAhead ? ahead->file.commit(&error) : writeFileSafely(details, cleaned->text, &error);
    if (!written) {
        reportError(QStringLiteral("The note details could not be cleaned up:|%1|%2").arg(details, error));
        return false;
    }
    m_committedText = cleaned->text;
    if (result)
        result->dropped = std::move(cleaned->dropped);
    return true;
}

bool NoteBank::forgetErasedNotes(const QStringList &erasedFiles, CleanUpAhead *ahead)
{
    NameTable<bool> erased;
    erased.reserve(erasedFiles.size());
    for (const QString &file : erasedFiles)
        erased.insert(QFile::encodeName(file), true);
    // What was worked out ahead assumed exactly these files gone.
    if (ahead) {
        bool same = ahead->erasing.size() == erased.size();
        erased.forEachName([&](const QByteArray &name) { same = same && ahead->erasing.contains(name); });
        if (!same) {
            ahead->file.discard();
            ahead = nullptr;
        }
    }
    CleanUp cleanUp;
    const bool cleaned = cleanUpDetails(&erased, &cleanUp, ahead);
    if (!m_tablesNeeded)
        return cleaned;
    if (!cleaned || !cleanUp.tablesMatched) {
        reloadAll();
        return cleaned;
    }
    // The tables held the file's records, and the file lost exactly these:
    // taking them out gives what reading the new file and the folder would.
    for (const QByteArray &name : std::as_const(cleanUp.dropped))
        m_details.remove(name);
    // Where every note has a record of its own, the others keep theirs; a
    // note that took a record of another letter case may have lost it.
    const bool ownRecordsOnly = !m_recordNamesByFolded.has_value();
    m_recordNamesByFolded.reset();
    m_detailsComplete = true;
    if (!erased.isEmpty() && m_noteNames) {
        const bool idsKept = ownRecordsOnly && m_noteFolderIdsValid;
        QByteArrayList &names = *m_noteNames;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (erased.contains(names.at(i)))
                continue;
            if (idsKept) {
                m_noteFolderIds[kept] = m_noteFolderIds.at(i);
                m_noteCaptions[kept] = m_noteCaptions.at(i);
            }
            names[kept++] = names.at(i);
        }
        // Each erased note was listed in the Trash by a record of its own.
        if (idsKept)
            m_notesWithOwnRecord -= names.size() - kept;
        names.resize(kept);
        m_noteNamesEdited = true;
        if (idsKept) {
            m_noteFolderIds.resize(kept);
            m_noteCaptions.resize(kept);
        }
        m_noteFiles.reset();
        m_noteCountsByFolded.reset();
        announceNoteCount();
    }
    if (!ownRecordsOnly)
        m_noteFolderIdsValid = false;
    recountFolders();
    // The erased notes were listed only in the Trash; other lists keep their rows.
    if (!ownRecordsOnly || m_currentFolderName == trashFolder)
        refreshNoteList();
    return true;
}
