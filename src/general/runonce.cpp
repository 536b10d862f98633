/*
 * Keys are remembered in memory only, for the life of the object.
 */
#include "general/runonce.h"

bool RunOnceLog::firstTime(const QString &key)
{
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    return true;
}
