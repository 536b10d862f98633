#pragma once
// The main window's stored entries, in the order of its settings list, with
// the values the window is designed with.

#include "general/jsonpropstorage.h"

// Start folders of the three dialogs until the first activation fills them.
inline const QString dialogPlaceholder = QStringLiteral("filled by FormActivate");
inline const QString mainWindowName = QStringLiteral("Form1");

QList<StoredEntry> mainWindowEntries();
