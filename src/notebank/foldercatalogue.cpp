/*
 * Turns folder names into grid row keys and back, works out the count a row shows, and edits the
 * stored folder list. An edit reads the current list through namesToChange, builds a new list from
 * it and stores that whole through write. No list is kept here between calls. The hidden set is
 * separate state, held as one string and announced by signal when it changes.
 */
#include "notebank/foldercatalogue.h"

#include "general/itemset.h"
#include "general/text.h"
#include "notebank/notedetails.h"
#include "notebank/recordedits.h"

namespace {
const QString rowIndent = QStringLiteral("      ");
}

QString folderRowKey(const QString &name)
{
    return rowIndent + name;
}

QString folderOfRowKey(const QString &key)
{
    // Takes off one indent only, so a name that itself begins with spaces comes back as it was. A
    // key without the indent is returned as it stands.
    return key.startsWith(rowIndent) ? key.mid(rowIndent.size()) : key;
}

int shownNoteCount(const QString &folder, const QHash<QString, int> &countsByFolder)
{
    if (folder != allNotesFolder)
        return countsByFolder.value(folder);
    // With Work 3, Unfiled 2 and Trash 4 the sum is 5.
    int count = 0;
    for (auto it = countsByFolder.constBegin(); it != countsByFolder.constEnd(); ++it)
        if (it.key() != trashFolder)
            count += it.value();
    // A record filed under "[ All notes ]" itself counts once more, as a folder of that name.
    return count + countsByFolder.value(allNotesFolder);
}

FolderCatalogue::FolderCatalogue(const NoteStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

QStringList FolderCatalogue::names() const
{
    // An unreadable list looks empty here, which will do for showing folders but not for changing
    // them; changes go through namesToChange.
    return tryNames().value_or(QStringList());
}

std::optional<QStringList> FolderCatalogue::tryNames() const
{
    return m_store.readFolderNames();
}

std::optional<QStringList> FolderCatalogue::namesToChange(QString *failure) const
{
    std::optional<QStringList> read = tryNames();
    // An unread list must stop the change here: going on with an empty one would overwrite the
    // stored names. failure is written without a null test, so callers must pass a string.
    if (!read)
        *failure = QStringLiteral("The folder list could not be read:|%1|Nothing was changed.").arg(m_store.foldersPath());
    return read;
}

bool FolderCatalogue::makeFileIfMissing(QString *failure) const
{
    QString error;
    if (m_store.makeFoldersFileIfMissing(&error))
        return true;
    *failure = QStringLiteral("The folder list could not be created:|%1|%2").arg(m_store.foldersPath(), error);
    return false;
}

QStringList FolderCatalogue::shownFolders() const
{
    QStringList shown;
    for (const QString &f : {allNotesFolder, unfiledFolder, trashFolder})
        if (m_listHiddenFolders || !isHidden(f))
            shown.append(f);
    for (const QString &name : names())
        if (m_listHiddenFolders || !isHidden(name))
            shown.append(name);
    return shown;
}

bool FolderCatalogue::isShown(const QString &folder) const
{
    if (!m_listHiddenFolders && isHidden(folder))
        return false;
    return folder == allNotesFolder || folder == unfiledFolder || folder == trashFolder || names().contains(folder);
}

bool FolderCatalogue::isValidName(const QString &name, QString *failure)
{
    if (hasLineBreakOrTab(name)) {
        *failure = QStringLiteral("A folder name cannot contain tabs or line breaks.");
        return false;
    }
    return true;
}

bool FolderCatalogue::write(const QStringList &names, QString *failure) const
{
    QString error;
    if (m_store.writeFolderNames(names, &error))
        return true;
    *failure = QStringLiteral("The folder list could not be saved:|%1|%2").arg(m_store.foldersPath(), error);
    return false;
}

bool FolderCatalogue::add(const QString &name, QString *failure)
{
    std::optional<QStringList> names = namesToChange(failure);
    if (!names)
        return false;
    if (names->contains(name)) {
        *failure = QStringLiteral("A folder with this name already exists!");
        return false;
    }
    // A new folder goes to the top of the stored list, ahead of the other names but behind the
    // system folders in the grid.
    names->prepend(name);
    return write(*names, failure);
}

bool FolderCatalogue::move(const QString &name, const QString &before, QString *failure)
{
    const std::optional<QStringList> names = namesToChange(failure);
    if (!names)
        return false;
    const std::optional<QStringList> moved = movedFolderNames(*names, name, before);
    // When movedFolderNames yields no list, nothing is written and failure stays as the caller
    // passed it.
    return moved && write(*moved, failure);
}

bool FolderCatalogue::applyChange(const FolderChangeNote &change, QString *failure)
{
    const std::optional<QStringList> names = namesToChange(failure);
    return names && write(changedFolderNames(change.kind, *names, change.name, change.target), failure);
}

bool FolderCatalogue::isHidden(const QString &name) const
{
    return itemSetContains(m_foldersToHide, trimControl(name));
}

void FolderCatalogue::setFoldersToHide(const QString &set)
{
    if (m_foldersToHide == set)
        return;
    m_foldersToHide = set;
    Q_EMIT foldersToHideChanged(set);
}

void FolderCatalogue::toggleHidden(const QString &name)
{
    // Trimmed as in isHidden, so both look up the same item.
    const QString n = trimControl(name);
    // The edit is made on a copy: setFoldersToHide compares with the stored set and would send no
    // signal if that had already changed.
    QString set = m_foldersToHide;
    if (itemSetContains(set, n))
        itemSetRemove(set, n);
    else
        itemSetAdd(set, n, true);
    setFoldersToHide(set);
}
