// Encoding while recording, with the real "lame": the MP3 made from the
// growing capture is the very MP3 the saved WAV makes, and whatever goes
// wrong with the live run, the WAV still becomes the note.

#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/liveencoder.h"
#include "audio/waverecorddevice.h"
#include "audiotestenv.h"
#include "scriptfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using audiotest::runEventsFor;

namespace {

// Two tones and a little deterministic noise, 16-bit stereo at 44100 Hz.
QByteArray sound(int ms)
{
    QByteArray pcm;
    const int frames = 44100 * ms / 1000;
    pcm.reserve(frames * 4);
    quint32 noise = 12345;
    for (int i = 0; i < frames; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = i / 44100.0;
        const qint16 left = qint16(7000 * std::sin(2 * M_PI * 440 * t) + int(noise >> 22) - 512);
        const qint16 right = qint16(5000 * std::sin(2 * M_PI * 180 * t));
        for (qint16 v : {left, right}) {
            pcm.append(char(v & 0xff));
            pcm.append(char((v >> 8) & 0xff));
        }
    }
    return pcm;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList partials(const QString &folder)
{
    return QDir(folder).entryList({"*.part"}, QDir::Files);
}

// A recording as the recorder makes one: the capture file grows in blocks
// while events run, the live encoder starts once it exists, and the save
// finishes the file and renames it to the WAV the finish encodes.
struct Recording
{
    QString wav;
    QByteArray wavBytes;
};

Recording record(const QString &folder, LiveEncoder &live, const QString &program, const QStringList &parameters)
{
    CaptureFile capture;
    if (!capture.create(folder))
        return {};
    live.start(program, parameters, capture.fileName());
    const QByteArray pcm = sound(1500);
    const qsizetype block = 44100 * 4 / 20; // what the audio source hands over at a time
    for (qsizetype at = 0; at < pcm.size(); at += block) {
        capture.write(pcm.constData() + at, qMin(block, pcm.size() - at));
        if ((at / block) % 4 == 0)
            runEventsFor(15);
    }
    const QString captured = capture.fileName();
    capture.finish();
    Recording r;
    r.wav = QDir(folder).filePath("newRecording.wav");
    if (!QFile::rename(captured, r.wav))
        return {};
    r.wavBytes = readAll(r.wav);
    return r;
}

} // namespace

class TestLiveEncoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void liveMp3IsTheWavsMp3_data();
    void liveMp3IsTheWavsMp3();
    void failedLiveRunFallsBackToTheWav_data();
    void failedLiveRunFallsBackToTheWav();
    void abandonRemovesThePartialMp3();

private:
    QString m_lame;
};

void TestLiveEncoder::initTestCase()
{
    m_lame = EncoderRunner().locateEncoder();
    QVERIFY2(!m_lame.isEmpty(), "lame must be installed");
}

void TestLiveEncoder::liveMp3IsTheWavsMp3_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("built-in settings") << LameSettings().buildLameParameters();
    QTest::newRow("none") << QStringList();
    QTest::newRow("speech, resampled, mono") << QStringList{"--comp", "15", "--resample", "22", "-a", "-mm"};
    QTest::newRow("variable bit rate") << QStringList{"-V", "2"};
    QTest::newRow("slowest") << QStringList{"--bitwidth", "8", "--lowpass", "1000", "-q", "-1"};
}

void TestLiveEncoder::liveMp3IsTheWavsMp3()
{
    QFETCH(QStringList, parameters);
    QTemporaryDir dir;
    LiveEncoder live;
    const Recording r = record(dir.path(), live, m_lame, parameters);
    QVERIFY(!r.wav.isEmpty());
    QVERIFY(live.isStarted());

    // The same WAV encoded afterwards, as the finish did before.
    const QString reference = dir.filePath("reference.mp3");
    QVERIFY(QFile::copy(r.wav, dir.filePath("copy.wav")));
    const EncoderResult alone = EncoderRunner().run(parameters, dir.filePath("copy.wav"), reference);
    QVERIFY(encodedCompletely(alone, reference));

    const QString mp3 = dir.filePath("recording.20240101.100000.000.mp3");
    const WavFiling filing = encodeFinishedWav(EncoderRunner(), parameters, r.wav, mp3, {}, &live);
    QVERIFY(filing.encoded);
    QCOMPARE(readAll(mp3), readAll(reference));
    QVERIFY(!QFile::exists(r.wav));
    QCOMPARE(partials(dir.path()), QStringList());
}

