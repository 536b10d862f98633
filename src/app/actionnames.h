/*
 * Gives the window's actions, menu items and separators their object names as shared QString
 * constants, and builds the numbered names with two small functions. The namespaces split the
 * names by the place they serve, and the start of the text follows: "a" for Action, "mm" for
 * MainMenu, "nm" for NoteMenu, mostly "fm" for FolderMenu. One identifier can therefore stand in
 * several namespaces with different texts, as emptyTrash does in three. The compiler accepts a
 * name from the wrong namespace, since all are plain QStrings. Action and MainMenu are opened
 * again further down, so look through all their parts before adding a name.
 */
#pragma once
// The names of the main window's actions, menu items and separators: the
// window builds them under these names and every caller finds them by them.
// Object lookups and tests rely on the texts, so they stay as they are.

#include <QString>

// The window-wide actions, which the menu items and keys run.
namespace Action {
// inline makes each constant one object for the whole program, however many files include this
// header. QStringLiteral lays the characters out at compile time, so no text is copied to the heap
// at start.
inline const QString abortRecording = QStringLiteral("aAbortRecording");
inline const QString changeStoreFolder = QStringLiteral("aChangeStoreFolder");
inline const QString emptyTrash = QStringLiteral("aEmptyTrash");
inline const QString exportNotes = QStringLiteral("aExportNotes");
inline const QString importAndRefresh = QStringLiteral("aImportAndRefresh");
inline const QString minimizeToTray = QStringLiteral("aMinimizeToTray");
inline const QString moveToFolder = QStringLiteral("aMoveToFolder");
inline const QString playCurrentNote = QStringLiteral("aPlayCurrentNote");
inline const QString recordNew = QStringLiteral("aRecordNew");
inline const QString saveList = QStringLiteral("aSaveList");
inline const QString stopAndSaveRecording = QStringLiteral("aStopAndSaveRecording");
inline const QString stopPlayback = QStringLiteral("aStopPlayback");
inline const QString stopWhatever = QStringLiteral("aStopWhatever");
inline const QString toggleMainWindow = QStringLiteral("aToggleMainWindow");
inline const QString togglePlayLast = QStringLiteral("aTogglePlayLast");
// The text has RecordNew where the identifier has Recording, so the name cannot be worked out from
// the identifier.
inline const QString toggleRecording = QStringLiteral("aToggleRecordNew");
} // namespace Action

