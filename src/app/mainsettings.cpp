#include "app/mainsettings.h"

namespace {
StoredEntry flag(const QString &name, bool on)
{
    return {name, EntryKind::Flag, on};
}
StoredEntry integer(const QString &name, int n)
{
    return {name, EntryKind::Integer, n};
}
StoredEntry text(const QString &name, const QString &t = QString())
{
    return {name, EntryKind::Text, t};
}
}

QList<StoredEntry> mainWindowEntries()
{
    QList<StoredEntry> e{
        flag(MainEntry::cbFreshInstall, true),
        text(MainEntry::currentFolder),
        text(MainEntry::exportTo, dialogPlaceholder),
        text(MainEntry::fdStorePath, dialogPlaceholder),
        flag(MainEntry::fmListHiddenFolders, false),
        integer(MainEntry::folders, 0),
        text(MainEntry::foldersToHide),
        integer(MainEntry::Form1Height, 519),
        integer(MainEntry::layoutLeftSide, 270),
        integer(MainEntry::Form1Left, -7),
        flag(MainEntry::mediaControlPanel, true),
        flag(MainEntry::mmAllowMulti, false),
        flag(MainEntry::mmAskEmptyTrash, true),
        flag(MainEntry::mmAskFolderDeletion, true),
        flag(MainEntry::mmAskMultiDelete, true),
        flag(MainEntry::mmAskMultiRename, true),
        flag(MainEntry::mmAskNoteDeletion, true),
        flag(MainEntry::mmAskQuit, true),
        flag(MainEntry::mmAutoEmptyTrash, false),
        flag(MainEntry::mmAutoQuicksearch, true),
        flag(MainEntry::mmAutoRightClick, true),
        flag(MainEntry::mmEscToTray, false),
        flag(MainEntry::mmExportWithTitle, true),
        flag(MainEntry::mmImportAlways, false),
        flag(MainEntry::mmImportOnStart, true),
        flag(MainEntry::mmKeepAbortedRec, true),
        flag(MainEntry::mmNotifyOnImport, true),
    };
    for (int slot = 1; slot <= 5; ++slot) {
        // Slot 1 shows a disabled "(empty)"; the others stay hidden until used.
        e.append(text(MainEntry::mmRecentNotebank(slot, QStringLiteral("Caption")), QStringLiteral("(empty)")));
        e.append(flag(MainEntry::mmRecentNotebank(slot, QStringLiteral("Enabled")), slot != 1));
        e.append(text(MainEntry::mmRecentNotebank(slot, QStringLiteral("Hint"))));
        e.append(flag(MainEntry::mmRecentNotebank(slot, QStringLiteral("Visible")), slot == 1));
    }
    e.append({
        flag(MainEntry::mmRecordToUnfiled, false),
        flag(MainEntry::mmShowMediaControls, true),
        flag(MainEntry::mmShowSplash, true),
        flag(MainEntry::mmStrikeThru, false),
        integer(MainEntry::NoteList, 0),
        text(MainEntry::saveNotes, dialogPlaceholder),
        text(MainEntry::storeFolderPath),
        integer(MainEntry::Form1Top, 136),
        integer(MainEntry::Form1Width, 1089),
        // Last, so that a stored "poDesigned" is read after the four edges.
        {MainEntry::Form1Position, EntryKind::Placement, QStringLiteral("poScreenCenter")},
    });
    return e;
}
