// Recorder and player logic with the real engine, the real encoder, the
// private sound server and a temporary note bank.

#include "audio/audiocommands.h"
#include "audio/audioviews.h"
#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/mediacommand.h"
#include "audio/mediaengine.h"
#include "audio/mp3decoder.h"
#include "audio/player.h"
#include "audio/recorder.h"
#include "audio/recordingrecovery.h"
#include "audio/wavfile.h"
#include "audiotestenv.h"
#include "bankfixture.h"
#include "recordingviews.h"
#include "general/text.h"
#include "scriptfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

using namespace audiotest;

namespace {

// One bank with a recorder and a player wired as the window wires them.
struct Rig
{
    // Members are built from top to bottom and destroyed in reverse. The bank, views, engine,
    // settings and encoder must stay above the recorder and player, which are constructed from
    // them and would otherwise refer to objects not yet built or already gone.
    BankFixture fx;
    RecordingViews views;
    MediaEngine engine;
    LameSettings lame;
    EncoderRunner encoder;
    // The one views object fills both view parameters, here and for the player, so whatever either
    // of them reports lands in the same histories, in the order it happened.
    Recorder recorder{engine, fx.bank, lame, encoder, fx.status, fx.prompter, views, views};
    Player player{engine, fx.bank, fx.status, fx.prompter, views, views};

    // The program's tick as its owner drives the two: the count, then the
    // recorder's clock and the player.
    int ticks = 0;
    // Not started by the constructor. A test either starts it, to let time pass as in the program,
    // or calls tick() itself when it needs an exact number of ticks.
    QTimer ticker;

    // The recorder and the player need each other, so the link is set once both exist. The lists
    // are handed over before the bank is loaded. With the 25 ms interval, four ticks make 100 ms.
    explicit Rig(const QString &folder = allNotesFolder)
    {
        recorder.setPlayer(&player);
        player.setRecorder(&recorder);
        recorder.setLists(&fx.lists);
        player.setLists(&fx.lists);
        fx.load(folder);
        ticker.setInterval(25);
        // The lambda holds this without a context object. That works because the ticker is a
        // member: the connection ends with the rig and cannot fire on a dead one.
        QObject::connect(&ticker, &QTimer::timeout, [this] { tick(); });
    }

    // The count goes up before it is passed on, so the first tick of a fresh rig is number 1 and
    // both objects see the same number.
    void tick()
    {
        ++ticks;
        recorder.tick(ticks);
        player.tick(ticks);
    }

    // Plain files of the bank in name order, so the expected lists in the tests must be sorted
    // too. Folders and hidden files are left out; a test that cares about those has to look for
    // itself.
    QStringList files() const
    {
        return QDir(fx.dir.path()).entryList(QDir::Files, QDir::Name);
    }
};

// Runs events between the checks, so the ticker, the devices and child processes get on while it
// waits. The condition is asked once more after the loop, so one that comes true in the last round
// before the timeout still counts.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        runEventsFor(10);
    return done();
}

// A stand-in encoder: a shell script that gets the encoder's arguments.
QString writeEncoder(const QString &path, const QByteArray &body)
{
    // The loop leaves the last argument in $last, and the bodies take that as the path of the MP3
    // to write. Called as "lame --comp 15 in.wav out.mp3", the script ends up with last=out.mp3.
    return writeScript(path, "for a; do last=$a; done\n" + body);
}

// Only the beginning of the message. The tests compare it with startsWith, because the reason and
// the path of the kept WAV follow it.
const QString conversionFailed = QStringLiteral(
    "Could not convert recording to mp3.\r\nCheck your LAME settings.\r\n\r\n(original wav file remains intact)");

// Checks the shape only, for example recording.20240305.101500.000.mp3: eight, six and three
// digits. Both ends are anchored, so a name with anything added, such as .failed.wav, does not
// match.
const QRegularExpression noteName(QStringLiteral("^recording\\.\\d{8}\\.\\d{6}\\.\\d{3}\\.mp3$"));

} // namespace

// What the tests share is m_mp3, made once by initTestCase. Beyond that a test builds its own Rig
// or BankFixture, so no bank, recorder or player state passes from one to the next and they can
// run singly or in another order.
class TestRecorderPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void recordSpeechIntoANote();
    void abort_data();
    void abort();
    void abortWhileIdleDoesNothing();
    void conversionFailureKeepsTheWav();
    void encoderThatCannotStart();
    void failedAppendKeepsTheMp3();
    void finishUsesTheEncodingMadeWhileRecording_data();
    void finishUsesTheEncodingMadeWhileRecording();
    void unfinishedEncodingKeepsTheWav_data();
    void unfinishedEncodingKeepsTheWav();
    void recorderThatCannotStart();
    void failedSaveSkipsTheEncoder();
    void pausesKeepTimersRunning();
    void pauseAndResumeOnTheDevices();

    void playShowsTheNote();
    void keyboardSeekClamps();
    void quickSeeksAddUp();
    void sliderDrag();
    void endOfNote();
    void playErrors();
    void noteOfLengthZero();
    void unplayableNoteIsRefused_data();
    void unplayableNoteIsRefused();
    void closedDeviceEndsPlayback();
    void recordingStopsPlaybackAndPlayWaits();
    void tickCounters();
    void commandLineCalls();

private:
    QString putNote(Rig &rig, const QString &caption) const;
    QString m_mp3;
};

// Qt Test calls this before the tests and runs none of them if it fails, so a machine without the
// sound server or lame gives one clear failure instead of many puzzling ones.
void TestRecorderPlayer::initTestCase()
{
    QVERIFY2(haveSoundServer(), "needs the sound server of scripts/env/audio.sh");
    // Static because QTemporaryDir deletes its folder when destroyed, and m_mp3 has to stay
    // readable long after this function has returned.
    static QTemporaryDir dir;
    m_mp3 = dir.filePath("speech.mp3");
    QVERIFY(runProgram("lame", {"--comp", "15", "--resample", "22", "-a", "-mm", speechWav(), m_mp3}));
}

// Gives the rig one playable note: the speech MP3 under a fixed name, and a details.txt whose
// single record holds the name, the caption, an empty field and the folder, separated by tabs.
// Call it once per rig, as QFile::copy does not overwrite a file that is there.
QString TestRecorderPlayer::putNote(Rig &rig, const QString &caption) const
{
    const QString name = QStringLiteral("recording.20240305.101500.000.mp3");
    QFile::copy(m_mp3, rig.fx.path(name));
    rig.fx.write("details.txt", (name + "\t" + caption + "\t\tLater\n").toUtf8());
    // The rig's constructor loaded the bank while it was still without this note, so it has to be
    // loaded again now that both files are in place.
    rig.fx.load();
    return rig.fx.path(name);
}

