#pragma once
// The five recent note bank slots of the File menu. A slot is four stored
// properties of its menu item (Caption, Hint, Enabled, Visible); slot 1 holds
// the bank added last.

#include <QString>

class JsonPropStorage;

struct RecentSlot
{
    QString caption;
    QString hint; // the full path; empty for a free slot
    bool enabled = false;
    bool visible = false;
    bool operator==(const RecentSlot &) const = default;
};

class RecentNoteBanks
{
public:
    static constexpr int slotCount = 5;

    explicit RecentNoteBanks(JsonPropStorage &settings);

    // index 0..4 is the menu item "mmRecentNotebank1".."mmRecentNotebank5".
    RecentSlot slot(int index) const;
    void setSlot(int index, const RecentSlot &slot);

    void addRecentNoteBank(const QString &path);
    void clear();

    // Long paths keep their first 40 and last 41 characters.
    static QString slotCaption(const QString &path);

private:
    JsonPropStorage &m_settings;
};
