#include "audio/liveencoder.h"

#include "audio/wavfile.h"

namespace {

// What may wait in the pipe's buffer at a time; the rest waits in the
// capture file, so an encoder that falls behind never grows the memory.
constexpr qint64 maxQueuedBytes = 256 * 1024;
constexpr qint64 chunkBytes = 64 * 1024;
// The capture grows by about 9 KB in this time; the finish waits for at
// most this much sound beyond what the encoder already has.
constexpr int pollMs = 50;

} // namespace

LiveEncoder::LiveEncoder(QObject *parent)
    : QObject(parent)
{
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &LiveEncoder::feed);
    connect(&m_process, &QProcess::bytesWritten, this, &LiveEncoder::feed);
}

LiveEncoder::~LiveEncoder()
{
    abandon();
}

QString LiveEncoder::mp3PathFor(const QString &capturePath)
{
    const QString suffix = QStringLiteral(".wav.part");
    const QString stem = capturePath.endsWith(suffix) ? capturePath.chopped(suffix.size()) : capturePath;
    return stem + QStringLiteral(".mp3.part");
}

bool LiveEncoder::start(const QString &program, const QStringList &parameters, const QString &capturePath)
{
    abandon();
    m_program = program;
    m_parameters = parameters;
    m_mp3Path = mp3PathFor(capturePath);
    m_capture.setFileName(capturePath);
    if (program.isEmpty() || !m_capture.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // "-" is the encoder's standard input; the header there says nothing of
    // the length, so it reads up to the end of the input.
    m_process.start(program, EncoderRunner::encoderArguments(parameters, QStringLiteral("-"), m_mp3Path));
    if (!m_process.waitForStarted(-1)) {
        m_capture.close();
        return false;
    }
    m_started = true;
    m_ending = false;
    m_process.write(wavHeader(recordingFormat, quint32(0xFFFFFFFFLL - 36)));
    m_fed = wavHeaderSize;
    m_poll.start();
    return true;
}

void LiveEncoder::feed()
{
    if (!m_started || m_process.state() != QProcess::Running || !m_process.isWritable())
        return;
    while (m_process.bytesToWrite() < maxQueuedBytes) {
        qint64 available = m_capture.size() - m_fed;
        // While recording, whole frames only: the last one may still be half written.
        if (!m_ending)
            available -= available % recordingFormat.blockAlign();
        if (available <= 0)
            break;
        QByteArray chunk(qMin(available, chunkBytes), Qt::Uninitialized);
        if (!m_capture.seek(m_fed))
            break;
        const qint64 got = m_capture.read(chunk.data(), chunk.size());
        if (got <= 0)
            break;
        chunk.truncate(got);
        m_process.write(chunk);
        m_fed += got;
    }
    if (m_ending && m_fed >= m_capture.size())
        m_process.closeWriteChannel();
}

EncoderResult LiveEncoder::finish(int timeoutMs)
{
    EncoderResult result;
    result.program = m_program;
    if (!m_started) {
        result.outcome = EncoderOutcome::FailedToStart;
        return result;
    }
    m_poll.stop();
    m_ending = true;
    feed();
    // An encoder that ended while the sound was still coming in ended too
    // early, however it ended: it has not read the whole recording.
    if (m_process.state() == QProcess::NotRunning) {
        result.outcome = m_process.exitStatus() == QProcess::CrashExit ? EncoderOutcome::Crashed
                                                                       : EncoderOutcome::Finished;
        result.exitCode = m_process.exitCode() != 0 ? m_process.exitCode() : 1;
        return result;
    }
    awaitEncoder(m_process, timeoutMs, result);
    // The input ended before all of it was passed on: the pipe broke.
    if (m_fed < m_capture.size() && result.outcome == EncoderOutcome::Finished && result.exitCode == 0)
        result.exitCode = 1;
    return result;
}

void LiveEncoder::abandon()
{
    m_poll.stop();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    m_capture.close();
    if (m_started)
        QFile::remove(m_mp3Path);
    m_started = false;
    m_ending = false;
}
