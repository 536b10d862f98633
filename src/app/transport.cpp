#include "app/transport.h"
#include "app/mainsettings.h"

#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/mediaengine.h"
#include "audio/player.h"
#include "audio/recorder.h"
#include "audio/waverecorddevice.h"
#include "general/statusline.h"
#include "audio/inputlevel.h"
#include "app/lamesettingsstore.h"
#include "app/maincontroller.h"
#include "audio/recordingrecovery.h"
#include "audio/keptrecordings.h"

#include <QTimer>

namespace {
// 50 ms of sound: enough for a steady peak, small to read ten times a second.
constexpr qint64 levelWindowBytes = 44100 * 4 / 20;

// The status panel holds about forty characters: the counts only. The
// recovered notes carry their own title in the list.
QString recoveryStatusText(const RecoveryResult &result)
{
    // Two filed notes and one kept file give "Recovered 2, kept 1 as .failed.wav"; one note and no
    // kept file give "Recovered 1 interrupted recording". The last return assumes that something
    // was kept, so the caller asks for this text only when there is a recovery to report.
    const qsizetype filed = result.notes.size();
    const qsizetype kept = result.keptWavs.size();
    if (filed > 0 && kept > 0)
        return QStringLiteral("Recovered %1, kept %2 as .failed.wav").arg(filed).arg(kept);
    if (filed > 0)
        return QStringLiteral("Recovered %1 interrupted recording%2").arg(filed).arg(filed == 1 ? "" : "s");
    return QStringLiteral("%1 recording(s) kept as .failed.wav").arg(kept);
}
}

