// The media command engine against the private sound server: the command
// vocabulary and its replies, the recording device with injected speech,
// and the MP3 device on the virtual speaker.

#include "audio/defaultinput.h"
#include "audio/mediacommand.h"
#include "audio/mediaengine.h"
#include "audio/waverecorddevice.h"
#include "audio/wavfile.h"
#include "audiotestenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace audiotest;

namespace {

// Builds the reply expected of a refused command. Tests compare the whole string, so both the
// "Error: " prefix and the engine's own text for the code have to match.
QString err(int code)
{
    return QStringLiteral("Error: ") + mciErrorText(code);
}

// Wraps a path in the double quotes the command syntax uses, so that a name with a space, such as
// "speech note.mp3", stays one word. A quote inside the path is not escaped.
QString quoted(const QString &path)
{
    return '"' + path + '"';
}

// The figures depend on each other: 2 channels of 16 bits make 4 bytes per frame (alignment), and
// 44100 frames of 4 bytes make 176400 bytes per second. Change one and the others have to follow.
const QString setCommand = QStringLiteral(
    "set rec alignment 4 bitspersample 16 samplespersec 44100 channels 2 bytespersec 176400 "
    "time format milliseconds format tag pcm");

} // namespace

// Each test builds its own MediaEngine, so no open alias carries over from one test to the next.
// What they share is the encoded speech and the length of its WAV, both set in initTestCase and
// only read afterwards.
class TestMediaEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void closedAliases_data();
    void closedAliases();
    void refusedCommands_data();
    void refusedCommands();
    void commandLimit();
    void setChecksTheFormat_data();
    void setChecksTheFormat();
    void aliasInUse();

    void inputIsTheServersDefaultSource();
    void recordingEqualsInjectedSpeech();
    void recordingStreamsToAFileWhileItRuns();
    void closeWithoutSaveLeavesNothing();
    void saveKeepsTheCaptureUntilTheWavIsInPlace_data();
    void saveKeepsTheCaptureUntilTheWavIsInPlace();

    void playerLengthPositionSeekStopEnd();
    void playedSoundReachesTheSpeaker();
    void undecodableFileReadsAsLengthZero();
    void warmUpDeviceStaysApart();

private:
    QTemporaryDir m_dir;
    QString m_mp3;
    // Length of the speech WAV in milliseconds. It is the lower bound for a recording of that
    // speech and for the MP3 made from it.
    qint64 m_wavMs = 0;
};

void TestMediaEngine::initTestCase()
{
    QVERIFY2(haveSoundServer(), "needs the sound server of scripts/env/audio.sh");
    QVERIFY(m_dir.isValid());
    m_mp3 = m_dir.filePath("speech note.mp3");
    // The file name holds a space on purpose, so each open of it also tests quoting. The MP3 is
    // resampled and mono, so the player is given a format other than the recorder's 44100 Hz
    // stereo.
    QVERIFY(runProgram("lame", {"--comp", "15", "--resample", "22", "-a", "-mm", speechWav(), m_mp3}));
    m_wavMs = readWavInfo(speechWav())->durationMs();
    // The player test seeks to 1000 ms and later to 500 ms before the end; a shorter sound would
    // make those places meaningless.
    QVERIFY(m_wavMs > 1000);
}

void TestMediaEngine::closedAliases_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("status rec position") << "status rec position";
    QTest::newRow("status rec length") << "status rec length";
    QTest::newRow("status currentNote mode") << "status currentNote mode";
    QTest::newRow("status currentNote position") << "status currentNote position";
    QTest::newRow("record rec") << "record rec";
    // The folder does not exist either, but the reply expected is "not open": the alias is checked
    // before the target path matters.
    QTest::newRow("save rec") << "save rec \"/nowhere/x.wav\"";
    QTest::newRow("close rec") << "close rec";
    QTest::newRow("play currentNote") << "play currentNote";
    QTest::newRow("stop currentNote") << "stop currentNote";
    QTest::newRow("seek currentNote") << "seek currentNote to 100";
    QTest::newRow("close currentNote") << "close currentNote";
    // This is the full command that an open recorder accepts, so the closed device is the one
    // reason left for refusing it.
    QTest::newRow("set rec") << setCommand;
    // tinySilence is a known alias that is merely closed. An alias the engine does not know, like
    // mynote in refusedCommands, gets a different error.
    QTest::newRow("close tinySilence") << "close tinySilence";
}

