// The recorder's and the player's state logic against a scripted media
// engine: the commands they give, the states and pictures they show and
// what they file, without a sound device. The real-device runs are in
// tst_recorderplayer.

#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/mediacommand.h"
#include "audio/player.h"
#include "audio/recorder.h"
#include "bankfixture.h"
#include "general/text.h"
#include "recordingviews.h"
#include "scriptedmedia.h"

#include <QtTest>

namespace {

// The name of the one note that Rig puts in the bank. List counts start from it, so a row count of
// 1 means nothing new was filed and 2 means one recording was added.
const QString noteName = BankFixture::noteName(1);
const QString corrupted = QStringLiteral("Corrupted (zero length) file");

// The recorder and the player wired to one scripted engine, one bank and one set of views, so the
// effect of either on the other shows up in a single command list. Members are constructed in the
// order written, and the recorder and player are handed references to the ones above them. Keep
// those two below fx, views, media, lame and encoder, which then also outlive them on destruction.
struct Rig
{
    BankFixture fx;
    RecordingViews views;
    ScriptedMedia media;
    LameSettings lame;
    EncoderRunner encoder;
    Recorder recorder{media, fx.bank, lame, encoder, fx.status, fx.prompter, views, views};
    Player player{media, fx.bank, fx.status, fx.prompter, views, views};
    // Runs on across tick() calls, so tick(4) followed by tick() gives five consecutive tick
    // numbers. The tests of the delayed resume count on that.
    int ticks = 0;

    // The recorder and player need each other, so neither can get the other through its
    // constructor; the pointers are set once both exist. The note file is created before load(),
    // so that loading finds it.
    Rig()
    {
        recorder.setPlayer(&player);
        player.setRecorder(&recorder);
        recorder.setLists(&fx.lists);
        player.setLists(&fx.lists);
        fx.touch(noteName);
        fx.load();
    }

    // Drives time by hand: the recorder and then the player get the same tick number, with no real
    // time passing. Code that measures by the clock, such as the recorder's elapsed time, needs a
    // qWait as well.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            ++ticks;
            recorder.tick(ticks);
            player.tick(ticks);
        }
    }

    // Starts the fixture's note and throws away the commands that opened it, so that what a test
    // reads afterwards comes from its own steps.
    void play()
    {
        player.playNote(fx.path(noteName));
        media.takeCommands();
    }
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Tests that need a recorder or player
// build a fresh Rig, so no state passes from one row or test to the next.
class TestTransportLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playOpensAndStarts();
    void endOfNote_data();
    void endOfNote();
    void openFailureLeavesThePlayerIdle_data();
    void openFailureLeavesThePlayerIdle();
    void seekStopsThenResumesFiveTicksLater_data();
    void seekStopsThenResumesFiveTicksLater();
    void skipsInSeconds_data();
    void skipsInSeconds();
    void skipIsIgnoredUnlessPlaying();
    void sliderDragSeeksWhereReleased();
    void playIsRefusedWhileRecording();
    void recordThenSaveFilesANote();
    void recordStartFailure_data();
    void recordStartFailure();
    void saveFailureKeepsTheCapture();
    void recordingStopsPlayback();
    void speedSteps_data();
    void speedSteps();
    void speedReachesTheDeviceAndTheStatusLine();
    void pauseAndResumeContinueTheNote();
    void pausedRecordingEnds_data();
    void pausedRecordingEnds();
    void resumeThatFailsStaysPaused();
};

// Checks the exact command list. A close comes first although nothing is open yet, and the length
// is asked before playing because the slider's range comes from it. At normal speed no speed
// command is sent.
void TestTransportLogic::playOpensAndStarts()
{
    Rig rig;
    rig.media.length = 61500;
    rig.player.playNote(rig.fx.path(noteName));

    const QStringList commands = rig.media.takeCommands();
    QCOMPARE(commands, (QStringList{"close currentNote",
                                    "open \"" + rig.fx.path(noteName) + "\" type mpegvideo alias currentNote wait",
                                    "status currentNote length", "play currentNote"}));
    QVERIFY(rig.player.isPlaying());
    QCOMPARE(rig.views.states.last(), TransportState::Playing);
    QCOMPARE(rig.views.trays.last(), TrayPicture::Playing);
    QCOMPARE(rig.views.sliderMaximum, 61500);
    // 61500 ms is shown as 00:01:01: the half second is cut off, not rounded up.
    QCOMPARE(rig.views.sliderTexts.at(1), QStringLiteral("00:01:01"));
    QVERIFY(rig.views.sliderEnabled);
}

