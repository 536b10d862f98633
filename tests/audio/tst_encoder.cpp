// The encoder runner with the real "lame": the default parameter line makes
// a decodable MP3 of the WAV's duration; a missing and a failing encoder.

#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/mp3decoder.h"
#include "audio/wavfile.h"
#include "scriptfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Runs EncoderRunner against the real encoder and against small shell scripts that stand in for
// one, to check what it reports when encoding succeeds, fails, hangs, crashes or is cut short. All
// tests read one WAV that initTestCase() writes into a shared temporary directory, and each uses
// file names of its own there. An EncoderResult says how the process ended; whether a usable MP3
// came out is a separate question, answered by encodedCompletely(). The declaration here lets the
// outcome be a column of test data.
Q_DECLARE_METATYPE(EncoderOutcome)

class TestEncoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void defaultLineMakesDecodableMp3();
    void argumentsKeepSpacesAndDropEmptyItems();
    void missingEncoder();
    void encoderThatCannotStart();
    void failingEncoderMakesNoMp3();
    void eventsRunWhileEncoding();
    void hungEncoderTimesOut();
    void timeoutGrowsWithTheRecording();
    void quittingInterruptsTheEncoder();
    void completeEncodingNeedsExitCodeZeroAndAFile_data();
    void completeEncodingNeedsExitCodeZeroAndAFile();

private:
    // Shared by all tests and removed with the test object, so two tests must not use the same
    // script or MP3 name.
    QTemporaryDir m_dir;
    // The name contains a space, so each run with it also passes such a path to the encoder.
    QString m_wav;
};

namespace {

// A 3-second 440 Hz tone, 16-bit stereo at 44100 Hz.
QByteArray tone(int ms)
{
    QByteArray pcm;
    // 3000 ms give 132300 frames. The product is an int and overflows for tones longer than about
    // 48 seconds.
    const int frames = 44100 * ms / 1000;
    pcm.reserve(frames * 4);
    for (int i = 0; i < frames; ++i) {
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        for (int c = 0; c < 2; ++c) {
            // WAV samples are little-endian, so the low byte goes first; both channels get the
            // same value.
            pcm.append(char(v & 0xff));
            pcm.append(char((v >> 8) & 0xff));
        }
    }
    return pcm;
}

} // namespace

// Qt Test calls this before the other tests. The file is closed on return, so the encoder finds it
// complete.
void TestEncoder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_wav = m_dir.filePath("new Recording.wav");
    QFile f(m_wav);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray pcm = tone(3000);
    f.write(wavHeader(recordingFormat, quint32(pcm.size())) + pcm);
}

void TestEncoder::defaultLineMakesDecodableMp3()
{
    EncoderRunner runner;
    QVERIFY2(!runner.locateEncoder().isEmpty(), "lame must be installed");
    LameSettings settings;
    const QString mp3 = m_dir.filePath("recording.20240102.030405.006.mp3");
    const EncoderResult r = runner.run(settings.buildLameParameters(), m_wav, mp3);
    QCOMPARE(r.outcome, EncoderOutcome::Finished);
    QCOMPARE(r.exitCode, 0);
    Mp3Decoder decoder;
    QVERIFY(decoder.open(mp3));
    QCOMPARE(decoder.sampleRate(), 22050); // --resample 22
    QCOMPARE(decoder.channels(), 1);       // -a -mm
    // The last frame is padded: up to one frame (1152 samples at 22 kHz, 52 ms) longer.
    QVERIFY2(decoder.lengthMs() >= 3000 && decoder.lengthMs() <= 3060, qPrintable(QString::number(decoder.lengthMs())));
    QByteArray buf(8192, '\0');
    qint64 total = 0;
    qint64 n = 0;
    while ((n = decoder.read(buf.data(), buf.size())) > 0)
        total += n;
    // The loop also ends on a negative result, so this tells the regular end from a read error.
    QCOMPARE(n, qint64(0));
    // One channel of 16 bits makes 2 bytes per frame.
    QCOMPARE(total, decoder.lengthFrames() * 2);
}