void TestMediaEngine::closedAliases()
{
    QFETCH(QString, command);
    MediaEngine engine;
    QCOMPARE(engine.mciCommand(command), err(mciErrNotOpen));
    // The helpers that return numbers have no room for an error text and give 0 on a closed alias,
    // while mciMode passes the error on as its string. Callers can't tell 0 for "closed" from 0
    // for "at the start".
    QCOMPARE(engine.mciPosition("currentNote"), 0);
    QCOMPARE(engine.mciLength("rec"), 0);
    QCOMPARE(engine.mciMode("currentNote"), err(mciErrNotOpen));
    QCOMPARE(engine.mciSeek("currentNote", 500), 0);
}

void TestMediaEngine::refusedCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("error");
    QTest::newRow("empty") << "" << int(mciErrUnrecognizedCommand);
    QTest::newRow("unknown verb") << "pause currentNote" << int(mciErrUnrecognizedCommand);
    QTest::newRow("unknown alias") << "status mynote mode" << int(mciErrUnknownAlias);
    QTest::newRow("open unknown alias") << "open new type waveaudio alias mic" << int(mciErrUnknownAlias);
    QTest::newRow("recorder under player alias")
        << "open new type waveaudio alias currentNote" << int(mciErrWrongDeviceType);
    // The expected error is about the device type and not about a missing file, so the match of
    // type and alias is checked before the path is looked up.
    QTest::newRow("player under rec") << "open \"/a.mp3\" type mpegvideo alias rec" << int(mciErrWrongDeviceType);
    QTest::newRow("other device type") << "open new type cdaudio alias rec" << int(mciErrBadParameter);
    QTest::newRow("open without alias") << "open new type waveaudio" << int(mciErrMissingParameter);
    // The stray word after the alias is refused, where "wait" in the same place is accepted by the
    // next row and fails only on the missing file.
    QTest::newRow("open with extra word") << "open \"/a.mp3\" type mpegvideo alias currentNote now"
                                          << int(mciErrBadParameter);
    QTest::newRow("missing file") << "open \"/no/such/note.mp3\" type mpegvideo alias currentNote wait"
                                  << int(mciErrFileNotFound);
    // The quote is never closed, so the rest of the command would be swallowed into the path. It
    // is refused as a bad parameter instead.
    QTest::newRow("open quote") << "open \"/a.mp3 type mpegvideo alias currentNote" << int(mciErrBadParameter);
    QTest::newRow("verb only") << "play" << int(mciErrMissingParameter);
}

void TestMediaEngine::refusedCommands()
{
    QFETCH(QString, command);
    QFETCH(int, error);
    MediaEngine engine;
    QCOMPARE(engine.mciCommand(command), err(error));
}

void TestMediaEngine::commandLimit()
{
    MediaEngine engine;
    const QString head = QStringLiteral("open \"/");
    const QString tail = QStringLiteral(".mp3\" type mpegvideo alias currentNote wait");
    // Pads the path so that the command is exactly 2000 characters: the head has 7 and the tail
    // 43, which leaves 1950 times "x".
    const QString at2000 = head + QString(2000 - head.size() - tail.size(), 'x') + tail;
    QCOMPARE(at2000.size(), 2000);
    // Accepted as a command; the file simply is not there.
    QCOMPARE(engine.mciCommand(at2000), err(mciErrFileNotFound));
    // One trailing space makes 2001 characters and is enough to be refused, so the length is taken
    // before any trimming.
    QCOMPARE(engine.mciCommand(at2000 + ' '), err(mciErrCommandTooLong));
    // This has no valid verb either, yet the length is what gets reported: the limit is checked
    // before the words are.
    QCOMPARE(engine.mciCommand(QString(5000, 'a')), err(mciErrCommandTooLong));
}