// The mode is what the device answers when the player polls it on a tick. A paused device still
// counts as being in the note, while an error or an empty answer ends it just as "stopped" does.
void TestTransportLogic::endOfNote_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("stillPlaying");
    QTest::newRow("playing") << "playing" << true;
    QTest::newRow("paused") << "paused" << true;
    QTest::newRow("stopped is the end") << "stopped" << false;
    QTest::newRow("device gone") << "Error: The device is not open." << false;
    QTest::newRow("no answer") << "" << false;
}

void TestTransportLogic::endOfNote()
{
    QFETCH(QString, mode);
    QFETCH(bool, stillPlaying);
    Rig rig;
    rig.play();
    rig.media.position = 1234;
    // Set after play(), so the note starts normally and the scripted mode is first met by the tick
    // below.
    rig.media.mode = mode;
    rig.tick();

    QCOMPARE(rig.player.isPlaying(), stillPlaying);
    if (stillPlaying) {
        QCOMPARE(rig.player.playPositionMs(), 1234);
        QCOMPARE(rig.views.sliderPosition, 1234);
    } else {
        // The commands still hold the tick's own queries, so just the last two are compared: the
        // player stops and closes the device once it sees the end.
        QCOMPARE(rig.media.commands.mid(rig.media.commands.size() - 2),
                 (QStringList{"stop currentNote", "close currentNote"}));
        QCOMPARE(rig.views.states.last(), TransportState::Stopped);
        QCOMPARE(rig.views.trays.last(), TrayPicture::Default);
        QCOMPARE(rig.views.playChecked.last(), false);
        QVERIFY(!rig.views.sliderEnabled);
    }
}

void TestTransportLogic::openFailureLeavesThePlayerIdle_data()
{
    QTest::addColumn<QString>("openReply");
    QTest::addColumn<qint64>("length");
    QTest::newRow("undecodable") << "Error: The file cannot be played." << qint64(10000);
    // Here the open succeeds and the length of 0 is what makes the player give up, with the same
    // message as for an undecodable file.
    QTest::newRow("no sound in it") << "" << qint64(0);
}

void TestTransportLogic::openFailureLeavesThePlayerIdle()
{
    QFETCH(QString, openReply);
    QFETCH(qint64, length);
    Rig rig;
    rig.play(); // a note already playing is closed by the failed one
    const QString path = rig.fx.path(noteName);
    // Scripted replies are looked up by the command's text, so this key must match what the player
    // sends, including the quotes around the path.
    rig.media.replies.insert("open \"" + path + "\" type mpegvideo alias currentNote wait", openReply);
    rig.media.length = length;
    rig.player.playNote(path);

    QCOMPARE(rig.fx.prompter.errors, QStringList{corrupted});
    QVERIFY(!rig.player.isPlaying());
    // play() emptied the list after the first, successful start, so a play command found here
    // could only come from the failed one.
    QVERIFY(!rig.media.commands.contains("play currentNote"));
    QCOMPARE(rig.media.commands.last(), QStringLiteral("close currentNote"));
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
}

// Percentages are of the whole note, not of the position. With a length of 10000 ms, 10 % is 1000
// ms: 2000 becomes 3000. From 9500 the sum of 10500 is cut to 10000 - 400 = 9600, and from 300 the
// result of -700 is raised to 10.
void TestTransportLogic::seekStopsThenResumesFiveTicksLater_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qint64>("target");
    QTest::newRow("forward 10 %") << qint64(2000) << 10 << qint64(3000);
    QTest::newRow("back 1 %") << qint64(2000) << -1 << qint64(1900);
    QTest::newRow("not past 400 ms before the end") << qint64(9500) << 10 << qint64(9600);
    QTest::newRow("not before 10 ms") << qint64(300) << -10 << qint64(10);
}

