// One recording end to end in the real program under the virtual display and
// the private sound server: Num * in the main window, speech into the virtual
// microphone, Enter; the new note holds the speech; F3 plays it to the
// virtual speaker; Esc stops. Screenshots of recording and playback.

#include "freshprogram.h"
#include "pcmpeak.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The data chunk of a canonical WAV file.
QByteArray wavData(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    const qsizetype at = all.indexOf("data");
    return at < 0 ? QByteArray() : all.mid(at + 8);
}

// Waits for one more note in the bank than before; its name, or "".
QString newNote(const QString &bank, const QStringList &before)
{
    QStringList after;
    waitUntil(
        [&] {
            after = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
            return after.size() > before.size();
        },
        patientMs);
    return after.size() == before.size() + 1 ? after.last() : QString(); // newest name: the top row
}

// What the virtual speaker plays during ms milliseconds.
QByteArray speakerFor(int ms)
{
    QProcess rec;
    rec.start("parec", {"-d", "vspk.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2"});
    rec.waitForStarted();
    QTest::qWait(ms);
    rec.terminate();
    rec.waitForFinished(5000);
    return rec.readAllStandardOutput();
}
}

class TestE2eRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A desktop shortcut's "--toggle-record" while no copy runs starts
    // Murmelbox out of the way and records; the same command finishes.
    void toggleRecordStartsMurmelbox()
    {
        if (!haveDisplay() || !haveSoundServer())
            QSKIP("needs the virtual display and the sound server that scripts/test starts");
        FreshProgram fresh;
        QVERIFY(fresh.start({"--toggle-record"}));
        QVERIFY(fresh.waitForBank());
        const QString bank = fresh.bank();
        const QStringList before = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        QVERIFY2(waitUntil([&] { return !captures().isEmpty(); }, patientMs), "no recording began");
        const QString capture = bank + "/" + captures().first();
        QVERIFY(waitUntil([&] { return QFileInfo(capture).size() > 88200; }, patientMs));

        // Out of the way: no tray here, so minimized, not on the screen.
        const QString window = run("xdotool", {"search", "--name", "^Murmelbox 1.0$"}).split('\n').first();
        QVERIFY(!window.isEmpty());
        QVERIFY2(waitUntil([&] { return run("xprop", {"-id", window, "WM_STATE"}).contains("Iconic"); }, patientMs),
                 qPrintable(run("xprop", {"-id", window, "WM_STATE"})));
        QVERIFY(keep(screen(), "started-by-toggle-record.png"));

        QString errors;
        QCOMPARE(fresh.command("--toggle-record", &errors), 0);
        const QString note = newNote(bank, before);
        QVERIFY(!note.isEmpty());
        QVERIFY(waitForFile(bank + "/details.txt", [&](const QByteArray &details) {
            return details.contains((note + "\t(new recording)\t").toUtf8());
        }));
        QCOMPARE(fresh.program.state(), QProcess::Running);
    }

    void recordPlayStop()
    {
        if (!haveDisplay() || !haveSoundServer())
            QSKIP("needs the virtual display and the sound server that scripts/test starts");
        FreshProgram fresh;
        QVERIFY(fresh.start());
        QProcess &program = fresh.program;
        const QString window = fresh.mainWindow();
        QVERIFY(!window.isEmpty());

        const QString bank = fresh.bank();
        // The bank is filled at the first activation, before the warm-up.
        QVERIFY(fresh.waitForBank());
        const QStringList before = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);

        // Num * is refused while the warm-up window is up, so it is pressed
        // again until a capture file shows that recording has begun.
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        QVERIFY2(pressUntil(window, "KP_Multiply", [&] { return !captures().isEmpty(); }),
                 "Num * started no recording");
        const QString capture = bank + "/" + captures().first();
        const qint64 speechBytes = wavData(qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")).size();
        QProcess feed;
        feed.start("paplay", {"-d", "micfeed", qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")});
        // Half a second of sound captured (44100 Hz, 16 bit, stereo).
        QVERIFY(waitUntil([&] { return QFileInfo(capture).size() > 88200; }, patientMs));
        // The clock keeps changing the screen: the picture is taken as it is.
        QVERIFY(keep(screen(), "recording-indicator.png"));
        QVERIFY(feed.waitForFinished(patientMs));
        // The speech's tail is in the capture before the recording is finished.
        QVERIFY(waitUntil([&] { return QFileInfo(capture).size() > speechBytes + 52920; }, patientMs));
        key(window, "Return");

        const QString note = newNote(bank, before);
        QVERIFY(!note.isEmpty());
        QVERIFY(!before.contains(note));
        QVERIFY(waitForFile(bank + "/details.txt", [&](const QByteArray &details) {
            return details.contains((note + "\t(new recording)\t").toUtf8());
        }));

        // The new note's title waits in place once the WAV is gone (the last
        // step of the finish): typed, pictured, stored with Enter.
        QVERIFY(waitUntil([&] { return QDir(bank).entryList({"*.wav"}, QDir::Files).isEmpty(); }, patientMs));
        run("xdotool", {"type", "--delay", "20", "Call the dentist"});
        QVERIFY(keep(screen(), "title-after-recording.png"));
        key(window, "Return");
        QVERIFY(waitForFile(bank + "/details.txt", [&](const QByteArray &details) {
            return details.contains((note + "\tCall the dentist\t").toUtf8());
        }));

        // The MP3 holds the speech: decoded, it is loud and about as long.
        const QString decoded = fresh.user.filePath("decoded.wav");
        QCOMPARE(QProcess::execute("lame", {"--quiet", "--decode", bank + "/" + note, decoded}), 0);
        const QByteArray pcm = wavData(decoded);
        QVERIFY2(peakOf(pcm) > 3000, qPrintable(QString::number(peakOf(pcm))));
        // Mono 22 kHz after the default parameters: 44100 bytes a second.
        QVERIFY(pcm.size() / 44100.0 > speechBytes / 176400.0 - 0.5);

        // F3 plays the new top row to the virtual speaker.
        key(window, "F3");
        QByteArray heard;
        QVERIFY2(waitUntil(
                     [&] {
                         heard = speakerFor(400);
                         return peakOf(heard) > 1000;
                     },
                     patientMs),
                 qPrintable(QString::number(peakOf(heard))));
        QVERIFY(keep(screen(), "playback.png"));

        // Esc stops it: the speaker falls silent.
        key(window, "Escape");
        QByteArray silence;
        QVERIFY2(waitUntil(
                     [&] {
                         silence = speakerFor(400);
                         return peakOf(silence) < 200;
                     },
                     patientMs),
                 qPrintable(QString::number(peakOf(silence))));
        QVERIFY(program.state() == QProcess::Running);

        // Quit with the close button and Yes.
        const QString question = quitQuestion(window);
        QVERIFY2(!question.isEmpty(), "the quit question was not asked");
        key(question, "Return");
        QVERIFY(program.waitForFinished(patientMs));
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eRecording)
#include "tst_e2e_recording.moc"