// The main menu: its submenus and items.
namespace MainMenu {
inline const QString abortRecording = QStringLiteral("mmAbortRecording");
inline const QString about = QStringLiteral("mmAbout");
inline const QString allowMultipleCopies = QStringLiteral("mmAllowMulti");
inline const QString askOnEmptyingTrash = QStringLiteral("mmAskEmptyTrash");
inline const QString askOnFolderDeletion = QStringLiteral("mmAskFolderDeletion");
inline const QString askOnMultipleDeletion = QStringLiteral("mmAskMultiDelete");
inline const QString askOnMultiRename = QStringLiteral("mmAskMultiRename");
inline const QString askOnNoteDeletion = QStringLiteral("mmAskNoteDeletion");
inline const QString askOnQuit = QStringLiteral("mmAskQuit");
// Three texts in this group end alike: "mmAskEmptyTrash", "mmAutoEmptyTrash" and "mmEmptyTrash".
// They must be compared whole; a match on the ending would take all three.
inline const QString emptyTrashOnExit = QStringLiteral("mmAutoEmptyTrash");
inline const QString quickSearchByTyping = QStringLiteral("mmAutoQuicksearch");
inline const QString rightClickMovesSelection = QStringLiteral("mmAutoRightClick");
inline const QString automatics = QStringLiteral("mmAutomatics");
inline const QString checkForUpdates = QStringLiteral("mmCheckForUpdates");
inline const QString clearRecentBanks = QStringLiteral("mmClearRecentNoteBanks");
inline const QString coffee = QStringLiteral("mmCoffee");
inline const QString confirmations = QStringLiteral("mmConfirmations");
inline const QString importFolders = QStringLiteral("mmEditImportList");
inline const QString emptyTrash = QStringLiteral("mmEmptyTrash");
inline const QString escMinimizesToTray = QStringLiteral("mmEscToTray");
// The text is "mmExportNoteList", close to the "mmExportNotes" of the next constant, while the
// saveList of Action and NoteMenu reads "aSaveList" and "nmSaveList". Go by the identifier here,
// not by the likeness of the texts.
inline const QString saveList = QStringLiteral("mmExportNoteList");
inline const QString exportNotes = QStringLiteral("mmExportNotes");
inline const QString exportWithTitle = QStringLiteral("mmExportWithTitle");
inline const QString feedback = QStringLiteral("mmFeedback");
inline const QString file = QStringLiteral("mmFile");
inline const QString help = QStringLiteral("mmHelp");
inline const QString underTheHood = QStringLiteral("mmHelpHood");
inline const QString keyboardShortcuts = QStringLiteral("mmHelpKey");
inline const QString inANutshell = QStringLiteral("mmHelpNutshell");
inline const QString hotkeySettings = QStringLiteral("mmHotkeySettings");
inline const QString importAlways = QStringLiteral("mmImportAlways");
inline const QString importNotes = QStringLiteral("mmImportNotes");
inline const QString importOnStart = QStringLiteral("mmImportOnStart");
// This text is also part of a settings key, "mmKeepAbortedRec.Checked". Changing it here alone
// would part the item from its stored value.
inline const QString keepAbortedRecording = QStringLiteral("mmKeepAbortedRec");
inline const QString lameParameters = QStringLiteral("mmLameParameters");
inline const QString notes = QStringLiteral("mmNotes");
inline const QString notifyOnImport = QStringLiteral("mmNotifyOnImport");
inline const QString desktopNotifications = QStringLiteral("mmDesktopNotifications");
inline const QString openNoteBank = QStringLiteral("mmOpenNoteBank");
inline const QString quit = QStringLiteral("mmQuit");
// Written with a capital B in "Banks", unlike the numbered names from recentBank, which have
// "Notebank". The case counts when object names are compared.
inline const QString recentBanks = QStringLiteral("mmRecentNoteBanks");
inline const QString recordNew = QStringLiteral("mmRecordNew");
inline const QString recordToUnfiled = QStringLiteral("mmRecordToUnfiled");
inline const QString recordingInput = QStringLiteral("mmRecordingInput");
inline const QString saveRecording = QStringLiteral("mmSaveRecording");
inline const QString settings = QStringLiteral("mmSettings");
inline const QString showMediaControls = QStringLiteral("mmShowMediaControls");
// The settings file holds an entry of this name too, with a "Checked" value under "Form1", so the
// text has to match what users already have stored.
inline const QString showSplash = QStringLiteral("mmShowSplash");
inline const QString startPlaying = QStringLiteral("mmStartPlaying");
inline const QString stopPlaying = QStringLiteral("mmStopPlaying");
inline const QString strikeThroughHidden = QStringLiteral("mmStrikeThru");
// Shorter than its action's "aMinimizeToTray": swapping the prefix does not lead from an action to
// its menu item.
inline const QString minimizeToTray = QStringLiteral("mmTray");
inline const QString tweaks = QStringLiteral("mmTweaks");
// "mmRecentNotebank1" ... "mmRecentNotebank5".
inline QString recentBank(int slot)
{
    // Slots count from one: recentBank(3) gives "mmRecentNotebank3". The number is not checked, so
    // a caller with a list index must add one, or slot 0 yields a name outside the range above.
    return QStringLiteral("mmRecentNotebank%1").arg(slot);
}
} // namespace MainMenu

// The note list popup's commands, also in the Notes menu after its own items.
namespace MainMenu {
// These six texts equal those of the note popup with "mm" for "nm", even where the identifiers
// differ: editNoteTitle is "mmEditTitle", and NoteMenu::editTitle is "nmEditTitle". Change such a
// pair together.
inline const QString selectAllNotes = QStringLiteral("mmSelectAllNotes");
inline const QString editNoteTitle = QStringLiteral("mmEditTitle");
inline const QString refreshLists = QStringLiteral("mmRefreshLists");
inline const QString moveToFolder = QStringLiteral("mmMoveToFolder");
inline const QString searchNotes = QStringLiteral("mmSearch");
inline const QString moveToTrash = QStringLiteral("mmMoveToTrash");
} // namespace MainMenu

