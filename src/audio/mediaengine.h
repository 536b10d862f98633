#pragma once
// The media command engine: the program's recorder and player speak to their
// devices only through command strings, mciCommand(text) -> reply text.
//
// Vocabulary (keywords and aliases in any letter case):
//   open new type waveaudio alias rec
//   set rec alignment 4 bitspersample 16 samplespersec 44100 channels 2
//       bytespersec 176400 time format milliseconds format tag pcm
//   record rec | save rec "path" | close rec
//   open "path" type mpegvideo alias currentNote|tinySilence [wait]
//   play A | stop A | seek A to MS | close A
//   status A length|position|mode
//   set A speed PERCENT   (50 ... 200: faster or slower, the pitch kept)
// Replies: "" for commands that change state, decimal milliseconds for
// length and position, "playing"/"paused"/"stopped" (and "recording" for
// rec) for mode, "Error: " + mciErrorText(code) on failure.

#include "audio/mediacommands.h"
#include "audio/mediaerrors.h"

#include <QAudioDevice>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

class WaveRecordDevice;
class Mp3PlayDevice;

class MediaEngine : public QObject, public MediaCommands
{
    Q_OBJECT
public:
    explicit MediaEngine(QObject *parent = nullptr);
    ~MediaEngine() override;

    QString mciCommand(const QString &command) override;

    // The input the next "open new type waveaudio" records from, by device
    // id; empty means the sound server's default source.
    QByteArray inputDeviceId() const { return m_inputId; }
    void setInputDeviceId(const QByteArray &id) { m_inputId = id; }
    // Folder where a recording is written while it runs (the note bank, so
    // that saving is a rename); empty means the system's temporary folder.
    QString captureFolder() const { return m_captureFolder; }
    void setCaptureFolder(const QString &folder) override { m_captureFolder = folder; }
    QString captureFileName() const override;
    // The open recording device, for measurements; null when "rec" is closed.
    WaveRecordDevice *recordDevice() const { return m_rec.get(); }

private:
    struct Reply
    {
        int error = 0;
        QString text;
    };
    Reply run(const QStringList &words);
    Reply open(const QStringList &words);
    Reply set(const QStringList &words);
    Reply setSpeed(Mp3PlayDevice &player, const QStringList &words);
    Reply status(const QString &alias, const QString &item);
    Reply close(const QString &alias);

    QByteArray m_inputId;
    QString m_captureFolder;
    std::unique_ptr<WaveRecordDevice> m_rec;
    QHash<QString, std::shared_ptr<Mp3PlayDevice>> m_players; // by canonical alias
};
