/*
 * Finds records by case-folded name through open addressing. A slot holds a record's number, not
 * its name, so a probe reads names back from the table, which must be the one the index was built
 * over, with records added in its order.
 */
#include "notebank/foldedrecordindex.h"

#include "notebank/notedetails.h"

#include <QVarLengthArray>

namespace {
quint64 foldedHash(QByteArrayView name)
{
    QVarLengthArray<char, 256> bytes;
    return nameHash(foldedNameIn(name, bytes));
}
} // namespace

FoldedRecordIndex::FoldedRecordIndex(const RecordTable &table)
{
    rebuild(table, table.size());
}

void FoldedRecordIndex::rebuild(const RecordTable &table, qsizetype count)
{
    // At most half full, so that a probe run stays short.
    qsizetype size = 16;
    // Sized for one more than count, so that add cannot call rebuild again while the slots are
    // being filled.
    while (size < 2 * (count + 1))
        size *= 2;
    m_slots.fill(0, size);
    m_count = 0;
    for (qsizetype i = 0; i < count; ++i)
        add(table, i);
}

qsizetype FoldedRecordIndex::slotOf(const RecordTable &table, QByteArrayView name, quint64 hash) const
{
    const qsizetype mask = m_slots.size() - 1;
    // At least half the slots are empty, so the probe always ends.
    for (qsizetype s = qsizetype(hash) & mask;; s = (s + 1) & mask) {
        const quint32 at = m_slots.at(s);
        if (at == 0 || foldAlike(table.nameAt((at & ~several) - 1), name))
            return s;
    }
}

void FoldedRecordIndex::add(const RecordTable &table, qsizetype index)
{
    if (2 * (m_count + 1) > m_slots.size()) {
        // This takes in the new record too: with 8 distinct folded names in 16 slots, a ninth
        // record rebuilds into 32.
        rebuild(table, index + 1);
        return;
    }
    const QByteArray name = table.nameAt(index);
    const qsizetype s = slotOf(table, name, foldedHash(name));
    if (m_slots.at(s) != 0) {
        m_slots[s] |= several; // two records fit: neither is taken
        return;
    }
    m_slots[s] = quint32(index + 1);
    ++m_count;
}

QByteArray FoldedRecordIndex::find(const RecordTable &table, QByteArrayView name) const
{
    const quint32 at = m_slots.at(slotOf(table, name, foldedHash(name)));
    if (at == 0 || (at & several))
        return QByteArray();
    return table.nameAt(at - 1);
}
