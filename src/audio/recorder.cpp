#include "audio/recorder.h"

#include "audio/recordingrecovery.h"

#include "audio/audioviews.h"
#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/liveencoder.h"
#include "audio/mediacommand.h"
#include "audio/mediacommands.h"
#include "audio/player.h"
#include "general/filewrite.h"
#include "lists/banklists.h"
#include "general/prompter.h"
#include "general/shortpause.h"
#include "general/statusline.h"
#include "general/text.h"
#include "notebank/notebank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {

QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

bool isError(const QString &reply)
{
    return reply.startsWith(QLatin1String("Error: "));
}

// The engine's reason without the "Error: " in front.
QString errorReason(const QString &reply)
{
    return reply.mid(7);
}

const QString conversionFailedText = QStringLiteral(
    "Could not convert recording to mp3.\r\nCheck your LAME settings.\r\n\r\n(original wav file remains intact)");

// The encoder's end in words, for the box that says the conversion failed.
QString encoderEnd(const EncoderResult &run)
{
    switch (run.outcome) {
    case EncoderOutcome::Crashed:
        return QStringLiteral("The encoder crashed.");
    case EncoderOutcome::TimedOut:
        return QStringLiteral("The encoder did not finish in time and was stopped.");
    case EncoderOutcome::Interrupted:
        return QStringLiteral("The encoder was stopped because Murmelbox was closing.");
    case EncoderOutcome::Finished:
        return run.exitCode != 0 ? QStringLiteral("The encoder ended with exit code %1.").arg(run.exitCode)
                                 : QStringLiteral("The encoder made no MP3 file, or it could not be saved to the disk.");
    default:
        return run.errorText;
    }
}

// The known words, then why, then where the recording is.
QString conversionFailure(const WavFiling &filing, const QString &wavPath)
{
    return conversionFailedText + QStringLiteral("\r\n\r\n") + encoderEnd(filing.run)
        + QStringLiteral("\r\nThe recording was kept as\r\n")
        + QDir::toNativeSeparators(filing.keptWav.isEmpty() ? wavPath : filing.keptWav);
}

} // namespace

