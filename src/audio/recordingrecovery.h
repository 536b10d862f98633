#pragma once
// A recording cut short by a crash or a power loss leaves its capture file
// in the note bank ("capture-XXXXXX.wav.part", written while recording with
// a header about a second behind). At start-up each such file becomes a WAV
// with a correct header, is encoded like any recording and filed as a note
// titled "(recovered recording)".

#include <QByteArrayList>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

class EncoderRunner;
class LameSettings;
class NoteBank;

inline const QString recoveredCaption = QStringLiteral("(recovered recording)");

// Capture files and unencoded recorder WAV files in the bank not written to
// for at least minAgeMs (a younger one may belong to a copy of the program
// that is still recording); plain files only, never links.
QStringList interruptedCaptures(const QString &bankPath, qint64 minAgeMs,
                                const QDateTime &now = QDateTime::currentDateTime());

// MP3 files of encodings that ran while recording and were cut short
// ("capture-XXXXXX.mp3.part"), not written to for at least minAgeMs and
// not beside a capture that is still being written.
QStringList abandonedLiveEncodings(const QString &bankPath, qint64 minAgeMs,
                                   const QDateTime &now = QDateTime::currentDateTime());

// The names of WAV files the recorder saved and did not encode.
bool isUnencodedRecordingName(QByteArrayView name);

// Moves an unencoded recorder WAV out of the way of the next recording under
// a name of its own that recovery still finds; its new path, or empty.
QString keepUnencodedRecording(const QString &wavPath);

// Rewrites the header for the whole frames present; the number of data
// bytes, or -1 when the file cannot be repaired.
qint64 repairCaptureHeader(const QString &path);

struct RecoveryResult
{
    QStringList notes;    // MP3 paths of the notes filed
    QStringList keptWavs; // WAV files kept because the encoder made no MP3
};

// A free note name for a recording that stopped at moment, so that it sorts
// where it belongs: the moment itself, else the next free millisecond.
QString recoveredNotePath(const NoteBank &bank, QDateTime moment);

// Recovers every interrupted capture of the open bank into folder (where a
// recording goes, see Recorder::filingFolder) and refreshes the lists when a
// note was filed. Empty captures and abandoned live encodings are removed.
// listed: the bank's files as recoveryFileNames() gave them just before,
// when the caller lists once for this and the kept recordings.
// How long a capture must have been left alone to be recovered: a younger
// one may belong to a copy of the program that is still recording.
inline constexpr qint64 recoveryMinAgeMs = 5000;
RecoveryResult recoverInterruptedRecordings(NoteBank &bank, LameSettings &lame, const EncoderRunner &encoder,
                                            const QString &folder, qint64 minAgeMs = recoveryMinAgeMs,
                                            const QByteArrayList *listed = nullptr);

// The names of the bank's files that recovery or the kept recordings look
// at, from one listing: a bank of many notes takes long to list.
QByteArrayList recoveryFileNames(const QString &bankPath);

// The status text that tells the user, empty when nothing was recovered.
QString recoveryNotice(const RecoveryResult &result);
