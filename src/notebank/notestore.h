#pragma once
// The bank folder on disk: the note files it lists, and details.txt and
// folders.txt read and replaced safely, with the backups of details.txt, the
// recovery of a commit cut off by a kill, the leftovers of killed writes and
// the journal of a folder change. It holds no tables and shows nothing: a
// failure comes back as the message to show, so that a store may be used on
// any thread.

#include "notebank/recordedits.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <optional>

class NoteStore
{
public:
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // A file of the bank folder by its bare name.
    QString filePath(const QString &name) const;
    QString detailsPath() const;
    QString foldersPath() const;
    QString backupFolder() const;
    // Where a cleanup keeps details.txt as it was before.
    QString cleanupBackupPath() const;

    // ---- the note files ----
    // A listing of the folder's note files, packed into one buffer. The first
    // listing of a bank also finds what killed writes left behind (tidy), so
    // that opening lists the folder once; sortOut() takes them out.
    struct Listing
    {
        QByteArray buffer; // the bytes the names point into
        QByteArrayList names;
        bool listed = false; // false when the folder could not be read
        bool tidy = false; // leftover temporary files were listed too
        // What the listing set aside for sortOut(): note names that cannot
        // be used, sync tools' conflict copies of details.txt and
        // folders.txt, and the leftovers of a tidy listing.
        QByteArrayList setAside;
        // sortOut() sorts them into these (and removes the leftovers):
        QByteArrayList unusableNames;
        QStringList conflictCopies;
        // The folder's other files (recordings under way, kept ones, ...).
        QByteArrayList others;
    };
    Listing listNoteFiles() const;
    // Sorts out what the listing set aside: the unusable note names and the
    // conflict copies into their lists; the leftovers of a tidy listing are removed.
    void sortOut(Listing &listing);
    // Every file name of the folder; nothing when it cannot be read.
    std::optional<QByteArrayList> listAllFileNames() const;
    // Whether name is a note file of the bank, asked of the file system.
    bool isNoteFileOnDisk(const QString &name) const;

    // ---- details.txt ----
    // Finishes or drops a commit cut off by a kill, and (Leftovers::Tidy)
    // the leftovers of killed writes once per bank, which lists the folder.
    enum class Leftovers { Tidy, Keep };
    void recoverInterruptedCommit(Leftovers leftovers = Leftovers::Tidy);
    // Its bytes; nothing when it cannot be read (missing: it does not exist).
    std::optional<QByteArray> readDetails(bool *missing = nullptr) const;
    // The same, known bytes given back as they are when the file still holds them.
    std::optional<QByteArray> readDetailsExpecting(const QByteArray &known, bool *missing = nullptr) const;
    // Whether details.txt holds exactly size bytes (0 when it is missing).
    bool detailsHasSize(qint64 size) const;
    // What was appended to details.txt past sizeBefore; nothing when it cannot be read.
    std::optional<QByteArray> readDetailsFrom(qint64 sizeBefore) const;
    bool appendDetails(const QByteArray &lines, QString *error) const;

    // A rewrite of details.txt: the new text is flushed beside it, the old
    // one kept in the backup folder, then the new one takes its place.
    struct Commit
    {
        bool replaced = false; // details.txt holds the new text
        QString failure; // the message to show; set also where the folder could not be flushed after
    };
    Commit commitDetails(const QByteArray &text) const { return commitDetails(QList<QByteArrayView>{text}); }
    // The new text as pieces one after another.
    Commit commitDetails(const QList<QByteArrayView> &pieces) const;
    // A plain safe rewrite, as a cleanup does it.
    bool replaceDetails(const QByteArray &text, QString *error) const;
    // The same with a text made as it is written.
    bool replaceDetails(const BlockProducer &produce, QString *error) const;
    // Keeps details.txt as it is before a cleanup (bytes: what it holds).
    bool keepBeforeCleanup(const QByteArray &bytes, QString *error) const;
    // Whether the backup folder exists or could be made.
    bool makeBackupFolder() const;
    static void pruneBackups(const QString &folder, const QString &mask, int keep);

    // ---- folders.txt ----
    // Its names; nothing when it exists and cannot be read (a missing file has no folders).
    std::optional<QStringList> readFolderNames() const;
    // The names a folders.txt text (or a copy of one) holds.
    static QStringList folderNamesOf(const QByteArray &text);
    bool writeFolderNames(const QStringList &names, QString *error) const;
    // Makes the file with the first folders of a new bank when there is none.
    bool makeFoldersFileIfMissing(QString *error) const;

    // ---- conflict copies ----
    // The earlier versions of details.txt the backup folder keeps, newest
    // first (those that cannot be read are left out).
    QList<QByteArray> readDetailsBackups() const;
    // Moves a merged conflict copy into the backup folder (never deleted).
    bool keepConflictCopy(const QString &name, QString *error) const;
    // Adds lines to the log of merged conflict copies in the bank.
    void logMerge(const QString &text) const;
    QString mergeLogPath() const;

    // ---- the journal of a folder change ----
    // A rename or delete changes two files: the journal says what is under
    // way before the first is touched, and goes once both are written.
    QString folderChangePath() const;
    bool writeFolderChange(const FolderChangeNote &change, QString *error) const;
    // The change cut off earlier; a journal that is not one goes.
    std::optional<FolderChangeNote> readFolderChange() const;
    bool removeFolderChange() const;

private:
    void removeLeftovers(const QStringList &names) const;

    QString m_path;
    QString m_tidiedPath; // the bank whose leftover temporary files were removed
};