void TestTransportLogic::seekStopsThenResumesFiveTicksLater()
{
    QFETCH(qint64, position);
    QFETCH(int, percent);
    QFETCH(qint64, target);
    Rig rig;
    rig.play();
    rig.media.position = position;
    // The player learns the device's position on a tick, so without this one the seek would not
    // start from the scripted position.
    rig.tick();
    rig.media.takeCommands();

    rig.player.seekRelative(percent);
    // The seek itself sends no more than a stop. The target is held as the play position at once,
    // while the device's seek and restart wait for the fifth tick.
    QCOMPARE(rig.media.takeCommands(), QStringList{"stop currentNote"});
    QCOMPARE(rig.player.playPositionMs(), target);
    // A stopped device during the wait is not the end of the note.
    rig.media.mode = QStringLiteral("stopped");
    rig.tick(4);
    QVERIFY(rig.player.isPlaying());
    QVERIFY(!rig.media.takeCommands().contains("play currentNote"));
    // Back to "playing" before the fifth tick, so that a mode query after the restart does not
    // read as the end of the note.
    rig.media.mode = QStringLiteral("playing");
    rig.tick();
    const QStringList commands = rig.media.takeCommands();
    QCOMPARE(commands.mid(0, 3), (QStringList{"seek currentNote to " + QString::number(target),
                                              "status currentNote position", "play currentNote"}));
    QVERIFY(rig.player.isPlaying());
}

// The limits are those of the percentage seek, here on a note of 120000 ms: 100000 + 30000 =
// 130000 is cut to 119600, and 3000 - 5000 = -2000 is raised to 10.
void TestTransportLogic::skipsInSeconds_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("target");
    QTest::newRow("back 5 s") << qint64(60000) << -5 << qint64(55000);
    QTest::newRow("forward 30 s") << qint64(60000) << 30 << qint64(90000);
    QTest::newRow("back, not before 10 ms") << qint64(3000) << -5 << qint64(10);
    QTest::newRow("forward, not past 400 ms before the end") << qint64(100000) << 30 << qint64(119600);
}

void TestTransportLogic::skipsInSeconds()
{
    QFETCH(qint64, position);
    QFETCH(int, seconds);
    QFETCH(qint64, target);
    Rig rig;
    rig.media.length = 120000;
    rig.play();
    rig.media.position = position;
    rig.tick();
    rig.media.takeCommands();

    rig.player.skipSeconds(seconds);
    QCOMPARE(rig.media.takeCommands(), QStringList{"stop currentNote"});
    QCOMPARE(rig.player.playPositionMs(), target);
    QCOMPARE(rig.fx.status.panels[2], "    " + msToTimeText(target));
    // Two skips in a row add up before the sound resumes.
    if (seconds < 0 && target > 10) {
        rig.player.skipSeconds(seconds);
        QCOMPARE(rig.player.playPositionMs(), target + seconds * 1000);
        QCOMPARE(rig.media.takeCommands(), QStringList{"stop currentNote"});
        // The second skip counts from the pending target, not from the device: 60000 to 55000 to
        // 50000. The single seek checked below must therefore go to 50000.
        target += seconds * 1000;
    }
    rig.tick(4);
    QVERIFY(!rig.media.takeCommands().contains("play currentNote"));
    rig.tick();
    const QStringList commands = rig.media.takeCommands();
    QCOMPARE(commands.mid(0, 3), (QStringList{"seek currentNote to " + QString::number(target),
                                              "status currentNote position", "play currentNote"}));
}

// Covers both states in which a skip must do nothing: no note open, and a note that is paused.
// Neither may send a command, and the paused position must stay put.
void TestTransportLogic::skipIsIgnoredUnlessPlaying()
{
    Rig rig;
    rig.media.length = 120000;
    rig.player.skipSeconds(30);
    QVERIFY(rig.media.takeCommands().isEmpty());
    rig.play();
    rig.player.pause();
    rig.media.takeCommands();
    const qint64 at = rig.player.playPositionMs();
    rig.player.skipSeconds(-5);
    QVERIFY(rig.media.takeCommands().isEmpty());
    QCOMPARE(rig.player.playPositionMs(), at);
}

