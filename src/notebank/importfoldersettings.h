#pragma once
// The stored entries of the import folders window; the list of import folders
// is importFolders.Strings, one "  <path>=  yes|no" row per folder.

#include "general/jsonpropstorage.h"

inline const QString importFoldersWindowName = QStringLiteral("importFoldersForm");
namespace ImportFoldersEntry {
inline const QString explainWtf = QStringLiteral("explainWtf.Visible");
inline const QString importFolders = QStringLiteral("importFolders.Strings");
inline const QString selectFolder = QStringLiteral("selectFolder.InitialDir");
} // namespace ImportFoldersEntry
// The list of import folders.
inline const QString importFoldersEntry = ImportFoldersEntry::importFolders;

inline QList<StoredEntry> importFoldersEntries()
{
    return {
        {ImportFoldersEntry::explainWtf, EntryKind::Flag, true},
        {QStringLiteral("Height"), EntryKind::Integer, 485},
        {importFoldersEntry, EntryKind::Lines, QStringList()},
        {QStringLiteral("Left"), EntryKind::Integer, 0},
        {QStringLiteral("Position"), EntryKind::Placement, QStringLiteral("poMainFormCenter")},
        {ImportFoldersEntry::selectFolder, EntryKind::Text, QStringLiteral("/")},
        {QStringLiteral("Top"), EntryKind::Integer, 0},
        {QStringLiteral("Width"), EntryKind::Integer, 563},
    };
}
