#pragma once
// The stored entries of the encoder settings window ("LameSettingsForm" in
// appconfig.json) and their transfer to and from the encoder parameters.

#include "general/jsonpropstorage.h"

class LameSettings;

inline const QString lameSettingsWindowName = QStringLiteral("LameSettingsForm");

// Each declared once with its key, its kind and the value the encoder
// parameters are designed with (LameSettings' own).
namespace LameEntry {
extern const StoredEntry easy;
extern const StoredEntry geek;
extern const StoredEntry mono;
extern const StoredEntry slower;
extern const StoredEntry quality;
extern const StoredEntry geekText;
extern const StoredEntry preview;
extern const StoredEntry resample;
} // namespace LameEntry

QList<StoredEntry> lameSettingsEntries();
// Entries -> parameters, and back.
void loadLameSettings(const JsonPropStorage &storage, LameSettings &lame);
void storeLameSettings(const LameSettings &lame, JsonPropStorage &storage);
