// Playback faster and slower through the real librubberband: a known tone
// comes out as many times shorter or longer as asked with its pitch kept;
// on the sound server the position stays in the note's own time.

#include "audio/mediaengine.h"
#include "audio/mp3decoder.h"
#include "audio/mp3playdevice.h"
#include "audio/stretchfeed.h"
#include "audio/wavfile.h"
#include "audiotestenv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace audiotest;

namespace {
constexpr double toneHz = 440.0;
constexpr int toneMs = 4000;

// A stereo tone of toneHz, encoded by lame at 44.1 kHz (no resampling, so
// the pitch measured is the tone's own).
bool writeToneMp3(const QString &wavPath, const QString &mp3Path)
{
    const int frames = recordingFormat.sampleRate * toneMs / 1000;
    QByteArray pcm(frames * 4, '\0');
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = qint16(12000 * std::sin(2 * M_PI * toneHz * i / recordingFormat.sampleRate));
    QFile f(wavPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(wavHeader(recordingFormat, quint32(pcm.size()))) != wavHeaderSize
        || f.write(pcm) != pcm.size())
        return false;
    f.close();
    return runProgram("lame", {"--silent", "-b", "128", "--resample", "44.1", wavPath, mp3Path});
}

// The frequency of the left channel's middle half, from its rising zero crossings.
double frequencyOf(const QByteArray &pcm, int rate)
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype frames = pcm.size() / 4;
    const qsizetype from = frames / 4;
    const qsizetype to = frames * 3 / 4;
    qsizetype first = -1;
    qsizetype last = -1;
    int crossings = 0;
    for (qsizetype i = from + 1; i < to; ++i) {
        if (s[2 * (i - 1)] < 0 && s[2 * i] >= 0) {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    return crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0;
}
}

class TestPlaybackSpeed : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_mp3;

private Q_SLOTS:
    void initTestCase()
    {
        m_mp3 = m_dir.filePath("tone.mp3");
        QVERIFY(writeToneMp3(m_dir.filePath("tone.wav"), m_mp3));
    }

    void stretchedToneKeepsItsPitch_data()
    {
        QTest::addColumn<double>("speed");
        for (const double speed : {0.5, 0.75, 1.25, 1.5, 1.75, 2.0})
            QTest::newRow(qPrintable(QString::number(speed))) << speed;
    }
    void stretchedToneKeepsItsPitch()
    {
        QFETCH(double, speed);
        Mp3Decoder decoder;
        QVERIFY(decoder.open(m_mp3));
        const qint64 noteMs = decoder.lengthMs();
        QVERIFY(qAbs(noteMs - toneMs) < 100);
        StretchFeed feed(decoder, speed);
        QByteArray out;
        QByteArray piece(4096 * 4, '\0');
        // The sink reads in pieces; so does this.
        while (!feed.atEnd()) {
            const qint64 n = feed.read(piece.data(), piece.size());
            QVERIFY(n >= 0);
            out.append(piece.constData(), n);
            QVERIFY(out.size() < 4 * 44100 * 20);
        }
        const double outMs = out.size() / 4 * 1000.0 / decoder.sampleRate();
        const double wantedMs = noteMs / speed;
        QVERIFY2(qAbs(outMs - wantedMs) < 50, qPrintable(QStringLiteral("%1 ms for %2").arg(outMs).arg(wantedMs)));
        const double hz = frequencyOf(out, decoder.sampleRate());
        QVERIFY2(qAbs(hz - toneHz) / toneHz < 0.02, qPrintable(QString::number(hz)));
        // The sound starts with the note: no silence of the stretcher's delay in front.
        const auto *s = reinterpret_cast<const qint16 *>(out.constData());
        int firstLoud = 0;
        while (firstLoud < out.size() / 4 && qAbs(s[2 * firstLoud]) < 3000)
            ++firstLoud;
        QVERIFY2(firstLoud * 1000 / decoder.sampleRate() < 30, qPrintable(QString::number(firstLoud)));
    }

    // The engine's word for it: per cent, 50 to 200.
    void speedCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("150") << "set currentNote speed 150" << true;
        QTest::newRow("50") << "set currentNote speed 50" << true;
        QTest::newRow("200") << "set currentNote speed 200" << true;
        QTest::newRow("too slow") << "set currentNote speed 40" << false;
        QTest::newRow("too fast") << "set currentNote speed 250" << false;
        QTest::newRow("no number") << "set currentNote speed fast" << false;
        QTest::newRow("missing") << "set currentNote speed" << false;
    }
    void speedCommand()
    {
        QFETCH(QString, command);
        QFETCH(bool, accepted);
        MediaEngine engine;
        const QString opened = engine.mciCommand("open \"" + m_mp3 + "\" type mpegvideo alias currentNote");
        if (opened.startsWith("Error: "))
            QSKIP("no sound output to open the note on");
        const QString reply = engine.mciCommand(command);
        QCOMPARE(reply.isEmpty(), accepted);
    }

    // On the sound server: at 2x the position runs twice as fast as the
    // wall clock and a change of speed keeps the place in the note.
    void positionInTheNotesTime()
    {
        if (!haveSoundServer())
            QSKIP("needs the sound server of scripts/env/audio.sh");
        MediaEngine engine;
        QCOMPARE(engine.mciCommand("open \"" + m_mp3 + "\" type mpegvideo alias currentNote wait"), QString());
        QCOMPARE(engine.mciCommand("set currentNote speed 200"), QString());
        QCOMPARE(engine.mciCommand("play currentNote"), QString());
        // Time 0 is when the sink starts counting.
        QElapsedTimer wall;
        QVERIFY(QTest::qWaitFor([&] { return engine.mciPosition("currentNote") > 0; }, 60000));
        wall.start();
        const qint64 start = engine.mciPosition("currentNote");
        runEventsFor(600);
        const qint64 at = engine.mciPosition("currentNote");
        const qint64 elapsed = wall.elapsed();
        const qint64 moved = at - start;
        QVERIFY2(qAbs(moved - 2 * elapsed) < 120, qPrintable(QStringLiteral("%1 ms in %2").arg(moved).arg(elapsed)));

        QCOMPARE(engine.mciCommand("set currentNote speed 50"), QString());
        const qint64 kept = engine.mciPosition("currentNote");
        QVERIFY2(qAbs(kept - at) < 100, qPrintable(QStringLiteral("%1 after %2").arg(kept).arg(at)));
        QCOMPARE(engine.mciMode("currentNote"), QStringLiteral("playing"));
        QVERIFY(QTest::qWaitFor([&] { return engine.mciPosition("currentNote") > kept + 50; }, 60000));
        // The end still comes: at 2x the rest of the note, then "stopped".
        QCOMPARE(engine.mciCommand("set currentNote speed 200"), QString());
        QVERIFY(QTest::qWaitFor([&] { return engine.mciMode("currentNote") == "stopped"; }, 60000));
        // Within the player's 50 ms of the end.
        QVERIFY(engine.mciLength("currentNote") - engine.mciPosition("currentNote") <= 50);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackSpeed)
#include "tst_playbackspeed.moc"
