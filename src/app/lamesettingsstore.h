#pragma once
// The stored entries of the encoder settings window ("LameSettingsForm" in
// appconfig.json) and their transfer to and from the encoder parameters.

#include "general/jsonpropstorage.h"

class LameSettings;

inline const QString lameSettingsWindowName = QStringLiteral("LameSettingsForm");

namespace LameEntry {
inline const QString cbEasy = QStringLiteral("cbEasy.Checked");
inline const QString cbGeek = QStringLiteral("cbGeek.Checked");
inline const QString cbMono = QStringLiteral("cbMono.Checked");
inline const QString cbSlower = QStringLiteral("cbSlower.Checked");
inline const QString coQuality = QStringLiteral("coQuality.ItemIndex");
inline const QString geekText = QStringLiteral("geekText.Lines");
inline const QString lamePreview = QStringLiteral("lamePreview.Caption");
inline const QString coResample = QStringLiteral("coResample.ItemIndex");
} // namespace LameEntry

QList<StoredEntry> lameSettingsEntries();
// Entries -> parameters, and back.
void loadLameSettings(const JsonPropStorage &storage, LameSettings &lame);
void storeLameSettings(const LameSettings &lame, JsonPropStorage &storage);