Recorder::Recorder(MediaCommands &engine, NoteBank &bank, LameSettings &lame, EncoderRunner &encoder,
                   StatusLine &status, Prompter &prompter, TransportView &transport, RecorderView &view,
                   QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_bank(bank)
    , m_lame(lame)
    , m_encoder(encoder)
    , m_status(status)
    , m_prompter(prompter)
    , m_transport(transport)
    , m_view(view)
{
}

Recorder::~Recorder() = default;

QString Recorder::currentFolder() const
{
    return m_lists ? m_lists->currentFolderName() : allNotesFolder;
}

QString Recorder::filingFolder(const QString &currentFolder, bool recordToUnfiled)
{
    if (recordToUnfiled || currentFolder == allNotesFolder)
        return unfiledFolder;
    return currentFolder;
}

void Recorder::processMessages()
{
    m_status.repaintNow();
    QCoreApplication::processEvents();
}

void Recorder::recordNew()
{
    // The events processed while the device opens may bring another record
    // command; it must not open a second device.
    if (m_starting || m_finishing)
        return;
    if (m_player && m_player->isPlaying())
        m_player->stopPlayback();
    if (m_isRecording) {
        stopAndSaveRecording();
        return;
    }
    m_starting = true;
    Q_EMIT busyChanged(true);
    m_status.setStatusText(QStringLiteral("Preparing recorder ..."));
    m_view.setRecTimer(QStringLiteral("--:--:--.---"));
    m_view.setRecordingStatus(RecordingStatus::Wait);
    m_view.showRecordingIndicator(true);
    processMessages();

    // The sound is written into the bank while it is recorded, so saving is a rename.
    m_engine.setCaptureFolder(m_bank.noteBankPath());
    QString reply = m_engine.mciCommand(QStringLiteral("open new type waveaudio alias rec"));
    if (!isError(reply)) {
        m_engine.mciCommand(QStringLiteral("set rec alignment 4 bitspersample 16 samplespersec 44100 channels 2 "
                                           "bytespersec 176400 time format milliseconds format tag pcm"));
        reply = m_engine.mciCommand(QStringLiteral("record rec"));
        if (isError(reply))
            m_engine.mciCommand(QStringLiteral("close rec"));
    }
    if (isError(reply)) {
        // No device, or nowhere to write: say so instead of showing a
        // recording that captures nothing.
        m_starting = false;
        m_view.showRecordingIndicator(false);
        backToStopped();
        m_prompter.showError(QStringLiteral("The recording could not be started.|") + errorReason(reply));
        Q_EMIT busyChanged(false);
        return;
    }

    m_isRecording = true;
    m_starting = false;
    m_recordingStarted = QDateTime::currentDateTime();
    m_sinceResume.start();
    m_recordedBeforePause = 0;
    m_view.setRecordingStatus(RecordingStatus::Recording);
    m_view.setSaveRecordingEnabled(true);
    m_status.setStatusText(QStringLiteral("Recording ..."));
    m_transport.setTrayIcon(TrayPicture::Recording);
    m_view.setRecordChecked(true);
    m_transport.setTransportState(TransportState::Recording);
    // While the user speaks, not when the note is filed; after the window
    // has shown that the recording runs.
    QTimer::singleShot(0, this, [this] {
        if (m_isRecording && !m_finishing) {
            startLiveEncoding();
            m_bank.prepareForNewNote();
        }
    });
}

void Recorder::startLiveEncoding()
{
    const QString capture = m_engine.captureFileName();
    if (capture.isEmpty())
        return;
    if (!m_live)
        m_live = std::make_unique<LiveEncoder>();
    // One that does not start is not used: the finish encodes the WAV.
    m_live->start(m_encoder.locateEncoder(), m_lame.buildLameParameters(), capture);
}

void Recorder::stopAndSaveRecording()
{
    if (m_isRecording)
        saveRecording();
}

void Recorder::refreshElapsedTime()
{
    // The clock stands still while the recording is paused, saved and encoded.
    if (!m_isRecording || m_finishing || m_paused)
        return;
    m_view.setRecTimer(msToTimeText(elapsedMs()));
}

qint64 Recorder::elapsedMs() const
{
    if (!m_isRecording)
        return 0;
    return m_recordedBeforePause + (m_paused ? 0 : m_sinceResume.elapsed());
}

bool Recorder::togglePause()
{
    if (!m_isRecording || m_finishing || m_starting)
        return false;
    if (!m_paused) {
        // The device stops taking sound; its capture, and the encoder that
        // follows it, wait for more.
        m_engine.mciCommand(QStringLiteral("stop rec"));
        m_recordedBeforePause += m_sinceResume.elapsed();
        m_paused = true;
        m_view.setRecTimer(msToTimeText(m_recordedBeforePause));
        m_view.setRecordingStatus(RecordingStatus::Paused);
        m_status.setStatusText(QStringLiteral("Recording paused"));
    } else {
        const QString reply = m_engine.mciCommand(QStringLiteral("record rec"));
        if (isError(reply)) {
            m_prompter.showError(QStringLiteral("The recording could not be resumed.|") + errorReason(reply) +
                                 QStringLiteral("||What was recorded before the pause is kept: finish the "
                                                "recording to file it."));
            return false;
        }
        m_paused = false;
        m_sinceResume.start();
        m_view.setRecordingStatus(RecordingStatus::Recording);
        m_status.setStatusText(QStringLiteral("Recording ..."));
    }
    m_view.setRecordingPaused(m_paused);
    Q_EMIT pausedChanged(m_paused);
    return true;
}

QString Recorder::newNotePath() const
{
    QString path = m_bank.notePathInBank(QStringLiteral("recording.") +
                                         formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz")) +
                                         QStringLiteral(".mp3"));
    // Two notes finished within one millisecond must still get two names.
    while (QFileInfo::exists(path)) {
        QThread::msleep(1);
        path = m_bank.notePathInBank(QStringLiteral("recording.") +
                                     formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz")) + QStringLiteral(".mp3"));
    }
    return path;
}

void Recorder::backToStopped()
{
    if (m_paused) {
        m_paused = false;
        m_view.setRecordingPaused(false);
        Q_EMIT pausedChanged(false);
    }
    m_transport.setTrayIcon(TrayPicture::Default);
    m_view.setRecordChecked(false);
    m_transport.setTransportState(TransportState::Stopped);
    m_status.clearStatusText();
}

bool Recorder::saveRecording()
{
    // A second finish command arriving while the events are processed below
    // is refused: one recording, one encoder run, one note.
    if (!m_isRecording || m_finishing)
        return false;
    m_finishing = true;

    m_status.setStatusText(QStringLiteral("Saving wave file ..."));
    m_view.setRecordingStatus(RecordingStatus::Saving);
    processMessages();
    m_view.setSaveRecordingEnabled(false);

    const QString wavPath = wavPathForSaving();
    const QString mp3Path = newNotePath();
    m_lastNotePath = mp3Path;
    const QString capture = m_engine.captureFileName();
    const QString saved = m_engine.mciCommand(QStringLiteral("save rec ") + quoted(wavPath));
    m_engine.mciCommand(QStringLiteral("close rec"));

    if (isError(saved)) {
        keepUnsavedRecording(errorReason(saved), wavPath, mp3Path, capture);
        return false;
    }

    m_transport.setTrayIcon(TrayPicture::Busy);
    m_status.setStatusText(QStringLiteral("Compressing to mp3 ..."));
    m_view.setRecordingStatus(RecordingStatus::Compressing);
    processMessages();

    const NoteDetails record{bareFileName(mp3Path), QStringLiteral("(new recording)"), QString(),
                             filingFolder(currentFolder(), m_recordToUnfiled)};
    bool filed = false;
    const WavFiling filing = encodeIntoNote(wavPath, mp3Path, record, &filed);
    if (filing.run.outcome == EncoderOutcome::NotFound || filing.run.outcome == EncoderOutcome::FailedToStart) {
        reportEncoderNotStarted(filing, wavPath, mp3Path);
        return false;
    }
    if (!filing.encoded)
        m_prompter.showError(conversionFailure(filing, wavPath));
    completeFinish(filing.encoded, filed ? nullptr : &record, mp3Path);
    return true;
}

QString Recorder::wavPathForSaving()
{
    const QString wavPath = m_bank.notePathInBank(QStringLiteral("newRecording.wav"));
    // A WAV that is still there was saved by a recording a kill or a power
    // loss kept from being encoded: it is a recording too, never saved over.
    if (QFileInfo(wavPath).isFile() && keepUnencodedRecording(wavPath).isEmpty())
        return m_bank.notePathInBank(QStringLiteral("newRecording.") +
                                     formatTimestamp(QStringLiteral("yyyymmdd.hhnnss.zzz")) + QStringLiteral(".wav"));
    return wavPath;
}

void Recorder::keepUnsavedRecording(const QString &reason, const QString &wavPath, const QString &mp3Path,
                                    const QString &capture)
{
    if (m_live)
        m_live->abandon();
    // There is no complete WAV to encode. Whatever was written is kept:
    // a WAV in place under the name of a failed conversion, a capture
    // file where it is (the next start recovers it).
    const QString failedWavPath = mp3Path.chopped(4) + QStringLiteral(".failed.wav");
    const QFileInfo wav(wavPath);
    if (wav.isFile() && wav.size() > 0)
        moveFileSafely(wavPath, failedWavPath, ExistingTarget::Keep, MoveDurability::Flushed);
    QString text = QStringLiteral("The recording could not be saved.|") + reason;
    if (QFileInfo::exists(failedWavPath))
        text += QStringLiteral("||What was recorded was kept as|") + QDir::toNativeSeparators(failedWavPath);
    else if (!capture.isEmpty() && QFileInfo::exists(capture))
        text += QStringLiteral("||What was recorded stays in|") + QDir::toNativeSeparators(capture) +
                QStringLiteral("|and becomes a note at the next start.");
    leaveFinishSequence();
    m_prompter.showError(text);
    Q_EMIT recordingFinished(mp3Path, false);
    Q_EMIT busyChanged(false);
}

WavFiling Recorder::encodeIntoNote(const QString &wavPath, const QString &mp3Path, const NoteDetails &record,
                                   bool *filed)
{
    // The note is filed (the list shows it) once the encoder has made a
    // complete MP3, while the MP3 goes to the disk. A failed append has told
    // the user already; the MP3 stays and is listed without a caption, and
    // the recorder goes back to stopped as usual.
    const auto fileNote = [&] {
        fileNewNote(record);
        *filed = true;
    };
    return encodeFinishedWav(m_encoder, m_lame.buildLameParameters(), wavPath, mp3Path, fileNote, m_live.get());
}

void Recorder::fileNewNote(const NoteDetails &record)
{
    // The list update takes a moment; the window is not repainted for it.
    m_status.setStatusText(QStringLiteral("Updating list ..."));
    m_isRecording = false;
    m_view.showRecordingIndicator(false);
    // The one new note joins the lists without the bank being read again.
    m_bank.addNewNote(record);
}

void Recorder::reportEncoderNotStarted(const WavFiling &filing, const QString &wavPath, const QString &mp3Path)
{
    // Nothing was encoded; the sound is kept and the recorder stays usable.
    const EncoderResult &run = filing.run;
    leaveFinishSequence();
    const QString reason = run.outcome == EncoderOutcome::NotFound
                               ? QStringLiteral("It was found neither beside Murmelbox nor on the PATH.")
                               : run.errorText;
    m_prompter.showError(QStringLiteral("The MP3 encoder \"lame\" could not be started.|%1|%2||"
                                        "The recording was kept as|%3")
                             .arg(QDir::toNativeSeparators(run.program), reason,
                                  QDir::toNativeSeparators(filing.keptWav.isEmpty() ? wavPath : filing.keptWav)));
    Q_EMIT recordingFinished(mp3Path, false);
    Q_EMIT busyChanged(false);
}

void Recorder::completeFinish(bool converted, const NoteDetails *unfiled, const QString &mp3Path)
{
    // An encoder that crashed, failed, was stopped or left an empty file has
    // made no note, whatever it wrote: the WAV is the recording. (Neither has
    // one whose MP3 could not be flushed: it was listed, and is taken back.)
    if (unfiled)
        fileNewNote(*unfiled);
    else if (!converted)
        m_bank.reloadNotes();
    const bool searchCleared = converted && m_lists && m_lists->selectNewNote(QFileInfo(mp3Path).fileName());
    if (!converted && m_lists)
        m_lists->setCurrentNoteRow(0);
    m_transport.focusNoteList();

    m_finishing = false;
    backToStopped();
    if (searchCleared)
        m_status.showNotice(QStringLiteral("The search was cleared to show the new note"));
    Q_EMIT recordingFinished(mp3Path, converted);
    Q_EMIT busyChanged(false);
}

void Recorder::leaveFinishSequence()
{
    m_isRecording = false;
    m_view.showRecordingIndicator(false);
    m_finishing = false;
    backToStopped();
}

void Recorder::abortRecording()
{
    // Too late to abort once the finish sequence has begun.
    if (!m_isRecording || m_finishing)
        return;
    m_view.setSaveRecordingEnabled(false);
    if (m_keepAbortedRec)
        m_engine.mciCommand(QStringLiteral("save rec ") +
                            quoted(m_bank.notePathInBank(QStringLiteral("abortedRecording.wav"))));
    m_engine.mciCommand(QStringLiteral("close rec"));
    if (m_live)
        m_live->abandon();
    m_isRecording = false;
    m_view.showRecordingIndicator(false);
    m_transport.focusNoteList();

    m_status.setStatusText(QStringLiteral("Recording aborted!"));
    processMessages();
    // Long enough to read; the window stays painted but takes no new
    // commands meanwhile.
    shortPause(300);

    backToStopped();
    Q_EMIT busyChanged(false);
}

void Recorder::tick(int tickCount)
{
    if (m_isRecording && tickCount % 4 == 0)
        refreshElapsedTime();
}