void TestMediaEngine::setChecksTheFormat_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::newRow("the recorder's own") << setCommand << "";
    // Command words are accepted in any letter case. The alias is put back to "rec" so that this
    // row tests the keywords alone.
    QTest::newRow("letter case") << setCommand.toUpper().replace("REC", "rec") << "";
    QTest::newRow("one item") << "set rec channels 2" << "";
    QTest::newRow("mono") << "set rec channels 1" << err(mciErrBadParameter);
    QTest::newRow("8 bit") << "set rec bitspersample 8" << err(mciErrBadParameter);
    QTest::newRow("48 kHz") << "set rec samplespersec 48000" << err(mciErrBadParameter);
    // Alignment 2 and, in the next row, 88200 bytes per second are what 16-bit mono would have.
    // They are refused even when sent alone, since each item is checked against the fixed stereo
    // format.
    QTest::newRow("alignment") << "set rec alignment 2" << err(mciErrBadParameter);
    QTest::newRow("bytes per second") << "set rec bytespersec 88200" << err(mciErrBadParameter);
    QTest::newRow("time format") << "set rec time format frames" << err(mciErrBadParameter);
    QTest::newRow("format tag") << "set rec format tag mpeg" << err(mciErrBadParameter);
    QTest::newRow("not a number") << "set rec channels two" << err(mciErrBadParameter);
    // A missing value and a value that is no number are told apart: the first is a missing
    // parameter, the second a bad one.
    QTest::newRow("value missing") << "set rec channels" << err(mciErrMissingParameter);
    QTest::newRow("nothing to set") << "set rec" << err(mciErrMissingParameter);
    QTest::newRow("unknown item") << "set rec volume 5" << err(mciErrBadParameter);
}

void TestMediaEngine::setChecksTheFormat()
{
    QFETCH(QString, command);
    QFETCH(QString, reply);
    MediaEngine engine;
    // The recorder has to be open first, or each row would get the "not open" reply instead of a
    // verdict on the format. An empty reply means success.
    QCOMPARE(engine.mciCommand("open new type waveaudio alias rec"), QString());
    QCOMPARE(engine.mciCommand(command), reply);
}

void TestMediaEngine::aliasInUse()
{
    MediaEngine engine;
    QCOMPARE(engine.mciCommand("open new type waveaudio alias rec"), QString());
    QCOMPARE(engine.mciCommand("open new type waveaudio alias rec"), err(mciErrAliasInUse));
    // The refused second open has not disturbed the first device: the reply is "not for this
    // device", which a closed alias would not give.
    QCOMPARE(engine.mciCommand("play rec"), err(mciErrNotForThisDevice));
    QCOMPARE(engine.mciCommand("close rec"), QString());
    QCOMPARE(engine.mciCommand("open new type waveaudio alias REC"), QString());

    // The recorder is still open here, under the alias typed in capitals. An open recorder does
    // not keep the player from opening.
    const QString open = "open " + quoted(m_mp3) + " type mpegvideo alias currentNote wait";
    QCOMPARE(engine.mciCommand(open), QString());
    QCOMPARE(engine.mciCommand(open), err(mciErrAliasInUse));
    QCOMPARE(engine.mciCommand("record currentNote"), err(mciErrNotForThisDevice));
    QCOMPARE(engine.mciCommand("set currentNote channels 2"), err(mciErrNotForThisDevice));
    // Without "to" there are too few words, so a parameter is missing; with "at" in its place the
    // count is right but the word is wrong, hence the bad parameter in the next line.
    QCOMPARE(engine.mciCommand("seek currentNote 10"), err(mciErrMissingParameter));
    QCOMPARE(engine.mciCommand("seek currentNote at 10"), err(mciErrBadParameter));
    QCOMPARE(engine.mciCommand("status currentNote volume"), err(mciErrBadParameter));
    QCOMPARE(engine.mciCommand("status currentNote"), err(mciErrMissingParameter));
    QCOMPARE(engine.mciCommand("status currentNote mode now"), err(mciErrBadParameter));
    QCOMPARE(engine.mciCommand("close currentNote"), QString());
    QCOMPARE(engine.mciCommand(open), QString());
}