void TestEncoder::argumentsKeepSpacesAndDropEmptyItems()
{
    // Each item reaches the encoder as one argument; the script lists them.
    const QString listed = m_dir.filePath("args.txt");
    EncoderRunner runner;
    runner.setEncoderPath(writeScript(m_dir.filePath("list-args"),
                                      "for a in \"$@\"; do echo \"[$a]\"; done > \"" + listed.toUtf8() + "\"\n"));
    // The paths need not exist, since the script only prints its arguments. Four of the five items
    // remain, followed by the WAV and the MP3 path.
    const EncoderResult r = runner.run({"--comp", "15", "", "-a", "-mm"}, "/b/my notes/new.wav", "/b/my notes/x.mp3");
    QCOMPARE(r.outcome, EncoderOutcome::Finished);
    QFile f(listed);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[--comp]\n[15]\n[-a]\n[-mm]\n[/b/my notes/new.wav]\n[/b/my notes/x.mp3]\n"));
}

void TestEncoder::missingEncoder()
{
    EncoderRunner runner;
    runner.setEncoderPath(m_dir.filePath("no-such-lame"));
    QVERIFY(runner.locateEncoder().isEmpty());
    const QString mp3 = m_dir.filePath("missing.mp3");
    const EncoderResult r = runner.run({}, m_wav, mp3);
    QCOMPARE(r.outcome, EncoderOutcome::NotFound);
    // The result names the program that was looked for, even though none was found.
    QVERIFY(r.program.endsWith("no-such-lame"));
    QVERIFY(!QFile::exists(mp3));
}

