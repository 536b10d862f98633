/*
 * Carries out the folder menu's commands by changing the bank and then, where the lists need it,
 * rebuilding them through BankLists. Questions go through the Prompter, so the commands need no
 * window of their own.
 */
#include "app/foldercommands.h"

#include "general/messagetext.h"
#include "general/prompter.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"

bool askAndAddFolder(NoteBank &bank, Prompter &prompter)
{
    const std::optional<QString> name =
        prompter.inputBox(QStringLiteral("Create folder"), QStringLiteral("New folder name:"), QString());
    return name && !name->isEmpty() && bank.addFolder(*name);
}

namespace {
// The position must be saved before the reload and restored last, once the new rows exist.
void rebuildInPlace(BankLists &lists)
{
    lists.saveFolderGridPosition();
    lists.reloadFolderList();
    lists.recountFolders();
    lists.restoreFolderGridPosition();
}
}

void toggleSelectedFolderHidden(BankLists &lists)
{
    lists.bank().toggleFolderHidden(lists.selectedFolderName());
    rebuildInPlace(lists);
}

// Changes no flag itself; MainController passes the listing setting on to the bank.
void hiddenFoldersListingToggled(BankLists &lists)
{
    rebuildInPlace(lists);
}

void unhideAllFolders(BankLists &lists)
{
    lists.bank().unhideAllFolders();
    lists.reloadFolderList();
    lists.recountFolders();
}

void deleteSelectedFolder(BankLists &lists, Prompter &prompter, bool askFirst, bool withNotes)
{
    if (lists.isSystemFolderSelected())
        return;
    // Taken before the question, so the answer applies to this folder even if the selection moves
    // meanwhile.
    const QString name = lists.selectedFolderName();
    if (askFirst
        && !prompter.askYesNo(
            messageText(withNotes ? QStringLiteral("confirm.delete.folder.hard") : QStringLiteral("confirm.delete.folder.soft"))))
        return;
    lists.bank().deleteFolder(name, withNotes ? trashFolder : unfiledFolder);
}
