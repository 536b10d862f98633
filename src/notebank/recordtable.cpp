#include "notebank/recordtable.h"

#include <QHashSeed>

#include <cstring>

void RecordTable::clear()
{
    m_entries.clear();
    m_slots.clear();
}

void RecordTable::reserve(qsizetype count)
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

quint64 RecordTable::hashOf(QByteArrayView name)
{
    // Eight bytes a step, mixed by multiplication; seeded per process like
    // Qt's own hashes, so names made to collide cannot be prepared.
    static const quint64 seed = quint64(QHashSeed::globalSeed()) * 0x9E3779B97F4A7C15ULL;
    quint64 h = seed ^ (quint64(name.size()) * 0xff51afd7ed558ccdULL);
    const char *p = name.data();
    qsizetype left = name.size();
    while (left >= 8) {
        quint64 k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
        p += 8;
        left -= 8;
    }
    if (left > 0) {
        quint64 k = 0;
        std::memcpy(&k, p, size_t(left));
        h = (h ^ k) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    }
    h ^= h >> 29;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 32;
    return h;
}

qsizetype RecordTable::slotOf(QByteArrayView name, quint64 hash) const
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

const NoteRecord *RecordTable::find(QByteArrayView name) const
{
    if (m_slots.isEmpty())
        return nullptr;
    const quint32 at = m_slots.at(slotOf(name, hashOf(name)));
    return at == 0 ? nullptr : &m_entries.at(at - 1).record;
}

void RecordTable::grow()
{
    reserve(std::max<qsizetype>(16, 2 * m_entries.size()));
}

bool RecordTable::insertNew(const QByteArray &name, const NoteRecord &record)
{
    if (2 * (m_entries.size() + 1) > m_slots.size())
        grow();
    const quint64 hash = hashOf(name);
    const qsizetype s = slotOf(name, hash);
    if (m_slots.at(s) != 0)
        return false;
    m_entries.append(Entry{name, record, hash});
    m_slots[s] = quint32(m_entries.size());
    return true;
}

void RecordTable::insert(const QByteArray &name, const NoteRecord &record)
{
    if (2 * (m_entries.size() + 1) > m_slots.size())
        grow();
    const quint64 hash = hashOf(name);
    const qsizetype s = slotOf(name, hash);
    if (m_slots.at(s) != 0) {
        m_entries[m_slots.at(s) - 1].record = record;
        return;
    }
    m_entries.append(Entry{name, record, hash});
    m_slots[s] = quint32(m_entries.size());
}
