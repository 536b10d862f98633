#pragma once
// Erasing the notes in the Trash: their files, then their records.

#include "notebank/notebank.h"

class Prompter;

// Erases the files of the notes whose records say "[ Trash ]", then drops the
// records of the erased notes (and of other files that are gone) from
// details.txt and from the bank's tables; returns how many were erased. What
// could not be done is told through the prompter. listing: whether the bank
// folder was listed just before (the records are read again in any case).
int eraseTrashedNotes(NoteBank &bank, Prompter &prompter, NoteBank::Listing listing = NoteBank::Listing::Rescan);
