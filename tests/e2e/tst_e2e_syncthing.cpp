// Two computers in one: two Syncthing instances, each with its own home and
// bank, linked over 127.0.0.1 with discovery, relays and NAT traversal off.
// Both sides change the catalogue while the shared folder is paused; when it
// resumes Syncthing keeps one details.txt and folders.txt and renames the
// other, and the window running on one side merges the conflict copies, so
// that every title and folder given on either side is kept. A note made on
// one side then reaches the other side's bank while its window runs.

#include "freshprogram.h"
#include "screenshots.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

namespace {
QString syncthingProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("syncthing"));
}

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// One side: its Syncthing home, bank and ports.
struct Side
{
    QString home;
    QString bank;
    int listenPort = 0;
    int guiPort = 0;
    QString deviceId;
    QProcess syncthing;

    bool generate()
    {
        QDir().mkpath(home);
        QProcess p;
        p.start(syncthingProgram(), {"generate", "--home=" + home, "--no-default-folder"});
        if (!p.waitForFinished(patientMs) || p.exitCode() != 0)
            return false;
        p.start(syncthingProgram(), {"--home=" + home, "--device-id"});
        p.waitForFinished(patientMs);
        deviceId = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split('\n').last().trimmed();
        listenPort = freePort();
        guiPort = freePort();
        QDir().mkpath(bank + "/.stfolder");
        return deviceId.size() > 50;
    }

    // Both sides share the folder "bank"; nothing leaves this computer.
    // maxConflicts is spelled out: left out of a hand-written file it counts
    // as 0, and Syncthing then overwrites the older side instead of keeping a
    // conflict copy.
    bool configure(const Side &other)
    {
        const auto device = [](const Side &s) {
            return QStringLiteral("<device id=\"%1\" name=\"%2\" compression=\"metadata\" introducer=\"false\">"
                                  "<address>tcp://127.0.0.1:%3</address></device>\n")
                .arg(s.deviceId, QFileInfo(s.home).fileName())
                .arg(s.listenPort);
        };
        const QString xml =
            QStringLiteral("<configuration version=\"36\">\n"
                           "<folder id=\"bank\" label=\"bank\" path=\"%1\" type=\"sendreceive\" rescanIntervalS=\"5\""
                           " fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\" autoNormalize=\"true\">"
                           "<filesystemType>basic</filesystemType><maxConflicts>10</maxConflicts>"
                           "<device id=\"%2\"></device>"
                           "<device id=\"%3\"></device></folder>\n")
                .arg(bank.toHtmlEscaped(), deviceId, other.deviceId)
            + device(*this) + device(other)
            + QStringLiteral("<gui enabled=\"true\" tls=\"false\"><address>127.0.0.1:%1</address>"
                             "<apikey>murmelbox-test</apikey></gui>\n"
                             "<options><listenAddress>tcp://127.0.0.1:%2</listenAddress>"
                             "<globalAnnounceEnabled>false</globalAnnounceEnabled>"
                             "<localAnnounceEnabled>false</localAnnounceEnabled>"
                             "<relaysEnabled>false</relaysEnabled><natEnabled>false</natEnabled>"
                             "<startBrowser>false</startBrowser><urAccepted>-1</urAccepted>"
                             "<autoUpgradeIntervalH>0</autoUpgradeIntervalH>"
                             "<crashReportingEnabled>false</crashReportingEnabled></options>\n"
                             "</configuration>\n")
                  .arg(guiPort)
                  .arg(listenPort);
        QFile f(home + "/config.xml");
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(xml.toUtf8()) > 0;
    }

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("STNOUPGRADE", "1");
        // One process, without the monitor that would outlive a stop.
        env.insert("STMONITORED", "1");
        env.insert("HOME", home);
        syncthing.setProcessEnvironment(env);
        syncthing.setProcessChannelMode(QProcess::MergedChannels);
        syncthing.setStandardOutputFile(home + "/syncthing.log", QIODevice::Append);
        syncthing.start(syncthingProgram(), {"serve", "--home=" + home, "--no-browser", "--no-restart"});
        return syncthing.waitForStarted();
    }

    // Pauses or resumes the shared folder through Syncthing's REST interface
    // (tried again while the interface is still starting).
    bool setPaused(bool paused)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/rest/config/folders/bank").arg(guiPort)));
        request.setRawHeader("X-API-Key", "murmelbox-test");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QByteArray body = paused ? QByteArrayLiteral("{\"paused\":true}") : QByteArrayLiteral("{\"paused\":false}");
        return waitUntil(
            [&] {
                QNetworkReply *reply = network.sendCustomRequest(request, "PATCH", body);
                waitUntil([&] { return reply->isFinished(); }, patientMs);
                const bool done = reply->isFinished() && reply->error() == QNetworkReply::NoError;
                reply->deleteLater();
                return done;
            },
            patientMs);
    }

    void stop()
    {
        if (syncthing.state() == QProcess::NotRunning)
            return;
        syncthing.terminate();
        if (!syncthing.waitForFinished(patientMs)) {
            syncthing.kill();
            syncthing.waitForFinished(patientMs);
        }
    }

    ~Side() { stop(); }
};

