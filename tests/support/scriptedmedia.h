#pragma once
// A stand-in for the media engine: keeps every command it is given, answers
// from a table of exact replies first and otherwise as a well-behaved device
// would. "save rec" writes a short silent WAV so that the real encoder has
// something to encode; "open new" creates a capture file in the capture
// folder as the real recorder does.

#include "audio/mediacommands.h"
#include "audio/wavfile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

class ScriptedMedia : public MediaCommands
{
public:
    QStringList commands;
    QHash<QString, QString> replies; // exact command -> reply
    qint64 length = 10000;
    qint64 position = 0;
    QString mode = QStringLiteral("playing");
    int savedMs = 200;

    QString mciCommand(const QString &command) override
    {
        commands.append(command);
        if (const auto it = replies.constFind(command); it != replies.constEnd())
            return *it;
        if (command == QLatin1String("status currentNote length"))
            return QString::number(length);
        if (command == QLatin1String("status currentNote position"))
            return QString::number(position);
        if (command == QLatin1String("status currentNote mode"))
            return mode;
        static const QRegularExpression seek(QStringLiteral("^seek currentNote to (\\d+)$"));
        if (const auto m = seek.match(command); m.hasMatch()) {
            position = m.captured(1).toLongLong();
            return {};
        }
        if (command == QLatin1String("open new type waveaudio alias rec")) {
            m_capture = QDir(m_captureFolder.isEmpty() ? QDir::tempPath() : m_captureFolder)
                            .filePath(QStringLiteral("capture-scripted.wav.part"));
            writeSilence(m_capture, 0);
            return {};
        }
        static const QRegularExpression save(QStringLiteral("^save rec \"(.+)\"$"));
        if (const auto m = save.match(command); m.hasMatch()) {
            if (!m_capture.isEmpty())
                QFile::remove(m_capture);
            m_capture.clear();
            writeSilence(m.captured(1), savedMs);
            return {};
        }
        if (command == QLatin1String("close rec") && !m_capture.isEmpty()) {
            QFile::remove(m_capture);
            m_capture.clear();
        }
        return {};
    }

    void setCaptureFolder(const QString &folder) override { m_captureFolder = folder; }
    QString captureFileName() const override { return m_capture; }

    // The commands given since the last call.
    QStringList takeCommands() { return std::exchange(commands, {}); }

private:
    static void writeSilence(const QString &path, int ms)
    {
        const quint32 bytes = quint32(qint64(recordingFormat.sampleRate) * ms / 1000) * recordingFormat.blockAlign();
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(wavHeader(recordingFormat, bytes));
            f.write(QByteArray(bytes, '\0'));
        }
    }

    QString m_captureFolder;
    QString m_capture;
};