// The whole way of a recording, from the first call to the listed note. The views keep histories,
// and these are compared as complete lists, so a step reported twice, left out or out of order
// fails the test even if the end state is right.
void TestRecorderPlayer::recordSpeechIntoANote()
{
    // A folder other than the default, so that the record at the end can show that the note was
    // filed in the folder on view.
    Rig rig(QStringLiteral("Later"));
    QCOMPARE(rig.fx.lists.currentFolderName(), QStringLiteral("Later"));
    rig.ticker.start();

    // Started before the recorder, so the wait further down can fill up whatever the speech has
    // left of three seconds. The length limits for the clock and the MP3 rest on that total.
    QElapsedTimer recording;
    recording.start();
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.isRecording());
    QCOMPARE(rig.views.recordingStatus, (QList<RecordingStatus>{RecordingStatus::Wait, RecordingStatus::Recording}));
    // The first text is a placeholder, not a time. It is skipped below, where the times themselves
    // are checked.
    QCOMPARE(rig.views.recTimer.first(), QStringLiteral("--:--:--.---"));
    QCOMPARE(rig.views.indicator, QList<bool>{true});
    QCOMPARE(rig.views.states, QList<TransportState>{TransportState::Recording});
    QCOMPARE(rig.views.trays, QList<TrayPicture>{TrayPicture::Recording});
    QCOMPARE(rig.views.saveEnabled, QList<bool>{true});
    QCOMPARE(rig.views.recordChecked, QList<bool>{true});
    QCOMPARE(rig.fx.status.statusHistory, (QStringList{"Preparing recorder ...", "Recording ..."}));

    runEventsFor(300);
    QProcess feed;
    startSpeech(feed);
    QVERIFY(finishSpeech(feed));
    runEventsFor(3000 - recording.elapsed());

    // Further finish commands that arrive while the sequence runs are refused.
    QList<bool> nested;
    int nestedRecords = 0;
    // The timer is due at once but can fire only when events are next run, which is inside
    // recordNew() below while it waits for the save and the encoder. So these three calls arrive
    // in the middle of the finish.
    QTimer::singleShot(0, [&] {
        nested.append(rig.recorder.saveRecording());
        rig.recorder.recordNew();
        rig.recorder.abortRecording();
        ++nestedRecords;
    });
    // Marks where the finish begins in the status history, so that its own messages can be
    // compared apart from those of the start.
    const int statusBefore = int(rig.fx.status.statusHistory.size());
    rig.recorder.recordNew(); // while recording: finish
    rig.ticker.stop();

    // Shows that the nested calls were really made; without it the refusals below could pass for
    // lack of trying. saveRecording() answers false, while recordNew() and abortRecording() return
    // nothing to check here, so the histories must show that they changed nothing.
    QCOMPARE(nestedRecords, 1);
    QCOMPARE(nested, QList<bool>{false});
    QVERIFY(!rig.recorder.isRecording());
    QVERIFY(rig.fx.prompter.errors.isEmpty());
    QCOMPARE(rig.views.recordingStatus, (QList<RecordingStatus>{RecordingStatus::Wait, RecordingStatus::Recording,
                                                                RecordingStatus::Saving, RecordingStatus::Compressing}));
    QCOMPARE(rig.fx.status.statusHistory.mid(statusBefore),
             (QStringList{"Saving wave file ...", "Compressing to mp3 ...", "Updating list ..."}));
    // Two spaces are what this panel shows at rest; the tests for abort and for failures look for
    // the same text.
    QCOMPARE(rig.fx.status.panels[1], QStringLiteral("  "));
    QCOMPARE(rig.views.indicator, (QList<bool>{true, false}));
    QCOMPARE(rig.views.states, (QList<TransportState>{TransportState::Recording, TransportState::Stopped}));
    QCOMPARE(rig.views.trays, (QList<TrayPicture>{TrayPicture::Recording, TrayPicture::Busy, TrayPicture::Default}));
    QCOMPARE(rig.views.saveEnabled, (QList<bool>{true, false}));
    QCOMPARE(rig.views.recordChecked, (QList<bool>{true, false}));
    QVERIFY(rig.views.noteListFocus >= 1);

    // The clock ran every 100 ms while recording and stood still while encoding.
    const QStringList clock = rig.views.recTimer.mid(1);
    // Three seconds at one update per 100 ms would give about 30 texts. Asking for 20 leaves room
    // for timers that fire late on a busy machine.
    QVERIFY2(clock.size() >= 20, qPrintable(QString::number(clock.size())));
    QVERIFY(clock.last().startsWith("00:00:0"));
    // Comparing the texts compares the times, because the fields have a fixed width and leading
    // zeros. The last update may be up to 100 ms older than the finish, hence 2.9 seconds and not
    // 3.
    QVERIFY(clock.last() >= QStringLiteral("00:00:02.900"));

    // One new note, filed in the folder shown, on top of the list and selected.
    const QString mp3 = rig.recorder.lastNotePath();
    const QString name = bareFileName(mp3);
    QVERIFY2(noteName.match(name).hasMatch(), qPrintable(name));
    // The exact list also shows what is gone: neither the WAV nor a partial file is left beside
    // the note.
    QCOMPARE(rig.files(), (QStringList{"details.txt", "folders.txt", name}));
    QCOMPARE(rig.fx.details(), (name + "\t(new recording)\t\tLater\n").toUtf8());
    QCOMPARE(rig.fx.lists.selectedNotePath(), mp3);
    QCOMPARE(rig.fx.lists.currentNoteRow(), 0);
    QCOMPARE(rig.fx.lists.folderCount("Later"), 1);

    // The MP3 holds about three seconds with the speech in it.
    Mp3Decoder decoder;
    QVERIFY(decoder.open(mp3));
    // The length cannot be matched exactly: the devices need time to start and stop, and an MP3
    // consists of whole frames with some padding. The upper limit therefore leaves more room than
    // the lower one.
    QVERIFY2(decoder.lengthMs() >= 2900 && decoder.lengthMs() <= 3400, qPrintable(QString::number(decoder.lengthMs())));
    QByteArray pcm(decoder.lengthFrames() * decoder.bytesPerFrame(), '\0');
    // The decoder may deliver less than the length it announced, so the buffer is cut to the bytes
    // that really came.
    pcm.truncate(decoder.read(pcm.data(), pcm.size()));
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    qsizetype loud = 0;
    // Each comparison adds 0 or 1. Samples of every channel are counted, so at 44100 Hz the limit
    // below is 22050 loud samples, and in a stereo note the two channels add up.
    for (qsizetype i = 0; i < pcm.size() / 2; ++i)
        loud += qAbs(samples[i]) > 1000;
    // Speech fills well over half a second with loud samples; silence none.
    QVERIFY2(loud > decoder.sampleRate() / 2, qPrintable(QString::number(loud)));
}

