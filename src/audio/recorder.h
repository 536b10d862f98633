#pragma once
// The recorder: start, finish (save, encode, file the note) and abort, driving
// the media engine, the note bank and what the window shows.

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

class BankLists;
class EncoderRunner;
class LiveEncoder;
class LameSettings;
class MediaCommands;
class NoteBank;
class Player;
class Prompter;
class RecorderView;
class StatusLine;
class TransportView;
struct NoteDetails;
struct WavFiling;

class Recorder : public QObject
{
    Q_OBJECT
public:
    // Everything passed in must outlive the recorder.
    Recorder(MediaCommands &engine, NoteBank &bank, LameSettings &lame, EncoderRunner &encoder, StatusLine &status,
             Prompter &prompter, TransportView &transport, RecorderView &view, QObject *parent = nullptr);
    ~Recorder() override;

    // The player whose playback a new recording stops first.
    void setPlayer(Player *player) { m_player = player; }
    // The lists that show the bank: a new note is filed in their current
    // folder and becomes their current row. Without them (the command line)
    // it is filed as from "[ All notes ]".
    void setLists(BankLists *lists) { m_lists = lists; }

    // mmKeepAbortedRec (on by default) and mmRecordToUnfiled (off).
    bool keepAbortedRec() const { return m_keepAbortedRec; }
    void setKeepAbortedRec(bool on) { m_keepAbortedRec = on; }
    bool recordToUnfiled() const { return m_recordToUnfiled; }
    void setRecordToUnfiled(bool on) { m_recordToUnfiled = on; }

    bool isRecording() const { return m_isRecording; }
    // A finish sequence is running (saving, encoding or filing).
    bool isFinishing() const { return m_finishing; }
    // From the first step of a start until the recording is filed, kept or
    // aborted: the bank it goes into must stay the open one.
    bool isBusy() const { return m_starting || m_isRecording || m_finishing; }
    QDateTime recordingStarted() const { return m_recordingStarted; }
    // Held by togglePause(): the device takes no sound, the note stays open.
    bool isPaused() const { return m_paused; }
    // The time recorded so far, pauses left out.
    qint64 elapsedMs() const;

    // Starts a recording; while one runs, finishes it instead.
    void recordNew();
    // Finishes the recording when one runs (the window then hands a stop
    // during playback on to its Esc cascade).
    void stopAndSaveRecording();
    // The finish sequence; false when it was refused (not recording, or a
    // finish already running), the WAV could not be saved or the encoder
    // could not be started.
    bool saveRecording();
    void abortRecording();
    // Pauses a running recording, or resumes a paused one into the same
    // capture, encoding and note. False when there was none to pause or
    // resume, or the device would not record again (the user is told; what
    // was recorded stays and can still be finished).
    bool togglePause();
    // recTimer := time since the start; the tick calls it every 100 ms.
    void refreshElapsedTime();
    // The program's tick: the clock is refreshed every fourth one while recording.
    void tick(int tickCount);

    // "[ Unfiled ]" for "[ All notes ]" or when recordToUnfiled is on; else the folder itself.
    static QString filingFolder(const QString &currentFolder, bool recordToUnfiled);
    // The folder the lists show, "[ All notes ]" without lists.
    QString currentFolder() const;

    // The MP3 path the last finish sequence named (whether or not it was made).
    QString lastNotePath() const { return m_lastNotePath; }

Q_SIGNALS:
    // A finish sequence filed a note (converted) or kept the WAV (not converted).
    void recordingFinished(const QString &mp3Path, bool converted);
    // isBusy() changed.
    void busyChanged(bool busy);
    // isPaused() changed.
    void pausedChanged(bool paused);

private:
    void processMessages();
    void backToStopped();
    // The recorder is idle again after a finish sequence that filed nothing.
    void leaveFinishSequence();
    QString newNotePath() const;
    // Starts encoding the capture while it is recorded; without it the
    // finish encodes the saved WAV.
    void startLiveEncoding();
    // The steps of saveRecording.
    // newRecording.wav in the bank, or a new name while that one is kept aside.
    QString wavPathForSaving();
    // The WAV could not be saved (reason): what was captured is kept and the
    // user told where.
    void keepUnsavedRecording(const QString &reason, const QString &wavPath, const QString &mp3Path,
                              const QString &capture);
    // Encodes the saved WAV into the note's MP3; record is filed (and
    // *filed set) as soon as the MP3 is complete.
    WavFiling encodeIntoNote(const QString &wavPath, const QString &mp3Path, const NoteDetails &record, bool *filed);
    // The new note joins the bank and its lists.
    void fileNewNote(const NoteDetails &record);
    void reportEncoderNotStarted(const WavFiling &filing, const QString &wavPath, const QString &mp3Path);
    // The encoder has run: a note, or the kept WAV; unfiled is the record
    // still to be filed, null once it was.
    void completeFinish(bool converted, const NoteDetails *unfiled, const QString &mp3Path);

    MediaCommands &m_engine;
    NoteBank &m_bank;
    BankLists *m_lists = nullptr;
    LameSettings &m_lame;
    EncoderRunner &m_encoder;
    StatusLine &m_status;
    Prompter &m_prompter;
    TransportView &m_transport;
    RecorderView &m_view;
    Player *m_player = nullptr;
    std::unique_ptr<LiveEncoder> m_live;

    bool m_keepAbortedRec = true;
    bool m_recordToUnfiled = false;
    bool m_isRecording = false;
    bool m_starting = false;
    bool m_finishing = false;
    bool m_paused = false;
    QDateTime m_recordingStarted;
    // Since the start or the last resume; with the time recorded before.
    QElapsedTimer m_sinceResume;
    qint64 m_recordedBeforePause = 0;
    QString m_lastNotePath;
};
