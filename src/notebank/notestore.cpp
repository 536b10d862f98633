#include "notebank/notestore.h"

#include "general/filelisting.h"
#include "notebank/banklock.h"
#include "notebank/conflictmerge.h"
#include "general/filewrite.h"
#include "general/text.h"
#include "notebank/notedetails.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
const QString detailsName = QStringLiteral("details.txt");
const QString newDetailsName = QStringLiteral("details.new.txt");
const QString foldersName = QStringLiteral("folders.txt");
const QString folderChangeName = QStringLiteral("folders.change.txt");
const QByteArray defaultFolders = "Important\r\nActionable\r\nLater\r\nWhatever else";

// Atomic on the same file system: the target is the old or the new file at
// every instant, never missing.
bool replaceFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Whether a file name may be what a write cut off by a kill or a power loss
// left beside its target (looked at more closely before it goes).
bool mayBeLeftover(QByteArrayView name)
{
    return name.startsWith("details.txt.") || name.startsWith("folders.");
}

// A usable note name is packed for the names; one that cannot be used, and
// a sync tool's conflict copy, are set aside for sortOut().
NameTaken takenAsNote(QByteArrayView name)
{
    if (isNoteFileNameBytes(name))
        return isUsableNoteName(name) ? NameTaken::Packed : NameTaken::SetAside;
    return conflictCopyOf(name) != ConflictCopyOf::None ? NameTaken::SetAside : NameTaken::Other;
}

// The same, with what may be a leftover set aside too.
NameTaken takenAsNoteOrLeftover(QByteArrayView name)
{
    const NameTaken taken = takenAsNote(name);
    return taken == NameTaken::Other && mayBeLeftover(name) ? NameTaken::SetAside : taken;
}
} // namespace

QString NoteStore::filePath(const QString &name) const
{
    QString base = m_path;
    if (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\')))
        base.chop(1);
    return base + QLatin1Char('/') + name;
}

QString NoteStore::detailsPath() const
{
    return filePath(detailsName);
}

QString NoteStore::foldersPath() const
{
    return filePath(foldersName);
}

QString NoteStore::backupFolder() const
{
    return filePath(QStringLiteral("backup"));
}

QString NoteStore::cleanupBackupPath() const
{
    return backupFolder() + QStringLiteral("/details.before-cleanup.txt");
}

QString NoteStore::folderChangePath() const
{
    return filePath(folderChangeName);
}

NoteStore::Listing NoteStore::listNoteFiles() const
{
    Listing listing;
    listing.tidy = !m_path.isEmpty() && m_tidiedPath != m_path;
    listing.names = listFileNamesPacked(m_path, listing.buffer, listing.tidy ? takenAsNoteOrLeftover : takenAsNote,
                                        &listing.listed, &listing.setAside, &listing.others);
    return listing;
}

void NoteStore::sortOut(Listing &listing)
{
    if (!listing.listed)
        return;
    QStringList leftovers;
    for (const QByteArray &name : std::as_const(listing.setAside)) {
        if (isNoteFileNameBytes(name))
            listing.unusableNames.append(name);
        else if (conflictCopyOf(name) != ConflictCopyOf::None)
            listing.conflictCopies.append(QFile::decodeName(name));
        else
            leftovers.append(QFile::decodeName(name));
    }
    listing.setAside.clear();
    if (!listing.tidy)
        return;
    // A temporary file may be another writer's change under way: only the
    // holder of the lock knows that no write is.
    const BankLock lock = BankLock::ifFree(m_path);
    if (!lock)
        return; // tidied at a later listing
    m_tidiedPath = m_path;
    removeLeftovers(leftovers);
}

std::optional<QByteArrayList> NoteStore::listAllFileNames() const
{
    bool listed = false;
    QByteArrayList files = listFileNamesRaw(m_path, nullptr, &listed);
    if (!listed)
        return std::nullopt;
    return files;
}

bool NoteStore::isNoteFileOnDisk(const QString &name) const
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && isNoteFileNameBytes(QFile::encodeName(name))
        && isListedAsFile(filePath(name));
}

