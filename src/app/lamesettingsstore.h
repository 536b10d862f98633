#pragma once
// The stored entries of the encoder settings window ("LameSettingsForm" in
// appconfig.json) and their transfer to and from the encoder parameters.

#include "general/jsonpropstorage.h"

class LameSettings;

inline const QString lameSettingsWindowName = QStringLiteral("LameSettingsForm");

QList<StoredEntry> lameSettingsEntries();
// Entries -> parameters, and back.
void loadLameSettings(const JsonPropStorage &storage, LameSettings &lame);
void storeLameSettings(const LameSettings &lame, JsonPropStorage &storage);
