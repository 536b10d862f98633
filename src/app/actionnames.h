#pragma once
// The names of the main window's actions, menu items and separators: the
// window builds them under these names and every caller finds them by them.
// Object lookups and tests rely on the texts, so they stay as they are.

#include <QString>

namespace Action {
inline const QString aAbortRecording = QStringLiteral("aAbortRecording");
inline const QString aChangeStoreFolder = QStringLiteral("aChangeStoreFolder");
inline const QString aEmptyTrash = QStringLiteral("aEmptyTrash");
inline const QString aExportNotes = QStringLiteral("aExportNotes");
inline const QString aImportAndRefresh = QStringLiteral("aImportAndRefresh");
inline const QString aMinimizeToTray = QStringLiteral("aMinimizeToTray");
inline const QString aMoveToFolder = QStringLiteral("aMoveToFolder");
inline const QString aPlayCurrentNote = QStringLiteral("aPlayCurrentNote");
inline const QString aRecordNew = QStringLiteral("aRecordNew");
inline const QString aSaveList = QStringLiteral("aSaveList");
inline const QString aStopAndSaveRecording = QStringLiteral("aStopAndSaveRecording");
inline const QString aStopPlayback = QStringLiteral("aStopPlayback");
inline const QString aStopWhatever = QStringLiteral("aStopWhatever");
inline const QString aToggleMainWindow = QStringLiteral("aToggleMainWindow");
inline const QString aTogglePlayLast = QStringLiteral("aTogglePlayLast");
inline const QString aToggleRecordNew = QStringLiteral("aToggleRecordNew");
inline const QString fhAddFolder = QStringLiteral("fhAddFolder");
inline const QString fmAboveEmptyTrash = QStringLiteral("fmAboveEmptyTrash");
inline const QString fmAboveRename = QStringLiteral("fmAboveRename");
inline const QString fmDelete = QStringLiteral("fmDelete");
inline const QString fmDeleteWithNotes = QStringLiteral("fmDeleteWithNotes");
inline const QString fmEmptyTrash = QStringLiteral("fmEmptyTrash");
inline const QString fmListHiddenFolders = QStringLiteral("fmListHiddenFolders");
inline const QString fmRename = QStringLiteral("fmRename");
inline const QString fmSearchHere = QStringLiteral("fmSearchHere");
inline const QString fmShowHideFolder = QStringLiteral("fmShowHideFolder");
inline const QString fmUnhideAll = QStringLiteral("fmUnhideAll");
inline const QString mmAbortRecording = QStringLiteral("mmAbortRecording");
inline const QString mmAbout = QStringLiteral("mmAbout");
inline const QString mmAllowMulti = QStringLiteral("mmAllowMulti");
inline const QString mmAskEmptyTrash = QStringLiteral("mmAskEmptyTrash");
inline const QString mmAskFolderDeletion = QStringLiteral("mmAskFolderDeletion");
inline const QString mmAskMultiDelete = QStringLiteral("mmAskMultiDelete");
inline const QString mmAskMultiRename = QStringLiteral("mmAskMultiRename");
inline const QString mmAskNoteDeletion = QStringLiteral("mmAskNoteDeletion");
inline const QString mmAskQuit = QStringLiteral("mmAskQuit");
inline const QString mmAutoEmptyTrash = QStringLiteral("mmAutoEmptyTrash");
inline const QString mmAutoQuicksearch = QStringLiteral("mmAutoQuicksearch");
inline const QString mmAutoRightClick = QStringLiteral("mmAutoRightClick");
inline const QString mmAutomatics = QStringLiteral("mmAutomatics");
inline const QString mmCheckForUpdates = QStringLiteral("mmCheckForUpdates");
inline const QString mmClearRecentNoteBanks = QStringLiteral("mmClearRecentNoteBanks");
inline const QString mmCoffee = QStringLiteral("mmCoffee");
inline const QString mmConfirmations = QStringLiteral("mmConfirmations");
inline const QString mmEditImportList = QStringLiteral("mmEditImportList");
inline const QString mmEmptyTrash = QStringLiteral("mmEmptyTrash");
inline const QString mmEscToTray = QStringLiteral("mmEscToTray");
inline const QString mmExportNoteList = QStringLiteral("mmExportNoteList");
inline const QString mmExportNotes = QStringLiteral("mmExportNotes");
inline const QString mmExportWithTitle = QStringLiteral("mmExportWithTitle");
inline const QString mmFeedback = QStringLiteral("mmFeedback");
inline const QString mmFile = QStringLiteral("mmFile");
inline const QString mmHelp = QStringLiteral("mmHelp");
inline const QString mmHelpHood = QStringLiteral("mmHelpHood");
inline const QString mmHelpKey = QStringLiteral("mmHelpKey");
inline const QString mmHelpNutshell = QStringLiteral("mmHelpNutshell");
inline const QString mmHotkeySettings = QStringLiteral("mmHotkeySettings");
inline const QString mmImportAlways = QStringLiteral("mmImportAlways");
inline const QString mmImportNotes = QStringLiteral("mmImportNotes");
inline const QString mmImportOnStart = QStringLiteral("mmImportOnStart");
inline const QString mmKeepAbortedRec = QStringLiteral("mmKeepAbortedRec");
inline const QString mmLameParameters = QStringLiteral("mmLameParameters");
inline const QString mmNotes = QStringLiteral("mmNotes");
inline const QString mmNotifyOnImport = QStringLiteral("mmNotifyOnImport");
inline const QString mmOpenNoteBank = QStringLiteral("mmOpenNoteBank");
inline const QString mmQuit = QStringLiteral("mmQuit");
inline const QString mmRecentNoteBanks = QStringLiteral("mmRecentNoteBanks");
inline const QString mmRecordNew = QStringLiteral("mmRecordNew");
inline const QString mmRecordToUnfiled = QStringLiteral("mmRecordToUnfiled");
inline const QString mmRecordingInput = QStringLiteral("mmRecordingInput");
inline const QString mmSaveRecording = QStringLiteral("mmSaveRecording");
inline const QString mmSettings = QStringLiteral("mmSettings");
inline const QString mmShowMediaControls = QStringLiteral("mmShowMediaControls");
inline const QString mmShowSplash = QStringLiteral("mmShowSplash");
inline const QString mmStartPlaying = QStringLiteral("mmStartPlaying");
inline const QString mmStopPlaying = QStringLiteral("mmStopPlaying");
inline const QString mmStrikeThru = QStringLiteral("mmStrikeThru");
inline const QString mmTray = QStringLiteral("mmTray");
inline const QString mmTweaks = QStringLiteral("mmTweaks");
inline const QString nmAbort = QStringLiteral("nmAbort");
inline const QString nmBeforeEdit = QStringLiteral("nmBeforeEdit");
inline const QString nmBeforeHiddenOnes = QStringLiteral("nmBeforeHiddenOnes");
inline const QString nmBeforeSelectAll = QStringLiteral("nmBeforeSelectAll");
inline const QString nmBeforeTrash = QStringLiteral("nmBeforeTrash");
inline const QString nmEditDetails = QStringLiteral("nmEditDetails");
inline const QString nmEditTitle = QStringLiteral("nmEditTitle");
inline const QString nmGoToFolderList = QStringLiteral("nmGoToFolderList");
inline const QString nmMoveToFolder = QStringLiteral("nmMoveToFolder");
inline const QString nmMoveToTrash = QStringLiteral("nmMoveToTrash");
inline const QString nmPlay = QStringLiteral("nmPlay");
inline const QString nmRecordNew = QStringLiteral("nmRecordNew");
inline const QString nmRefreshLists = QStringLiteral("nmRefreshLists");
inline const QString nmSaveList = QStringLiteral("nmSaveList");
inline const QString nmSaveRecording = QStringLiteral("nmSaveRecording");
inline const QString nmSearch = QStringLiteral("nmSearch");
inline const QString nmSelectAllNotes = QStringLiteral("nmSelectAllNotes");
inline const QString sep001 = QStringLiteral("sep001");
// "mmRecentNotebank1" ... "mmRecentNotebank5".
inline QString mmRecentNotebank(int slot)
{
    return QStringLiteral("mmRecentNotebank%1").arg(slot);
}
} // namespace Action
