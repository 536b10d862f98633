#pragma once
// The folder commands of the folder pane's popup menu that need no view.

class BankLists;
class NoteBank;
class Prompter;

// "&Add new ...": asks for the name; an empty answer or Cancel does nothing.
// True when the folder was added (its row is then the selected one).
bool askAndAddFolder(NoteBank &bank, Prompter &prompter);
// "&Hide this folder" and "&See hidden folders in list": rebuild in place.
void toggleSelectedFolderHidden(BankLists &lists);
void hiddenFoldersListingToggled(BankLists &lists);
// "&Unhide all": rebuilds whatever the answer.
void unhideAllFolders(BankLists &lists);
// "Delete folder" (to Unfiled) or "Delete folder && notes" (to Trash); only
// for a user folder, asking first when askFirst.
void deleteSelectedFolder(BankLists &lists, Prompter &prompter, bool askFirst, bool withNotes);
