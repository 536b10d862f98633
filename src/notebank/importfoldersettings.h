#pragma once
// The stored entries of the import folders window; the list of import folders
// is importFolders.Strings, one "  <path>=  yes|no" row per folder.

#include "general/jsonpropstorage.h"

inline const QString importFoldersWindowName = QStringLiteral("importFoldersForm");
// Each entry declared once with its key, kind and built-in value.
namespace ImportFoldersEntry {
inline const StoredEntry explainWtf = flagEntry(QStringLiteral("explainWtf.Visible"), true);
inline const StoredEntry importFolders = linesEntry(QStringLiteral("importFolders.Strings"), QStringList());
inline const StoredEntry selectFolder = textEntry(QStringLiteral("selectFolder.InitialDir"), QStringLiteral("/"));
} // namespace ImportFoldersEntry
// The list of import folders.
inline const StoredEntry &importFoldersEntry = ImportFoldersEntry::importFolders;

inline QList<StoredEntry> importFoldersEntries()
{
    return {
        ImportFoldersEntry::explainWtf,
        DialogEntry::height(485),
        importFoldersEntry,
        DialogEntry::left,
        DialogEntry::position,
        ImportFoldersEntry::selectFolder,
        DialogEntry::top,
        DialogEntry::width(563),
    };
}
