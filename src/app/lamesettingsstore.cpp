#include "app/lamesettingsstore.h"

#include "audio/lamesettings.h"

QList<StoredEntry> lameSettingsEntries()
{
    LameSettings designed;
    designed.rethinkLameLine();
    return {
        {LameEntry::cbEasy, EntryKind::Flag, designed.cbEasyChecked()},
        {LameEntry::cbGeek, EntryKind::Flag, designed.cbGeekChecked()},
        {LameEntry::cbMono, EntryKind::Flag, designed.cbMonoChecked()},
        {LameEntry::cbSlower, EntryKind::Flag, designed.cbSlowerChecked()},
        {LameEntry::coQuality, EntryKind::Integer, designed.coQualityItemIndex()},
        {LameEntry::geekText, EntryKind::Lines, designed.geekTextLines()},
        {QStringLiteral("Height"), EntryKind::Integer, 428},
        {LameEntry::lamePreview, EntryKind::Text, designed.lamePreviewCaption()},
        {QStringLiteral("Left"), EntryKind::Integer, 0},
        {QStringLiteral("Position"), EntryKind::Placement, QStringLiteral("poMainFormCenter")},
        {QStringLiteral("Top"), EntryKind::Integer, 0},
        {QStringLiteral("Width"), EntryKind::Integer, 622},
        {LameEntry::coResample, EntryKind::Integer, designed.coResampleItemIndex()},
    };
}

void loadLameSettings(const JsonPropStorage &s, LameSettings &lame)
{
    lame.setCbEasyChecked(s.flag(LameEntry::cbEasy));
    lame.setCbGeekChecked(s.flag(LameEntry::cbGeek));
    lame.setCbMonoChecked(s.flag(LameEntry::cbMono));
    lame.setCbSlowerChecked(s.flag(LameEntry::cbSlower));
    lame.setCoQualityItemIndex(s.integer(LameEntry::coQuality));
    lame.setCoResampleItemIndex(s.integer(LameEntry::coResample));
    lame.setGeekTextLines(s.lines(LameEntry::geekText));
    lame.setLamePreviewCaption(s.text(LameEntry::lamePreview));
}

void storeLameSettings(const LameSettings &lame, JsonPropStorage &s)
{
    s.setValue(LameEntry::cbEasy, lame.cbEasyChecked());
    s.setValue(LameEntry::cbGeek, lame.cbGeekChecked());
    s.setValue(LameEntry::cbMono, lame.cbMonoChecked());
    s.setValue(LameEntry::cbSlower, lame.cbSlowerChecked());
    s.setValue(LameEntry::coQuality, lame.coQualityItemIndex());
    s.setValue(LameEntry::coResample, lame.coResampleItemIndex());
    s.setValue(LameEntry::geekText, lame.geekTextLines());
    s.setValue(LameEntry::lamePreview, lame.lamePreviewCaption());
}