void TestRecorderPlayer::abort_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("keep") << true;
    QTest::newRow("do not keep") << false;
}

// Both rows end the recording in the same way for the views, the status and the device. They
// differ only in whether abortedRecording.wav remains.
void TestRecorderPlayer::abort()
{
    QFETCH(bool, keep);
    Rig rig;
    rig.recorder.setKeepAbortedRec(keep);
    rig.recorder.recordNew();
    runEventsFor(600);
    rig.recorder.abortRecording();

    QVERIFY(!rig.recorder.isRecording());
    QCOMPARE(rig.fx.status.statusHistory.last(), QStringLiteral("Recording aborted!"));
    QCOMPARE(rig.fx.status.panels[1], QStringLiteral("  "));
    QCOMPARE(rig.views.states, (QList<TransportState>{TransportState::Recording, TransportState::Stopped}));
    QCOMPARE(rig.views.trays.last(), TrayPicture::Default);
    QCOMPARE(rig.views.indicator, (QList<bool>{true, false}));
    QCOMPARE(rig.views.saveEnabled, (QList<bool>{true, false}));
    QCOMPARE(rig.views.recordChecked, (QList<bool>{true, false}));
    // Neither way of aborting makes a note: no record is written, and a kept abortedRecording.wav
    // does not count among the bank's notes.
    QVERIFY(!QFile::exists(rig.fx.path("details.txt")));
    QVERIFY(rig.fx.bank.noteFiles().isEmpty());
    if (keep) {
        QCOMPARE(rig.files(), (QStringList{"abortedRecording.wav", "folders.txt"}));
        const auto info = readWavInfo(rig.fx.path("abortedRecording.wav"));
        QVERIFY(info);
        // The events ran for 600 ms; the 200 ms allowed for are the time the device may need
        // before sound arrives.
        QVERIFY2(info->durationMs() >= 400, qPrintable(QString::number(info->durationMs())));
    } else {
        QCOMPARE(rig.files(), QStringList{"folders.txt"});
    }
    // The device is closed: the next recording opens a new one.
    QCOMPARE(rig.engine.mciMode("rec"), QStringLiteral("Error: ") + mciErrorText(mciErrNotOpen));
}

// Checks that a stray abort or save leaves no trace: the histories must stay empty, not merely end
// in the stopped state.
void TestRecorderPlayer::abortWhileIdleDoesNothing()
{
    Rig rig;
    rig.recorder.abortRecording();
    QVERIFY(rig.fx.status.statusHistory.isEmpty());
    QVERIFY(rig.views.states.isEmpty());
    QVERIFY(rig.views.trays.isEmpty());
    QVERIFY(!rig.recorder.saveRecording());
    QVERIFY(rig.views.recordingStatus.isEmpty());
}

void TestRecorderPlayer::conversionFailureKeepsTheWav()
{
    Rig rig(trashFolder);
    // In this mode the lines below go to lame as its parameters. The unknown option makes the real
    // lame start and then exit with an error, unlike the next test, where no encoder can be
    // started.
    rig.lame.setGeek(true);
    rig.lame.setGeekLines({"--no-such-option-here 5"});
    rig.recorder.recordNew();
    runEventsFor(500);
    rig.recorder.stopAndSaveRecording();

    const QString mp3 = rig.recorder.lastNotePath();
    // Dropping the four characters of ".mp3" turns recording.X.mp3 into recording.X.failed.wav, so
    // the kept WAV can be matched with the name the note would have had.
    const QString failed = bareFileName(mp3).chopped(4) + ".failed.wav";
    // The known words, then why, then where the recording is.
    QCOMPARE(rig.fx.prompter.errors.size(), 1);
    const QString told = rig.fx.prompter.errors.first();
    QVERIFY2(told.startsWith(conversionFailed) && told.contains("exit code") && told.endsWith(rig.fx.path(failed)),
             qPrintable(told));
    QCOMPARE(rig.files(), (QStringList{"details.txt", "folders.txt", failed}));
    QVERIFY(readWavInfo(rig.fx.path(failed)));
    // The record is written all the same; no note is listed for it.
    QCOMPARE(rig.fx.details(), (bareFileName(mp3) + "\t(new recording)\t\t[ Trash ]\n").toUtf8());
    // The record alone does not make a row: without its MP3 there is nothing to list, so the
    // folder shown stays empty.
    QCOMPARE(rig.fx.lists.noteList().rowCount(), 0);
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isFinishing());
}

void TestRecorderPlayer::encoderThatCannotStart()
{
    Rig rig;
    // A path with nothing at it, so the process never starts. That takes another way through the
    // finish than an encoder that runs and fails.
    rig.encoder.setEncoderPath(rig.fx.path("no-lame-here"));
    rig.recorder.recordNew();
    runEventsFor(400);
    QVERIFY(!rig.recorder.saveRecording());

    QCOMPARE(rig.fx.prompter.errors.size(), 1);
    const QString error = rig.fx.prompter.errors.first();
    QVERIFY2(error.contains("\"lame\"") && error.contains(".failed.wav"), qPrintable(error));
    const QString failed = bareFileName(rig.recorder.lastNotePath()).chopped(4) + ".failed.wav";
    // There is no details.txt here, in contrast to conversionFailureKeepsTheWav(), where the
    // encoder did run and the record is written although the conversion failed.
    QCOMPARE(rig.files(), (QStringList{"folders.txt", failed}));
    QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isFinishing());
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QCOMPARE(rig.views.trays.last(), TrayPicture::Default);
    QCOMPARE(rig.views.indicator.last(), false);
    QCOMPARE(rig.fx.status.panels[1], QStringLiteral("  "));

    // Usable again at once.
    rig.encoder.setEncoderPath(QString());
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.isRecording());
    runEventsFor(300);
    QVERIFY(rig.recorder.saveRecording());
    QVERIFY(QFile::exists(rig.recorder.lastNotePath()));
}

void TestRecorderPlayer::failedAppendKeepsTheMp3()
{
    Rig rig;
    rig.recorder.recordNew();
    runEventsFor(400);
    // A folder in the way: details.txt cannot be appended to.
    QFile::remove(rig.fx.path("details.txt"));
    // A folder of that name cannot be opened as a file by any user. Taking away write permission
    // would not do, since root is not held back by it.
    QVERIFY(QDir(rig.fx.dir.path()).mkdir("details.txt"));
    rig.recorder.stopAndSaveRecording();

    QVERIFY(!rig.fx.prompter.errors.isEmpty());
    QVERIFY2(rig.fx.prompter.errors.first().contains("details"), qPrintable(rig.fx.prompter.errors.first()));
    // By the time the record fails the MP3 is complete, so it stays, and the WAV it was made from
    // is gone. The sound is kept even though the bank has no record of it.
    QVERIFY(QFile::exists(rig.recorder.lastNotePath()));
    QVERIFY(!QFile::exists(rig.fx.path("newRecording.wav")));
    QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isFinishing());
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QCOMPARE(rig.views.trays.last(), TrayPicture::Default);
}

