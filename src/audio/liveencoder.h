#pragma once
// Encodes a recording while it is captured. The encoder reads the sound
// from a pipe, fed from the capture file as it grows, so that finishing a
// recording waits only for its last moments rather than for the whole of
// it. The capture file stays the recording: when the live run fails, the
// saved WAV is encoded as before, and the partial MP3 is never a note.

#include "audio/encoderrunner.h"

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

class LiveEncoder : public QObject
{
    Q_OBJECT
public:
    explicit LiveEncoder(QObject *parent = nullptr);
    // Stops a run that is not finished and removes its MP3.
    ~LiveEncoder() override;

    // Starts program with parameters on the sound of the capture file being
    // written at capturePath; its MP3 goes beside it. False when the file
    // cannot be read or the encoder does not start.
    bool start(const QString &program, const QStringList &parameters, const QString &capturePath);
    bool isStarted() const { return m_started; }
    QString program() const { return m_program; }
    QStringList parameters() const { return m_parameters; }
    // Where the encoder writes: "<capture name>.mp3.part" in the capture's folder.
    QString mp3Path() const { return m_mp3Path; }

    // The capture is complete (its file was finished; it may have been
    // renamed since): feeds the rest, ends the input and waits for the
    // encoder as EncoderRunner::run does.
    EncoderResult finish(int timeoutMs);
    // Stops the encoder if it runs and removes what is left at mp3Path.
    void abandon();

    // The MP3 that goes with a capture file.
    static QString mp3PathFor(const QString &capturePath);

private:
    void feed();

    QProcess m_process;
    QFile m_capture;
    QTimer m_poll;
    QString m_program;
    QStringList m_parameters;
    QString m_mp3Path;
    qint64 m_fed = 0; // bytes of the capture file passed on, its header included
    bool m_started = false;
    bool m_ending = false;
};
