#pragma once
// Values by note file name: an open-addressing table over one flat list.
// A bank of 100,000 notes is loaded and joined with its files many times
// faster than with a node-per-entry hash, which matters because every
// opening builds such tables.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A hash of a name's bytes, seeded per process like Qt's own hashes so that
// names made to collide cannot be prepared.
quint64 nameHash(QByteArrayView name);

template<typename Value>
class NameTable
{
public:
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear()
    {
        m_entries.clear();
        m_slots.clear();
    }
    void reserve(qsizetype count)
    {
        m_entries.reserve(count);
        qsizetype wanted = 16;
        while (wanted < 2 * count)
            wanted *= 2;
        if (wanted > m_slots.size()) {
            m_slots.fill(0, wanted);
            for (qsizetype i = 0; i < m_entries.size(); ++i)
                m_slots[slotOf(m_entries.at(i).name, m_entries.at(i).hash)] = quint32(i + 1);
        }
    }

    // Null when name is not in the table. The pointer stays valid until the next insertion.
    const Value *find(QByteArrayView name) const
    {
        if (m_slots.isEmpty())
            return nullptr;
        const quint32 at = m_slots.at(slotOf(name, nameHash(name)));
        return at == 0 ? nullptr : &m_entries.at(at - 1).value;
    }
    bool contains(QByteArrayView name) const { return find(name) != nullptr; }
    // Adds name unless it is in the table: then false, and nothing changes.
    bool insertNew(const QByteArray &name, const Value &value) { return put(name, value, false); }
    // Adds name or replaces its value.
    void insert(const QByteArray &name, const Value &value) { put(name, value, true); }

    // Takes name out; false when it was not in.
    bool remove(QByteArrayView name)
    {
        if (m_slots.isEmpty())
            return false;
        qsizetype hole = slotOf(name, nameHash(name));
        const quint32 at = m_slots.at(hole);
        if (at == 0)
            return false;
        // Later entries of the probe run move up into the hole, so that no
        // lookup stops at it before reaching them.
        const qsizetype mask = m_slots.size() - 1;
        for (qsizetype next = (hole + 1) & mask; m_slots.at(next) != 0; next = (next + 1) & mask) {
            const qsizetype home = qsizetype(m_entries.at(m_slots.at(next) - 1).hash) & mask;
            const bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
            if (movable) {
                m_slots[hole] = m_slots.at(next);
                hole = next;
            }
        }
        m_slots[hole] = 0;
        // The last entry takes the place of the removed one in the list.
        const qsizetype index = at - 1;
        const qsizetype last = m_entries.size() - 1;
        if (index != last) {
            const qsizetype lastSlot = slotOf(m_entries.at(last).name, m_entries.at(last).hash);
            m_entries[index] = std::move(m_entries[last]);
            m_slots[lastSlot] = quint32(index + 1);
        }
        m_entries.removeLast();
        return true;
    }

    // Every name (in no particular order once names were removed).
    template<typename F>
    void forEachName(F &&take) const
    {
        for (const Entry &e : m_entries)
            take(e.name);
    }
    // Every name with its value, in the same order.
    template<typename F>
    void forEach(F &&take) const
    {
        for (const Entry &e : m_entries)
            take(e.name, e.value);
    }

private:
    struct Entry
    {
        QByteArray name;
        Value value;
        quint64 hash;
    };

    // The slot holding name, or the empty slot where it would go.
    qsizetype slotOf(QByteArrayView name, quint64 hash) const
    {
        const qsizetype mask = m_slots.size() - 1;
        for (qsizetype s = qsizetype(hash) & mask;; s = (s + 1) & mask) {
            const quint32 at = m_slots.at(s);
            if (at == 0)
                return s;
            const Entry &e = m_entries.at(at - 1);
            if (e.hash == hash && QByteArrayView(e.name) == name)
                return s;
        }
    }

    bool put(const QByteArray &name, const Value &value, bool replace)
    {
        if (2 * (m_entries.size() + 1) > m_slots.size())
            reserve(std::max<qsizetype>(16, 2 * m_entries.size()));
        const quint64 hash = nameHash(name);
        const qsizetype s = slotOf(name, hash);
        if (m_slots.at(s) != 0) {
            if (replace)
                m_entries[m_slots.at(s) - 1].value = value;
            return false;
        }
        m_entries.append(Entry{name, value, hash});
        m_slots[s] = quint32(m_entries.size());
        return true;
    }

    QList<Entry> m_entries;
    QList<quint32> m_slots; // entry number + 1; 0 is empty; size a power of two
};
