#pragma once
// The stored entries of the import folders window; the list of import folders
// is importFolders.Strings, one "  <path>=  yes|no" row per folder.

#include "general/jsonpropstorage.h"

inline const QString importFoldersWindowName = QStringLiteral("importFoldersForm");
inline const QString importFoldersEntry = QStringLiteral("importFolders.Strings");

inline QList<StoredEntry> importFoldersEntries()
{
    return {
        {QStringLiteral("explainWtf.Visible"), EntryKind::Flag, true},
        {QStringLiteral("Height"), EntryKind::Integer, 485},
        {importFoldersEntry, EntryKind::Lines, QStringList()},
        {QStringLiteral("Left"), EntryKind::Integer, 0},
        {QStringLiteral("Position"), EntryKind::Placement, QStringLiteral("poMainFormCenter")},
        {QStringLiteral("selectFolder.InitialDir"), EntryKind::Text, QStringLiteral("/")},
        {QStringLiteral("Top"), EntryKind::Integer, 0},
        {QStringLiteral("Width"), EntryKind::Integer, 563},
    };
}
