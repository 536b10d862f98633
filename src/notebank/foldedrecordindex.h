#pragma once
// The records of a table by the letter-case folded form of their names, for
// a note whose file name differs from its record's in letter case only (a
// bank moved from a file system that ignores letter case). One number per
// record and nothing copied: a single note without a record in a bank of a
// million would otherwise cost a folded copy of every record name.

#include "notebank/recordtable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class FoldedRecordIndex
{
public:
    // Over every record of table.
    explicit FoldedRecordIndex(const RecordTable &table);
    // The record table.nameAt(index), just added.
    void add(const RecordTable &table, qsizetype index);
    // The name of the one record whose name folds as name does; empty when
    // none or more than one does.
    QByteArray find(const RecordTable &table, QByteArrayView name) const;

private:
    // The slot of the records folding as name, or the empty slot where they would go.
    qsizetype slotOf(const RecordTable &table, QByteArrayView name, quint64 hash) const;
    void rebuild(const RecordTable &table, qsizetype count);

    static constexpr quint32 several = 0x80000000u;
    QList<quint32> m_slots; // record number + 1, with `several` where more fold alike; 0 is empty
    qsizetype m_count = 0;
};