void TestRecorderPlayer::finishUsesTheEncodingMadeWhileRecording_data()
{
    QTest::addColumn<bool>("liveFails");
    QTest::newRow("live run works") << false;
    QTest::newRow("live run fails") << true;
}

// The two rows must look the same from outside, with one good note and no error. Only the log of
// the encoder's runs tells which way the MP3 was made.
void TestRecorderPlayer::finishUsesTheEncodingMadeWhileRecording()
{
    // lame behind a stand-in that notes each run's input: "-" is the run fed
    // while recording, the WAV's path a run on the saved recording.
    QFETCH(bool, liveFails);
    // The script and its log live outside the bank, so they do not show up in the list of the
    // bank's files compared below.
    QTemporaryDir tools;
    const QString runs = tools.filePath("runs.log");
    Rig rig;
    // The extra shell line ends only the run whose input is "-". A later run on the saved WAV
    // passes the test in brackets by and goes on to the real lame.
    rig.encoder.setEncoderPath(writeLameNotingInputs(tools.filePath("lame"), runs,
                                                     liveFails ? "[ \"$input\" = - ] && exit 1" : ""));
    rig.recorder.recordNew();
    runEventsFor(1000);
    QVERIFY(rig.recorder.saveRecording());

    QVERIFY(rig.fx.prompter.errors.isEmpty());
    const QString mp3 = rig.recorder.lastNotePath();
    QCOMPARE(rig.files(), (QStringList{"details.txt", "folders.txt", bareFileName(mp3)}));
    const QString wav = rig.fx.path("newRecording.wav");
    QFile log(runs);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // A lone "-" means the encoding made while recording was taken over and the WAV was never
    // encoded. After a failed live run the WAV's path follows as the second line.
    QCOMPARE(log.readAll(), liveFails ? "-\n" + wav.toUtf8() + "\n" : QByteArray("-\n"));
    Mp3Decoder decoder;
    QVERIFY(decoder.open(mp3));
    QVERIFY2(decoder.lengthMs() >= 900 && decoder.lengthMs() <= 1400, qPrintable(QString::number(decoder.lengthMs())));
}

void TestRecorderPlayer::unfinishedEncodingKeepsTheWav_data()
{
    QTest::addColumn<QByteArray>("encoder");
    QTest::addColumn<bool>("quitWhileEncoding");
    QTest::addColumn<QString>("reason");
    // The script writes something to the output before it fails, so a file that exists and is not
    // empty must not be taken for a finished MP3.
    QTest::newRow("exit code 1 after writing") << QByteArray("printf frames > \"$last\"\nexit 1\n") << false
                                               << "exit code 1";
    // Here the shell kills itself with a signal, which is reported as a crash and not as an exit
    // code, so the message has to give another reason.
    QTest::newRow("crash after writing") << QByteArray("printf frames > \"$last\"\nkill -SEGV $$\n") << false
                                         << "crashed";
    // The reverse case: ":" succeeds and the redirection creates an empty file. The exit code is 0
    // and the file exists, so only its size tells that nothing was made.
    QTest::newRow("empty MP3") << QByteArray(": > \"$last\"\n") << false << "made no MP3";
    // With exec the sleep takes the place of the shell, so ending the encoder's process ends the
    // sleep too and no child is left running for a minute.
    QTest::newRow("program quits while encoding") << QByteArray("printf frames > \"$last\"\nexec sleep 60\n") << true
                                                  << "closing";
}

// Whatever the encoder did, the outcome must be the same: one message with the reason, the WAV
// kept under its .failed.wav name, no half-made MP3 in the bank, and a recorder at rest.
void TestRecorderPlayer::unfinishedEncodingKeepsTheWav()
{
    QFETCH(QByteArray, encoder);
    QFETCH(bool, quitWhileEncoding);
    QFETCH(QString, reason);
    QTemporaryDir tools;
    Rig rig;
    rig.encoder.setEncoderPath(writeEncoder(tools.filePath("lame"), encoder));
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.isRecording());
    runEventsFor(400);
    // QCoreApplication::exit() works on event loops that are running, so the save has to be
    // started from within exec(). It is queued first and called directly in the other rows.
    if (quitWhileEncoding) {
        // Quitting ends every event loop, the encoder's wait included.
        QTimer::singleShot(0, [&] { rig.recorder.saveRecording(); });
        // After 300 ms the save is waiting for the sleeping script. The exit ends that inner wait
        // as well as exec(), and the save must treat the encoding as unfinished before control
        // comes back here.
        QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    } else {
        rig.recorder.saveRecording();
    }

    const QString mp3 = rig.recorder.lastNotePath();
    const QString failed = bareFileName(mp3).chopped(4) + ".failed.wav";
    QCOMPARE(rig.fx.prompter.errors.size(), 1);
    const QString told = rig.fx.prompter.errors.first();
    QVERIFY2(told.startsWith(conversionFailed) && told.contains(reason) && told.endsWith(rig.fx.path(failed)),
             qPrintable(told));
    QCOMPARE(rig.files(), (QStringList{"details.txt", "folders.txt", failed}));
    const auto info = readWavInfo(rig.fx.path(failed));
    QVERIFY(info);
    QVERIFY2(info->durationMs() >= 300, qPrintable(QString::number(info->durationMs())));
    QCOMPARE(rig.fx.lists.noteList().rowCount(), 0);
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isFinishing());
}

// A start that fails has to be taken back by itself, since the user has nothing to stop. The
// checks compare what was switched on before the failure with what was switched off after it.
void TestRecorderPlayer::recorderThatCannotStart()
{
    Rig rig;
    // Nowhere to write the sound.
    QVERIFY(QDir(rig.fx.dir.path()).removeRecursively());
    rig.recorder.recordNew();

    QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isBusy());
    QCOMPARE(rig.fx.prompter.errors.size(), 1);
    const QString error = rig.fx.prompter.errors.first();
    QVERIFY2(error.contains("could not be started") && error.contains(mciErrorText(mciErrCannotWrite)),
             qPrintable(error));
    // The indicator goes on before the device is opened and off again when that fails. The
    // recording state, the tray picture and the save button come later in a start, so they never
    // show a recording.
    QCOMPARE(rig.views.indicator, (QList<bool>{true, false}));
    QCOMPARE(rig.views.states, QList<TransportState>{TransportState::Stopped});
    QCOMPARE(rig.views.trays, QList<TrayPicture>{TrayPicture::Default});
    QVERIFY(rig.views.saveEnabled.isEmpty());
    QCOMPARE(rig.fx.status.panels[1], QStringLiteral("  "));
    QCOMPARE(rig.engine.mciMode("rec"), QStringLiteral("Error: ") + mciErrorText(mciErrNotOpen));

    // The command line's record says so by its exit code.
    QCOMPARE(recordNoteForSeconds(rig.fx.bank, rig.fx.status, rig.fx.prompter, 1), 1);
    QCOMPARE(rig.fx.prompter.errors.size(), 2);
}

