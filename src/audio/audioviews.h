#pragma once
// What the recorder and the player show, as ports: the main window
// implements them, the command line and the tests pass their own. Every
// method does nothing unless overridden, so a caller without a window can
// use the base classes as they are.

#include <QString>

// The four tray pictures: the program's own, and those shown while
// recording, while playing and while a recording is being finished.
enum class TrayPicture { Default, Recording, Playing, Busy };

// What the transport is doing; it decides which transport controls are enabled.
enum class TransportState { Stopped, Recording, Playing };

// What the recording indicator says: the device is being opened, the sound
// is being recorded, the WAV saved, the MP3 encoded; or the recording is
// paused and goes on in the same note when resumed.
enum class RecordingStatus { Wait, Recording, Saving, Compressing, Paused };

// Shared by recorder and player.
class TransportView
{
public:
    virtual ~TransportView() = default;
    virtual void setTransportState(TransportState state) { (void)state; }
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
    // The words of the label recordingStatus.
    virtual void setRecordingStatus(RecordingStatus status) { (void)status; }
    // recTimer: "--:--:--.---" while preparing, then the elapsed time.
    virtual void setRecTimer(const QString &text) { (void)text; }
    // nmSaveRecording
    virtual void setSaveRecordingEnabled(bool enabled) { (void)enabled; }
    // the check mark of tmRecord
    virtual void setRecordChecked(bool checked) { (void)checked; }
    // A running recording was paused (true) or goes on again (false); false
    // also when a paused one ends.
    virtual void setRecordingPaused(bool paused) { (void)paused; }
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