// The program's command line on a bank; its exit code, and what it printed.
int command(const ScratchUser &user, const QString &bank, const QStringList &args, QString *errors = nullptr,
            QString *output = nullptr)
{
    QProcess p;
    QProcessEnvironment env = user.environment();
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/murmelbox", QStringList{"--bank", bank} + args);
    if (!p.waitForFinished(patientMs))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return p.exitCode();
}

bool holdsAll(const QString &path, const QByteArrayList &parts)
{
    const QByteArray content = fileContent(path);
    return std::all_of(parts.cbegin(), parts.cend(), [&](const QByteArray &part) { return content.contains(part); });
}

// What a failed wait shows: both banks' files and the end of both logs.
QString diagnosis(const Side &a, const Side &b)
{
    QString text;
    for (const Side *side : {&a, &b}) {
        text += "\n== " + side->bank + ": " + QDir(side->bank).entryList(QDir::Files | QDir::Hidden).join(", ");
        text += "\n" + QString::fromUtf8(fileContent(side->bank + "/details.txt"));
        const QByteArrayList log = fileContent(side->home + "/syncthing.log").split('\n');
        text += "\n" + QString::fromUtf8(log.mid(std::max<qsizetype>(0, log.size() - 12)).join('\n'));
    }
    return text;
}

bool backupHoldsConflictCopy(const QString &bank)
{
    return !QDir(bank + "/backup").entryList({"details.sync-conflict-*"}, QDir::Files).isEmpty();
}
} // namespace