void TestRecorderPlayer::failedSaveSkipsTheEncoder()
{
    Rig rig;
    rig.recorder.recordNew();
    runEventsFor(500);
    // A folder in the way: the WAV cannot take its name.
    QVERIFY(QDir(rig.fx.dir.path()).mkpath("newRecording.wav/inside"));
    // The recording ends here although saving fails. Compressing must not begin, because without a
    // finished WAV there is nothing to encode.
    QVERIFY(!rig.recorder.saveRecording());

    QCOMPARE(rig.fx.prompter.errors.size(), 1);
    const QString error = rig.fx.prompter.errors.first();
    QVERIFY2(error.contains("could not be saved") && error.contains("capture-"), qPrintable(error));
    QVERIFY(!rig.views.recordingStatus.contains(RecordingStatus::Compressing));
    QVERIFY(!QFileInfo::exists(rig.recorder.lastNotePath()));
    // What was captured stays for the next start to recover; no note, no record.
    const QStringList captures = QDir(rig.fx.dir.path()).entryList({"capture-*.wav.part"}, QDir::Files | QDir::Hidden);
    // The capture keeps its own name, and the message above mentions it. Its header must already
    // describe the sound, as the recovery at the next start has only this file to work from.
    QCOMPARE(captures.size(), 1);
    const auto info = readWavInfo(rig.fx.path(captures.first()));
    QVERIFY(info);
    QVERIFY2(info->durationMs() >= 300, qPrintable(QString::number(info->durationMs())));
    QCOMPARE(rig.fx.details(), QByteArray());
    QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isFinishing());
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QCOMPARE(rig.views.trays.last(), TrayPicture::Default);
    QCOMPARE(rig.views.indicator.last(), false);
}

void TestRecorderPlayer::pausesKeepTimersRunning()
{
    // The window stays painted through the short pauses: timers fire while
    // they last (a blocked thread would run one at most, just before).
    Rig rig;
    int firedInPause = 0;
    QTimer probe;
    // Asks for millisecond accuracy, so that a pause of only a few dozen milliseconds holds
    // several of the 5 ms intervals.
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(5);

    rig.recorder.recordNew();
    runEventsFor(300);
    connect(&probe, &QTimer::timeout, [&] {
        // Counts only between two moments of the abort: the status already says "aborted", but the
        // views have had just one state, Recording. The second state, Stopped, closes the window,
        // so ticks before or after the pause do not count.
        if (rig.fx.status.statusHistory.last() == QLatin1String("Recording aborted!") && rig.views.states.size() == 1)
            ++firedInPause;
    });
    probe.start();
    rig.recorder.abortRecording();
    probe.stop();
    QVERIFY2(firedInPause >= 2, qPrintable(QString::number(firedInPause)));
}

// Sound, a pause, sound again, on the real devices: one note as long as the
// sound taken, the pause left out; the capture as it stands during the pause
// becomes the sound up to the pause when the program is killed then.
void TestRecorderPlayer::pauseAndResumeOnTheDevices()
{
    Rig rig;
    rig.ticker.start();
    QElapsedTimer wall;
    wall.start();
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.isRecording());
    const QString capture = rig.engine.captureFileName();
    const qint64 second = recordingFormat.bytesPerSecond();
    // Waits for a full second of sound in the file instead of a fixed time, since the device
    // starts at its own speed. The long timeout matters only if no sound comes at all.
    QVERIFY(waitFor([&] { return QFileInfo(capture).size() >= wavHeaderSize + second; }, 60000));

    // The same call pauses and, further down, resumes. It returns true when the change was made.
    QVERIFY(rig.recorder.togglePause());
    QCOMPARE(rig.engine.mciMode("rec"), QStringLiteral("stopped"));
    const qint64 atPause = QFileInfo(capture).size();
    const qint64 clockAtPause = rig.recorder.elapsedMs();
    // The file on the disk is a whole WAV of the sound so far.
    const auto paused = readWavInfo(capture);
    QVERIFY(paused);
    // The header must account for the file down to its last byte. If it still gave an older
    // length, a program killed now would lose the sound after that point.
    QCOMPARE(paused->dataOffset + paused->dataBytes, atPause);
    QTemporaryDir killed;
    // The copy is taken during the pause, before more sound arrives, and so is exactly what a
    // killed program would leave behind. It is recovered at the end of the test.
    QVERIFY(QFile::copy(capture, killed.filePath("capture-killed.wav.part")));

    // This wait is what tells sound time from wall time. The note must come out at least 1200 ms
    // shorter than the whole run, which it could not do if the pause were recorded.
    runEventsFor(1500);
    QCOMPARE(QFileInfo(capture).size(), atPause); // nothing is taken while paused
    QCOMPARE(rig.recorder.elapsedMs(), clockAtPause);

    QVERIFY(rig.recorder.togglePause());
    QCOMPARE(rig.engine.mciMode("rec"), QStringLiteral("recording"));
    QVERIFY(waitFor([&] { return QFileInfo(capture).size() >= atPause + second; }, 60000));
    // Measured just before the finish, without the header. Stopping may still add a last bit of
    // sound, so the note may be up to 250 ms longer than this but only 30 ms shorter.
    const qint64 beforeFinish = QFileInfo(capture).size() - wavHeaderSize;
    const qint64 clock = rig.recorder.elapsedMs();
    rig.recorder.stopAndSaveRecording();
    // Taken after the finish, so it includes the encoding. That only makes the wall time longer
    // and cannot make the comparison below fail.
    const qint64 wallMs = wall.elapsed();
    rig.ticker.stop();
    QVERIFY(rig.fx.prompter.errors.isEmpty());

    // One note, as long as the sound taken (and the clock), not as the wall time.
    const QString mp3 = rig.recorder.lastNotePath();
    QCOMPARE(rig.fx.bank.noteFiles().size(), 1);
    Mp3Decoder decoder;
    QVERIFY(decoder.open(mp3));
    // Bytes to milliseconds: at 176400 bytes per second, for example, 352800 bytes give 2000 ms.
    // Multiplying first keeps the fraction of a second that whole-number division would drop.
    const qint64 soundMs = beforeFinish * 1000 / second;
    QVERIFY2(decoder.lengthMs() >= soundMs - 30 && decoder.lengthMs() <= soundMs + 250,
             qPrintable(QStringLiteral("%1 ms of %2").arg(decoder.lengthMs()).arg(soundMs)));
    QVERIFY2(decoder.lengthMs() <= wallMs - 1200, qPrintable(QStringLiteral("%1 of %2").arg(decoder.lengthMs()).arg(wallMs)));
    QVERIFY2(qAbs(clock - soundMs) < 400, qPrintable(QStringLiteral("clock %1, sound %2").arg(clock).arg(soundMs)));

    // A kill during the pause: the next start files the sound up to the pause.
    BankFixture other;
    // A second bank plays the part of the next start. The name keeps the form capture-*.wav.part,
    // the one the recorder's own captures have.
    QVERIFY(QFile::copy(killed.filePath("capture-killed.wav.part"), other.path("capture-killed.wav.part")));
    other.load();
    const RecoveryResult recovered = recoverInterruptedRecordings(
        other.bank, rig.lame, rig.encoder, Recorder::filingFolder(other.lists.currentFolderName(), false), 0);
    QCOMPARE(recovered.notes.size(), 1);
    Mp3Decoder before;
    QVERIFY(before.open(recovered.notes.first()));
    const qint64 pausedMs = (atPause - wavHeaderSize) * 1000 / second;
    QVERIFY2(qAbs(before.lengthMs() - pausedMs) < 250,
             qPrintable(QStringLiteral("%1 ms of %2").arg(before.lengthMs()).arg(pausedMs)));
}