void TestTransportLogic::sliderDragSeeksWhereReleased()
{
    Rig rig;
    rig.play();
    // The track starts 12 pixels in and is 200 wide, hence the 12 added to each mouse position. On
    // the 10000 ms note one track pixel is 50 ms, so 150 gives 7500 and 100 gives 5000.
    const int width = 225; // a 200-pixel track
    rig.player.sliderMouseDown(Qt::LeftButton, 12 + 50, width);
    QVERIFY(rig.player.sliderDragging());
    // Pressing the button stops the device and takes the player out of its playing state, so
    // dragging and playing are never both true in this test.
    QVERIFY(!rig.player.isPlaying());
    QCOMPARE(rig.media.takeCommands().first(), QStringLiteral("stop currentNote"));

    // While dragging, the device's stop is not the note's end.
    rig.media.mode = QStringLiteral("stopped");
    rig.player.sliderMouseMove(12 + 150, width);
    rig.tick();
    QVERIFY(rig.player.sliderDragging());
    // The tick must leave the slider where the mouse put it, not move it back to the device's
    // position.
    QCOMPARE(rig.views.sliderPosition, 7500);

    rig.player.sliderMouseUp(12 + 100, width);
    // Unlike a seek by percent or seconds, a release resumes at once: no tick is needed between it
    // and the play command.
    QVERIFY(rig.player.isPlaying());
    QVERIFY(rig.media.commands.contains("seek currentNote to 5000"));
    QCOMPARE(rig.media.commands.last(), QStringLiteral("play currentNote"));
}

void TestTransportLogic::playIsRefusedWhileRecording()
{
    Rig rig;
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.isRecording());
    rig.media.takeCommands();
    rig.fx.lists.setCurrentNoteRow(0);
    rig.player.playCurrentNote();
    QVERIFY(!rig.player.isPlaying());
    // The refusal comes before any device command, even the close that otherwise precedes an open.
    QVERIFY(rig.media.commands.isEmpty());
}

void TestTransportLogic::recordThenSaveFilesANote()
{
    // Saving really runs the encoder, so the test is skipped where it is missing. QSKIP leaves the
    // function.
    if (findEncoder(QCoreApplication::applicationDirPath()).isEmpty())
        QSKIP("the encoder \"lame\" is not installed");
    Rig rig;
    rig.recorder.recordNew();
    // The wave format must agree with itself: 2 channels of 16 bits make an alignment of 4 bytes,
    // and 4 x 44100 gives the 176400 bytes per second.
    QCOMPARE(rig.media.takeCommands(),
             (QStringList{"open new type waveaudio alias rec",
                          "set rec alignment 4 bitspersample 16 samplespersec 44100 channels 2 "
                          "bytespersec 176400 time format milliseconds format tag pcm",
                          "record rec"}));
    QVERIFY(rig.recorder.isRecording());
    QCOMPARE(rig.views.states.last(), TransportState::Recording);
    QCOMPARE(rig.views.trays.last(), TrayPicture::Recording);
    QVERIFY(rig.media.captureFileName().startsWith(rig.fx.dir.path() + '/'));

    rig.recorder.stopAndSaveRecording();
    const QString wav = rig.fx.path(QStringLiteral("newRecording.wav"));
    QCOMPARE(rig.media.takeCommands().mid(0, 2), (QStringList{"save rec \"" + wav + '"', "close rec"}));
    const QString mp3 = rig.recorder.lastNotePath();
    QVERIFY(QFileInfo(mp3).size() > 0);
    // The wave file is a stage on the way to the mp3 and must be gone once the note is filed.
    QVERIFY(!QFileInfo::exists(wav));
    QVERIFY(rig.fx.prompter.errors.isEmpty());
    QCOMPARE(rig.fx.bank.getNoteDetails(bareFileName(mp3)).caption, QStringLiteral("(new recording)"));
    QCOMPARE(rig.fx.lists.noteList().rowCount(), 2);
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QCOMPARE(rig.views.trays.last(), TrayPicture::Default);
    // Compressing is a passing state that others may follow, so the test looks for it anywhere in
    // the history instead of at the end.
    QVERIFY(rig.views.recordingStatus.contains(RecordingStatus::Compressing));
}