void TestMediaEngine::inputIsTheServersDefaultSource()
{
    QCOMPARE(serverDefaultSource(), QByteArray("vmic"));
    QCOMPARE(pickInputDevice().id(), QByteArray("vmic"));
    // A chosen input that has gone away falls back to the server's default.
    QCOMPARE(pickInputDevice("gone-usb-headset").id(), QByteArray("vmic"));
    MediaEngine engine;
    // Set before the open, because the device is expected to be chosen by then. The open succeeds
    // on the default input and gives no sign that the chosen one is gone, so the test asks the
    // device for its id.
    engine.setInputDeviceId("gone-usb-headset");
    QCOMPARE(engine.mciCommand("open new type waveaudio alias rec"), QString());
    QCOMPARE(engine.recordDevice()->input().id(), QByteArray("vmic"));
}

void TestMediaEngine::recordingEqualsInjectedSpeech()
{
    QTemporaryDir bank;
    MediaEngine engine;
    // The capture file is written into this folder, so the listing at the end of the test can show
    // that nothing but the saved WAV is left there.
    engine.setCaptureFolder(bank.path());
    QCOMPARE(engine.mciCommand("open new type waveaudio alias rec"), QString());
    QCOMPARE(engine.mciCommand(setCommand), QString());
    QCOMPARE(engine.mciMode("rec"), QStringLiteral("stopped"));
    QCOMPARE(engine.mciCommand("record rec"), QString());
    QCOMPARE(engine.mciMode("rec"), QStringLiteral("recording"));
    // Some silence is recorded before the speech, and more after it, so that neither end is cut
    // off. It makes the recording longer than the speech, which is why the length is checked with
    // "at least" and the samples are trimmed before comparing.
    runEventsFor(300);
    QProcess feed;
    startSpeech(feed);
    QVERIFY(finishSpeech(feed));
    runEventsFor(400);
    QVERIFY(engine.mciLength("rec") >= m_wavMs);

    const QString wav = bank.filePath("saved rec.wav");
    QFile::copy(speechWav(), wav); // saving overwrites
    QCOMPARE(engine.mciCommand("save rec " + quoted(wav)), QString());
    QCOMPARE(engine.mciCommand("close rec"), QString());

    const auto info = readWavInfo(wav);
    QVERIFY(info);
    QCOMPARE(info->format, recordingFormat);
    // The samples must run to the very end of the file: a header with a stale size, or anything
    // written after the data, would break this sum.
    QCOMPARE(info->dataOffset + info->dataBytes, QFileInfo(wav).size());
    const QByteArray recorded = trimSilence(*readWavSamples(wav));
    const QByteArray spoken = trimSilence(*readWavSamples(speechWav()));
    // Guards the comparison below: two empty arrays would be equal too. 176400 bytes are one
    // second of sound.
    QVERIFY(spoken.size() > 176400);
    QCOMPARE(recorded.size(), spoken.size());
    // Byte for byte equality means that no block was lost, repeated, resampled or changed in
    // volume on the way from the source to the file.
    QVERIFY(recorded == spoken);
    // The capture file became the saved WAV; nothing else stays behind.
    QCOMPARE(QDir(bank.path()).entryList(QDir::Files), QStringList{"saved rec.wav"});
}