Transport::Transport(MainController &controller, StatusLine &status, Prompter &prompter, TransportView &transport,
                     RecorderView &recorderView, PlayerView &playerView, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_status(status)
    , m_prompter(prompter)
    , m_engine(std::make_unique<MediaEngine>())
    , m_encoder(std::make_unique<EncoderRunner>())
    , m_lame(std::make_unique<LameSettings>())
    , m_lameStorage(lameSettingsWindowName, lameSettingsEntries())
    // The input choice sits beside the main window's entries in its section.
    , m_inputStorage(mainWindowName, {MainEntry::recordingInput})
{
    m_recorder = std::make_unique<Recorder>(*m_engine, controller.bank(), *m_lame, *m_encoder, status, prompter,
                                            transport, recorderView);
    m_player = std::make_unique<Player>(*m_engine, controller.bank(), status, prompter, transport, playerView);
    m_recorder->setPlayer(m_player.get());
    m_recorder->setLists(&controller.lists());
    m_player->setLists(&controller.lists());
    m_player->setRecorder(m_recorder.get());
    connect(&controller.ticker(), &Ticker::ticked, this, &Transport::tick);
    // No periodic import while a recording is being filed: it rebuilds the same lists.
    controller.ticker().setImportBlocked([this] { return m_recorder->isFinishing(); });
    connect(m_recorder.get(), &Recorder::recordingFinished, this, [this](const QString &mp3, bool converted) {
        if (converted)
            Q_EMIT noteRecorded(mp3);
        if (m_closeWhenFinished) {
            // The close that had to wait: asked again once the finish
            // sequence has returned.
            m_closeWhenFinished = false;
            QTimer::singleShot(0, this, [this] {
                if (m_escape.closeWindow)
                    m_escape.closeWindow();
            });
        }
    });
    controller.setQuitGuard([this] { return mayCloseNow(); });
    // Settings are followed as they change, not read on every tick.
    connect(&controller.settings(), &JsonPropStorage::valueChanged, this, &Transport::applyRecorderSettings);
    applyRecorderSettings();
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the complete types.
Transport::~Transport() = default;

bool Transport::ready() const
{
    // Before the first activation there is no bank to record into.
    return m_controller.hasStarted();
}

void Transport::applyRecorderSettings()
{
    const JsonPropStorage &s = m_controller.settings();
    m_recorder->setKeepAbortedRec(s.flag(MainEntry::keepAbortedRecording));
    m_recorder->setRecordToUnfiled(s.flag(MainEntry::recordToUnfiled));
    m_player->setSpeedPercent(s.integer(MainEntry::playbackSpeed));
}

void Transport::startUp()
{
    const QString file = m_controller.settings().fileName();
    m_lameStorage.setFileName(file);
    m_lameStorage.read();
    loadLameSettings(m_lameStorage, *m_lame);
    m_inputStorage.setFileName(file);
    m_inputStorage.read();
    m_engine->setInputDeviceId(m_inputStorage.text(MainEntry::recordingInput).toUtf8());
    m_encoder->setEncoderPath(m_controller.encoderPath());

    applyRecorderSettings();
    const QString folder = Recorder::filingFolder(m_controller.lists().currentFolderName(),
                                                  m_controller.settings().flag(MainEntry::recordToUnfiled));
    // One listing of the bank for both, the one the start made when it can
    // serve (a bank of many notes takes long to list): a file it missed is
    // younger than what recovery looks at.
    const std::optional<QByteArrayList> scanned = m_controller.bank().filesBesideNotes(recoveryMinAgeMs);
    const QByteArrayList listed = scanned ? *scanned : recoveryFileNames(m_controller.bank().noteBankPath());
    const RecoveryResult recovered =
        recoverInterruptedRecordings(m_controller.bank(), *m_lame, *m_encoder, folder, recoveryMinAgeMs, &listed);
    // Recordings kept by earlier runs are offered once; those this start just
    // failed to encode wait for the next one.
    const KeptWavOutcome offered =
        offerKeptWavs(m_controller.bank(), *m_lame, *m_encoder, m_prompter, folder, recovered.keptWavs, &listed);
    if (!recoveryNotice(recovered).isEmpty())
        m_status.showNotice(recoveryStatusText(recovered));
    else if (!offered.notes.isEmpty())
        m_status.showNotice(QStringLiteral("Encoded %1 kept recording%2").arg(offered.notes.size())
                                   .arg(offered.notes.size() == 1 ? "" : "s"));
}

void Transport::tick(int tickCount)
{
    m_recorder->tick(tickCount);
    m_player->tick(tickCount);
    const bool hearing = m_recorder->isRecording() && !m_recorder->isFinishing() && !m_recorder->isPaused();
    if (hearing && tickCount % 4 == 0) {
        const WaveRecordDevice *rec = m_engine->recordDevice();
        const double level = rec ? pcmPeakLevel(captureTail(rec->captureFileName(), levelWindowBytes)) : 0.0;
        if (level != m_inputLevel) {
            m_inputLevel = level;
            Q_EMIT inputLevelChanged(level);
        }
    } else if (m_inputLevel != 0 && !hearing) {
        m_inputLevel = 0;
        Q_EMIT inputLevelChanged(0);
    }
}

void Transport::recordNew()
{
    if (!ready()) {
        // Asked while the bank is read (the window answers meanwhile): the
        // recording starts once it is in, as a key pressed then always did.
        if (m_controller.startState() == MainController::StartState::LoadingBank && !m_recordWhenStarted) {
            m_recordWhenStarted = true;
            connect(&m_controller, &MainController::started, this, [this] {
                m_recordWhenStarted = false;
                recordNew();
            }, Qt::SingleShotConnection);
        }
        return;
    }
    applyRecorderSettings();
    m_recorder->recordNew();
}

void Transport::stopAndSaveRecording()
{
    if (!ready())
        return;
    applyRecorderSettings();
    if (m_recorder->isRecording()) {
        m_recorder->stopAndSaveRecording();
        return;
    }
    if (m_player->isPlaying())
        stopWhatever();
}

void Transport::abortRecording()
{
    applyRecorderSettings();
    m_recorder->abortRecording();
}

void Transport::playCurrentNote()
{
    if (ready())
        m_player->playCurrentNote();
}

void Transport::stopPlayback()
{
    m_player->stopPlayback();
}

Transport::EscStep Transport::stopWhatever()
{
    BankLists &lists = m_controller.lists();
    if (!lists.searchText().isEmpty()) {
        lists.clearNoteSearch();
        return EscStep::ClearSearch;
    }
    if (m_escape.moveToFolderPanelVisible && m_escape.moveToFolderPanelVisible()) {
        if (m_escape.hideMoveToFolderPanel)
            m_escape.hideMoveToFolderPanel();
        return EscStep::HideMoveToFolderPanel;
    }
    if (m_player->isPlaying()) {
        m_player->stopPlayback();
        return EscStep::StopPlayback;
    }
    if (m_recorder->isRecording()) {
        abortRecording();
        return EscStep::AbortRecording;
    }
    if (m_controller.settings().flag(MainEntry::escMinimizesToTray)) {
        if (m_escape.minimizeToTray)
            m_escape.minimizeToTray();
        return EscStep::MinimizeToTray;
    }
    if (m_escape.closeWindow)
        m_escape.closeWindow();
    return EscStep::CloseWindow;
}

void Transport::toggleRecording()
{
    // Goes through the public actions rather than the recorder, so their readiness check and the
    // refresh of the recorder's settings apply here too.
    if (m_recorder->isRecording())
        stopAndSaveRecording();
    else
        recordNew();
}

void Transport::togglePlayLast()
{
    if (m_player->isPlaying())
        stopPlayback();
    else
        playCurrentNote();
}

void Transport::seekRelative(int percent)
{
    m_player->seekRelative(percent);
}

void Transport::togglePauseRecording()
{
    if (ready())
        m_recorder->togglePause();
}

void Transport::skipSeconds(int seconds)
{
    m_player->skipSeconds(seconds);
}

bool Transport::mayCloseNow()
{
    if (!m_recorder->isFinishing())
        return true;
    // Saving and encoding go on; quitting now would lose the recording or
    // half-file it. The window closes when the note is filed.
    m_closeWhenFinished = true;
    return false;
}

// Makes one attempt per run: m_quitFinished is set before saving, so a repeated call returns false
// without saving again. A recording that is already being finished is left to that sequence.
bool Transport::finishBeforeQuit()
{
    if (m_quitFinished || !m_recorder->isRecording() || m_recorder->isFinishing())
        return false;
    m_quitFinished = true;
    applyRecorderSettings();
    return m_recorder->saveRecording();
}

bool Transport::writeLameSettings()
{
    // The parameters are copied into the storage in every case. Without a file name, as before
    // startUp, nothing is written and the result is still true; false means that writing failed.
    storeLameSettings(*m_lame, m_lameStorage);
    return m_lameStorage.fileName().isEmpty() || m_lameStorage.write();
}

QByteArray Transport::recordingInput() const
{
    return m_engine->inputDeviceId();
}

void Transport::setRecordingInput(const QByteArray &id)
{
    // The engine takes the new input at once, and the storage keeps it as text. The file is
    // written only when startUp has given the storage a name.
    m_engine->setInputDeviceId(id);
    m_inputStorage.setValue(MainEntry::recordingInput, QString::fromUtf8(id));
    if (!m_inputStorage.fileName().isEmpty())
        m_inputStorage.write();
}