// If the open fails there is nothing to close. If the device opened but will not record, it has to
// be closed again, or the alias would stay in use.
void TestTransportLogic::recordStartFailure_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("closes");
    QTest::newRow("no device") << "open new type waveaudio alias rec" << false;
    QTest::newRow("device refuses to record") << "record rec" << true;
}

void TestTransportLogic::recordStartFailure()
{
    QFETCH(QString, failing);
    QFETCH(bool, closes);
    Rig rig;
    rig.media.replies.insert(failing, QStringLiteral("Error: No recording device."));
    rig.recorder.recordNew();

    QVERIFY(!rig.recorder.isRecording() && !rig.recorder.isBusy());
    // The message shows the device's text without its "Error: " prefix, after the recorder's own
    // sentence.
    QCOMPARE(rig.fx.prompter.errors,
             QStringList{"The recording could not be started.|No recording device."});
    QCOMPARE(rig.media.commands.contains("close rec"), closes);
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    QCOMPARE(rig.views.indicator.last(), false);
    QCOMPARE(rig.fx.lists.noteList().rowCount(), 1);
}

// A recording that cannot be saved must not be lost: the capture file stays, and the message names
// it and says what will become of it. The save fails before there is anything to compress, so this
// test does not ask for the encoder.
void TestTransportLogic::saveFailureKeepsTheCapture()
{
    Rig rig;
    rig.recorder.recordNew();
    const QString capture = rig.media.captureFileName();
    const QString wav = rig.fx.path(QStringLiteral("newRecording.wav"));
    rig.media.replies.insert("save rec \"" + wav + '"', QStringLiteral("Error: The disk is full."));
    rig.media.replies.insert(QStringLiteral("close rec"), QString()); // the capture stays on disk
    QVERIFY(!rig.recorder.saveRecording());

    QCOMPARE(rig.fx.prompter.errors.size(), 1);
    const QString error = rig.fx.prompter.errors.first();
    QVERIFY2(error.startsWith("The recording could not be saved.|The disk is full."), qPrintable(error));
    QVERIFY2(error.contains(capture) && error.contains("becomes a note at the next start"), qPrintable(error));
    QVERIFY(QFileInfo::exists(capture));
    QCOMPARE(rig.fx.details(), QByteArray());
    QVERIFY(!rig.recorder.isBusy());
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
}

void TestTransportLogic::recordingStopsPlayback()
{
    Rig rig;
    rig.play();
    rig.recorder.recordNew();
    QVERIFY(!rig.player.isPlaying());
    const QStringList commands = rig.media.commands;
    // The player must let go of its device before the recorder opens one. play() dropped the close
    // that belongs to opening the note, so the one looked up here comes from recordNew().
    QVERIFY(commands.indexOf("close currentNote") < commands.indexOf("open new type waveaudio alias rec"));
    QVERIFY(rig.recorder.isRecording());
}

// A step goes to the next listed speed strictly above or below, so 130 gives 150 and 125. At
// either end of the list the value stays as it is.
void TestTransportLogic::speedSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    QTest::newRow("as spoken") << 100 << 125 << 75;
    QTest::newRow("slowest") << 50 << 75 << 50;
    QTest::newRow("fastest") << 200 << 200 << 175;
    QTest::newRow("between steps") << 130 << 150 << 125;
}

void TestTransportLogic::speedSteps()
{
    QFETCH(int, from);
    QFETCH(int, up);
    QFETCH(int, down);
    QCOMPARE(Player::nextSpeedStep(from, +1), up);
    QCOMPARE(Player::nextSpeedStep(from, -1), down);
    QCOMPARE(Player::speedSteps(), (QList<int>{50, 75, 100, 125, 150, 175, 200}));
}