// Follows a note from opening to stopping and checks that stopping takes back what playing had
// set: the slider and its texts, the status panels, the tray, the button and the open device.
void TestRecorderPlayer::playShowsTheNote()
{
    Rig rig;
    const QString note = putNote(rig, "Milk");
    rig.fx.lists.setCurrentNoteRow(0);
    rig.player.playCurrentNote();

    QVERIFY(rig.player.isPlaying());
    const qint64 length = rig.player.noteLengthMs();
    QVERIFY(length > 1000);
    QCOMPARE(length, rig.engine.mciLength("currentNote"));
    QCOMPARE(rig.views.playback, (QList<PlaybackStatus>{PlaybackStatus::Opening, PlaybackStatus::Playing}));
    // The three texts are the start, the length and the caption. left(8) cuts off the
    // milliseconds, so 00:00:07.250 is shown as 00:00:07.
    QCOMPARE(rig.views.sliderTexts, (QStringList{"00:00:00", msToTimeText(length).left(8), "  Milk"}));
    QCOMPARE(rig.views.sliderMaximum, int(length));
    QCOMPARE(rig.views.sliderPosition, 0);
    QVERIFY(rig.views.sliderEnabled);
    QCOMPARE(rig.views.trays, QList<TrayPicture>{TrayPicture::Playing});
    QCOMPARE(rig.views.playChecked, QList<bool>{true});
    QCOMPARE(rig.views.states, QList<TransportState>{TransportState::Playing});
    QCOMPARE(rig.fx.status.statusHistory, (QStringList{"Opening file ...", "Playing ..."}));

    rig.ticker.start();
    runEventsFor(700);
    rig.ticker.stop();
    // The ticker is stopped, so the position is the one taken by the last tick and the slider must
    // agree with it to the millisecond, although the device plays on.
    const qint64 at = rig.player.playPositionMs();
    QVERIFY2(at >= 500 && at <= length, qPrintable(QString::number(at)));
    QCOMPARE(rig.views.sliderPosition, int(at));
    // After 700 ms of events the time is still below one second, so the text is fixed up to the
    // point and only the milliseconds vary.
    QVERIFY(rig.fx.status.panels[2].startsWith("    00:00:00."));
    QVERIFY(QRegularExpression("^  \\d{1,2}%$").match(rig.fx.status.panels[3]).hasMatch());

    rig.player.stopPlayback();
    QVERIFY(!rig.player.isPlaying());
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("Error: ") + mciErrorText(mciErrNotOpen));
    QCOMPARE(rig.views.playback.last(), PlaybackStatus::Hidden);
    QCOMPARE(rig.views.sliderTexts, (QStringList{"", "", ""}));
    QCOMPARE(rig.views.sliderPosition, 0);
    QVERIFY(!rig.views.sliderEnabled);
    QCOMPARE(rig.fx.status.panels[2], QString());
    QCOMPARE(rig.fx.status.panels[3], QString());
    QCOMPARE(rig.fx.status.panels[1], QStringLiteral("  "));
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QCOMPARE(rig.views.trays.last(), TrayPicture::Default);
    QCOMPARE(rig.views.playChecked.last(), false);
    Q_UNUSED(note);
}

// A seek by key stops the device, moves the position and leaves a countdown after which the tick
// plays on. Ticks are made by hand here, so the countdown can be checked step by step.
void TestRecorderPlayer::keyboardSeekClamps()
{
    Rig rig;
    const QString note = putNote(rig, "Milk");
    rig.player.playNote(note);
    const qint64 length = rig.player.noteLengthMs();

    rig.player.seekRelative(+100);
    // The step is in per cent of the length, so +100 would land at or past the end. It is held 400
    // ms before it, and going back is held at 10 ms, so there is always something left to play.
    QCOMPARE(rig.player.playPositionMs(), length - 400);
    QCOMPARE(rig.player.resumeCountdown(), 5);
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("stopped"));
    QCOMPARE(rig.fx.status.panels[2], "    " + msToTimeText(length - 400));

    rig.player.seekRelative(-100);
    QCOMPARE(rig.player.playPositionMs(), 10);
    QCOMPARE(rig.fx.status.panels[3], QStringLiteral("  0%"));

    // The tick resumes after five ticks, at the target.
    for (int i = 0; i < 4; ++i)
        rig.tick();
    // The countdown went from 5 to 1 in four ticks, so the device must still be stopped. The fifth
    // tick brings it to 0 and starts it.
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("stopped"));
    QVERIFY(rig.player.isPlaying()); // a pending resume is no end
    rig.tick();
    QCOMPARE(rig.player.resumeCountdown(), 0);
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("playing"));
    QVERIFY(rig.player.playPositionMs() >= 10 && rig.player.playPositionMs() < 100);

    // Only exact Ctrl or Ctrl+Shift with Left/Right seek on the slider.
    QVERIFY(!rig.player.sliderKeyDown(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier));
    QVERIFY(!rig.player.sliderKeyDown(Qt::Key_Right, Qt::NoModifier));
    QVERIFY(!rig.player.sliderKeyDown(Qt::Key_Up, Qt::ControlModifier));
    QCOMPARE(rig.player.resumeCountdown(), 0);
    const qint64 from = rig.player.playPositionMs();
    // The keypad flag is ignored, because arrow keys can carry it without the user holding a
    // modifier. Alt in the first check above is a real extra key and makes the press invalid.
    QVERIFY(rig.player.sliderKeyDown(Qt::Key_Right, Qt::ControlModifier | Qt::KeypadModifier));
    // Ctrl alone moves by one per cent, rounded: a note of 7260 ms gives a step of 73 ms.
    QCOMPARE(rig.player.playPositionMs(), from + qRound(length / 100.0));
    rig.player.stopPlayback();
}