void TestLiveEncoder::failedLiveRunFallsBackToTheWav_data()
{
    // A stand-in that passes its arguments on to lame; with "-" as its
    // input (the live run) it does what the row says instead.
    QTest::addColumn<QByteArray>("whenLive");
    QTest::addColumn<QStringList>("liveParameters");
    QTest::addColumn<bool>("fallsBack");
    const QStringList speech{"--comp", "15"};
    QTest::newRow("live run works") << QByteArray() << speech << false;
    QTest::newRow("exits at once") << QByteArray("exit 3") << speech << true;
    QTest::newRow("crashes after reading a little")
        << QByteArray("head -c 20000 > /dev/null; kill -SEGV $$") << speech << true;
    QTest::newRow("reads all, exits 0, makes nothing") << QByteArray("cat > /dev/null; exit 0") << speech << true;
    QTest::newRow("makes an MP3, then fails") << QByteArray("lame \"$@\"; exit 2") << speech << true;
    QTest::newRow("settings changed while recording") << QByteArray() << QStringList{"--comp", "5"} << true;
}

void TestLiveEncoder::failedLiveRunFallsBackToTheWav()
{
    QFETCH(QByteArray, whenLive);
    QFETCH(QStringList, liveParameters);
    QFETCH(bool, fallsBack);
    const QStringList parameters{"--comp", "15"};
    QTemporaryDir dir;
    const QString runs = dir.filePath("runs.log");
    EncoderRunner encoder;
    encoder.setEncoderPath(writeLameNotingInputs(dir.filePath("lame-wrapper"), runs,
                                                 whenLive.isEmpty() ? QByteArray()
                                                                    : "if [ \"$input\" = - ]; then " + whenLive + "; fi"));

    const QString bank = dir.filePath("bank");
    QVERIFY(QDir().mkpath(bank));
    LiveEncoder live;
    const Recording r = record(bank, live, encoder.locateEncoder(), liveParameters);
    QVERIFY(!r.wav.isEmpty());
    const QString reference = dir.filePath("reference.mp3");
    QFile copy(dir.filePath("copy.wav"));
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(r.wavBytes) == r.wavBytes.size());
    copy.close();
    QVERIFY(encodedCompletely(EncoderRunner().run(parameters, copy.fileName(), reference), reference));

    const QString mp3 = QDir(bank).filePath("recording.20240101.100000.000.mp3");
    bool filed = false;
    const WavFiling filing = encodeFinishedWav(encoder, parameters, r.wav, mp3, [&] { filed = true; }, &live);
    QVERIFY(filing.encoded);
    QVERIFY(filed);
    QCOMPARE(readAll(mp3), readAll(reference));
    QCOMPARE(QDir(bank).entryList(QDir::Files), QStringList{"recording.20240101.100000.000.mp3"});
    // A run for the capture only, or one for it and one for the WAV; a run
    // made with other settings is never asked how it went.
    const QByteArray expected = fallsBack ? QByteArray("-\n") + r.wav.toUtf8() + "\n" : QByteArray("-\n");
    QCOMPARE(readAll(runs), expected);
}

void TestLiveEncoder::abandonRemovesThePartialMp3()
{
    QTemporaryDir dir;
    LiveEncoder live;
    CaptureFile capture;
    QVERIFY(capture.create(dir.path()));
    QVERIFY(live.start(m_lame, {}, capture.fileName()));
    QCOMPARE(live.mp3Path(), LiveEncoder::mp3PathFor(capture.fileName()));
    QVERIFY(live.mp3Path().endsWith(".mp3.part"));
    const QByteArray pcm = sound(500);
    capture.write(pcm);
    // Wait for the encoder to have made something to remove.
    for (int i = 0; i < 1000 && !QFile::exists(live.mp3Path()); ++i)
        runEventsFor(10);
    QVERIFY(QFile::exists(live.mp3Path()));
    live.abandon();
    QVERIFY(!live.isStarted());
    QVERIFY(!QFile::exists(live.mp3Path()));
    // The capture is the recording: it stays.
    capture.finish();
    QCOMPARE(partials(dir.path()), QStringList{QFileInfo(capture.fileName()).fileName()});
}

QTEST_GUILESS_MAIN(TestLiveEncoder)
#include "tst_liveencoder.moc"
