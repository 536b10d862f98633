#include "app/lamesettingsstore.h"

#include "audio/lamesettings.h"

QList<StoredEntry> lameSettingsEntries()
{
    LameSettings designed;
    designed.rethinkLameLine();
    return {
        {QStringLiteral("cbEasy.Checked"), EntryKind::Flag, designed.cbEasyChecked()},
        {QStringLiteral("cbGeek.Checked"), EntryKind::Flag, designed.cbGeekChecked()},
        {QStringLiteral("cbMono.Checked"), EntryKind::Flag, designed.cbMonoChecked()},
        {QStringLiteral("cbSlower.Checked"), EntryKind::Flag, designed.cbSlowerChecked()},
        {QStringLiteral("coQuality.ItemIndex"), EntryKind::Integer, designed.coQualityItemIndex()},
        {QStringLiteral("geekText.Lines"), EntryKind::Lines, designed.geekTextLines()},
        {QStringLiteral("Height"), EntryKind::Integer, 428},
        {QStringLiteral("lamePreview.Caption"), EntryKind::Text, designed.lamePreviewCaption()},
        {QStringLiteral("Left"), EntryKind::Integer, 0},
        {QStringLiteral("Position"), EntryKind::Placement, QStringLiteral("poMainFormCenter")},
        {QStringLiteral("Top"), EntryKind::Integer, 0},
        {QStringLiteral("Width"), EntryKind::Integer, 622},
        {QStringLiteral("coResample.ItemIndex"), EntryKind::Integer, designed.coResampleItemIndex()},
    };
}

void loadLameSettings(const JsonPropStorage &s, LameSettings &lame)
{
    lame.setCbEasyChecked(s.flag(QStringLiteral("cbEasy.Checked")));
    lame.setCbGeekChecked(s.flag(QStringLiteral("cbGeek.Checked")));
    lame.setCbMonoChecked(s.flag(QStringLiteral("cbMono.Checked")));
    lame.setCbSlowerChecked(s.flag(QStringLiteral("cbSlower.Checked")));
    lame.setCoQualityItemIndex(s.integer(QStringLiteral("coQuality.ItemIndex")));
    lame.setCoResampleItemIndex(s.integer(QStringLiteral("coResample.ItemIndex")));
    lame.setGeekTextLines(s.lines(QStringLiteral("geekText.Lines")));
    lame.setLamePreviewCaption(s.text(QStringLiteral("lamePreview.Caption")));
}

void storeLameSettings(const LameSettings &lame, JsonPropStorage &s)
{
    s.setValue(QStringLiteral("cbEasy.Checked"), lame.cbEasyChecked());
    s.setValue(QStringLiteral("cbGeek.Checked"), lame.cbGeekChecked());
    s.setValue(QStringLiteral("cbMono.Checked"), lame.cbMonoChecked());
    s.setValue(QStringLiteral("cbSlower.Checked"), lame.cbSlowerChecked());
    s.setValue(QStringLiteral("coQuality.ItemIndex"), lame.coQualityItemIndex());
    s.setValue(QStringLiteral("coResample.ItemIndex"), lame.coResampleItemIndex());
    s.setValue(QStringLiteral("geekText.Lines"), lame.geekTextLines());
    s.setValue(QStringLiteral("lamePreview.Caption"), lame.lamePreviewCaption());
}
