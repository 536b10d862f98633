#pragma once
// What the recorder and the player show, as ports: the main window
// implements them, the command line and the tests pass their own. Every
// method does nothing unless overridden, so a caller without a window can
// use the base classes as they are.

#include <QString>

// The four tray pictures: the program's own, and those shown while
// recording, while playing and while a recording is being finished.
enum class TrayPicture { Default, Recording, Playing, Busy };

// Shared by recorder and player.
class TransportView
{
public:
    virtual ~TransportView() = default;
    // "stopped", "recording" or "playing"; any other word disables every transport control.
    virtual void setTransportState(const QString &stateWord) { (void)stateWord; }
    virtual void setTrayIcon(TrayPicture picture) { (void)picture; }
    // Focus failures are ignored by the callers.
    virtual void focusNoteList() {}
};

class RecorderView
{
public:
    virtual ~RecorderView() = default;
    // recordingIndicator; it takes the keyboard focus when shown.
    virtual void showRecordingIndicator(bool visible) { (void)visible; }
    // recordingStatus: "WAIT", "RECORDING", "SAVING", "COMPRESSING".
    virtual void setRecordingStatus(const QString &word) { (void)word; }
    // recTimer: "--:--:--.---" while preparing, then the elapsed time.
    virtual void setRecTimer(const QString &text) { (void)text; }
    // nmSaveRecording
    virtual void setSaveRecordingEnabled(bool enabled) { (void)enabled; }
    // the check mark of tmRecord
    virtual void setRecordChecked(bool checked) { (void)checked; }
};

enum class PlaybackStatus { Hidden, Opening, Playing };

class PlayerView
{
public:
    virtual ~PlayerView() = default;
    // playbackStatus: hidden, "OPENING\r\nFILE ..." or "PLAYING\r\nBACK".
    virtual void showPlaybackStatus(PlaybackStatus status) { (void)status; }
    virtual void setSliderMaximum(int maximum) { (void)maximum; }
    virtual void setSliderPosition(int position) { (void)position; }
    virtual void setSliderEnabled(bool enabled) { (void)enabled; }
    // sliderMinTime, sliderMaxTime, sliderText
    virtual void setSliderTexts(const QString &minTime, const QString &maxTime, const QString &caption)
    {
        (void)minTime;
        (void)maxTime;
        (void)caption;
    }
    // the check mark of tmPlay
    virtual void setPlayChecked(bool checked) { (void)checked; }
    // A short beep; the window rings the desktop bell.
    virtual void beep(int hertz, int ms)
    {
        (void)hertz;
        (void)ms;
    }
};
