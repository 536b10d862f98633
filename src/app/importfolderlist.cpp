/*
 * Keeps the list of import folders in a grid model and in the stored settings at once. reload()
 * parses the stored lines into rows; adding, toggling and removing change the model first and then
 * go through store(), which writes the rows back and emits changed(). A row's key is the indented
 * folder path and its value the indented yes or no. Keys stay unique, which the changes made by
 * key rely on.
 */
#include "app/importfolderlist.h"

#include "general/jsonpropstorage.h"
#include "general/text.h"
#include "notebank/importer.h"
#include "notebank/importfoldersettings.h"

#include <QFileInfo>

namespace {
// The two blanks are part of the stored text and of key comparisons, not just of the display;
// folderAt() and isDeep() trim them off.
const QString indent = QStringLiteral("  ");
const QString yes = QStringLiteral("  yes");
const QString no = QStringLiteral("  no");
}

ImportFolderList::ImportFolderList(JsonPropStorage &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_model.setTitles({QStringLiteral("   Folder path"), QStringLiteral("   Deep")});
    reload();
}

QString ImportFolderList::folderAt(int row) const
{
    return trimControl(m_model.keyAt(row));
}

bool ImportFolderList::isDeep(int row) const
{
    return trimControl(m_model.valueAt(row)) == QLatin1String("yes");
}

bool ImportFolderList::isMissing(int row) const
{
    // The disk is asked on each call, so the answer changes when a folder goes away or comes back.
    // A plain file of that name counts as missing.
    const QString folder = folderAt(row);
    return folder.isEmpty() || !QFileInfo(folder).isDir();
}

int ImportFolderList::rowOfFolder(const QString &key) const
{
    for (int row = 0; row < m_model.rowCount(); ++row)
        if (m_model.keyAt(row) == key)
            return row;
    return -1;
}

QList<std::pair<QString, QString>> ImportFolderList::pairs() const
{
    QList<std::pair<QString, QString>> out;
    for (int row = 0; row < m_model.rowCount(); ++row)
        out.append({m_model.keyAt(row), m_model.valueAt(row)});
    return out;
}

void ImportFolderList::setRows(const QList<std::pair<QString, QString>> &rows)
{
    m_model.beginBulkUpdate();
    m_model.clear();
    for (const auto &[key, value] : rows)
        m_model.appendRow(key, value);
    m_model.endBulkUpdate();
}

void ImportFolderList::reload()
{
    // Collected apart from the model, so blank and repeated rows are gone before it is filled.
    // Nothing is stored here, so loading does not emit changed().
    QList<std::pair<QString, QString>> rows;
    auto listed = [&rows](const QString &key) {
        for (const auto &row : std::as_const(rows))
            if (row.first == key)
                return true;
        return false;
    };
    for (const QString &line : m_settings.lines(importFoldersEntry)) {
        if (trimControl(line).isEmpty())
            continue;
        // The flag never holds "=", a folder name may.
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        // "  /a=b=  yes" splits into "  /a=b" and "  yes"; "/music" has no "=" and becomes "
        // /music" with "  no".
        const QString key = eq < 0 ? indent + trimControl(line) : line.left(eq);
        const QString value = eq < 0 ? no : line.mid(eq + 1);
        // A line such as "=  yes" is not blank but has no folder, so it is dropped here.
        if (trimControl(key).isEmpty() || listed(key))
            continue;
        rows.append({key, value});
    }
    setRows(rows);
}

ImportFolderList::AddResult ImportFolderList::addFolder(const QString &folder, const QString &bankPath)
{
    const QString path = trimControl(folder);
    if (path.isEmpty())
        return AddResult::Empty;
    // Decided before the list is touched: a refused folder leaves model and settings as they were.
    switch (Importer::bankRelation(path, bankPath)) {
    case Importer::BankRelation::Same:
        return AddResult::IsTheBank;
    case Importer::BankRelation::Inside:
        return AddResult::InsideTheBank;
    case Importer::BankRelation::Holds:
        return AddResult::HoldsTheBank;
    case Importer::BankRelation::Apart:
        break;
    }
    const QString key = indent + path;
    const int row = rowOfFolder(key);
    if (row >= 0) {
        // Adding a listed folder again switches its deep search off.
        m_model.setValue(m_model.keyAt(row), no);
        store();
        return AddResult::Relisted;
    }
    m_model.appendRow(key, no);
    store();
    return AddResult::Listed;
}

QString ImportFolderList::refusalText(AddResult result, const QString &folder)
{
    QString why;
    switch (result) {
    case AddResult::IsTheBank:
        why = QStringLiteral("is the note bank itself.");
        break;
    case AddResult::InsideTheBank:
        why = QStringLiteral("lies inside the note bank.");
        break;
    case AddResult::HoldsTheBank:
        why = QStringLiteral("holds the note bank.");
        break;
    // Listed, Relisted and Empty are no refusals and have no notice.
    default:
        return {};
    }
    return QStringLiteral("This folder cannot be imported from:|%1|It %2||Import renames and moves every mp3 file "
                          "it finds, so your notes would lose their titles and folders.")
        .arg(trimControl(folder), why);
}

void ImportFolderList::toggleDeep(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    // The model is addressed by key, not by row; unique keys make this the row that was asked for.
    m_model.setValue(m_model.keyAt(row), m_model.valueAt(row) == yes ? no : yes);
    store();
}

void ImportFolderList::removeRow(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    // Copied out first, because setRows() clears the model before filling it again.
    QList<std::pair<QString, QString>> rows = pairs();
    rows.removeAt(row);
    setRows(rows);
    store();
}

void ImportFolderList::store()
{
    // Stored before the signal, so a slot on changed() already finds the new list in the settings.
    m_settings.setValue(importFoldersEntry, rows());
    Q_EMIT changed();
}
