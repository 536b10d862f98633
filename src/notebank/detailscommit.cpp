// Committing a rewritten details.txt, rotating its backups, and the cleanup
// that drops records of erased notes.

#include "notebank/notebank.h"

#include "general/filelisting.h"
#include "general/filewrite.h"
#include "general/prompter.h"
#include "general/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString detailsName = QStringLiteral("details.txt");
const QString newDetailsName = QStringLiteral("details.new.txt");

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

void NoteBank::removeLeftoverTemporaries()
{
    removeLeftoverTemporaries(listFilesIn(m_path, [](const QString &name) {
        return name.startsWith(QLatin1String("details.txt.")) || name.startsWith(QLatin1String("folders."));
    }));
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

    const int row = currentNoteRow();
    if (updates && m_detailsComplete) {
        // The file is what the table held plus these records: the same result
        // as reading it again, without parsing every record.
        bool foldersChanged = false;
        for (const TableUpdate &u : *updates) {
            const Record *old = m_details.find(u.fileName);
            const QString oldFolder = old ? m_folderNames.at(old->folder) : unfiledFolder;
            const int folder = internFolder(u.folder);
            foldersChanged = foldersChanged || oldFolder != m_folderNames.at(folder);
            m_details.insert(u.fileName, Record{u.caption, u.description, folder});
        }
        m_noteFolderIdsValid = false;
        m_recordNamesByFolded.reset();
        if (foldersChanged || !m_searchText.isEmpty() || m_lastListedFolder != m_currentFolderName) {
            recountFolders();
            buildNoteList(m_currentFolderName);
        } else {
            // Only titles changed: counts and the listed notes stay, the rows show the new titles.
            m_noteList.remakeRows();
            // Lists made for earlier search texts went by the old titles.
            if (m_searchSteps.size() > 1)
                m_searchSteps.resize(1);
        }
    } else {
        loadNoteDetails();
        buildNoteList(m_currentFolderName);
    }
    if (row >= 0 && row < m_noteList.rowCount())
        setCurrentNoteRow(row);
    else if (row - 1 >= 0 && row - 1 < m_noteList.rowCount())
        setCurrentNoteRow(row - 1);
    return synced;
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
    const QString details = detailsFilePath();
    bool missing = false;
    const std::optional<QByteArray> bytes = readFileBytes(details, &missing);
    if (!bytes) {
        if (missing)
            return true; // no records to clean up
        reportError(QStringLiteral("The note details file could not be read:|%1").arg(details));
        return false;
    }
    // A failed listing would make every note look erased.
    bool listed = false;
    const QStringList files = listFilesIn(m_path, nullptr, &listed);
    if (!listed) {
        reportError(QStringLiteral("The note bank folder could not be read:|%1|The note details were not cleaned up.")
                        .arg(m_path));
        return false;
    }
    const QSet<QString> existing(files.cbegin(), files.cend());
    // A record in another letter case than its note's file may be the one the
    // note uses (a bank moved from a file system that ignores case): kept.
    QSet<QByteArray> foldedExisting;
    for (const QString &file : files)
        foldedExisting.insert(foldedName(QFile::encodeName(file)));

    if (QFileInfo(backupFolderPath()).isDir()) {
        const QString copy = backupFolderPath() + QStringLiteral("/details.before-cleanup.txt");
        QString error;
        if (!writeFileSafely(copy, *bytes, &error)) {
            reportError(QStringLiteral("No copy of the note details could be kept in|%1|%2|The note details were not "
                                       "cleaned up.").arg(copy, error));
            return false;
        }
    }

    m_detailsComplete = false; // the caller reloads
    QByteArray out = rewriteStart(*bytes);
    out.reserve(bytes->size());
    bool dropped = false;
    for (QByteArrayView line : splitDetailsLines(*bytes)) {
        const QByteArrayView name = parseDetailsViews(line).fileName;
        if (!name.isEmpty() && !existing.contains(QString::fromUtf8(name))
            && !foldedExisting.contains(foldedName(name))) {
            // Not in the listing: dropped only when that one file is surely
            // gone (a name with a folder in it is never a note of this bank).
            struct stat info;
            const QByteArray path = QFile::encodeName(notePathInBank(QString::fromUtf8(name)));
            const bool gone = name.indexOf('/') >= 0 || (::lstat(path.constData(), &info) != 0 && errno == ENOENT);
            if (gone) {
                dropped = true;
                continue;
            }
        }
        if (name.isEmpty()) {
            dropped = true; // blank lines go
            continue;
        }
        out.append(line);
        out += "\r\n";
    }
    if (!dropped && out == *bytes)
        return true;
    QString error;
    if (!writeFileSafely(details, out, &error)) {
        reportError(QStringLiteral("The note details could not be cleaned up:|%1|%2").arg(details, error));
        return false;
    }
    return true;
}
