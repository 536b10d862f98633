#pragma once
// The "waveaudio" device: captures an input as 16-bit 44100 Hz stereo PCM.
// The sound goes straight into a WAV file in the capture folder while it is
// recorded, so memory stays flat however long the recording runs, and the
// header is brought up to date about once a second: after a crash the file
// is a playable WAV missing at most the last second.

#include "audio/wavfile.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <memory>

class QAudioSource;

// Where the audio source writes: the open capture file.
class CaptureFile : public QIODevice
{
    Q_OBJECT
public:
    explicit CaptureFile(QObject *parent = nullptr);
    ~CaptureFile() override;

    // Creates a new capture file in folder with an empty WAV header.
    bool create(const QString &folder);
    QString fileName() const { return m_file.fileName(); }
    qint64 dataBytes() const { return m_dataBytes; }
    // Writes the final header and closes the file; true when all went well.
    bool finish();
    bool failed() const { return m_failed; }
    // Brings the header up to the sound written so far (a pause: the file
    // on the disk is then a complete WAV of it).
    bool updateHeader() { return m_file.isOpen() && writeHeader(); }

Q_SIGNALS:
    // The first bytes of sound arrived (for start-latency measurements).
    void firstData();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool writeHeader();

    QFile m_file;
    qint64 m_dataBytes = 0;
    QElapsedTimer m_sinceHeader;
    bool m_failed = false;
};

class WaveRecordDevice : public QObject
{
    Q_OBJECT
public:
    WaveRecordDevice(const QAudioDevice &input, const QString &captureFolder, QObject *parent = nullptr);
    ~WaveRecordDevice() override;

    // Each returns 0 or an engine error code.
    int record();
    int stop();
    // Stops capturing and writes everything captured so far as a WAV file at
    // path, overwriting it. A later record starts a new, empty capture. When
    // the WAV cannot be put at path, the capture file stays where it is.
    int save(const QString &path);

    bool isRecording() const { return m_source != nullptr; }
    qint64 lengthMs() const;
    QAudioDevice input() const { return m_input; }
    // The capture file while one exists (empty otherwise).
    QString captureFileName() const;

Q_SIGNALS:
    void firstData();

private:
    void discardCapture();

    QAudioDevice m_input;
    QString m_captureFolder;
    std::unique_ptr<CaptureFile> m_capture;
    QAudioSource *m_source = nullptr;
};
