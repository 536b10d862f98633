#include "audio/waverecorddevice.h"

#include "audio/mediaerrors.h"
#include "general/filewrite.h"

#include <QAudioSource>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

CaptureFile::CaptureFile(QObject *parent)
    : QIODevice(parent)
{
}

CaptureFile::~CaptureFile()
{
    finish();
}

bool CaptureFile::create(const QString &folder)
{
    // A unique name, so two copies of the program recording into one bank
    // never share a capture file.
    QTemporaryFile t(QDir(folder).filePath(QStringLiteral("capture-XXXXXX.wav.part")));
    t.setAutoRemove(false);
    if (!t.open())
        return false;
    const QString name = t.fileName();
    t.close();

    m_file.setFileName(name);
    // Unbuffered: every block goes to the operating system as it arrives.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    m_dataBytes = 0;
    m_failed = false;
    if (!writeHeader())
        return false;
    m_sinceHeader.start();
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool CaptureFile::writeHeader()
{
    const qint64 at = m_file.pos();
    const QByteArray header = wavHeader(recordingFormat, quint32(qMin<qint64>(m_dataBytes, 0xFFFFFFFFLL - 36)));
    const bool ok = m_file.seek(0) && m_file.write(header) == header.size() && m_file.seek(qMax(at, qint64(wavHeaderSize)));
    if (!ok)
        m_failed = true;
    return ok;
}

qint64 CaptureFile::writeData(const char *data, qint64 len)
{
    if (len <= 0)
        return 0;
    const bool first = m_dataBytes == 0;
    if (m_file.write(data, len) != len)
        m_failed = true;
    m_dataBytes += len;
    if (first)
        Q_EMIT firstData();
    if (m_sinceHeader.elapsed() >= 1000) {
        writeHeader();
        m_sinceHeader.restart();
    }
    // Report everything as taken, so the audio source never stalls on a full disk.
    return len;
}

bool CaptureFile::finish()
{
    if (!m_file.isOpen())
        return !m_failed;
    writeHeader();
    // The close is the last word on the writes the system took.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        m_failed = true;
    close();
    return !m_failed;
}

WaveRecordDevice::WaveRecordDevice(const QAudioDevice &input, const QString &captureFolder, QObject *parent)
    : QObject(parent)
    , m_input(input)
    , m_captureFolder(captureFolder.isEmpty() ? QDir::tempPath() : captureFolder)
{
}

WaveRecordDevice::~WaveRecordDevice()
{
    stop();
    discardCapture();
}

int WaveRecordDevice::record()
{
    if (m_source)
        return 0;
    if (m_input.isNull())
        return mciErrNoInputDevice;
    QAudioFormat format;
    format.setSampleRate(recordingFormat.sampleRate);
    format.setChannelCount(recordingFormat.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!m_input.isFormatSupported(format))
        return mciErrFormatNotSupported;

    if (!m_capture) {
        m_capture = std::make_unique<CaptureFile>();
        connect(m_capture.get(), &CaptureFile::firstData, this, &WaveRecordDevice::firstData);
        if (!m_capture->create(m_captureFolder)) {
            discardCapture();
            return mciErrCannotWrite;
        }
    }
    m_source = new QAudioSource(m_input, format, this);
    // A small buffer: the first words must reach the file quickly.
    m_source->setBufferSize(recordingFormat.bytesPerSecond() / 20);
    m_source->start(m_capture.get());
    if (m_source->error() != QAudio::NoError) {
        delete m_source;
        m_source = nullptr;
        return mciErrNoInputDevice;
    }
    return 0;
}

int WaveRecordDevice::stop()
{
    if (!m_source)
        return 0;
    m_source->stop();
    delete m_source;
    m_source = nullptr;
    // A stop that is a pause may be the last thing before a kill.
    if (m_capture && !m_capture->updateHeader())
        return mciErrCannotWrite;
    return 0;
}

int WaveRecordDevice::save(const QString &path)
{
    stop();
    if (!m_capture) {
        // Nothing captured since the last save: an empty recording.
        return writeFileSafely(path, wavHeader(recordingFormat, 0)) ? 0 : mciErrCannotWrite;
    }
    const QString captured = m_capture->fileName();
    const bool complete = m_capture->finish();
    m_capture.reset();

    // The capture file lives in the target's folder as a rule, so a rename
    // is enough and finishing a long recording costs no copy (nor a wait for
    // the disk: the WAV is read back by the encoder at once, and flushed
    // where it is kept). The capture is removed only once the WAV stands in
    // its place; until then it is the recording (and an old file at path
    // stays as it was).
    if (!moveFileSafely(captured, path, ExistingTarget::Replace, MoveDurability::Unflushed))
        return mciErrCannotWrite;
    return complete ? 0 : mciErrCannotWrite;
}

qint64 WaveRecordDevice::lengthMs() const
{
    return m_capture ? m_capture->dataBytes() * 1000 / recordingFormat.bytesPerSecond() : 0;
}

QString WaveRecordDevice::captureFileName() const
{
    return m_capture ? m_capture->fileName() : QString();
}

void WaveRecordDevice::discardCapture()
{
    if (!m_capture)
        return;
    const QString name = m_capture->fileName();
    m_capture->finish();
    m_capture.reset();
    QFile::remove(name);
}
