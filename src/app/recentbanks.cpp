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

QString RecentNoteBanks::entryName(int index, const QString &property)
{
    return MainEntry::mmRecentNotebank(index + 1, property);
}

RecentSlot RecentNoteBanks::slot(int index) const
{
    return {m_settings.text(entryName(index, QStringLiteral("Caption"))),
            m_settings.text(entryName(index, QStringLiteral("Hint"))),
            m_settings.flag(entryName(index, QStringLiteral("Enabled"))),
            m_settings.flag(entryName(index, QStringLiteral("Visible")))};
}

void RecentNoteBanks::setSlot(int index, const RecentSlot &s)
{
    m_settings.setValue(entryName(index, QStringLiteral("Caption")), s.caption);
    m_settings.setValue(entryName(index, QStringLiteral("Hint")), s.hint);
    m_settings.setValue(entryName(index, QStringLiteral("Enabled")), s.enabled);
    m_settings.setValue(entryName(index, QStringLiteral("Visible")), s.visible);
}

QString RecentNoteBanks::slotCaption(const QString &path)
{
    if (path.size() <= 100)
        return path;
    return path.left(40) + QStringLiteral("...") + path.right(41);
}

void RecentNoteBanks::addRecentNoteBank(const QString &path)
{
    for (int i = 0; i < slotCount; ++i)
        if (slot(i).hint == path)
            return; // already listed: the order stays
    if (!slot(0).hint.isEmpty())
        for (int i = slotCount - 1; i > 0; --i)
            setSlot(i, slot(i - 1));
    setSlot(0, {slotCaption(path), path, true, true});
}

void RecentNoteBanks::clear()
{
    for (int i = 0; i < slotCount; ++i)
        setSlot(i, {emptyCaption, QString(), false, i == 0});
}
