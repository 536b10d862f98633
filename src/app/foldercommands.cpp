/*
 * Carries out folder commands by asking the user where needed and then calling the note bank in a
 * fixed order; no state is kept here.
 */
#include "app/foldercommands.h"

#include "general/prompter.h"
#include "notebank/notebank.h"
#include "general/messagetext.h"

bool askAndAddFolder(NoteBank &bank, Prompter &prompter)
{
    const std::optional<QString> name =
        prompter.inputBox(QStringLiteral("Create folder"), QStringLiteral("New folder name:"), QString());
    // Cancel leaves no value and stops the chain before the dereference.
    return name && !name->isEmpty() && bank.addFolder(*name);
}

namespace {
void rebuildInPlace(NoteBank &bank)
{
    // Saved while the old list still stands, and restored last, on the rebuilt one.
    bank.saveFolderGridPosition();
    bank.reloadFolderList();
    bank.recountFolders();
    bank.restoreFolderGridPosition();
}
}

void toggleSelectedFolderHidden(NoteBank &bank)
{
    bank.toggleFolderHidden(bank.selectedFolderName());
    rebuildInPlace(bank);
}

void hiddenFoldersListingToggled(NoteBank &bank)
{
    rebuildInPlace(bank);
}

void unhideAllFolders(NoteBank &bank)
{
    bank.unhideAllFolders();
    bank.reloadFolderList();
    bank.recountFolders();
}

void deleteSelectedFolder(NoteBank &bank, Prompter &prompter, bool askFirst, bool withNotes)
{
    if (bank.isSystemFolderSelected())
        return;
    // Taken before the question, so the folder deleted is the one selected when the command was
    // given.
    const QString name = bank.selectedFolderName();
    if (askFirst
        && !prompter.askYesNo(
            messageText(withNotes ? QStringLiteral("confirm.delete.folder.hard") : QStringLiteral("confirm.delete.folder.soft"))))
        return;
    bank.deleteFolder(name, withNotes ? trashFolder : unfiledFolder);
}
