/*
 * Gathers the entries declared in MainEntry into one list whose order is part of the result.
 * Declaring an entry does not add it here: recordingInput, which the transport keeps, is absent.
 */
#include "app/mainsettings.h"

QList<StoredEntry> mainWindowEntries()
{
    using namespace MainEntry;
    QList<StoredEntry> e{
        freshInstall,
        currentFolder,
        exportTo,
        noteBankDialogFolder,
        listHiddenFolders,
        folderRow,
        foldersToHide,
        windowHeight,
        leftSideWidth,
        windowLeft,
        mediaPanelVisible,
        allowMultipleCopies,
        askOnEmptyingTrash,
        askOnFolderDeletion,
        askOnMultipleDeletion,
        askOnMultiRename,
        askOnNoteDeletion,
        askOnQuit,
        emptyTrashOnExit,
        quickSearchByTyping,
        rightClickMovesSelection,
        escMinimizesToTray,
        exportWithTitle,
        importAlways,
        importOnStart,
        keepAbortedRecording,
        notifyOnImport,
        desktopNotifications,
    };
    // What came with pausing, speed and titling right after a recording.
    e << titleAfterRecording << playbackSpeed;
    // Each pass adds four entries, twenty in all, grouped by slot. By their defaults slot 1 is
    // visible but disabled, while slots 2 to 5 are enabled but hidden.
    for (int slot = 1; slot <= 5; ++slot)
        e << recentBankCaption(slot) << recentBankEnabled(slot) << recentBankHint(slot) << recentBankVisible(slot);
    e << recordToUnfiled << showMediaControls << showSplash << strikeThroughHidden << noteRow << saveListFolder
      << storeFolderPath << windowTop << windowWidth
      // Last, so that a stored "poDesigned" is read after the four edges.
      << windowPosition;
    return e;
}
