/*
 * Tests and edits the set as plain text, matching names with their ticks, so "a" is not found
 * inside "`ab`".
 */
#include "general/itemset.h"

namespace {
const QChar tick = QLatin1Char('`');
QString framed(const QString &name) { return tick + name + tick; }
}

bool itemSetContains(const QString &set, const QString &name)
{
    return set.contains(framed(name), Qt::CaseSensitive);
}

void itemSetAdd(QString &set, const QString &name, bool unique)
{
    if (unique && !set.isEmpty() && itemSetContains(set, name))
        return;
    if (set.isEmpty())
        set = tick;
    set += name + tick;
}

void itemSetRemove(QString &set, const QString &name)
{
    // One tick stays for the neighbours to share: "`a`b`c`" without b is "`a`c`".
    if (itemSetContains(set, name))
        set.replace(framed(name), QString(tick), Qt::CaseInsensitive);
}
