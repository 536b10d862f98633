/*
 * Hashes each name to a slot holding its place + 1, stepping past taken slots; a lookup walks the
 * same path, comparing bytes until an empty slot.
 */
#include "notebank/nameindex.h"

NameIndex::NameIndex(const QByteArrayList &names)
    : m_names(names)
{
    // At most two thirds full, so that a probe run stays short.
    qsizetype size = 16;
    // 10 names fit 16 slots (32 >= 30), 11 need 32; an empty list still gets 16.
    while (2 * size < 3 * names.size())
        size *= 2;
    m_slots.fill(0, size);
    const qsizetype mask = size - 1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        qsizetype s = qsizetype(nameHash(names.at(i))) & mask;
        while (m_slots.at(s) != 0)
            s = (s + 1) & mask;
        m_slots[s] = quint32(i + 1);
    }
}

qsizetype NameIndex::find(QByteArrayView name) const
{
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype s = qsizetype(nameHash(name)) & mask;; s = (s + 1) & mask) {
        const quint32 at = m_slots.at(s);
        if (at == 0)
            return -1;
        if (QByteArrayView(m_names.at(at - 1)) == name)
            return at - 1;
    }
}
