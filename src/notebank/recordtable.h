#pragma once
// The records of details.txt by note file name. A large bank holds a
// million of them, so an entry is a pointer and a few lengths: the bytes of
// a record read from the file stay in the file's text, and those of a
// record written here go into blocks that never move. A record is given as
// views of those bytes, which stay valid until the table is cleared, also
// when the record is replaced or removed.

#include "notebank/nametable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <memory>
#include <optional>

struct NoteRecord
{
    QByteArray caption;
    QByteArray description;
    int folder = -1; // a number the bank gives each folder name
};

class RecordTable
{
public:
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Forgets every record; text holds the bytes of the records that
    // insertNewFromText() takes.
    void clear(const QByteArray &text = QByteArray());
    // Room for count records in all.
    void reserve(qsizetype count);

    std::optional<NoteRecord> find(QByteArrayView name) const;
    // The number of name's record (see nameAt()), -1 when it has none.
    qsizetype indexOf(QByteArrayView name) const;
    NoteRecord recordAt(qsizetype index) const { return recordOf(m_entries.at(index)); }
    bool nameAtIs(qsizetype index, QByteArrayView name) const
    {
        const Entry &e = m_entries.at(index);
        return e.nameSize == quint32(name.size()) && QByteArrayView(e.name, name.size()) == name;
    }
    bool contains(QByteArrayView name) const;
    // Adds a record whose views lie in the text given to clear(), unless
    // name is in the table: then false, and nothing changes.
    bool insertNewFromText(QByteArrayView name, QByteArrayView caption, QByteArrayView description, int folder);
    // Adds name or replaces its record, with copies of the bytes.
    void insert(QByteArrayView name, QByteArrayView caption, QByteArrayView description, int folder);
    void insert(QByteArrayView name, const NoteRecord &record)
    {
        insert(name, record.caption, record.description, record.folder);
    }
    // Takes name out; false when it was not in.
    bool remove(QByteArrayView name);

    // What the bytes of the records given so far lie in: a copy keeps them
    // for views held after the table has changed or been cleared.
    struct Bytes
    {
        QByteArray text;
        QList<std::shared_ptr<char[]>> blocks;
    };
    Bytes bytes() const { return {m_text, m_blocks}; }

    // The names by number, 0 to size() - 1; removing a record renumbers the last one.
    QByteArray nameAt(qsizetype index) const { return nameOf(m_entries.at(index)); }
    template<typename F>
    void forEachName(F &&take) const
    {
        for (const Entry &e : m_entries)
            take(nameOf(e));
    }
    // Every name with its record, in the same order.
    template<typename F>
    void forEach(F &&take) const
    {
        for (const Entry &e : m_entries)
            take(nameOf(e), recordOf(e));
    }

private:
    struct Entry
    {
        const char *name;
        quint32 nameSize;
        quint32 captionAt; // from the name's first byte
        quint32 captionSize;
        quint32 descriptionAt;
        quint32 descriptionSize;
        qint32 folder;
    };
    static QByteArray view(const char *data, quint32 size) { return QByteArray::fromRawData(data, size); }
    static QByteArray nameOf(const Entry &e) { return view(e.name, e.nameSize); }
    static NoteRecord recordOf(const Entry &e)
    {
        return {view(e.name + e.captionAt, e.captionSize), view(e.name + e.descriptionAt, e.descriptionSize), e.folder};
    }
    // The slot holding name, or the empty slot where it would go; -1 without slots.
    qsizetype slotOf(QByteArrayView name, quint64 hash) const;
    void growForOneMore();
    void put(const Entry &entry, qsizetype slot, quint64 hash);
    static constexpr quint32 indexMask = 0xffffff;
    static quint32 tagOf(quint64 hash) { return quint32(hash >> 56) << 24; }
    quint32 slotValue(qsizetype index, quint64 hash) const { return (m_tagged ? tagOf(hash) : 0) | quint32(index + 1); }
    qsizetype indexIn(quint32 slot) const { return qsizetype(m_tagged ? slot & indexMask : slot) - 1; }
    // Room for size bytes that never move.
    char *keep(qsizetype size);

    QList<Entry> m_entries;
    // Entry number + 1; 0 is empty; size a power of two. Below 2^24
    // entries the top byte holds the top byte of the name's hash, so that a
    // lookup rarely reads a name it does not want.
    QList<quint32> m_slots;
    bool m_tagged = true;
    QByteArray m_text;
    // Shared with copies of the table, which read only the bytes of their
    // own entries while this one writes further on.
    QList<std::shared_ptr<char[]>> m_blocks;
    qsizetype m_blockUsed = 0;
    qsizetype m_blockSize = 0;
};