void NoteStore::removeLeftovers(const QStringList &names) const
{
    // What a write cut off by a kill or a power loss leaves beside its target.
    const QStringList targets{detailsName, foldersName, folderChangeName};
    for (const QString &name : names)
        for (const QString &target : targets)
            if (isTemporaryNameOf(name, target) && isPlainFile(filePath(name)))
                QFile::remove(filePath(name));
}

void NoteStore::recoverInterruptedCommit(Leftovers leftovers)
{
    if (m_path.isEmpty())
        return;
    // While another writer holds the lock, what is beside details.txt may be
    // its change under way; the next reading looks again.
    const BankLock lock = BankLock::ifFree(m_path);
    if (!lock)
        return;
    const QString details = detailsPath();
    const QString pending = filePath(newDetailsName);
    const QFileInfo pendingInfo(pending);
    if (pendingInfo.isFile() && !pendingInfo.isSymLink()) {
        if (!QFileInfo::exists(details)) {
            // An earlier run stopped after details.txt was moved away but
            // before the new content took its place: the new content was
            // flushed before, so it is complete. An empty one never is.
            if (pendingInfo.size() > 0)
                replaceFile(pending, details);
            else
                QFile::remove(pending);
        } else {
            // A change that never took the place of details.txt, and was
            // never reported as made (left by an older version: changes
            // are staged under names of their own now).
            QFile::remove(pending);
        }
    }
    if (leftovers == Leftovers::Tidy && m_tidiedPath != m_path) {
        m_tidiedPath = m_path;
        QStringList names;
        for (const QByteArray &name : listFileNamesRaw(m_path, mayBeLeftover))
            names.append(QFile::decodeName(name));
        removeLeftovers(names);
    }
}

std::optional<QByteArray> NoteStore::readDetails(bool *missing) const
{
    return readFileBytes(detailsPath(), missing);
}

std::optional<QByteArray> NoteStore::readDetailsExpecting(const QByteArray &known, bool *missing) const
{
    return readFileBytesExpecting(detailsPath(), known, missing);
}

bool NoteStore::detailsHasSize(qint64 size) const
{
    const QFileInfo info(detailsPath());
    return (info.exists() ? info.size() : 0) == size;
}

std::optional<QByteArray> NoteStore::readDetailsFrom(qint64 sizeBefore) const
{
    QFile file(detailsPath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(sizeBefore))
        return std::nullopt;
    QByteArray added = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return added;
}

bool NoteStore::appendDetails(const QByteArray &lines, QString *error) const
{
    return appendToFile(detailsPath(), lines, error);
}

bool NoteStore::makeBackupFolder() const
{
    return QDir().mkpath(backupFolder());
}

NoteStore::Commit NoteStore::commitDetails(const QList<QByteArrayView> &pieces) const
{
    const QString details = detailsPath();
    Commit commit;
    // Staged under a name of its own: details.txt itself is replaced in one
    // step, so a kill at any point leaves the old or the new file.
    StagedFileReplacement replacement;
    QString error;
    if (!replacement.stage(details, pieces, &error)) {
        commit.failure = QStringLiteral("The note details could not be saved:|%1|%2").arg(details, error);
        return commit;
    }
    QString backup;
    if (QFileInfo::exists(details)) {
        QDateTime moment = QDateTime::currentDateTime();
        do {
            backup = backupFolder() + QLatin1Char('/')
                + QStringLiteral("details.%1.txt").arg(formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz"), moment));
            moment = moment.addMSecs(1);
        } while (QFileInfo::exists(backup));
    }
    // The new name must survive a power loss as well as the content did.
    if (!replacement.commit({backup, true, true}, &error)) {
        switch (replacement.failedStep()) {
        case StagedFileReplacement::Step::KeepingOld:
            commit.failure = QStringLiteral("No backup of the note details could be made in|%1|Nothing was changed.")
                                 .arg(backupFolder());
            return commit;
        case StagedFileReplacement::Step::FlushingFolder:
            commit.failure = QStringLiteral("The note details were saved, but the note bank folder could not be "
                                            "flushed to the disk:|%1|%2").arg(QFileInfo(details).absolutePath(), error);
            break;
        default:
            commit.failure = QStringLiteral("The note details could not be replaced:|%1|Nothing was changed.").arg(details);
            return commit;
        }
    }
    commit.replaced = true;
    pruneBackups(backupFolder(), QStringLiteral("details.2*txt"), 10);
    return commit;
}

bool NoteStore::replaceDetails(const QByteArray &text, QString *error) const
{
    return writeFileSafely(detailsPath(), text, error);
}

bool NoteStore::replaceDetails(const BlockProducer &produce, QString *error) const
{
    return writeFileSafely(detailsPath(), produce, error);
}

bool NoteStore::keepBeforeCleanup(const QByteArray &bytes, QString *error) const
{
    // Under a second name in the backup folder (where there is one): a link
    // costs nothing to write and keeps the old content once the new one
    // replaces it; bytes are what it holds.
    if (!QFileInfo(backupFolder()).isDir())
        return true;
    const QString copy = cleanupBackupPath();
    const QString linking = copy + QStringLiteral(".new");
    QFile::remove(linking);
    const bool kept = ::link(QFile::encodeName(detailsPath()).constData(), QFile::encodeName(linking).constData()) == 0
        ? replaceFile(linking, copy)
        : writeFileSafely(copy, bytes, error);
    // Also where the copy was that file already: renaming a link onto
    // another link of the same file leaves both names.
    QFile::remove(linking);
    return kept;
}

QList<QByteArray> NoteStore::readDetailsBackups() const
{
    QDir dir(backupFolder());
    QStringList names = dir.entryList({QStringLiteral("details.2*txt")}, QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) > 0; });
    QList<QByteArray> texts;
    for (const QString &name : std::as_const(names)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            texts.append(f.readAll());
    }
    return texts;
}

