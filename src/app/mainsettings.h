#pragma once
// The main window's stored entries, in the order of its settings list, with
// the values the window is designed with.

#include "general/jsonpropstorage.h"

#include "notebank/noteoperations.h" // dialogPlaceholder
inline const QString mainWindowName = QStringLiteral("Form1");

QList<StoredEntry> mainWindowEntries();
