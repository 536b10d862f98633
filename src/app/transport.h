#pragma once
// Recording and playback in the main window without the widgets: owns the
// media engine, the encoder and its parameters, the recorder and the player,
// and routes the transport actions to them by state, including the Esc
// cascade. The window passes its views; tests drive the handlers directly.

#include "general/jsonpropstorage.h"

#include <QObject>
#include <functional>
#include <memory>

class EncoderRunner;
class LameSettings;
class MainController;
class MediaEngine;
class Player;
class PlayerView;
class Prompter;
class Recorder;
class RecorderView;
class StatusLine;
class TransportView;

class Transport : public QObject
{
    Q_OBJECT
public:
    Transport(MainController &controller, StatusLine &status, Prompter &prompter, TransportView &transport,
              RecorderView &recorderView, PlayerView &playerView, QObject *parent = nullptr);
    ~Transport() override;

    MediaEngine &engine() { return *m_engine; }
    EncoderRunner &encoder() { return *m_encoder; }
    LameSettings &lame() { return *m_lame; }
    Recorder &recorder() { return *m_recorder; }
    Player &player() { return *m_player; }
    // LameSettingsForm's entries in appconfig.json.
    JsonPropStorage &lameStorage() { return m_lameStorage; }

    // What the Esc cascade asks of the window beyond the note bank.
    struct EscapeHooks
    {
        std::function<bool()> moveToFolderPanelVisible;
        std::function<void()> hideMoveToFolderPanel;
        std::function<void()> minimizeToTray;
        std::function<void()> closeWindow;
    };
    void setEscapeHooks(EscapeHooks hooks) { m_escape = std::move(hooks); }
    enum class EscStep { ClearSearch, HideMoveToFolderPanel, StopPlayback, AbortRecording, MinimizeToTray, CloseWindow };

    // ---- the transport actions ----
    void recordNew();
    void stopAndSaveRecording();
    void abortRecording();
    void playCurrentNote();
    void stopPlayback();
    EscStep stopWhatever();
    void toggleRecording();
    void togglePlayLast();
    // F4, the tray, the hotkey and "--toggle-pause": pauses the running
    // recording or resumes the paused one; nothing otherwise.
    void togglePauseRecording();
    // The note grid's and the slider's keyboard seek.
    void seekRelative(int percent);
    // Back 5 s or forward 30 s while a note plays.
    void skipSeconds(int seconds);

    // The first activation: stored entries read, interrupted recordings
    // recovered (the status line tells), the tick followed.
    void startUp();
    // Quitting: a running recording is finished and filed first. True when
    // a note was filed.
    bool finishBeforeQuit();
    // The window's quit guard: false while a recording is being finished;
    // the window is then closed again (closeWindow hook) once it is filed.
    bool mayCloseNow();
    // Writes the encoder window's entries.
    bool writeLameSettings();

    // The recording input by device id; empty is the sound server's default source.
    QByteArray recordingInput() const;
    void setRecordingInput(const QByteArray &id);

    // The input level shown last, 0 ... 1 (refreshed every 100 ms while recording).
    double inputLevel() const { return m_inputLevel; }

Q_SIGNALS:
    void inputLevelChanged(double level);
    // A recording was finished and filed; the new note's MP3 path.
    void noteRecorded(const QString &mp3Path);

private:
    void tick(int tickCount);
    bool ready() const;
    void applyRecorderSettings();

    MainController &m_controller;
    StatusLine &m_status;
    Prompter &m_prompter;
    std::unique_ptr<MediaEngine> m_engine;
    std::unique_ptr<EncoderRunner> m_encoder;
    std::unique_ptr<LameSettings> m_lame;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<Player> m_player;
    JsonPropStorage m_lameStorage;
    JsonPropStorage m_inputStorage;
    EscapeHooks m_escape;
    double m_inputLevel = 0;
    bool m_quitFinished = false;
    bool m_closeWhenFinished = false;
    bool m_recordWhenStarted = false; // asked before the start was over
};