void NoteStore::pruneBackups(const QString &folder, const QString &mask, int keep)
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

std::optional<QStringList> NoteStore::readFolderNames() const
{
    bool missing = false;
    const std::optional<QByteArray> bytes = readFileBytes(foldersPath(), &missing);
    if (!bytes) {
        if (missing)
            return QStringList(); // no folders yet
        return std::nullopt;
    }
    return folderNamesOf(*bytes);
}

QStringList NoteStore::folderNamesOf(const QByteArray &text)
{
    QStringList names;
    for (QByteArrayView line : splitDetailsLines(text))
        names.append(QString::fromUtf8(line));
    return names;
}

bool NoteStore::writeFolderNames(const QStringList &names, QString *error) const
{
    QByteArray out = rewriteStart(readFileBytes(foldersPath()).value_or(QByteArray()));
    for (const QString &name : names) {
        out += name.toUtf8();
        out += "\r\n";
    }
    return writeFileSafely(foldersPath(), out, error);
}

bool NoteStore::makeFoldersFileIfMissing(QString *error) const
{
    return QFileInfo::exists(foldersPath()) || writeFileSafely(foldersPath(), defaultFolders, error);
}

bool NoteStore::writeFolderChange(const FolderChangeNote &change, QString *error) const
{
    return writeFileSafely(folderChangePath(), folderChangeText(change), error);
}

std::optional<FolderChangeNote> NoteStore::readFolderChange() const
{
    const std::optional<QByteArray> bytes = readFileBytes(folderChangePath());
    if (!bytes)
        return std::nullopt;
    std::optional<FolderChangeNote> change = parseFolderChangeText(*bytes);
    if (!change)
        QFile::remove(folderChangePath()); // not ours, or cut off before the change began
    return change;
}

bool NoteStore::removeFolderChange() const
{
    return QFile::remove(folderChangePath());
}

QString NoteStore::mergeLogPath() const
{
    return filePath(QStringLiteral("sync-conflicts.log"));
}

bool NoteStore::keepConflictCopy(const QString &name, QString *error) const
{
    if (!makeBackupFolder()) {
        if (error)
            *error = QStringLiteral("The backup folder could not be created: %1").arg(backupFolder());
        return false;
    }
    // Never over an earlier copy of the same name.
    QString target = backupFolder() + QLatin1Char('/') + name;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = backupFolder() + QLatin1Char('/') + QStringLiteral("%1.%2").arg(name).arg(n);
    return moveFileSafely(filePath(name), target, ExistingTarget::Keep, MoveDurability::Flushed, error);
}

void NoteStore::logMerge(const QString &text) const
{
    // A record of what was merged; a log that cannot be written loses no note.
    appendToFile(mergeLogPath(), text.toUtf8());
}
