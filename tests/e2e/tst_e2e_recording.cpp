// One recording end to end in the real program under the virtual display and
// the private sound server: Num * in the main window, speech into the virtual
// microphone, Enter; the new note holds the speech; F3 plays it to the
// virtual speaker; Esc stops. Screenshots of recording and playback.

#include "freshprogram.h"
#include "x11close.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
void key(const QString &window, const QString &name)
{
    run("xdotool", {"windowactivate", "--sync", window});
    run("xdotool", {"key", name});
}

// Peak of raw 16-bit PCM.
int peakOf(const QByteArray &pcm)
{
    int peak = 0;
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
    return peak;
}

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

void shoot(const QString &name)
{
    const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    const QString shot = artifacts + "/" + name;
    QProcess::execute("import", {"-window", "root", shot});
    QVERIFY(QFileInfo(shot).size() > 0);
    qInfo("screenshot: %s", qPrintable(shot));
}
}

class TestE2eRecording : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordPlayStop()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("PULSE_SERVER")
            || qEnvironmentVariableIsEmpty("MURMELBOX_TEST_SPEECH_WAV"))
            QSKIP("needs the virtual display and the sound server that scripts/test starts");
        FreshProgram fresh;
        QVERIFY(fresh.start());
        const QString &home = fresh.home;
        QProcess &program = fresh.program;
        const QString window = findWindow("Murmelbox 1.0", 20000);
        QVERIFY(!window.isEmpty());
        // The first activation with its warm-up notice is over when the notice is gone.
        QTest::qWait(1500);
        QDeadlineTimer notice(10000);
        while (!run("xdotool", {"search", "--onlyvisible", "--name", "^soundInitForm$"}).isEmpty()
               && !notice.hasExpired())
            QTest::qWait(200);

        const QString bank = home + "/Documents/Murmelbox recordings";
        const QStringList before = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);

        key(window, "KP_Multiply");
        QDeadlineTimer started(5000);
        while (QDir(bank).entryList({"capture-*.wav.part"}).isEmpty() && !started.hasExpired())
            QTest::qWait(50);
        QVERIFY2(!QDir(bank).entryList({"capture-*.wav.part"}).isEmpty(), "Num * started no recording");
        QProcess feed;
        feed.start("paplay", {"-d", "micfeed", qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")});
        QTest::qWait(1200);
        shoot("recording-indicator.png");
        QVERIFY(feed.waitForFinished(20000));
        QTest::qWait(400);
        key(window, "Return");

        QStringList after;
        QDeadlineTimer filed(30000);
        do {
            QTest::qWait(200);
            after = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
        } while (after.size() == before.size() && !filed.hasExpired());
        QCOMPARE(after.size(), before.size() + 1);
        const QString note = after.last(); // newest name: the top row
        QVERIFY(!before.contains(note));
        QFile details(bank + "/details.txt");
        QVERIFY(details.open(QIODevice::ReadOnly));
        QVERIFY(details.readAll().contains((note + "\t(new recording)\t").toUtf8()));

        // The MP3 holds the speech: decoded, it is loud and about as long.
        const QString decoded = fresh.user.filePath("decoded.wav");
        QCOMPARE(QProcess::execute("lame", {"--quiet", "--decode", bank + "/" + note, decoded}), 0);
        const QByteArray pcm = wavData(decoded);
        QVERIFY2(peakOf(pcm) > 3000, qPrintable(QString::number(peakOf(pcm))));
        const QByteArray speech = wavData(qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV"));
        // Mono 22 kHz after the default parameters: 44100 bytes a second.
        QVERIFY(pcm.size() / 44100.0 > speech.size() / 176400.0 - 0.5);

        // F3 plays the new top row to the virtual speaker.
        key(window, "F3");
        QTest::qWait(400);
        shoot("playback.png");
        const QByteArray heard = speakerFor(1200);
        QVERIFY2(peakOf(heard) > 1000, qPrintable(QString::number(peakOf(heard))));

        // Esc stops it: the speaker falls silent.
        key(window, "Escape");
        QTest::qWait(500);
        const QByteArray after_ = speakerFor(600);
        QVERIFY2(peakOf(after_) < 200, qPrintable(QString::number(peakOf(after_))));
        QVERIFY(program.state() == QProcess::Running);

        // Quit with the close button and Yes.
        QVERIFY(requestWindowClose(window.toULong()));
        QString question;
        QDeadlineTimer deadline(10000);
        while (question.isEmpty() && !deadline.hasExpired()) {
            question = run("xdotool", {"search", "--onlyvisible", "--name", "^Confirm$"});
            QTest::qWait(200);
        }
        QVERIFY(!question.isEmpty());
        key(question.split('\n').first(), "Return");
        QVERIFY(program.waitForFinished(15000));
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eRecording)
#include "tst_e2e_recording.moc"