void TestMediaEngine::recordingStreamsToAFileWhileItRuns()
{
    QTemporaryDir bank;
    MediaEngine engine;
    engine.setCaptureFolder(bank.path());
    engine.mciCommand("open new type waveaudio alias rec");
    engine.mciCommand(setCommand);
    engine.mciCommand("record rec");
    runEventsFor(1600);
    const QString capture = engine.recordDevice()->captureFileName();
    // The slash belongs to the check: without it a neighbouring folder whose name merely begins
    // with the same text would pass.
    QVERIFY(capture.startsWith(bank.path() + '/'));
    // After a crash now, the file would be a WAV holding all but the last second.
    const auto info = readWavInfo(capture);
    QVERIFY(info);
    QCOMPARE(info->format, recordingFormat);
    // The header may lag the samples by up to a second. After 1600 ms it should therefore tell of
    // at least about 600 ms, and 500 leaves some slack.
    QVERIFY2(info->durationMs() >= 500, qPrintable(QString::number(info->durationMs())));
    // Unlike the header, the samples must be in the file already. At 176400 bytes per second a
    // length of 1600 ms asks for 282240 bytes after the header; one frame of 4 bytes is allowed
    // for rounding.
    QVERIFY(QFileInfo(capture).size() - wavHeaderSize >= engine.mciLength("rec") * 176400 / 1000 - 4);
    engine.mciCommand("close rec");
}

