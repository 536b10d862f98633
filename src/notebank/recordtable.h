#pragma once
// The records of details.txt by note file name. An open-addressing table over
// one flat list: a bank of 100,000 notes is loaded and joined with its files
// many times faster than with a node-per-record hash, which matters because
// every opening and every reload builds it.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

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
    void clear();
    void reserve(qsizetype count);

    // Null when name has no record. The pointer stays valid until the next insertion.
    const NoteRecord *find(QByteArrayView name) const;
    bool contains(QByteArrayView name) const { return find(name) != nullptr; }
    // Adds name's record unless name has one: then false, and nothing changes.
    bool insertNew(const QByteArray &name, const NoteRecord &record);
    // Adds name's record or replaces it.
    void insert(const QByteArray &name, const NoteRecord &record);

    // Every record name, in the order they were first inserted.
    template<typename F>
    void forEachName(F &&take) const
    {
        for (const Entry &e : m_entries)
            take(e.name);
    }

private:
    struct Entry
    {
        QByteArray name;
        NoteRecord record;
        quint64 hash;
    };
    static quint64 hashOf(QByteArrayView name);
    // The slot holding name, or the empty slot where it would go.
    qsizetype slotOf(QByteArrayView name, quint64 hash) const;
    void grow();

    QList<Entry> m_entries;
    QList<quint32> m_slots; // entry number + 1; 0 is empty; size a power of two
};
