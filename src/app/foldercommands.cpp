#include "app/foldercommands.h"

#include "general/prompter.h"
#include "notebank/notebank.h"
#include "general/messagetext.h"

bool fhAddFolder(NoteBank &bank, Prompter &prompter)
{
    const std::optional<QString> name =
        prompter.inputBox(QStringLiteral("Create folder"), QStringLiteral("New folder name:"), QString());
    return name && !name->isEmpty() && bank.addFolder(*name);
}

namespace {
void rebuildInPlace(NoteBank &bank)
{
    bank.saveFolderGridPosition();
    bank.reloadFolderList();
    bank.recountFolders();
    bank.restoreFolderGridPosition();
}
}

void fmShowHideFolder(NoteBank &bank)
{
    bank.toggleFolderHidden(bank.selectedFolderName());
    rebuildInPlace(bank);
}

void fmListHiddenFolders(NoteBank &bank)
{
    rebuildInPlace(bank);
}

void fmUnhideAll(NoteBank &bank)
{
    bank.unhideAllFolders();
    bank.reloadFolderList();
    bank.recountFolders();
}

void fmDeleteFolder(NoteBank &bank, Prompter &prompter, bool askFirst, bool withNotes)
{
    if (bank.isSystemFolderSelected())
        return;
    const QString name = bank.selectedFolderName();
    if (askFirst
        && !prompter.askYesNo(
            messageText(withNotes ? QStringLiteral("confirm.delete.folder.hard") : QStringLiteral("confirm.delete.folder.soft"))))
        return;
    bank.deleteFolder(name, withNotes ? trashFolder : unfiledFolder);
}
