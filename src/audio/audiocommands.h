#pragma once
// Whole recordings and playbacks for the command line: each runs the event
// loop itself until it is done, and returns 0 on success.

#include <QString>

class LameSettings;
class NoteBank;
class Prompter;
class StatusLine;

// Records `seconds` seconds from the default input into the open bank
// through the recorder (the full finish sequence: WAV, encoder, details,
// lists). On success *newNotePath (when given) is the new note's MP3 path.
// Returns 1 when no note was made (the prompter has been told why), 2 for a
// bad argument. lame: the encoder settings to use; the built-in ones when null.
int recordNoteForSeconds(NoteBank &bank, StatusLine &status, Prompter &prompter, int seconds,
                         QString *newNotePath = nullptr, LameSettings *lame = nullptr);

// Plays an MP3 file to its end on the default output. *lengthMs (when given)
// is its length as the player reports it. Returns 1 when the file is missing
// or cannot be decoded, 2 when playback did not end in time.
int playNoteToEnd(const QString &path, qint64 *lengthMs = nullptr);
