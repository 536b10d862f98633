#pragma once
// The places of names in a list, found by hash. The list is not copied and
// nothing is kept per name but its place, so the names of a large bank are
// looked up for the cost of one number each.

#include "notebank/recordtable.h"

#include <QByteArrayList>
#include <QList>

class NameIndex
{
public:
    // names must outlive the index and not change while it is used; they are distinct.
    explicit NameIndex(const QByteArrayList &names);
    // The place of name in the list; -1 when it is not there.
    qsizetype find(QByteArrayView name) const;

private:
    const QByteArrayList &m_names;
    QList<quint32> m_slots; // place + 1; 0 is empty; size a power of two
};
