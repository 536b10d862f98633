#include "lists/folderlistmodel.h"

#include "general/text.h"
#include "notebank/foldercatalogue.h"
#include "notebank/notedetails.h"
#include "lists/rowselection.h"

namespace {
const QString zeroCount = QStringLiteral("  0");

QString countText(int count)
{
    return QStringLiteral("  %1").arg(count);
}

int countValue(const QString &value)
{
    bool ok = false;
    const int n = trimControl(value).toInt(&ok);
    return ok ? n : 0;
}

// A folder row as it is read out: the name as the grid shows it (a system
// folder without its brackets), and the count in words.
QString spokenFolderCell(const QString &key, const QString &value, int column)
{
    if (column == 1) {
        const int n = countValue(value);
        return n == 1 ? QStringLiteral("1 note") : noteCountText(n);
    }
    const QString name = trimControl(key);
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return trimControl(name.mid(1, name.size() - 2));
    return name;
}
} // namespace

FolderListModel::FolderListModel(FolderCatalogue &catalogue, QObject *parent)
    : QObject(parent)
    , m_catalogue(catalogue)
    , m_selection(&m_rows)
{
    m_rows.setSpokenCell(spokenFolderCell);
    m_rows.setSpokenTitles({QStringLiteral("Folder"), QStringLiteral("Notes")});
}

void FolderListModel::reload()
{
    const int row = currentRowOf(m_selection);
    const QStringList shown = m_catalogue.shownFolders();
    m_rows.beginBulkUpdate();
    m_rows.clear();
    // A name listed twice, or a system folder's name in folders.txt, is one row.
    for (const QString &folder : shown)
        m_rows.setValue(folderRowKey(folder), zeroCount);
    m_rows.endBulkUpdate();
    // The grid keeps its row across the rebuild, within the new row count.
    if (m_rows.rowCount() > 0)
        selectOnlyRow(m_selection, std::clamp(row, 0, m_rows.rowCount() - 1));
}

void FolderListModel::resetCounts()
{
    setEveryCount(zeroCount);
}

void FolderListModel::blankCounts()
{
    setEveryCount(QString());
}

void FolderListModel::setEveryCount(const QString &value)
{
    m_rows.beginBulkUpdate();
    for (int row = 0; row < m_rows.rowCount(); ++row)
        m_rows.setValue(m_rows.keyAt(row), value);
    m_rows.endBulkUpdate();
}

void FolderListModel::showCounts(const QHash<QString, int> &counts)
{
    // One grid update for all rows.
    m_rows.beginBulkUpdate();
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QString key = m_rows.keyAt(row);
        m_rows.setValue(key, countText(shownNoteCount(folderOfRowKey(key), counts)));
    }
    m_rows.endBulkUpdate();
}

void FolderListModel::countNote(const QString &folder)
{
    auto increment = [this](const QString &key) {
        const int row = m_rows.rowOfKey(key);
        if (row < 0)
            return;
        const QString value = m_rows.valueAt(row);
        if (trimControl(value).isEmpty())
            return;
        m_rows.setValue(key, countText(countValue(value) + 1));
    };
    const QString name = trimControl(folder);
    increment(folderRowKey(name));
    if (name != trashFolder)
        increment(folderRowKey(allNotesFolder));
}

int FolderListModel::count(const QString &folder) const
{
    const int row = m_rows.rowOfKey(folderRowKey(folder));
    return row < 0 ? 0 : countValue(m_rows.valueAt(row));
}

bool FolderListModel::rowExists(const QString &folder) const
{
    const int row = m_rows.rowOfKey(folderRowKey(trimControl(folder)));
    return row >= 0 && !trimControl(m_rows.valueAt(row)).isEmpty();
}

QString FolderListModel::selectedFolderName() const
{
    const QString key = trimControl(m_rows.keyAt(currentRowOf(m_selection)));
    if (!key.startsWith(QLatin1Char('[')))
        return key;
    const QString inner = trimControl(key.mid(1, key.size() - 2));
    if (inner == QLatin1String("Unfiled"))
        return unfiledFolder;
    if (inner == QLatin1String("Trash"))
        return trashFolder;
    if (inner == QLatin1String("All notes"))
        return allNotesFolder;
    return inner;
}

bool FolderListModel::isSystemFolderSelected() const
{
    return trimControl(m_rows.keyAt(currentRowOf(m_selection))).startsWith(QLatin1Char('['));
}

QStringList FolderListModel::listedFolders() const
{
    QStringList folders;
    for (const QString &key : m_rows.keys())
        folders.append(folderOfRowKey(key));
    return folders;
}

bool FolderListModel::selectFolder(const QString &folder)
{
    const int row = m_rows.rowOfKey(folderRowKey(folder));
    if (row < 0)
        return false;
    selectOnlyRow(m_selection, row);
    return true;
}

void FolderListModel::selectFirstRow()
{
    selectOnlyRow(m_selection, 0);
    m_topRow = 0;
    Q_EMIT rowTagReset();
}

void FolderListModel::savePosition()
{
    m_savedRow = currentRowOf(m_selection);
    m_savedTopRow = m_topRow;
}

void FolderListModel::restorePosition()
{
    if (m_savedRow >= 0 && m_savedRow < m_rows.rowCount())
        selectOnlyRow(m_selection, m_savedRow);
    m_topRow = m_savedTopRow;
    Q_EMIT topRowRestored(m_topRow);
}
