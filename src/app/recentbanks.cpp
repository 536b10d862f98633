/*
 * Keeps the recent bank list directly in the settings: each slot is read from and written to its
 * four stored values, with no copy in memory. The hint is the identity of an entry, since the
 * caption may be shortened.
 */
#include "app/recentbanks.h"

#include "app/mainsettings.h"

#include "general/jsonpropstorage.h"

namespace {
const QString emptyCaption = QStringLiteral("(empty)");
}

RecentNoteBanks::RecentNoteBanks(JsonPropStorage &settings)
    : m_settings(settings)
{
}

RecentSlot RecentNoteBanks::slot(int index) const
{
    // Slots count from 0 here, the stored entries from 1.
    const int n = index + 1;
    return {m_settings.text(MainEntry::recentBankCaption(n)), m_settings.text(MainEntry::recentBankHint(n)),
            m_settings.flag(MainEntry::recentBankEnabled(n)), m_settings.flag(MainEntry::recentBankVisible(n))};
}

void RecentNoteBanks::setSlot(int index, const RecentSlot &s)
{
    const int n = index + 1;
    m_settings.setValue(MainEntry::recentBankCaption(n), s.caption);
    m_settings.setValue(MainEntry::recentBankHint(n), s.hint);
    m_settings.setValue(MainEntry::recentBankEnabled(n), s.enabled);
    m_settings.setValue(MainEntry::recentBankVisible(n), s.visible);
}

QString RecentNoteBanks::slotCaption(const QString &path)
{
    if (path.size() <= 100)
        return path;
    // 40 + 3 + 41 characters: a path of 101 shrinks to 84.
    return path.left(40) + QStringLiteral("...") + path.right(41);
}

void RecentNoteBanks::addRecentNoteBank(const QString &path)
{
    for (int i = 0; i < slotCount; ++i)
        if (slot(i).hint == path)
            return; // already listed: the order stays
    // Moves from the end, so each slot is read before it is overwritten; the last one drops out.
    if (!slot(0).hint.isEmpty())
        for (int i = slotCount - 1; i > 0; --i)
            setSlot(i, slot(i - 1));
    setSlot(0, {slotCaption(path), path, true, true});
}

void RecentNoteBanks::clear()
{
    // One disabled "(empty)" line stays visible.
    for (int i = 0; i < slotCount; ++i)
        setSlot(i, {emptyCaption, QString(), false, i == 0});
}