// Seeks that follow each other before the countdown ends must start from the last target and not
// from where the device stopped, or quick presses would partly be lost.
void TestRecorderPlayer::quickSeeksAddUp()
{
    Rig rig;
    const QString note = putNote(rig, "Milk");
    rig.player.playNote(note);
    const qint64 length = rig.player.noteLengthMs();
    runEventsFor(200);
    rig.tick();
    const qint64 from = rig.player.playPositionMs();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(rig.player.sliderKeyDown(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
        rig.tick();
    }
    // Ctrl+Shift moves by ten per cent, and each press is rounded by itself. With 7254 ms a step
    // is 725, so three make 2175, whereas rounding the sum would give 2176.
    const qint64 step = qint64(std::nearbyint(10 * (length / 100.0)));
    QCOMPARE(rig.player.playPositionMs(), from + 3 * step);
    // A press sets the countdown back to 5 and the tick after it takes one off. After the third
    // pair 4 is left, no matter how many presses came before.
    QCOMPARE(rig.player.resumeCountdown(), 4);
    for (int i = 0; i < 4; ++i)
        rig.tick();
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("playing"));
    const qint64 resumed = rig.engine.mciPosition("currentNote");
    // The device is playing again when it is asked, so it may already be a little past the target.
    QVERIFY2(qAbs(resumed - (from + 3 * step)) < 60, qPrintable(QString::number(resumed)));
    rig.player.stopPlayback();
}

// Positions are given as x and the slider's width. For a width of 425 the expected values put the
// start of the track at 12 and its length at 400, so x = 112 is 100/400, a quarter of the note.
void TestRecorderPlayer::sliderDrag()
{
    Rig rig;
    const QString note = putNote(rig, "Milk");
    rig.player.playNote(note);
    const qint64 length = rig.player.noteLengthMs();

    rig.player.sliderMouseDown(Qt::RightButton, 100, 425);
    QVERIFY(!rig.player.sliderDragging());
    rig.player.sliderMouseDown(Qt::LeftButton, 12 + 100, 425); // a quarter of the track
    QVERIFY(rig.player.sliderDragging());
    // While dragging the player does not count as playing, but the views are not told of a stop.
    // That is why the state history below still has the single entry Playing.
    QVERIFY(!rig.player.isPlaying());
    QCOMPARE(rig.player.sliderDragPositionMs(), qint64(std::nearbyint(length / 4.0)));
    QCOMPARE(rig.views.sliderPosition, int(rig.player.sliderDragPositionMs()));
    // The device is stopped, but the tick does not take that for the end.
    for (int i = 0; i < 3; ++i)
        rig.tick();
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("stopped"));
    QCOMPARE(rig.views.states, QList<TransportState>{TransportState::Playing});

    rig.player.sliderMouseMove(12 + 200, 425);
    QCOMPARE(rig.player.sliderDragPositionMs(), qint64(std::nearbyint(length / 2.0)));
    rig.player.sliderMouseUp(12 + 300, 425);
    QVERIFY(!rig.player.sliderDragging());
    // Letting go plays on from the new place at once, without the countdown that follows a seek by
    // key.
    QVERIFY(rig.player.isPlaying());
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("playing"));
    const qint64 at = rig.engine.mciPosition("currentNote");
    const qint64 target = qint64(std::nearbyint(length * 3 / 4.0));
    QVERIFY2(at >= target && at < target + 60, qPrintable(QString::number(at)));
    rig.player.stopPlayback();

    // Pressing the slider while nothing plays does nothing.
    rig.player.sliderMouseDown(Qt::LeftButton, 50, 425);
    QVERIFY(!rig.player.sliderDragging());
}

void TestRecorderPlayer::endOfNote()
{
    Rig rig;
    const QString note = putNote(rig, "Milk");
    rig.player.playNote(note);
    // Goes to the engine and not through the player, so no resume is pending that would keep the
    // tick from noticing the end. The play command starts the device again at the new place.
    rig.engine.mciSeek("currentNote", rig.player.noteLengthMs() - 300);
    rig.engine.mciCommand("play currentNote");
    rig.ticker.start();
    // The end is noticed by the player's tick, so the ticker must run while this waits. The 300 ms
    // of sound left fit well into the three seconds allowed.
    QVERIFY(waitFor([&] { return !rig.player.isPlaying(); }, 3000));
    rig.ticker.stop();
    QCOMPARE(rig.views.states, (QList<TransportState>{TransportState::Playing, TransportState::Stopped}));
    QVERIFY(!rig.views.sliderEnabled);
    QCOMPARE(rig.views.sliderPosition, 0);
    QCOMPARE(rig.views.sliderTexts, (QStringList{"", "", ""}));
    QCOMPARE(rig.fx.status.panels[2], QString());
    QCOMPARE(rig.fx.status.panels[3], QString());
}

// Three ways of having nothing to play: no selection gives a beep without a message, while a
// missing file and an empty one give a message without a beep. None of them reaches the point
// where the views are told of an opening.
void TestRecorderPlayer::playErrors()
{
    Rig rig;
    rig.player.playNote(); // nothing selected
    QCOMPARE(rig.views.beeps, (QList<QPair<int, int>>{{400, 100}}));
    QVERIFY(rig.fx.prompter.errors.isEmpty());

    rig.player.playNote(rig.fx.path("recording.20200101.000000.000.mp3"));
    rig.fx.write("recording.20200101.000000.001.mp3", QByteArray());
    rig.player.playNote(rig.fx.path("recording.20200101.000000.001.mp3"));
    QCOMPARE(rig.fx.prompter.errors, (QStringList{"File doesn't seem to exist", "Corrupted (zero length) file"}));
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(rig.views.states.isEmpty());
    QVERIFY(rig.views.playback.isEmpty());
    QCOMPARE(rig.views.beeps.size(), 1);
}