void TestMediaEngine::closeWithoutSaveLeavesNothing()
{
    QTemporaryDir bank;
    {
        MediaEngine engine;
        engine.setCaptureFolder(bank.path());
        engine.mciCommand("open new type waveaudio alias rec");
        engine.mciCommand("record rec");
        runEventsFor(300);
        QCOMPARE(QDir(bank.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(engine.mciCommand("close rec"), QString());
        QVERIFY(QDir(bank.path()).entryList(QDir::Files).isEmpty());
        // The second recording is never closed by a command, so that the engine's destructor has
        // to remove the capture file. The folder is checked after the block because the destructor
        // runs at its end.
        engine.mciCommand("open new type waveaudio alias rec");
        engine.mciCommand("record rec");
        runEventsFor(200);
    } // the engine ends with the device open
    QVERIFY(QDir(bank.path()).entryList(QDir::Files).isEmpty());
}

void TestMediaEngine::saveKeepsTheCaptureUntilTheWavIsInPlace_data()
{
    QTest::addColumn<QString>("target");
    // When set, the capture file is deleted while recording still runs, so the save has nothing to
    // put in place and must leave the older file alone.
    QTest::addColumn<bool>("removeCapture");
    QTest::addColumn<bool>("saves");
    QTest::newRow("over an older file") << "old.wav" << false << true;
    QTest::newRow("into a missing folder") << "missing/new.wav" << false << false;
    QTest::newRow("capture file gone, older file at the target") << "old.wav" << true << false;
}

void TestMediaEngine::saveKeepsTheCaptureUntilTheWavIsInPlace()
{
    QFETCH(QString, target);
    QFETCH(bool, removeCapture);
    QFETCH(bool, saves);
    QTemporaryDir bank;
    // This text is no WAV, so when readWavInfo later succeeds on old.wav, the file must have been
    // replaced by the new recording.
    const QByteArray older("an older recording");
    {
        QFile f(bank.filePath("old.wav"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    MediaEngine engine;
    engine.setCaptureFolder(bank.path());
    engine.mciCommand("open new type waveaudio alias rec");
    engine.mciCommand(setCommand);
    QCOMPARE(engine.mciCommand("record rec"), QString());
    runEventsFor(400);
    // The name is taken while the device is recording, since the checks on this file come after
    // the device is closed.
    const QString capture = engine.recordDevice()->captureFileName();
    QVERIFY(QFileInfo::exists(capture));
    if (removeCapture)
        QVERIFY(QFile::remove(capture));

    const QString path = bank.filePath(target);
    QCOMPARE(engine.mciCommand("save rec " + quoted(path)), saves ? QString() : err(mciErrCannotWrite));
    // After a failed save, closing must keep the capture file. This differs from a close with no
    // save tried, which deletes it (closeWithoutSaveLeavesNothing).
    engine.mciCommand("close rec");

    if (saves) {
        const auto info = readWavInfo(path);
        QVERIFY(info);
        QVERIFY2(info->durationMs() >= 200, qPrintable(QString::number(info->durationMs())));
        QVERIFY(!QFileInfo::exists(capture));
        return;
    }
    // A failed save never costs the older file nor what was captured.
    QFile old(bank.filePath("old.wav"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), older);
    if (!removeCapture) {
        const auto info = readWavInfo(capture);
        QVERIFY(info);
        QVERIFY2(info->durationMs() >= 200, qPrintable(QString::number(info->durationMs())));
    }
}

void TestMediaEngine::playerLengthPositionSeekStopEnd()
{
    MediaEngine engine;
    QCOMPARE(engine.mciCommand("open " + quoted(m_mp3) + " type mpegvideo alias currentNote wait"), QString());
    const qint64 length = engine.mciLength("currentNote");
    // The encoder pads its last frame: a little longer than the WAV, never shorter.
    QVERIFY2(length >= m_wavMs && length <= m_wavMs + 120, qPrintable(QStringLiteral("%1 vs %2").arg(length).arg(m_wavMs)));
    QCOMPARE(engine.mciPosition("currentNote"), 0);
    QCOMPARE(engine.mciMode("currentNote"), QStringLiteral("stopped"));

    QElapsedTimer clock;
    // Started before the play command, and read after the position, so the measured time is never
    // shorter than the time played. At 620 ms elapsed, positions from 470 to 620 pass.
    clock.start();
    QCOMPARE(engine.mciCommand("play currentNote"), QString());
    QCOMPARE(engine.mciMode("currentNote"), QStringLiteral("playing"));
    runEventsFor(600);
    // The position follows the clock, a few tens of milliseconds behind.
    const qint64 moved = engine.mciPosition("currentNote");
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(moved >= elapsed - 150 && moved <= elapsed, qPrintable(QStringLiteral("%1 after %2 ms").arg(moved).arg(elapsed)));

    QCOMPARE(engine.mciCommand("stop currentNote"), QString());
    QCOMPARE(engine.mciMode("currentNote"), QStringLiteral("stopped"));
    const qint64 stoppedAt = engine.mciPosition("currentNote");
    runEventsFor(200);
    QCOMPARE(engine.mciPosition("currentNote"), stoppedAt);

    // Seeking leaves the device stopped at the new place; play goes on from there.
    QCOMPARE(engine.mciSeek("currentNote", 1000), 1000);
    QCOMPARE(engine.mciMode("currentNote"), QStringLiteral("stopped"));
    // mciSeek returns the place it reached, not the one asked for: beyond the end it stops at the
    // length, and below zero at 0.
    QCOMPARE(engine.mciSeek("currentNote", length + 5000), length);
    QCOMPARE(engine.mciSeek("currentNote", -20), 0);
    engine.mciSeek("currentNote", length - 500);
    clock.restart();
    engine.mciCommand("play currentNote");
    runEventsFor(200);
    const qint64 nearEnd = engine.mciPosition("currentNote");
    // Capped at 500 because the position cannot pass the end, which is 500 ms away. With a length
    // of 3000 and 200 ms elapsed, the position must lie between 2550 and 2700.
    const qint64 since = qMin(clock.elapsed(), qint64(500));
    QVERIFY2(nearEnd >= length - 500 + since - 150 && nearEnd <= length - 500 + since,
             qPrintable(QString::number(nearEnd)));

    QElapsedTimer t;
    t.start();
    // Events have to run for playback to reach its end. The limit of 3000 ms lets the test fail
    // rather than hang if the mode never changes.
    while (engine.mciMode("currentNote") == QStringLiteral("playing") && t.elapsed() < 3000)
        runEventsFor(25);
    QCOMPARE(engine.mciMode("currentNote"), QStringLiteral("stopped"));
    // At the end the device stops by itself but stays open, resting at the full length. Only the
    // close below turns the mode into the "not open" error.
    QCOMPARE(engine.mciPosition("currentNote"), length);
    QCOMPARE(engine.mciCommand("close currentNote"), QString());
    QCOMPARE(engine.mciMode("currentNote"), err(mciErrNotOpen));
}

void TestMediaEngine::playedSoundReachesTheSpeaker()
{
    QTemporaryDir dir;
    const QString heard = dir.filePath("heard.wav");
    QProcess capture;
    // Records the monitor of the virtual speaker, that is, what the server really plays, rather
    // than trusting the position the engine reports.
    capture.start("parecord", {"-d", "vspk.monitor", "--rate=44100", "--channels=2", "--format=s16le",
                               "--file-format=wav", heard});
    QVERIFY(capture.waitForStarted());
    // waitForStarted tells that the process runs, not that it records yet; this pause gives it
    // time to connect before the sound begins.
    runEventsFor(300);
    {
        MediaEngine engine;
        engine.mciCommand("open " + quoted(m_mp3) + " type mpegvideo alias currentNote wait");
        engine.mciCommand("play currentNote");
        runEventsFor(1500);
    }
    runEventsFor(200);
    // A polite end, so that parecord can complete the WAV file that is read next; kill() would
    // give it no chance to.
    capture.terminate();
    QVERIFY(capture.waitForFinished(5000));
    const auto pcm = readWavSamples(heard);
    QVERIFY(pcm);
    // About a second of speech came out: many frames that are not silence.
    QVERIFY2(trimSilence(*pcm).size() > 176400 / 2, qPrintable(QString::number(trimSilence(*pcm).size())));
}

void TestMediaEngine::undecodableFileReadsAsLengthZero()
{
    QTemporaryDir dir;
    const QString fake = dir.filePath("recording.20240101.120000.000.mp3");
    QFile f(fake);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 200 lines of 24 bytes make 4800 bytes of plain text: the file exists, is not empty and is
    // named like a note, so its content is the reason it fails.
    f.write(QByteArray("this is no sound at all\n").repeated(200));
    f.close();
    MediaEngine engine;
    QCOMPARE(engine.mciCommand("open " + quoted(fake) + " type mpegvideo alias currentNote wait"),
             err(mciErrCannotDecode));
    QCOMPARE(engine.mciLength("currentNote"), 0);
    // The failed open leaves the alias closed, so later commands report "not open" and do not
    // repeat the decoding error.
    QCOMPARE(engine.mciCommand("play currentNote"), err(mciErrNotOpen));
    QVERIFY(engine.mciMode("currentNote").startsWith("Error: "));
}

void TestMediaEngine::warmUpDeviceStaysApart()
{
    MediaEngine engine;
    // Opened without "wait", yet its length is expected to be known as soon as the command
    // returns.
    QCOMPARE(engine.mciCommand("open " + quoted(m_mp3) + " type mpegvideo alias tinySilence"), QString());
    QVERIFY(engine.mciLength("tinySilence") > 0);
    QCOMPARE(engine.mciCommand("open " + quoted(m_mp3) + " type mpegvideo alias currentNote wait"), QString());
    engine.mciCommand("close currentNote");
    // Opening and closing the note's player must leave the other alias open with its file loaded;
    // a closed one would give 0 here.
    QVERIFY(engine.mciLength("tinySilence") > 0);
    QCOMPARE(engine.mciMode("tinySilence"), QStringLiteral("stopped"));
}

QTEST_GUILESS_MAIN(TestMediaEngine)
#include "tst_mediaengine.moc"
