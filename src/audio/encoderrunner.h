#pragma once
// Runs the MP3 encoder: "lame" beside the program, else the one on the PATH.
// Started with an argument list (never through a shell), waited for in a
// nested event loop so the window keeps painting, and stopped when it runs
// far longer than the recording it encodes.

#include <QString>
#include <QStringList>

#include <functional>

class LiveEncoder;
class QProcess;

enum class EncoderOutcome {
    Finished,     // the process ended on its own; see exitCode
    NotFound,     // no encoder beside the program nor on the PATH
    FailedToStart,
    Crashed,
    TimedOut,     // killed after the time-out
    Interrupted,  // the program began to quit while it ran; it was stopped
};

struct EncoderResult
{
    EncoderOutcome outcome = EncoderOutcome::Finished;
    QString program; // the executable that was run, or the name looked for
    int exitCode = 0;
    QString errorText; // the system's reason when it did not start
};

// True only when the encoder ended on its own with exit code 0 and left a
// non-empty file at mp3Path: anything less is no note, however much of an
// MP3 is lying there.
bool encodedCompletely(const EncoderResult &result, const QString &mp3Path);

// lame in the program's folder when it is there, else lame on the PATH;
// empty when there is none.
QString findEncoder(const QString &programFolder);

class EncoderRunner
{
public:
    // The executable the next run uses: the explicit one when set, else
    // "lame" in the program's folder, else "lame" found on the PATH; empty
    // when there is none.
    QString locateEncoder() const;
    void setEncoderPath(const QString &path) { m_encoderPath = path; }
    QString encoderPath() const { return m_encoderPath; }

    // The time-out for a WAV file: a base plus a multiple of its duration.
    static int timeoutMsForWav(const QString &wavPath);

    // Runs the encoder with parameters (empty items dropped), then the WAV
    // path, then the MP3 path. timeoutMs 0 means timeoutMsForWav.
    EncoderResult run(const QStringList &parameters, const QString &wavPath, const QString &mp3Path,
                      int timeoutMs = 0) const;

    // The argument list as the encoder receives it.
    static QStringList encoderArguments(const QStringList &parameters, const QString &wavPath,
                                        const QString &mp3Path);

private:
    QString m_encoderPath;
};

// Waits for a started encoder as run does: events keep running, the
// time-out or the program quitting stops it. Fills in the outcome and the
// exit code.
void awaitEncoder(QProcess &process, int timeoutMs, EncoderResult &result);

// What became of a finished recording's WAV.
struct WavFiling
{
    EncoderResult run;
    bool encoded = false;
    QString keptWav; // <note>.failed.wav when not encoded and the WAV could be kept
};

// The name a WAV takes once its note's MP3 is complete, until it goes:
// "recording.<moment>.encoded.wav" beside "recording.<moment>.mp3".
QString encodedWavPath(const QString &mp3Path);

// Encodes the finished WAV into the note's MP3. Encoded, the WAV goes once
// the MP3 is on the disk. Otherwise half an MP3 is no note: it goes, and the
// WAV is kept as <note>.failed.wav, a name no later recording takes. The
// recorder and the recovery of interrupted recordings both file their WAVs
// this way. fileNote (when given) runs once the encoder has made a complete
// MP3, while the MP3 is being flushed to the disk, so that the two waits for
// the disk overlap; if the flush then fails, the MP3 goes after all.
// live (when given) has been encoding the WAV while it was recorded: its MP3
// is used when it ran with these parameters and completed; when it failed on
// its own, the WAV is encoded as if there had been none.
WavFiling encodeFinishedWav(const EncoderRunner &encoder, const QStringList &parameters, const QString &wavPath,
                            const QString &mp3Path, const std::function<void()> &fileNote = {},
                            LiveEncoder *live = nullptr);
