#pragma once
// Erasing the notes in the Trash: their files, then their records.

class NoteBank;
class Prompter;

// Erases the files of the notes whose records say "[ Trash ]", then drops the
// records of the erased notes (and of other files that are gone) from
// details.txt and from the bank's tables; returns how many were erased. What
// could not be done is told through the prompter.
int eraseTrashedNotes(NoteBank &bank, Prompter &prompter);
