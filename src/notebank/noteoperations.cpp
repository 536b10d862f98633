/*
 * Carries out the user's commands on notes: trashing, filing, erasing, exporting and saving the
 * list. Trashing and moving only set the "folder" field through the bank, so the files stay where
 * they are until emptyTrash hands over to eraseTrashedNotes. Export works out a name per note,
 * makes it unique within the run, then copies, collecting failures for one message at the end. A
 * saved list goes from grid rows through listLine into one byte buffer, which saveListFile writes
 * and then shows in its folder.
 */
#include "notebank/noteoperations.h"

#include "notebank/trasherasure.h"

#include "general/desktopshell.h"
#include "general/filewrite.h"
#include "general/messagetext.h"
#include "general/paths.h"
#include "general/prompter.h"
#include "general/shortpause.h"
#include "general/statusline.h"
#include "general/text.h"
#include "notebank/notebank.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

// None of the four is owned, so each must outlive this object. The shell is held by pointer
// because setDesktopShell may swap it later.
NoteOperations::NoteOperations(NoteBank &bank, Prompter &prompter, StatusLine &status, DesktopShell &shell)
    : m_bank(bank)
    , m_prompter(prompter)
    , m_status(status)
    , m_shell(&shell)
{
}

bool NoteOperations::trashNotes(const QStringList &paths)
{
    if (paths.isEmpty() || paths.first().isEmpty())
        return false;
    if (paths.size() > 1) {
        // The setting is tested first: with asking turned off the prompter is not called and the
        // move goes ahead. A "no" returns false before anything has changed.
        if (settings.askMultiDelete
            && !m_prompter.askYesNo(QStringLiteral("You're about to delete %1 notes.\r\n"
                                                   "They will be moved under Trash folder - that's what holds "
                                                   "all your deleted items until you empty it.\r\n\r\nProceed?")
                                        .arg(paths.size())))
            return false;
        return m_bank.setNotesField(paths, QStringLiteral("folder"), trashFolder);
    }
    if (settings.askNoteDeletion
        && !m_prompter.askYesNo(QStringLiteral("You're about to delete this note.\r\nIt will only be moved under "
                                               "Trash folder - that's what holds all your deleted items until you "
                                               "empty it.\r\n\r\nSo, trash it?")))
        return false;
    return m_bank.setNoteField(paths.first(), QStringLiteral("folder"), trashFolder);
}

QStringList NoteOperations::moveToFolderChoices() const
{
    return QStringList{QStringLiteral("Unfiled")} + m_bank.readFolderNames();
}

QString NoteOperations::typedFolderName(const QString &typed)
{
    // Trimmed before the comparisons, so " Trash " still means the Trash. They heed letter case:
    // "trash" is taken as an ordinary folder name.
    const QString folder = trimControl(typed);
    if (folder == QLatin1String("Unfiled"))
        return unfiledFolder;
    if (folder == QLatin1String("Trash"))
        return trashFolder;
    return folder;
}

bool NoteOperations::moveNotesToTypedFolder(const QStringList &paths, const QString &typed,
                                            const std::function<bool(const QString &)> &folderListed)
{
    const QString folder = typedFolderName(typed);
    // The check sees the translated name, so a folderListed callback is asked about unfiledFolder,
    // not about the word "Unfiled". An empty std::function tests false and leaves the question to
    // the bank.
    if (!(folderListed ? folderListed(folder) : m_bank.isFolderShown(folder))) {
        m_prompter.showError(QStringLiteral("Folder does not exist."));
        return false;
    }
    return m_bank.setNotesField(paths, QStringLiteral("folder"), folder);
}

namespace {
// How long "Emptying trash ..." shows before the notes are erased.
constexpr qint64 statusReadingMs = 300;
} // namespace

int NoteOperations::emptyTrash()
{
    m_status.setStatusText(QStringLiteral("Emptying trash ..."));
    // Stays Rescan when the program is closing, as no scan is made here then.
    NoteBank::Listing listing = NoteBank::Listing::Rescan;
    if (!settings.closing) {
        // The pause lets the status be read. The folder is listed meanwhile,
        // so the listing adds nothing to the wait; the records are read again
        // after the pause, so a note taken out of the Trash meanwhile stays.
        QElapsedTimer paused;
        paused.start();
        m_bank.scanNoteFiles();
        listing = NoteBank::Listing::JustScanned;
        // Only the rest of the reading time is waited: a scan of 120 ms leaves a pause of 180.
        shortPause(int(statusReadingMs - paused.elapsed()));
    }
    const int erased = eraseTrashedNotes(m_bank, m_prompter, listing);
    m_status.clearStatusText();
    return erased;
}

QString NoteOperations::exportName(const QString &notePath) const
{
    QString name = bareFileName(notePath).toLower();
    if (!settings.exportWithTitle)
        return name;
    const QString title = accents.cleanedTitle(m_bank.getNoteCaption(notePath));
    // Matches whatever the file's own letter case, because the name is already in small letters.
    // With the title "Call", "Recording.20230105.mp3" becomes "20230105.( Call ).mp3"; without
    // titles the name keeps its "recording." start.
    name.remove(QStringLiteral("recording."));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QStringLiteral(".( ") + title + QStringLiteral(" ).mp3");
}

