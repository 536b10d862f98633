#pragma once
// Rows of key text and value text, as the program's key/value grids hold
// them: a key occurs once, setting a key's value changes its row, and a row
// reads back as key + "=" + value.

#include "general/listgrowth.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>

class KeyValueModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KeyValueModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setTitles(const QStringList &titles);

    // What a screen reader is told a cell holds (Qt::AccessibleTextRole):
    // the text a person sees, never the padding or the hidden part after a
    // TAB (by default the text before it, trimmed). The row texts themselves
    // stay as they are.
    using SpokenCell = std::function<QString(const QString &key, const QString &value, int column)>;
    void setSpokenCell(SpokenCell spoken) { m_spoken = std::move(spoken); }
    QString spokenText(int row, int column) const;
    // Names of the columns for a screen reader where the titles are hidden.
    void setSpokenTitles(const QStringList &titles) { m_spokenTitles = titles; }

    // Many changes with one repaint: views see one model reset when rows were
    // added or removed, else one change of the values.
    void beginBulkUpdate();
    void endBulkUpdate();

    void clear();
    void setValue(const QString &key, const QString &value);
    // Appends without looking for an existing key; the caller knows keys are new.
    void appendRow(const QString &key, const QString &value);

    // A row can be left to be made when it is first read: the maker gives its
    // key and value from a number the caller chose. A long list, of which a
    // view shows a screenful, then costs one number per row to build.
    using RowMaker = std::function<std::pair<QString, QString>(int source)>;
    void setRowMaker(RowMaker maker) { m_maker = std::move(maker); }
    void appendMadeLaterRow(int source);
    void reserveRows(int count)
    {
        m_textAt.reserve(count);
        m_sources.reserve(count);
    }
    // The maker's number of a row, -1 for a row set with its texts.
    int sourceAt(int row) const;
    // Rows made by the maker are made again when next read (their content changed).
    void remakeRows();
    // Single changes that views follow row by row: their selection and their
    // place in a long list move with the rows instead of starting again.
    void removeRowRange(int first, int last);
    void insertMadeLaterRows(int row, const QList<int> &sources);
    void remakeRowRange(int first, int last);
    // Entries were put into the caller's list at places (ascending, indices
    // into the list before): each row keeps what it shows under its new
    // number. No view sees a change.
    void renumberAfterInsertions(const QList<qsizetype> &places);
    // Makes room for a row at the top ahead of time, so that inserting it
    // later does not move every row. Nothing a view sees changes.
    void makeRoomAtTop();

    int rowOfKey(const QString &key) const;
    bool hasKey(const QString &key) const { return rowOfKey(key) >= 0; }
    QString value(const QString &key) const;
    QString keyAt(int row) const;
    QString valueAt(int row) const;
    QString rowText(int row) const;
    QStringList rowTexts() const;
    QStringList keys() const;

private:
    struct Row
    {
        QString key;
        QString value;
    };
    const Row &rowAt(int row) const;
    void ensureIndex() const;
    // Forgets the texts of a row, which is made again when next read.
    void releaseTexts(int row) const;
    qint32 keepTexts(Row texts) const;

    // Per row, where its texts are in m_texts; -1 for a row not made yet.
    // The texts of a long list are made only for the rows that are read, so
    // that a list of a million notes costs a few numbers per row.
    mutable QList<qint32> m_textAt;
    mutable QList<Row> m_texts;
    mutable QList<qint32> m_freeTexts; // places in m_texts to use again
    // Per row, the maker's number, -1 for a row set with its texts. Apart
    // from the rows, so that renumbering a long list runs along one array.
    QList<int> m_sources;
    RowMaker m_maker;
    // Built on the first lookup: lists that are only shown never pay for it.
    mutable QHash<QString, int> m_index;
    mutable bool m_indexValid = true;
    QStringList m_titles;
    QStringList m_spokenTitles;
    SpokenCell m_spoken;
    void structureWillChange();

    int m_bulkDepth = 0;
    bool m_resetBegun = false;
    bool m_valuesChanged = false;
};
