// The program as a native Wayland client of a headless compositor (weston)
// with no X display at all: its window comes up through Qt's Wayland
// platform, the running-copy commands reach it, and --toggle-record records
// and files a note; nothing it does there is reported as an error.

#include "freshprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {
// A headless compositor in the user's runtime folder, ended with the object.
class HeadlessCompositor
{
public:
    QProcess process;
    const QString socket = QStringLiteral("murmelbox-wayland");

    bool start(const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start("weston", {"--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"});
        const QString path = env.value("XDG_RUNTIME_DIR") + "/" + socket;
        return process.waitForStarted() && waitUntil([&] { return QFileInfo::exists(path); }, patientMs);
    }
    ~HeadlessCompositor()
    {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

// The libraries a running process has mapped, one path a line.
QString mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}
} // namespace

class TestE2eWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nativeWindowRecordsByCommand()
    {
        if (!haveSoundServer())
            QSKIP("needs the sound server that scripts/test starts");
        if (QStandardPaths::findExecutable("weston").isEmpty())
            QSKIP("needs the weston compositor (scripts/setup installs it)");
        FreshProgram fresh;
        HeadlessCompositor compositor;
        QVERIFY2(compositor.start(fresh.user.environment()), "weston did not start headless");
        fresh.extraEnvironment.insert("QT_QPA_PLATFORM", "wayland");
        fresh.extraEnvironment.insert("WAYLAND_DISPLAY", compositor.socket);
        fresh.extraEnvironment.insert("DISPLAY", ""); // no X display to fall back to
        fresh.extraEnvironment.insert("XDG_SESSION_TYPE", "wayland");
        fresh.captureOutput = true;
        QVERIFY(fresh.start());
        QVERIFY2(fresh.waitForBank(), "the first activation did not make the bank");

        // Qt's Wayland platform drew the window, never the X one.
        const QString libraries = mappedLibraries(fresh.program.processId());
        QVERIFY(libraries.contains("libqwayland"));
        QVERIFY(!libraries.contains("libqxcb"));

        // A command from a second process records and files a note.
        const QString bank = fresh.bank();
        const auto notes = [&] { return QDir(bank).entryList({"recording.*.mp3"}, QDir::Files).size(); };
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        const qsizetype before = notes();
        QString errors;
        // A command that comes before the first activation has enabled
        // recording is lost: it is sent again when no recording follows.
        QVERIFY(waitUntil(
            [&] {
                return fresh.command("--toggle-record", &errors) == 0
                       && waitUntil([&] { return !captures().isEmpty(); }, 10000);
            },
            patientMs));
        QCOMPARE(errors, QString());
        QTest::qWait(1500);
        QCOMPARE(fresh.command("--toggle-record", &errors), 0);
        QVERIFY2(waitUntil([&] { return notes() == before + 1 && captures().isEmpty(); }, patientMs),
                 "--toggle-record filed no note");
        QCOMPARE(fresh.command("--toggle-window"), 0);
        QCOMPARE(fresh.command("--show"), 0);

        fresh.program.terminate();
        QVERIFY(fresh.program.waitForFinished(patientMs));
        // Placement Wayland does not allow is left alone quietly; Qt's own
        // tray fallback may say it has no X tray, nothing else is said.
        QStringList said;
        for (const QString &line : QString::fromUtf8(fresh.program.readAllStandardError()).split('\n'))
            if (!line.trimmed().isEmpty() && !line.contains("systemTrayWindowChanged"))
                said << line;
        QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestE2eWayland)
#include "tst_e2e_wayland.moc"
