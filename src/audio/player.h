#pragma once
// The player: plays one note at a time through the "currentNote" device,
// shows the progress, seeks by keys and by the slider, and notices the end
// by polling on the program's tick.

#include <QList>
#include <QObject>
#include <QString>
#include <Qt>

class BankLists;
class MediaCommands;
class NoteBank;
class PlayerView;
class Prompter;
class Recorder;
class StatusLine;
class TransportView;

class Player : public QObject
{
    Q_OBJECT
public:
    // Everything passed in must outlive the player.
    Player(MediaCommands &engine, NoteBank &bank, StatusLine &status, Prompter &prompter, TransportView &transport,
           PlayerView &view, QObject *parent = nullptr);

    // The recorder whose state play commands respect.
    void setRecorder(Recorder *recorder) { m_recorder = recorder; }
    // The lists whose selected note a play command without a note plays.
    void setLists(BankLists *lists) { m_lists = lists; }

    bool isPlaying() const { return m_isPlaying; }
    // Held by pause(): the note stays open at its position until resume().
    bool isPaused() const { return m_paused; }
    // The note being played or paused, "" when none is.
    QString notePath() const { return m_isPlaying || m_sliderDragging ? m_notePath : QString(); }
    qint64 noteLengthMs() const { return m_noteLengthMs; }
    qint64 playPositionMs() const { return m_playPositionMs; }
    int resumeCountdown() const { return m_resumeCountdown; }
    bool sliderDragging() const { return m_sliderDragging; }
    qint64 sliderDragPositionMs() const { return m_sliderDragPositionMs; }

    // An empty path plays the note selected in the note list.
    void playNote(const QString &path = QString());
    void stopPlayback();
    // The desktop's media controls: the note holds still and goes on where it
    // stopped. Nothing happens unless a note is playing (pause) or paused (resume).
    void pause();
    void resume();
    // Moves the playing or paused note to a position in its time; true when
    // there was one to move.
    bool seekTo(qint64 ms);
    // Keyboard seek by a signed percentage of the length; playback resumes five ticks later.
    void seekRelative(int percent);
    // Skips a signed number of seconds (back 5, forward 30), clamped and
    // resumed as the keyboard seek.
    void skipSeconds(int seconds);
    // Panels 2 and 3: position and percentage played (0 % for a note of length 0).
    void showPlaybackProgress();

    // How fast notes play, in per cent of the spoken speed (50 ... 200, the
    // pitch kept); kept from note to note, applied at once to the playing
    // one. Panel 4 shows it while it is not 100.
    void setSpeedPercent(int percent);
    int speedPercent() const { return m_speedPercent; }
    // The steps offered: 50, 75, 100, 125, 150, 175, 200.
    static QList<int> speedSteps();
    // The next step up (+1) or down (-1) from percent, held at the ends.
    static int nextSpeedStep(int percent, int direction);
    // "1.5×", "0.75×", "2×".
    static QString speedText(int percent);
    void playCurrentNote();

    // The position under the slider's x (pixels from its left edge): the
    // track starts 12 pixels in and is the width less 25 pixels long. Not
    // limited to the note; 0 for a note of length 0 or a slider too narrow.
    static qint64 sliderPositionAt(int x, int sliderWidth, qint64 noteLengthMs);
    void sliderMouseDown(Qt::MouseButton button, int x, int sliderWidth);
    void sliderMouseMove(int x, int sliderWidth);
    void sliderMouseUp(int x, int sliderWidth);
    // Ctrl+Shift+Left/Right seek -/+10 %, Ctrl+Left/Right -/+1 %; true when the key was used.
    bool sliderKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The program's tick: a resume after a seek, the position and its
    // panels (every third tick), the end of the note.
    void tick(int tickCount);

private:
    // The keyboard seek's move by deltaMs: clamped to 10 ms after the start
    // and 400 ms before the end, resumed five ticks later.
    void seekByKey(qint64 deltaMs);
    // stopPlayback's work, whatever the state.
    void resetPlayback();

    MediaCommands &m_engine;
    NoteBank &m_bank;
    BankLists *m_lists = nullptr;
    StatusLine &m_status;
    Prompter &m_prompter;
    TransportView &m_transport;
    PlayerView &m_view;
    Recorder *m_recorder = nullptr;

    bool m_isPlaying = false;
    bool m_paused = false;
    QString m_notePath;
    qint64 m_noteLengthMs = 0;
    qint64 m_playPositionMs = 0;
    int m_resumeCountdown = 0;
    bool m_sliderDragging = false;
    qint64 m_sliderDragPositionMs = 0;
    int m_speedPercent = 100;
    // "Playing ..." with the speed when it is not 100 %.
    QString playingText() const;
};