class TestE2eSyncthing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conflictCopiesMergedAcrossComputers()
    {
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/test starts");
        if (syncthingProgram().isEmpty())
            QSKIP("needs syncthing, which scripts/setup installs");

        // The desktop: the window runs on its bank (with the samples).
        FreshProgram fresh;
        QVERIFY(!fresh.startToMainWindow().isEmpty());
        QVERIFY(fresh.waitForBank());
        const QStringList notes =
            QDir(fresh.bank()).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name | QDir::Reversed);
        QCOMPARE(notes.size(), 3);
        QCOMPARE(command(fresh.user, fresh.bank(), {"retitle", notes.at(0), "--title", "Base"}), 0);

        ScratchUser laptopUser;
        Side desktop;
        desktop.home = fresh.user.filePath("syncthing");
        desktop.bank = fresh.bank();
        Side laptop;
        laptop.home = laptopUser.filePath("syncthing");
        laptop.bank = laptopUser.filePath("bank");
        QVERIFY(desktop.generate());
        QVERIFY(laptop.generate());
        QVERIFY(desktop.configure(laptop));
        QVERIFY(laptop.configure(desktop));
        QVERIFY(desktop.start());
        QVERIFY(laptop.start());

        // The laptop gets the bank as it is.
        QVERIFY2(waitForFile(laptop.bank + "/details.txt", [](const QByteArray &d) { return d.contains("\tBase\t"); },
                             180000),
                 "the bank never reached the laptop");
        QVERIFY(waitUntil([&] { return QFileInfo::exists(laptop.bank + "/" + notes.at(2)); }, 180000));
        QVERIFY(waitUntil([&] { return QFileInfo::exists(laptop.bank + "/folders.txt"); }, 180000));

        // The shared folder pauses on both sides; both change the catalogue.
        QVERIFY(desktop.setPaused(true));
        QVERIFY(laptop.setPaused(true));
        QCOMPARE(command(laptopUser, laptop.bank, {"retitle", notes.at(1), "--title", "From the laptop"}), 0);
        QCOMPARE(command(laptopUser, laptop.bank, {"add-folder", "Travel"}), 0);
        QCOMPARE(command(fresh.user, fresh.bank(), {"retitle", notes.at(2), "--title", "From the desktop"}), 0);
        QCOMPARE(command(fresh.user, fresh.bank(), {"add-folder", "Office"}), 0);

        // It resumes: Syncthing keeps one version of each file and renames
        // the other; the desktop's window merges the copies.
        QVERIFY(desktop.setPaused(false));
        QVERIFY(laptop.setPaused(false));
        const QByteArrayList titles{"\tBase\t", "\tFrom the laptop\t", "\tFrom the desktop\t"};
        const QByteArrayList folders{"Travel", "Office"};
        for (const Side *side : {&desktop, &laptop}) {
            QByteArray last;
            QVERIFY2(waitForFile(side->bank + "/details.txt", [&](const QByteArray &) {
                         return holdsAll(side->bank + "/details.txt", titles); }, 240000, &last),
                     qPrintable(diagnosis(desktop, laptop)));
            QVERIFY2(waitForFile(side->bank + "/folders.txt", [&](const QByteArray &) {
                         return holdsAll(side->bank + "/folders.txt", folders); }, 240000, &last),
                     qPrintable(side->bank + " holds folders\n" + QString::fromUtf8(last)));
        }
        // Merged by the window, which keeps the copy and says what it did.
        QVERIFY2(waitUntil([&] { return backupHoldsConflictCopy(desktop.bank); }, 240000),
                 qPrintable(diagnosis(desktop, laptop)));
        QVERIFY(QFileInfo::exists(desktop.bank + "/sync-conflicts.log"));

        // A note recorded on the laptop reaches the desktop while its window
        // runs (that the window's grids then show it is the window's own test).
        QString fresher = "recording.29990101.120000.000.mp3";
        if (haveSoundServer()) {
            QString errors;
            QCOMPARE(command(laptopUser, laptop.bank, {"record", "--seconds", "1"}, &errors, &fresher), 0);
            fresher = QFileInfo(fresher).fileName();
        } else {
            QVERIFY(QFile::copy(laptop.bank + "/" + notes.at(0), laptop.bank + "/" + fresher));
        }
        QCOMPARE(command(laptopUser, laptop.bank, {"retitle", fresher, "--title", "Recorded on the laptop"}), 0);
        QVERIFY2(waitUntil([&] { return QFileInfo::exists(desktop.bank + "/" + fresher); }, 240000),
                 qPrintable(fresher + diagnosis(desktop, laptop)));
        QVERIFY2(waitForFile(desktop.bank + "/details.txt",
                             [](const QByteArray &d) { return d.contains("\tRecorded on the laptop\t"); }, 240000),
                 qPrintable(diagnosis(desktop, laptop)));
        QVERIFY(shoot("syncthing-desktop-window.png"));
        QVERIFY(fresh.program.state() == QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eSyncthing)
#include "tst_e2e_syncthing.moc"