void TestTransportLogic::speedReachesTheDeviceAndTheStatusLine()
{
    Rig rig;
    rig.player.setSpeedPercent(150);
    // A speed set with no note open is kept, and is sent when the next note opens, after the open
    // and before the play.
    QVERIFY(rig.media.takeCommands().isEmpty()); // nothing open yet
    QCOMPARE(rig.fx.status.panels[4], QString(" 1.5") + QChar(0x00D7));
    rig.player.playNote(rig.fx.path(noteName));
    const QStringList opened = rig.media.takeCommands();
    QVERIFY(opened.indexOf("set currentNote speed 150") >= 0);
    QVERIFY(opened.indexOf("set currentNote speed 150") < opened.indexOf("play currentNote"));
    QCOMPARE(rig.fx.status.statusHistory.last(), QString("Playing at 1.5") + QChar(0x00D7) + " ...");

    rig.player.setSpeedPercent(75);
    QCOMPARE(rig.media.takeCommands(), QStringList{"set currentNote speed 75"});
    QCOMPARE(rig.player.speedPercent(), 75);
    // Stored values between the steps play at the nearest step.
    rig.player.setSpeedPercent(190);
    // 190 is 10 away from 200 and 15 away from 175, so 200 wins. Values outside the list, such as
    // 5, land on its nearest end.
    QCOMPARE(rig.player.speedPercent(), 200);
    rig.player.setSpeedPercent(5);
    QCOMPARE(rig.player.speedPercent(), 50);
    rig.media.takeCommands();
    rig.player.setSpeedPercent(100);
    // Returning to normal speed has to be sent, since the open device still runs at the earlier
    // speed. The panel is emptied and the status line drops the factor.
    QCOMPARE(rig.media.takeCommands(), QStringList{"set currentNote speed 100"});
    QCOMPARE(rig.fx.status.panels[4], QString());
    QCOMPARE(rig.fx.status.statusHistory.last(), QStringLiteral("Playing ..."));
    // The position is the device's, in the note's own time.
    rig.media.position = 4321;
    rig.tick();
    QCOMPARE(rig.player.playPositionMs(), 4321);
}

void TestTransportLogic::pauseAndResumeContinueTheNote()
{
    Rig rig;
    QVERIFY(!rig.recorder.togglePause()); // nothing to pause
    QVERIFY(rig.media.takeCommands().isEmpty());
    rig.recorder.recordNew();
    const QString capture = rig.media.captureFileName();
    rig.media.takeCommands();
    // Elapsed time follows the real clock, so the test has to wait. The check below asks for 100
    // of the 120 ms, leaving some slack for the timer.
    QTest::qWait(120);
    rig.tick(4);
    rig.media.takeCommands();

    QVERIFY(rig.recorder.togglePause());
    QVERIFY(rig.recorder.isPaused());
    QVERIFY(rig.recorder.isRecording());
    // A pause stops the device without saving or closing it. That is why the recording can go on
    // in the same capture, and why the recorder still counts as recording.
    QCOMPARE(rig.media.takeCommands(), QStringList{"stop rec"});
    QCOMPARE(rig.views.recordingStatus.last(), RecordingStatus::Paused);
    QCOMPARE(rig.views.paused, QList<bool>{true});
    QCOMPARE(rig.fx.status.statusHistory.last(), QStringLiteral("Recording paused"));
    QCOMPARE(rig.views.states.last(), TransportState::Recording);
    // The clock stands still: no new times however long the pause.
    const qint64 atPause = rig.recorder.elapsedMs();
    QVERIFY(atPause >= 100);
    const QString shown = rig.views.recTimer.last();
    // The display must show the moment of the pause itself, not the time of the last tick before
    // it.
    QCOMPARE(shown, msToTimeText(atPause));
    QTest::qWait(150);
    rig.tick(8);
    QCOMPARE(rig.views.recTimer.last(), shown);
    QCOMPARE(rig.recorder.elapsedMs(), atPause);
    rig.media.takeCommands();

    QVERIFY(rig.recorder.togglePause());
    QVERIFY(!rig.recorder.isPaused());
    // Resuming sends the record command alone. Another open would start a new capture and leave
    // the first part behind.
    QCOMPARE(rig.media.takeCommands(), QStringList{"record rec"});
    QCOMPARE(rig.media.captureFileName(), capture); // the same capture goes on
    QCOMPARE(rig.views.recordingStatus.last(), RecordingStatus::Recording);
    QCOMPARE(rig.views.paused, (QList<bool>{true, false}));
    QTest::qWait(60);
    rig.tick(4);
    // The time goes on from where it stood, the pause left out.
    QVERIFY(rig.recorder.elapsedMs() >= atPause + 50);
    QVERIFY(rig.recorder.elapsedMs() < atPause + 150 + 2000);
}