void TestRecorderPlayer::noteOfLengthZero()
{
    // Nothing divides by zero while the length reads 0.
    Rig rig;
    // Called without a note, when the length is 0 and the percentage has nothing to be a part of.
    // It must show 0% all the same, and the slider position for a length of 0 is 0 as well.
    rig.player.showPlaybackProgress();
    QCOMPARE(rig.player.noteLengthMs(), 0);
    QCOMPARE(rig.fx.status.panels[3], QStringLiteral("  0%"));
    QCOMPARE(Player::sliderPositionAt(300, 425, 0), 0);
}

void TestRecorderPlayer::unplayableNoteIsRefused_data()
{
    QTest::addColumn<bool>("anotherPlaying");
    QTest::newRow("nothing playing") << false;
    QTest::newRow("another note playing") << true;
}

void TestRecorderPlayer::unplayableNoteIsRefused()
{
    QFETCH(bool, anotherPlaying);
    Rig rig;
    const QString good = putNote(rig, "Milk");
    if (anotherPlaying) {
        rig.player.playNote(good);
        QVERIFY(rig.player.isPlaying());
    }
    // 1200 bytes that are no MP3. The file exists and is not empty, so it gets past the checks in
    // playErrors() and is refused only when the engine opens it.
    rig.fx.write("recording.20200101.000000.000.mp3", QByteArray("not a sound\n").repeated(100));
    rig.player.playNote(rig.fx.path("recording.20200101.000000.000.mp3"));

    QCOMPARE(rig.fx.prompter.errors, QStringList{"Corrupted (zero length) file"});
    QVERIFY(!rig.player.isPlaying());
    // The note that was playing is stopped before the new one is opened, and it does not come back
    // when the opening fails.
    QCOMPARE(rig.views.states, anotherPlaying ? (QList<TransportState>{TransportState::Playing, TransportState::Stopped})
                                              : QList<TransportState>());
    using P = PlaybackStatus;
    // Opening is shown before the result is known, so a refusal has to hide it again. Changing
    // from a playing note goes straight from Playing to Opening, without a Hidden in between.
    QCOMPARE(rig.views.playback, anotherPlaying ? (QList<P>{P::Opening, P::Playing, P::Opening, P::Hidden})
                                                : (QList<P>{P::Opening, P::Hidden}));
    QCOMPARE(rig.fx.status.panels[1], QStringLiteral("  "));
    QCOMPARE(rig.engine.mciMode("currentNote"), QStringLiteral("Error: ") + mciErrorText(mciErrNotOpen));
    // The next tick finds nothing to end.
    rig.tick();
    QCOMPARE(rig.views.states.size(), anotherPlaying ? 2 : 0);
}

void TestRecorderPlayer::closedDeviceEndsPlayback()
{
    Rig rig;
    const QString note = putNote(rig, "Milk");
    rig.player.playNote(note);
    QVERIFY(rig.player.isPlaying());
    // The device goes away under the player: its mode query now fails.
    rig.engine.mciCommand("close currentNote");
    // One tick is enough: an error in place of a mode counts as the end of the note, so the views
    // do not go on showing a note that no longer plays.
    rig.tick();
    QVERIFY(!rig.player.isPlaying());
    QCOMPARE(rig.views.states, (QList<TransportState>{TransportState::Playing, TransportState::Stopped}));
    QVERIFY(!rig.views.sliderEnabled);
    QCOMPARE(rig.views.playChecked.last(), false);
}

void TestRecorderPlayer::recordingStopsPlaybackAndPlayWaits()
{
    Rig rig;
    const QString note = putNote(rig, "Milk");
    rig.fx.lists.setCurrentNoteRow(0);
    rig.player.playNote(note);
    // Starting to record stops the player first; the order of the states below shows it, with
    // Stopped before Recording.
    rig.recorder.recordNew();
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(rig.recorder.isRecording());
    QCOMPARE(rig.views.states,
             (QList<TransportState>{TransportState::Playing, TransportState::Stopped, TransportState::Recording}));
    // The selected row would play at any other time. The same call after the abort does play,
    // which shows that it was the recording that held it back.
    rig.player.playCurrentNote();
    QVERIFY(!rig.player.isPlaying());
    QCOMPARE(rig.views.states.last(), TransportState::Recording);
    rig.recorder.setKeepAbortedRec(false);
    rig.recorder.abortRecording();
    rig.player.playCurrentNote();
    QVERIFY(rig.player.isPlaying());
    rig.player.stopPlayback();
}

void TestRecorderPlayer::tickCounters()
{
    Rig rig;
    // The recording clock every fourth tick.
    rig.recorder.setKeepAbortedRec(false);
    rig.recorder.recordNew();
    // Taken after the start, because recordNew() has already put its placeholder into this
    // history.
    const qsizetype clockBefore = rig.views.recTimer.size();
    // The ticker is not running, so these are ticks 1 to 8 of a fresh rig. The clock is updated at
    // 4 and 8, which makes the two new texts.
    for (int i = 0; i < 8; ++i)
        rig.tick();
    QCOMPARE(rig.views.recTimer.size() - clockBefore, 2);
    rig.recorder.abortRecording();
}

void TestRecorderPlayer::commandLineCalls()
{
    BankFixture fx;
    fx.load();
    QString made;
    // The return values are exit codes: 2 for a duration of zero, for which nothing is recorded,
    // and 0 for a note made. The list of notes below holds just the one from the second call.
    QCOMPARE(recordNoteForSeconds(fx.bank, fx.status, fx.prompter, 0, &made), 2);
    QCOMPARE(recordNoteForSeconds(fx.bank, fx.status, fx.prompter, 1, &made), 0);
    QVERIFY(fx.prompter.errors.isEmpty());
    QVERIFY(noteName.match(bareFileName(made)).hasMatch());
    QCOMPARE(fx.bank.noteFiles(), QStringList{made});
    QCOMPARE(fx.details(), (bareFileName(made) + "\t(new recording)\t\t[ Unfiled ]\n").toUtf8());

    // Starts with a value no note can have, so the check below can pass only if the call has
    // filled in the length.
    qint64 length = -1;
    QElapsedTimer t;
    t.start();
    QCOMPARE(playNoteToEnd(m_mp3, &length), 0);
    QVERIFY(length > 1000);
    // The call returns only when the note has been played, so it must take at least as long as the
    // length it reports.
    QVERIFY2(t.elapsed() >= length, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(playNoteToEnd(fx.path("recording.20200101.000000.000.mp3"), &length), 1);
    // The failed call sets the length to 0 and does not leave the value of the note played before.
    QCOMPARE(length, 0);
}

// Builds a QCoreApplication, which is enough for timers, processes and event loops, so the tests
// run without a display.
QTEST_GUILESS_MAIN(TestRecorderPlayer)
#include "tst_recorderplayer.moc"
