#pragma once
// The main window's stored entries, in the order of its settings list, with
// the values the window is designed with.

#include "general/jsonpropstorage.h"

#include "notebank/noteoperations.h" // dialogPlaceholder
inline const QString mainWindowName = QStringLiteral("Form1");

// The names of its entries ("component.Property"), declared once for the
// table and every reader.
namespace MainEntry {
inline const QString cbFreshInstall = QStringLiteral("cbFreshInstall.Checked");
inline const QString currentFolder = QStringLiteral("currentFolder.Text");
inline const QString exportTo = QStringLiteral("exportTo.InitialDir");
inline const QString fdStorePath = QStringLiteral("fdStorePath.InitialDir");
inline const QString fmListHiddenFolders = QStringLiteral("fmListHiddenFolders.Checked");
inline const QString folders = QStringLiteral("folders.Tag");
inline const QString foldersToHide = QStringLiteral("foldersToHide.Text");
inline const QString Form1Height = QStringLiteral("Form1.Height");
inline const QString layoutLeftSide = QStringLiteral("layoutLeftSide.Width");
inline const QString Form1Left = QStringLiteral("Form1.Left");
inline const QString mediaControlPanel = QStringLiteral("mediaControlPanel.Visible");
inline const QString mmAllowMulti = QStringLiteral("mmAllowMulti.Checked");
inline const QString mmAskEmptyTrash = QStringLiteral("mmAskEmptyTrash.Checked");
inline const QString mmAskFolderDeletion = QStringLiteral("mmAskFolderDeletion.Checked");
inline const QString mmAskMultiDelete = QStringLiteral("mmAskMultiDelete.Checked");
inline const QString mmAskMultiRename = QStringLiteral("mmAskMultiRename.Checked");
inline const QString mmAskNoteDeletion = QStringLiteral("mmAskNoteDeletion.Checked");
inline const QString mmAskQuit = QStringLiteral("mmAskQuit.Checked");
inline const QString mmAutoEmptyTrash = QStringLiteral("mmAutoEmptyTrash.Checked");
inline const QString mmAutoQuicksearch = QStringLiteral("mmAutoQuicksearch.Checked");
inline const QString mmAutoRightClick = QStringLiteral("mmAutoRightClick.Checked");
inline const QString mmEscToTray = QStringLiteral("mmEscToTray.Checked");
inline const QString mmExportWithTitle = QStringLiteral("mmExportWithTitle.Checked");
inline const QString mmImportAlways = QStringLiteral("mmImportAlways.Checked");
inline const QString mmImportOnStart = QStringLiteral("mmImportOnStart.Checked");
inline const QString mmKeepAbortedRec = QStringLiteral("mmKeepAbortedRec.Checked");
inline const QString mmNotifyOnImport = QStringLiteral("mmNotifyOnImport.Checked");
inline const QString mmRecordToUnfiled = QStringLiteral("mmRecordToUnfiled.Checked");
inline const QString mmShowMediaControls = QStringLiteral("mmShowMediaControls.Checked");
inline const QString mmShowSplash = QStringLiteral("mmShowSplash.Checked");
inline const QString mmStrikeThru = QStringLiteral("mmStrikeThru.Checked");
inline const QString NoteList = QStringLiteral("NoteList.Tag");
inline const QString saveNotes = QStringLiteral("saveNotes.InitialDir");
inline const QString storeFolderPath = QStringLiteral("storeFolderPath.Text");
inline const QString Form1Top = QStringLiteral("Form1.Top");
inline const QString Form1Width = QStringLiteral("Form1.Width");
inline const QString Form1Position = QStringLiteral("Form1.Position");
// The recording input's device id (kept by the transport, beside these).
inline const QString mmRecordingInput = QStringLiteral("mmRecordingInput.Hint");
// The recent-bank slots 1...5: Caption, Enabled, Hint, Visible.
inline QString mmRecentNotebank(int slot, const QString &property)
{
    return QStringLiteral("mmRecentNotebank%1.%2").arg(slot).arg(property);
}
} // namespace MainEntry

QList<StoredEntry> mainWindowEntries();