void TestTransportLogic::pausedRecordingEnds_data()
{
    QTest::addColumn<bool>("finish");
    QTest::newRow("finish files the note") << true;
    QTest::newRow("abort") << false;
}

void TestTransportLogic::pausedRecordingEnds()
{
    QFETCH(bool, finish);
    if (finish && findEncoder(QCoreApplication::applicationDirPath()).isEmpty())
        QSKIP("the encoder \"lame\" is not installed");
    Rig rig;
    // Aborted recordings are not to be kept here, so the abort closes the device without a save
    // and the list stays at one note.
    rig.recorder.setKeepAbortedRec(false);
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.togglePause());
    rig.media.takeCommands();
    if (finish) {
        rig.recorder.stopAndSaveRecording();
        // Finishing goes straight from the pause to the save; the device is not started again
        // first.
        QCOMPARE(rig.media.commands.first(), "save rec \"" + rig.fx.path(QStringLiteral("newRecording.wav")) + '"');
        const QString mp3 = rig.recorder.lastNotePath();
        QVERIFY(QFileInfo(mp3).size() > 0);
        QCOMPARE(rig.fx.bank.getNoteDetails(bareFileName(mp3)).caption, QStringLiteral("(new recording)"));
    } else {
        rig.recorder.abortRecording();
        QCOMPARE(rig.media.commands, QStringList{"close rec"});
        QCOMPARE(rig.fx.status.statusHistory.last(), QStringLiteral("Recording aborted!"));
        QCOMPARE(rig.fx.lists.noteList().rowCount(), 1);
    }
    QVERIFY(!rig.recorder.isRecording());
    QVERIFY(!rig.recorder.isPaused());
    // Ending the recording also ends the pause for the views, whichever way it ended. Otherwise
    // they would go on showing a pause with nothing recording.
    QCOMPARE(rig.views.paused, (QList<bool>{true, false}));
    QCOMPARE(rig.views.states.last(), TransportState::Stopped);
    // The next recording starts unpaused with its own clock.
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.isRecording() && !rig.recorder.isPaused());
    QVERIFY(rig.recorder.elapsedMs() < 1000);
}

void TestTransportLogic::resumeThatFailsStaysPaused()
{
    Rig rig;
    rig.recorder.recordNew();
    QVERIFY(rig.recorder.togglePause());
    // Scripted after recordNew(), because starting and resuming send the same command; set
    // earlier, it would make the start fail instead.
    rig.media.replies.insert(QStringLiteral("record rec"), QStringLiteral("Error: There is no input device."));
    QVERIFY(!rig.recorder.togglePause());
    // The paused state is left only once the device accepts the command, so after a refusal the
    // recorder and the shown status both still say paused.
    QVERIFY(rig.recorder.isPaused());
    QCOMPARE(rig.fx.prompter.errors.size(), 1);
    QVERIFY2(rig.fx.prompter.errors.first().startsWith("The recording could not be resumed.|There is no input device."),
             qPrintable(rig.fx.prompter.errors.first()));
    QCOMPARE(rig.views.recordingStatus.last(), RecordingStatus::Paused);
}

// Builds a QCoreApplication without a GUI, which applicationDirPath() and the waits rely on. The
// moc file is included below because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_GUILESS_MAIN(TestTransportLogic)
#include "tst_transportlogic.moc"
