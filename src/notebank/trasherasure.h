#pragma once
// Erasing the notes in the Trash: their files, then their records.

class NoteBank;
class Prompter;

// Erases the files of the notes whose records say "[ Trash ]", then drops the
// records of the erased notes; returns how many were erased. What could not
// be done is told through the prompter. The bank's tables are not rebuilt: a
// caller that shows them reloads.
int eraseTrashedNotes(NoteBank &bank, Prompter &prompter);
