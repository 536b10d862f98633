#include "lists/keyvaluemodel.h"

#include "general/text.h"

#include <algorithm>

KeyValueModel::KeyValueModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int KeyValueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sources.size());
}

int KeyValueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant KeyValueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sources.size())
        return QVariant();
    if (role == Qt::AccessibleTextRole)
        return spokenText(index.row(), index.column());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const Row &row = rowAt(index.row());
    return index.column() == 0 ? row.key : row.value;
}

QString KeyValueModel::spokenText(int row, int column) const
{
    if (row < 0 || row >= m_sources.size() || column < 0 || column > 1)
        return {};
    const Row &r = rowAt(row);
    if (m_spoken)
        return m_spoken(r.key, r.value, column);
    return shownBeforeTab(column == 0 ? r.key : r.value);
}

QVariant KeyValueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_titles.size())
        return m_titles.at(section);
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole) {
        if (section < m_spokenTitles.size())
            return m_spokenTitles.at(section);
        if (section < m_titles.size())
            return shownBeforeTab(m_titles.at(section));
    }
    // The rows have no visible numbers: a row is named by what its first cell shows.
    if (orientation == Qt::Vertical && role == Qt::AccessibleTextRole)
        return spokenText(section, 0);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void KeyValueModel::setTitles(const QStringList &titles)
{
    m_titles = titles;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
}

void KeyValueModel::beginBulkUpdate()
{
    ++m_bulkDepth;
}

void KeyValueModel::structureWillChange()
{
    if (m_bulkDepth > 0 && !m_resetBegun) {
        beginResetModel();
        m_resetBegun = true;
    }
}

void KeyValueModel::endBulkUpdate()
{
    if (m_bulkDepth == 0 || --m_bulkDepth > 0)
        return;
    if (m_resetBegun) {
        m_resetBegun = false;
        m_valuesChanged = false;
        endResetModel();
    } else if (m_valuesChanged) {
        m_valuesChanged = false;
        if (!m_sources.isEmpty())
            Q_EMIT dataChanged(index(0, 1), index(int(m_sources.size()) - 1, 1));
    }
}

void KeyValueModel::clear()
{
    beginBulkUpdate();
    if (!m_sources.isEmpty())
        structureWillChange();
    m_textAt.clear();
    m_texts.clear();
    m_freeTexts.clear();
    m_sources.clear();
    m_index.clear();
    m_indexValid = false;
    endBulkUpdate();
}

void KeyValueModel::setValue(const QString &key, const QString &value)
{
    const int row = rowOfKey(key);
    if (row < 0) {
        appendRow(key, value);
        return;
    }
    if (rowAt(row).value == value)
        return;
    m_texts[m_textAt.at(row)].value = value;
    if (m_bulkDepth == 0)
        Q_EMIT dataChanged(index(row, 1), index(row, 1));
    else
        m_valuesChanged = true;
}

void KeyValueModel::appendRow(const QString &key, const QString &value)
{
    const int row = int(m_sources.size());
    if (m_bulkDepth == 0)
        beginInsertRows(QModelIndex(), row, row);
    else
        structureWillChange();
    m_textAt.append(keepTexts({key, value}));
    m_sources.append(-1);
    if (m_indexValid)
        m_index.insert(key, row);
    if (m_bulkDepth == 0)
        endInsertRows();
}

void KeyValueModel::ensureIndex() const
{
    if (m_indexValid)
        return;
    m_index.clear();
    m_index.reserve(m_sources.size());
    // A key occurs once; should a caller have appended a repeat, the first row wins.
    for (int row = int(m_sources.size()) - 1; row >= 0; --row)
        m_index.insert(rowAt(row).key, row);
    m_indexValid = true;
}

qint32 KeyValueModel::keepTexts(Row texts) const
{
    if (!m_freeTexts.isEmpty()) {
        const qint32 at = m_freeTexts.takeLast();
        m_texts[at] = std::move(texts);
        return at;
    }
    m_texts.append(std::move(texts));
    return qint32(m_texts.size() - 1);
}

void KeyValueModel::releaseTexts(int row) const
{
    const qint32 at = m_textAt.at(row);
    if (at < 0)
        return;
    m_texts[at] = Row();
    m_freeTexts.append(at);
    m_textAt[row] = -1;
}

