#include "app/mainsettings.h"

namespace {
StoredEntry flag(const char *name, bool on)
{
    return {QString::fromLatin1(name), EntryKind::Flag, on};
}
StoredEntry integer(const char *name, int n)
{
    return {QString::fromLatin1(name), EntryKind::Integer, n};
}
StoredEntry text(const char *name, const QString &t = QString())
{
    return {QString::fromLatin1(name), EntryKind::Text, t};
}
}

QList<StoredEntry> mainWindowEntries()
{
    QList<StoredEntry> e{
        flag("cbFreshInstall.Checked", true),
        text("currentFolder.Text"),
        text("exportTo.InitialDir", dialogPlaceholder),
        text("fdStorePath.InitialDir", dialogPlaceholder),
        flag("fmListHiddenFolders.Checked", false),
        integer("folders.Tag", 0),
        text("foldersToHide.Text"),
        integer("Form1.Height", 519),
        integer("layoutLeftSide.Width", 270),
        integer("Form1.Left", -7),
        flag("mediaControlPanel.Visible", true),
        flag("mmAllowMulti.Checked", false),
        flag("mmAskEmptyTrash.Checked", true),
        flag("mmAskFolderDeletion.Checked", true),
        flag("mmAskMultiDelete.Checked", true),
        flag("mmAskMultiRename.Checked", true),
        flag("mmAskNoteDeletion.Checked", true),
        flag("mmAskQuit.Checked", true),
        flag("mmAutoEmptyTrash.Checked", false),
        flag("mmAutoQuicksearch.Checked", true),
        flag("mmAutoRightClick.Checked", true),
        flag("mmEscToTray.Checked", false),
        flag("mmExportWithTitle.Checked", true),
        flag("mmImportAlways.Checked", false),
        flag("mmImportOnStart.Checked", true),
        flag("mmKeepAbortedRec.Checked", true),
        flag("mmNotifyOnImport.Checked", true),
    };
    for (int slot = 1; slot <= 5; ++slot) {
        const QString item = QStringLiteral("mmRecentNotebank%1.").arg(slot);
        // Slot 1 shows a disabled "(empty)"; the others stay hidden until used.
        e.append({item + QStringLiteral("Caption"), EntryKind::Text, QStringLiteral("(empty)")});
        e.append({item + QStringLiteral("Enabled"), EntryKind::Flag, slot != 1});
        e.append({item + QStringLiteral("Hint"), EntryKind::Text, QString()});
        e.append({item + QStringLiteral("Visible"), EntryKind::Flag, slot == 1});
    }
    e.append({
        flag("mmRecordToUnfiled.Checked", false),
        flag("mmShowMediaControls.Checked", true),
        flag("mmShowSplash.Checked", true),
        flag("mmStrikeThru.Checked", false),
        integer("NoteList.Tag", 0),
        text("saveNotes.InitialDir", dialogPlaceholder),
        text("storeFolderPath.Text"),
        integer("Form1.Top", 136),
        integer("Form1.Width", 1089),
        // Last, so that a stored "poDesigned" is read after the four edges.
        {QStringLiteral("Form1.Position"), EntryKind::Placement, QStringLiteral("poScreenCenter")},
    });
    return e;
}