namespace {
// A name that an earlier note of the same export took gets " (2)", " (3)"
// ... before its extension. Letter case is ignored: export targets such as
// memory cards ignore it, and the names are made in small letters anyway.
QString unusedExportName(const QString &name, QSet<QString> &taken)
{
    QString candidate = name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Each try starts again from name, so suffixes do not pile up: three notes called "a.mp3"
    // become "a.mp3", "a (2).mp3" and "a (3).mp3". Numbered names are looked up too, in case a
    // note already has one.
    for (int n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = (dot < 0 ? name : name.left(dot)) + QStringLiteral(" (%1)").arg(n) + (dot < 0 ? QString() : name.mid(dot));
    taken.insert(candidate.toLower());
    return candidate;
}
} // namespace

QStringList NoteOperations::exportNotes(const QString &target, const QStringList &paths)
{
    QStringList written;
    if (!QFileInfo(target).isDir())
        QDir().mkpath(target);
    // Asked again instead of relying on mkpath's result; this also catches a plain file that has
    // the target's name.
    if (!QFileInfo(target).isDir()) {
        m_prompter.showError(QStringLiteral("Could not create target folder|") + target);
        return written;
    }
    const QDir targetDir(target);
    QSet<QString> taken;
    QStringList failures;
    for (const QString &path : paths) {
        // The name counts as taken even if the copy then fails, so a later note of the same name
        // still gets a number.
        const QString name = unusedExportName(exportName(path), taken);
        const QString destination = targetDir.filePath(name);
        // The name is made of safe characters only; never let a copy land elsewhere.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")
            || QFileInfo(destination).absolutePath() != targetDir.absolutePath()) {
            // Named by its source, since the destination was refused. The loop goes on, so one bad
            // note does not stop the others.
            failures.append(bareFileName(path) + QStringLiteral(": not a name a copy can have"));
            continue;
        }
        // An earlier copy is replaced only by a complete one.
        QString error;
        if (!copyFileSafely(path, destination, &error)) {
            failures.append(destination + QStringLiteral(": ") + error);
            continue;
        }
        written.append(destination);
    }
    if (!failures.isEmpty()) {
        // The words the user knows first, then why.
        const QString first = paths.size() == 1 ? QStringLiteral("Could not export note")
                                                 : QStringLiteral("Could not export %1 notes").arg(failures.size());
        m_prompter.showError(first + QLatin1Char('|') + failures.join(QLatin1Char('|')));
    }
    return written;
}

namespace {
QString trimSeparators(const QString &text)
{
    const QString cut = QStringLiteral("\t\n\r ");
    qsizetype start = 0, end = text.size();
    while (start < end && cut.contains(text.at(start)))
        ++start;
    // The bound on start matters for text made of separators alone: both ends meet and the result
    // is empty.
    while (end > start && cut.contains(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}
}

// Splits at the first run of three blanks; further blanks there are trimmed from the path. In
// "2023-01-05 10:00    /b/a.mp3" the gap is at 16, and the path is what follows position 19, less
// one blank. Without a gap the whole row is the date and the path is empty, but both tabs are
// still written. NoteListLine builds the same text without a row, so a change to the gap or the
// trimming here must be made there too.
QString NoteOperations::listLine(const QString &key, const QString &value)
{
    const QString row = trimControl(key);
    const qsizetype gap = row.indexOf(QStringLiteral("   "));
    const QString date = trimSeparators(gap < 0 ? row : row.left(gap));
    const QString path = gap < 0 ? QString() : trimSeparators(row.mid(gap + 3));
    return date + u'\t' + path + u'\t' + trimControl(value);
}

QString NoteOperations::listLine(const QString &rowText)
{
    const qsizetype eq = rowText.indexOf(QLatin1Char('='));
    // Only the first "=" splits, so the value may hold more: "k=a=b" gives the key "k" and the
    // value "a=b".
    return eq < 0 ? listLine(rowText, QString()) : listLine(rowText.left(eq), rowText.mid(eq + 1));
}

bool NoteOperations::saveListText(const QString &fileName, const QList<ListRow> &rows)
{
    QByteArray out;
    for (const ListRow &row : rows)
        out += listLine(row.first, row.second).toUtf8() + "\r\n";
    return saveListFile(fileName, out);
}

bool NoteOperations::saveListFile(const QString &fileName, const QByteArray &out)
{
    QString error;
    if (!writeFileSafely(fileName, out, &error)) {
        m_prompter.showError(QStringLiteral("The list could not be saved:|%1|%2").arg(fileName, error));
        return false;
    }
    // Reached only after a successful write. The absolute path gives the shell a full folder even
    // for a relative file name.
    m_shell->shellExplore(QFileInfo(fileName).absolutePath());
    return true;
}

QString NoteOperations::dialogStartFolder(const QString &stored, const QString &location)
{
    if (!stored.isEmpty() && stored != dialogPlaceholder)
        return stored;
    // "win::desktop" has its separator at 3, leaving "win" before it and "desktop" from position
    // 5. An ordinary path, or a "win::" word not listed below, falls through and is returned
    // unchanged.
    const qsizetype sep = location.indexOf(QStringLiteral("::"));
    if (sep >= 0 && location.left(sep) == QLatin1String("win")) {
        const QString where = location.mid(sep + 2);
        if (where == QLatin1String("favorites"))
            return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
        if (where == QLatin1String("desktop"))
            return specialFolder(QStringLiteral("desktop"));
        if (where == QLatin1String("appdata"))
            return specialFolder(QStringLiteral("appdata"));
    }
    return location;
}
