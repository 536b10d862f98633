#pragma once
// A recording the encoder could not turn into a note is kept beside the notes
// as "<note>.failed.wav". Each such file is offered to the user once: encoded
// again (the encoder may have been missing or the disk full before) or kept
// and not asked about again. The names already offered are listed in the bank
// itself, so that a bank synced between two computers asks on one of them
// only, and the list goes wherever the bank goes.

#include "audio/encoderrunner.h"

#include <QString>
#include <QStringList>

class LameSettings;
class NoteBank;
class Prompter;

// The list of offered names in the bank folder, one bare file name a line.
inline const QString offeredWavsListName = QStringLiteral("offeredwavs.txt");

// The name of a kept WAV file.
bool isKeptWavName(QByteArrayView name);

// The kept WAV files of a bank (full paths, sorted); plain files only, never
// a link named like one. listed: names of the bank's files listed just
// before (see recoveryFileNames), else the bank is listed.
QStringList keptFailedWavs(const QString &bankPath, const QByteArrayList *listed = nullptr);

// Those whose names are not in the bank's list yet. Nothing when the list
// exists but cannot be read: better no question than the same one again.
QStringList unofferedFailedWavs(const QString &bankPath, const QByteArrayList *listed = nullptr);

// Adds the files' names to the bank's list, dropping names whose files are
// gone; false (error says why) when the list could not be written.
bool markWavsOffered(const QString &bankPath, const QStringList &wavPaths, QString *error = nullptr);

// The MP3 a kept WAV becomes: "<note>.mp3" for "<note>.failed.wav", or a
// recording name of its own when that one is taken.
QString noteForKeptWav(const NoteBank &bank, const QString &wavPath);

struct KeptWavEncoding
{
    EncoderResult run;
    bool encoded = false;
    QString note; // the MP3 made, or the one that was tried
};

// Encodes a kept WAV into its note and files the note with a record when it
// has none yet ("(recovered recording)", in folder: where a recording goes,
// see Recorder::filingFolder).
// The WAV goes once the MP3 is on the disk; on failure no MP3 is left and the
// WAV stays as it is. The caller refreshes the lists.
KeptWavEncoding encodeKeptWav(NoteBank &bank, const QStringList &lameParameters, const EncoderRunner &encoder,
                              const QString &wavPath, const QString &folder);

// Why an encoder run made no note, for the user.
QString encoderFailureText(const EncoderResult &run);

struct KeptWavOutcome
{
    QStringList notes;     // MP3 paths of the notes made
    QStringList failed;    // WAVs that could not be encoded; they stay
    QStringList declined;  // WAVs the user chose to keep
};

// The window: asks about each kept WAV not offered yet, except those in
// notNow (kept by this very start: the encoder just failed on them). Yes
// encodes it now, No keeps it; neither is asked about again. A failure is
// told and the WAV stays. The lists are refreshed when a note was made.
KeptWavOutcome offerKeptWavs(NoteBank &bank, LameSettings &lame, const EncoderRunner &encoder, Prompter &prompter,
                             const QString &folder, const QStringList &notNow = {},
                             const QByteArrayList *listed = nullptr);

// The command line's recovery, which the user asked for: every kept WAV
// (but those in notNow) is encoded without a question; the failures are
// returned for the caller to tell.
KeptWavOutcome encodeKeptWavs(NoteBank &bank, LameSettings &lame, const EncoderRunner &encoder, const QString &folder,
                              const QStringList &notNow = {});
