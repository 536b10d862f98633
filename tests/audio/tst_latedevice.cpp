// A sound server that offers its devices a moment after the program asks:
// recording and playback wait for them rather than saying there are none.
// The test runs its own sound server without any device, so that no other
// test's devices are touched, and loads one late with pactl.

#include "audio/mediaengine.h"
#include "audiotestenv.h"

#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace audiotest;

class TestLateDevice : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    QString m_mp3;

    // Whether pactl did what it was asked.
    bool pactl(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral("pactl"), arguments);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!speechWav().isEmpty(), "needs the speech of scripts/env/audio.sh");
        QVERIFY(m_dir.isValid());
        m_mp3 = m_dir.filePath("note.mp3");
        QProcess lame;
        lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), speechWav(), m_mp3});
        QVERIFY(lame.waitForFinished(60000) && lame.exitCode() == 0);

        // A server of this test's own, with no device at all.
        const QString socket = m_dir.filePath("native");
        QFile config(m_dir.filePath("server.pa"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket.toUtf8() + "\n");
        config.close();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_env.insert(QStringLiteral("HOME"), m_dir.path());
        m_env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
        m_server.setProcessEnvironment(m_env);
        m_server.start(QStringLiteral("pulseaudio"), {QStringLiteral("-n"), QStringLiteral("-F"), config.fileName(),
                                                      QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                                      QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                                                      QStringLiteral("--no-cpu-limit=yes"),
                                                      QStringLiteral("--log-target=stderr")});
        QVERIFY(m_server.waitForStarted(30000));
        QVERIFY2(QTest::qWaitFor([this] { return pactl({QStringLiteral("info")}); }, 30000),
                 m_server.readAllStandardError().constData());
        // Before anything of Qt Multimedia starts: it talks to this server only.
        qputenv("PULSE_SERVER", m_env.value(QStringLiteral("PULSE_SERVER")).toUtf8());
    }

    void cleanupTestCase()
    {
        m_server.kill();
        m_server.waitForFinished(10000);
    }

    void deviceThatAppearsLate_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("input");
        QTest::newRow("microphone") << "module-null-source source_name=latemic" << true;
        QTest::newRow("speaker") << "module-null-sink sink_name=latespeaker" << false;
    }
    void deviceThatAppearsLate()
    {
        QFETCH(QString, module);
        QFETCH(bool, input);
        QVERIFY(input ? QMediaDevices::audioInputs().isEmpty() : QMediaDevices::audioOutputs().isEmpty());
        // The device comes half a second after the program asks for it.
        QProcess later;
        later.setProcessEnvironment(m_env);
        later.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.5; pactl load-module ") + module});
        QVERIFY(later.waitForStarted(30000));
        MediaEngine engine;
        const QString reply = input ? engine.mciCommand(QStringLiteral("open new type waveaudio alias rec"))
                                    : engine.mciCommand(QStringLiteral("open \"") + m_mp3
                                                        + QStringLiteral("\" type mpegvideo alias currentNote wait"));
        QVERIFY2(!reply.startsWith(QLatin1String("Error")), qPrintable(reply));
        engine.mciCommand(input ? QStringLiteral("close rec") : QStringLiteral("close currentNote"));
        QVERIFY(later.waitForFinished(30000));
        const QString index = QString::fromUtf8(later.readAllStandardOutput()).trimmed();
        QVERIFY(pactl({QStringLiteral("unload-module"), index}));
        QTRY_VERIFY_WITH_TIMEOUT(input ? QMediaDevices::audioInputs().isEmpty() : QMediaDevices::audioOutputs().isEmpty(),
                                 30000);
    }
};

QTEST_GUILESS_MAIN(TestLateDevice)
#include "tst_latedevice.moc"