void TestEncoder::encoderThatCannotStart()
{
    // Executable by its mode but no program the system can run.
    EncoderRunner runner;
    QFile f(m_dir.filePath("broken-lame"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(64, '\x7f'));
    // Must be closed before the run: the content has to be on disk, and Linux refuses to execute a
    // file that is open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    runner.setEncoderPath(f.fileName());
    const EncoderResult r = runner.run({}, m_wav, m_dir.filePath("broken.mp3"));
    QCOMPARE(r.outcome, EncoderOutcome::FailedToStart);
    QVERIFY(!r.errorText.isEmpty());
}

void TestEncoder::failingEncoderMakesNoMp3()
{
    LameSettings settings;
    settings.setGeek(true);
    settings.setGeekLines({"--no-such-option-here 5"});
    const QString mp3 = m_dir.filePath("failed.mp3");
    EncoderRunner runner;
    const EncoderResult r = runner.run(settings.buildLameParameters(), m_wav, mp3);
    // Finished only means that the process ended by itself; the failure shows in the exit code.
    QCOMPARE(r.outcome, EncoderOutcome::Finished);
    QVERIFY(r.exitCode != 0);
    QVERIFY(!QFile::exists(mp3));
}

void TestEncoder::eventsRunWhileEncoding()
{
    EncoderRunner runner;
    runner.setEncoderPath(writeScript(m_dir.filePath("slow-lame"), "sleep 0.6\n"));
    // At 25 ms, about 24 ticks fit into the 0.6 seconds of the script. Ten leave room for a busy
    // machine, while a blocking wait would give none.
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(25);
    QElapsedTimer t;
    t.start();
    const EncoderResult r = runner.run({}, m_wav, m_dir.filePath("slow.mp3"));
    QCOMPARE(r.outcome, EncoderOutcome::Finished);
    QVERIFY(t.elapsed() >= 500);
    // The window would have been painted all along.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

void TestEncoder::hungEncoderTimesOut()
{
    EncoderRunner runner;
    // With exec the sleep replaces the shell, so ending the process ends the sleep too and leaves
    // no child behind.
    runner.setEncoderPath(writeScript(m_dir.filePath("hung-lame"), "exec sleep 60\n"));
    QElapsedTimer t;
    t.start();
    const EncoderResult r = runner.run({}, m_wav, m_dir.filePath("hung.mp3"), 300);
    QCOMPARE(r.outcome, EncoderOutcome::TimedOut);
    // Far below the 60 seconds of the script, so the run cannot have waited for its end.
    QVERIFY(t.elapsed() < 10000);
}

// The limit is 30 seconds plus twice the length of the recording, 36000 ms here. A WAV that cannot
// be read gets the 30 seconds alone.
void TestEncoder::timeoutGrowsWithTheRecording()
{
    const int threeSeconds = EncoderRunner::timeoutMsForWav(m_wav);
    QCOMPARE(threeSeconds, 30000 + 2 * 3000);
    QCOMPARE(EncoderRunner::timeoutMsForWav(m_dir.filePath("absent.wav")), 30000);
}

void TestEncoder::quittingInterruptsTheEncoder()
{
    // The program quits (every event loop ends) while the encoder still
    // writes: what it wrote so far is no MP3.
    EncoderRunner runner;
    // The loop over the arguments leaves the last one, the MP3 path, in the variable. The script
    // writes a few bytes there and then hangs.
    runner.setEncoderPath(writeScript(m_dir.filePath("endless-lame"),
                                      "for a; do last=$a; done\nprintf partial > \"$last\"\nexec sleep 60\n"));
    const QString mp3 = m_dir.filePath("quit.mp3");
    EncoderResult r;
    bool ran = false;
    // Starts the run from within exec(), so its waiting is nested in the main event loop. The exit
    // 300 ms later has to end both.
    QTimer::singleShot(0, [&] {
        r = runner.run({}, m_wav, mp3);
        ran = true;
    });
    QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QVERIFY(ran);
    QCOMPARE(r.outcome, EncoderOutcome::Interrupted);
    // Shows that the script did write, so the next check fails the file for the interruption and
    // not for being absent or empty.
    QVERIFY(QFileInfo(mp3).size() > 0);
    QVERIFY(!encodedCompletely(r, mp3));
}

void TestEncoder::completeEncodingNeedsExitCodeZeroAndAFile_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<EncoderOutcome>("outcome");
    QTest::addColumn<bool>("complete");
    // Common start of the scripts: it finds the MP3 path, which is the last argument.
    const QByteArray last = "for a; do last=$a; done\n";
    QTest::newRow("exit code 0, MP3 written") << last + "printf frames > \"$last\"\n" << EncoderOutcome::Finished << true;
    QTest::newRow("exit code 1, MP3 written") << last + "printf frames > \"$last\"\nexit 1\n" << EncoderOutcome::Finished
                                              << false;
    // Creates the file without content; exit code 0 alone does not make it complete.
    QTest::newRow("exit code 0, empty MP3") << last + ": > \"$last\"\n" << EncoderOutcome::Finished << false;
    QTest::newRow("exit code 0, no MP3") << QByteArray("exit 0\n") << EncoderOutcome::Finished << false;
    // The script kills itself with a signal after writing, so the outcome is Crashed although the
    // file has content.
    QTest::newRow("crash after writing") << last + "printf frames > \"$last\"\nkill -SEGV $$\n"
                                         << EncoderOutcome::Crashed << false;
}

void TestEncoder::completeEncodingNeedsExitCodeZeroAndAFile()
{
    QFETCH(QByteArray, script);
    QFETCH(EncoderOutcome, outcome);
    QFETCH(bool, complete);
    EncoderRunner runner;
    // Each row gets its own script, named after the row with dashes for the spaces.
    runner.setEncoderPath(writeScript(m_dir.filePath(QString("fake-lame-%1").arg(QTest::currentDataTag()).replace(' ', '-')),
                                      script));
    const QString mp3 = m_dir.filePath(QString("%1.mp3").arg(QTest::currentDataTag()));
    // A file left from before would make the row that writes no MP3 look complete.
    QFile::remove(mp3);
    const EncoderResult r = runner.run({}, m_wav, mp3);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(encodedCompletely(r, mp3), complete);
}

QTEST_GUILESS_MAIN(TestEncoder)
#include "tst_encoder.moc"
