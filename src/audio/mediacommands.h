#pragma once
// What the recorder and the player need of the media engine: command strings
// in, reply texts out, plus where a recording is captured. MediaEngine speaks
// to the real devices; tests put a scripted stand-in in its place.

#include <QString>

class MediaCommands
{
public:
    virtual ~MediaCommands() = default;

    // One command, its reply ("" for commands that change state, numbers in
    // decimal, "playing"/"paused"/"stopped"/"recording", "Error: ...").
    virtual QString mciCommand(const QString &command) = 0;
    // Folder where the next recording is written while it runs; empty means
    // the system's temporary folder.
    virtual void setCaptureFolder(const QString &folder) = 0;
    // The file the open recording is being captured into; empty when "rec" is closed.
    virtual QString captureFileName() const = 0;

    // The wrappers the recorder and player use, all on mciCommand.
    qint64 mciPosition(const QString &alias);
    qint64 mciLength(const QString &alias);
    QString mciMode(const QString &alias);
    // Seeks and answers the position reached.
    qint64 mciSeek(const QString &alias, qint64 ms);
};