const KeyValueModel::Row &KeyValueModel::rowAt(int row) const
{
    if (m_textAt.at(row) < 0) {
        auto [key, value] = m_maker(m_sources.at(row));
        m_textAt[row] = keepTexts({std::move(key), std::move(value)});
    }
    return m_texts.at(m_textAt.at(row));
}

void KeyValueModel::remakeRows()
{
    bool any = false;
    for (qsizetype row = 0; row < m_sources.size(); ++row) {
        if (m_sources.at(row) >= 0 && m_textAt.at(row) >= 0) {
            releaseTexts(int(row));
            any = true;
        }
    }
    if (!any)
        return;
    m_indexValid = false;
    if (m_bulkDepth > 0)
        m_valuesChanged = true;
    else
        Q_EMIT dataChanged(index(0, 0), index(int(m_sources.size()) - 1, 1));
}

void KeyValueModel::removeRowRange(int first, int last)
{
    if (first < 0 || last < first || last >= m_sources.size())
        return;
    if (m_bulkDepth == 0)
        beginRemoveRows(QModelIndex(), first, last);
    else
        structureWillChange();
    for (int row = first; row <= last; ++row)
        releaseTexts(row);
    m_textAt.remove(first, last - first + 1);
    m_sources.remove(first, last - first + 1);
    m_indexValid = false;
    if (m_bulkDepth == 0)
        endRemoveRows();
}

void KeyValueModel::insertMadeLaterRows(int row, const QList<int> &sources)
{
    if (sources.isEmpty() || row < 0 || row > m_sources.size())
        return;
    if (m_bulkDepth == 0)
        beginInsertRows(QModelIndex(), row, row + int(sources.size()) - 1);
    else
        structureWillChange();
    m_textAt.insert(row, sources.size(), -1);
    m_sources.insert(row, sources.size(), -1);
    std::copy(sources.cbegin(), sources.cend(), m_sources.begin() + row);
    m_indexValid = false;
    if (m_bulkDepth == 0)
        endInsertRows();
}

void KeyValueModel::remakeRowRange(int first, int last)
{
    if (first < 0 || last < first || last >= m_sources.size())
        return;
    for (int row = first; row <= last; ++row)
        if (m_sources.at(row) >= 0)
            releaseTexts(row);
    m_indexValid = false;
    if (m_bulkDepth > 0)
        m_valuesChanged = true;
    else
        Q_EMIT dataChanged(index(first, 0), index(last, 1));
}

void KeyValueModel::renumberAfterInsertions(const QList<qsizetype> &places)
{
    ::renumberAfterInsertions(m_sources, places);
}

void KeyValueModel::makeRoomAtTop()
{
    makeRoomAtFront(m_textAt);
    makeRoomAtFront(m_sources);
}

void KeyValueModel::appendMadeLaterRow(int source)
{
    const int row = int(m_sources.size());
    if (m_bulkDepth == 0)
        beginInsertRows(QModelIndex(), row, row);
    else
        structureWillChange();
    m_textAt.append(-1);
    m_sources.append(source);
    m_indexValid = false;
    if (m_bulkDepth == 0)
        endInsertRows();
}

int KeyValueModel::sourceAt(int row) const
{
    return row >= 0 && row < m_sources.size() ? m_sources.at(row) : -1;
}

int KeyValueModel::rowOfKey(const QString &key) const
{
    ensureIndex();
    return m_index.value(key, -1);
}

QString KeyValueModel::value(const QString &key) const
{
    const int row = rowOfKey(key);
    return row < 0 ? QString() : rowAt(row).value;
}

QString KeyValueModel::keyAt(int row) const
{
    return row >= 0 && row < m_sources.size() ? rowAt(row).key : QString();
}

QString KeyValueModel::valueAt(int row) const
{
    return row >= 0 && row < m_sources.size() ? rowAt(row).value : QString();
}

QString KeyValueModel::rowText(int row) const
{
    return keyAt(row) + u'=' + valueAt(row);
}

QStringList KeyValueModel::rowTexts() const
{
    QStringList out;
    out.reserve(m_sources.size());
    for (int row = 0; row < m_sources.size(); ++row)
        out.append(rowText(row));
    return out;
}

QStringList KeyValueModel::keys() const
{
    QStringList out;
    out.reserve(m_sources.size());
    for (int row = 0; row < m_sources.size(); ++row)
        out.append(rowAt(row).key);
    return out;
}
