#include "audio/encoderrunner.h"

#include "audio/liveencoder.h"
#include "audio/wavfile.h"
#include "general/filewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <future>
#include <limits>

namespace {

const QString encoderName = QStringLiteral("lame");

// Finishes the live encoding into mp3Path; false when the WAV must be
// encoded after all: the live run used other settings or another encoder,
// or failed on its own. A time-out or the program quitting is the outcome
// itself, as it would be for the WAV.
bool finishLiveEncoding(LiveEncoder &live, const EncoderRunner &encoder, const QStringList &parameters,
                        const QString &wavPath, const QString &mp3Path, EncoderResult &result)
{
    if (!live.isStarted() || live.parameters() != parameters || live.program() != encoder.locateEncoder()) {
        live.abandon();
        return false;
    }
    result = live.finish(EncoderRunner::timeoutMsForWav(wavPath));
    // Not flushed here: the caller flushes the note while it files it.
    const bool usable =
        encodedCompletely(result, live.mp3Path()) &&
        moveFileSafely(live.mp3Path(), mp3Path, ExistingTarget::Replace, MoveDurability::Unflushed);
    live.abandon();
    return usable || result.outcome == EncoderOutcome::TimedOut || result.outcome == EncoderOutcome::Interrupted;
}

} // namespace

bool encodedCompletely(const EncoderResult &result, const QString &mp3Path)
{
    return result.outcome == EncoderOutcome::Finished && result.exitCode == 0 && QFileInfo(mp3Path).size() > 0;
}

QString findEncoder(const QString &programFolder)
{
    if (!programFolder.isEmpty()) {
        const QFileInfo beside(QDir(programFolder).filePath(encoderName));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(encoderName);
}

QString EncoderRunner::locateEncoder() const
{
    if (!m_encoderPath.isEmpty()) {
        const QFileInfo explicitOne(m_encoderPath);
        return explicitOne.isFile() && explicitOne.isExecutable() ? explicitOne.absoluteFilePath() : QString();
    }
    return findEncoder(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

int EncoderRunner::timeoutMsForWav(const QString &wavPath)
{
    // The encoder runs many times faster than real time; a run taking
    // 30 s plus twice the recording's duration has hung.
    qint64 durationMs = 0;
    if (const auto info = readWavInfo(wavPath))
        durationMs = info->durationMs();
    else
        durationMs = QFileInfo(wavPath).size() * 1000 / recordingFormat.bytesPerSecond();
    return int(qMin<qint64>(30000 + 2 * durationMs, std::numeric_limits<int>::max()));
}

QStringList EncoderRunner::encoderArguments(const QStringList &parameters, const QString &wavPath,
                                            const QString &mp3Path)
{
    QStringList args;
    for (const QString &p : parameters) {
        if (!p.isEmpty())
            args.append(p);
    }
    args << QDir::toNativeSeparators(wavPath) << QDir::toNativeSeparators(mp3Path);
    return args;
}

EncoderResult EncoderRunner::run(const QStringList &parameters, const QString &wavPath, const QString &mp3Path,
                                 int timeoutMs) const
{
    EncoderResult result;
    result.program = locateEncoder();
    if (result.program.isEmpty()) {
        result.outcome = EncoderOutcome::NotFound;
        result.program = m_encoderPath.isEmpty() ? encoderName : m_encoderPath;
        return result;
    }
    if (timeoutMs <= 0)
        timeoutMs = timeoutMsForWav(wavPath);

    QProcess process;
    // Its output is not read; letting it pile up in a pipe could stall it.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(result.program, encoderArguments(parameters, wavPath, mp3Path));
    if (!process.waitForStarted(-1)) {
        result.outcome = EncoderOutcome::FailedToStart;
        result.errorText = process.errorString();
        return result;
    }
    awaitEncoder(process, timeoutMs, result);
    return result;
}

void awaitEncoder(QProcess &process, int timeoutMs, EncoderResult &result)
{
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(timeoutMs);
        // It may have ended while the connections were made.
        if (process.state() != QProcess::NotRunning)
            loop.exec();

        if (process.state() != QProcess::NotRunning) {
            // Either the time-out, or the loop was left early because the
            // program is quitting (which ends every event loop at once): the
            // encoder has not finished, and what it wrote so far is no MP3.
            process.kill();
            process.waitForFinished(5000);
            result.outcome = timedOut ? EncoderOutcome::TimedOut : EncoderOutcome::Interrupted;
            return;
        }
    }
    result.exitCode = process.exitCode();
    result.outcome = process.exitStatus() == QProcess::CrashExit ? EncoderOutcome::Crashed : EncoderOutcome::Finished;
}

QString encodedWavPath(const QString &mp3Path)
{
    return mp3Path.chopped(4) + QStringLiteral(".encoded.wav");
}

WavFiling encodeFinishedWav(const EncoderRunner &encoder, const QStringList &parameters, const QString &wavPath,
                            const QString &mp3Path, const std::function<void()> &fileNote, LiveEncoder *live)
{
    WavFiling filing;
    if (!live || !finishLiveEncoding(*live, encoder, parameters, wavPath, mp3Path, filing.run))
        filing.run = encoder.run(parameters, wavPath, mp3Path);
    QString wav = wavPath;
    // The WAV goes only once the MP3 is on the disk: the encoder does not
    // flush it, and a power loss soon after must not leave an empty MP3 and
    // no WAV. (The WAV itself is not flushed before the encoder reads it
    // back: while it is the recording, it is kept and flushed below.) Until
    // then a loss of power leaves the WAV, which the next start recovers.
    if (encodedCompletely(filing.run, mp3Path)) {
        // Named for its note before the note is filed: a kill between the
        // filing and the removal below leaves a WAV that recovery knows to
        // be in a note already, rather than one it would file a second time.
        const QString named = encodedWavPath(mp3Path);
        if (wav != named && renameWithoutReplacing(wav, named))
            wav = named;
        if (fileNote) {
            std::future<bool> flushed = std::async(std::launch::async, [mp3Path] { return syncFile(mp3Path); });
            fileNote();
            filing.encoded = flushed.get();
        } else {
            filing.encoded = syncFile(mp3Path);
        }
    }
    if (filing.encoded) {
        QFile::remove(wav);
        return filing;
    }
    QFile::remove(mp3Path);
    const QString kept = mp3Path.chopped(4) + QStringLiteral(".failed.wav");
    if (moveFileSafely(wav, kept, ExistingTarget::Keep, MoveDurability::Flushed))
        filing.keptWav = kept;
    return filing;
}