// The note list's popup menu, separators included.
namespace NoteMenu {
// The pairing by prefix does not hold for every item: this one is "nmAbort", the main menu's is
// "mmAbortRecording".
inline const QString abort = QStringLiteral("nmAbort");
inline const QString beforeEdit = QStringLiteral("nmBeforeEdit");
inline const QString beforeHiddenOnes = QStringLiteral("nmBeforeHiddenOnes");
inline const QString beforeSelectAll = QStringLiteral("nmBeforeSelectAll");
inline const QString beforeTrash = QStringLiteral("nmBeforeTrash");
inline const QString editDetails = QStringLiteral("nmEditDetails");
inline const QString editTitle = QStringLiteral("nmEditTitle");
inline const QString goToFolderList = QStringLiteral("nmGoToFolderList");
inline const QString moveToFolder = QStringLiteral("nmMoveToFolder");
inline const QString moveToTrash = QStringLiteral("nmMoveToTrash");
inline const QString play = QStringLiteral("nmPlay");
inline const QString recordNew = QStringLiteral("nmRecordNew");
inline const QString refreshLists = QStringLiteral("nmRefreshLists");
inline const QString saveList = QStringLiteral("nmSaveList");
inline const QString saveRecording = QStringLiteral("nmSaveRecording");
inline const QString search = QStringLiteral("nmSearch");
inline const QString selectAll = QStringLiteral("nmSelectAllNotes");
} // namespace NoteMenu

// The folder list's popup menu, separators included.
namespace FolderMenu {
// The one text here that starts with "fh"; code that picks out this menu's entries by "fm" would
// pass it over.
inline const QString addFolder = QStringLiteral("fhAddFolder");
// The identifiers say before, the texts say Above, here and in the next constant.
inline const QString beforeEmptyTrash = QStringLiteral("fmAboveEmptyTrash");
inline const QString beforeRename = QStringLiteral("fmAboveRename");
inline const QString deleteFolder = QStringLiteral("fmDelete");
inline const QString deleteWithNotes = QStringLiteral("fmDeleteWithNotes");
inline const QString emptyTrash = QStringLiteral("fmEmptyTrash");
inline const QString listHiddenFolders = QStringLiteral("fmListHiddenFolders");
inline const QString rename = QStringLiteral("fmRename");
inline const QString searchHere = QStringLiteral("fmSearchHere");
inline const QString showHideFolder = QStringLiteral("fmShowHideFolder");
inline const QString unhideAll = QStringLiteral("fmUnhideAll");
// Carries neither the menu's prefix nor a hint of its place, so only this constant ties the text
// to the folder menu.
inline const QString beforeHiding = QStringLiteral("sep001");
} // namespace FolderMenu

// The player's skips in seconds, pausing a recording and the playback speed:
// their actions and menu items.
namespace Action {
inline const QString skipBack = QStringLiteral("aSkipBack");
inline const QString skipForward = QStringLiteral("aSkipForward");
// The action's text has Toggle, the menu item's is plain "mmPauseRecording".
inline const QString togglePauseRecording = QStringLiteral("aTogglePauseRecording");
inline const QString playFaster = QStringLiteral("aPlayFaster");
inline const QString playSlower = QStringLiteral("aPlaySlower");
} // namespace Action

namespace MainMenu {
inline const QString beforeSkips = QStringLiteral("mmBeforeSkips");
inline const QString skipBack = QStringLiteral("mmSkipBack");
inline const QString skipForward = QStringLiteral("mmSkipForward");
inline const QString pauseRecording = QStringLiteral("mmPauseRecording");
inline const QString titleAfterRecording = QStringLiteral("mmTitleAfterRecording");
inline const QString playbackSpeed = QStringLiteral("mmPlaybackSpeed");
inline const QString playFaster = QStringLiteral("mmPlayFaster");
inline const QString playSlower = QStringLiteral("mmPlaySlower");
// "mmSpeed50" ... "mmSpeed200": the speed steps in per cent.
inline QString speedStep(int percent)
{
    // speedStep(150) gives "mmSpeed150". The value is a whole percentage, not a factor: 1.5 would
    // be cut to 1 and give "mmSpeed1". Any number makes a name, whether or not an item bears it.
    return QStringLiteral("mmSpeed%1").arg(percent);
}
} // namespace MainMenu
