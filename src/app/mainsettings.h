#pragma once
// The main window's stored entries ("Form1" in appconfig.json), each declared
// once with its key ("component.Property"), its kind and the value the window
// is designed with. mainWindowEntries() lists them in the order of the
// window's settings list; every reader names them by these declarations.

#include "general/jsonpropstorage.h"

#include "notebank/noteoperations.h" // dialogPlaceholder
inline const QString mainWindowName = QStringLiteral("Form1");

namespace MainEntry {
// Samples are installed once, on the first start.
inline const StoredEntry freshInstall = flagEntry(QStringLiteral("cbFreshInstall.Checked"), true);
inline const StoredEntry currentFolder = textEntry(QStringLiteral("currentFolder.Text"));
// Where the export, save-list and note bank dialogs open; the placeholder is
// replaced by the desktop at the first activation.
inline const StoredEntry exportTo = textEntry(QStringLiteral("exportTo.InitialDir"), dialogPlaceholder);
inline const StoredEntry noteBankDialogFolder = textEntry(QStringLiteral("fdStorePath.InitialDir"), dialogPlaceholder);
inline const StoredEntry listHiddenFolders = flagEntry(QStringLiteral("fmListHiddenFolders.Checked"), false);
// The remembered row of the folder grid.
inline const StoredEntry folderRow = integerEntry(QStringLiteral("folders.Tag"), 0);
inline const StoredEntry foldersToHide = textEntry(QStringLiteral("foldersToHide.Text"));
inline const StoredEntry windowHeight = integerEntry(QStringLiteral("Form1.Height"), 519);
inline const StoredEntry leftSideWidth = integerEntry(QStringLiteral("layoutLeftSide.Width"), 270);
inline const StoredEntry windowLeft = integerEntry(QStringLiteral("Form1.Left"), -7);
inline const StoredEntry mediaPanelVisible = flagEntry(QStringLiteral("mediaControlPanel.Visible"), true);
inline const StoredEntry allowMultipleCopies = flagEntry(QStringLiteral("mmAllowMulti.Checked"), false);
inline const StoredEntry askOnEmptyingTrash = flagEntry(QStringLiteral("mmAskEmptyTrash.Checked"), true);
inline const StoredEntry askOnFolderDeletion = flagEntry(QStringLiteral("mmAskFolderDeletion.Checked"), true);
inline const StoredEntry askOnMultipleDeletion = flagEntry(QStringLiteral("mmAskMultiDelete.Checked"), true);
inline const StoredEntry askOnMultiRename = flagEntry(QStringLiteral("mmAskMultiRename.Checked"), true);
inline const StoredEntry askOnNoteDeletion = flagEntry(QStringLiteral("mmAskNoteDeletion.Checked"), true);
// Notifications on the desktop while the window is out of sight.
inline const StoredEntry desktopNotifications = flagEntry(QStringLiteral("mmDesktopNotifications.Checked"), true);
inline const StoredEntry askOnQuit = flagEntry(QStringLiteral("mmAskQuit.Checked"), true);
inline const StoredEntry emptyTrashOnExit = flagEntry(QStringLiteral("mmAutoEmptyTrash.Checked"), false);
inline const StoredEntry quickSearchByTyping = flagEntry(QStringLiteral("mmAutoQuicksearch.Checked"), true);
inline const StoredEntry rightClickMovesSelection = flagEntry(QStringLiteral("mmAutoRightClick.Checked"), true);
inline const StoredEntry escMinimizesToTray = flagEntry(QStringLiteral("mmEscToTray.Checked"), false);
inline const StoredEntry exportWithTitle = flagEntry(QStringLiteral("mmExportWithTitle.Checked"), true);
inline const StoredEntry importAlways = flagEntry(QStringLiteral("mmImportAlways.Checked"), false);
inline const StoredEntry importOnStart = flagEntry(QStringLiteral("mmImportOnStart.Checked"), true);
inline const StoredEntry keepAbortedRecording = flagEntry(QStringLiteral("mmKeepAbortedRec.Checked"), true);
inline const StoredEntry notifyOnImport = flagEntry(QStringLiteral("mmNotifyOnImport.Checked"), true);
inline const StoredEntry recordToUnfiled = flagEntry(QStringLiteral("mmRecordToUnfiled.Checked"), false);
inline const StoredEntry showMediaControls = flagEntry(QStringLiteral("mmShowMediaControls.Checked"), true);
inline const StoredEntry showSplash = flagEntry(QStringLiteral("mmShowSplash.Checked"), true);
inline const StoredEntry strikeThroughHidden = flagEntry(QStringLiteral("mmStrikeThru.Checked"), false);
// The remembered row of the note grid.
inline const StoredEntry noteRow = integerEntry(QStringLiteral("NoteList.Tag"), 0);
inline const StoredEntry saveListFolder = textEntry(QStringLiteral("saveNotes.InitialDir"), dialogPlaceholder);
inline const StoredEntry storeFolderPath = textEntry(QStringLiteral("storeFolderPath.Text"));
inline const StoredEntry windowTop = integerEntry(QStringLiteral("Form1.Top"), 136);
inline const StoredEntry windowWidth = integerEntry(QStringLiteral("Form1.Width"), 1089);
inline const StoredEntry windowPosition = placementEntry(QStringLiteral("Form1.Position"), QStringLiteral("poScreenCenter"));

// The new note's title opens for typing as soon as a recording is filed.
inline const StoredEntry titleAfterRecording = flagEntry(QStringLiteral("mmTitleAfterRecording.Checked"), true);
// How fast notes play, in per cent of the spoken speed (the pitch kept).
inline const StoredEntry playbackSpeed = integerEntry(QStringLiteral("mmPlaybackSpeed.Tag"), 100);

// The recording input's device id (kept by the transport, beside these).
inline const StoredEntry recordingInput = textEntry(QStringLiteral("mmRecordingInput.Hint"));

// The recent-bank slots 1...5, four properties of each one's menu item. Slot
// 1 shows a disabled "(empty)"; the others stay hidden until used.
inline StoredEntry recentBankCaption(int slot)
{
    return textEntry(QStringLiteral("mmRecentNotebank%1.Caption").arg(slot), QStringLiteral("(empty)"));
}
inline StoredEntry recentBankEnabled(int slot)
{
    return flagEntry(QStringLiteral("mmRecentNotebank%1.Enabled").arg(slot), slot != 1);
}
// The bank's full path; empty for a free slot.
inline StoredEntry recentBankHint(int slot)
{
    return textEntry(QStringLiteral("mmRecentNotebank%1.Hint").arg(slot));
}
inline StoredEntry recentBankVisible(int slot)
{
    return flagEntry(QStringLiteral("mmRecentNotebank%1.Visible").arg(slot), slot == 1);
}
// Whether name is one of the recent-bank slots' entries.
inline bool isRecentBankEntry(const QString &name)
{
    return name.startsWith(QLatin1String("mmRecentNotebank"));
}
} // namespace MainEntry

QList<StoredEntry> mainWindowEntries();
