// The program among the desktop's services on a session bus of the test's
// own: playerctl plays, pauses, seeks, steps through the list and reads
// what plays (MPRIS); a note filed with the window hidden reaches the dunst
// notification server, and none comes while the window is in sight; with
// a stand-in of the desktop portal's global shortcuts, the program binds its
// commands with the user's wished keys and records from Activated while
// another program has the focus.

#include "freshprogram.h"
#include "sessionbus.h"
#include "standinportal.h"

#include "audio/mp3decoder.h"
#include "hotkeys/hotkeytext.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

namespace {
// The two lists run in parallel: a note's title sits at the same index in captions. The tests look
// a title up that way, so an entry added to one list needs its partner in the other. The note
// totals of 4 and 5 expected further down also start from these three files.
const QStringList noteNames{"recording.20240101.090000.000.mp3", "recording.20240101.090100.000.mp3",
                            "recording.20240101.090200.000.mp3"};
const QStringList captions{"Groceries for the weekend", "Call the plumber", "Ideas for the talk"};

// A bank with the three sample notes and their titles, shown under
// "[ All notes ]", and a program that starts on it without any first-run step.
bool prepareBank(FreshProgram &fresh, const QJsonObject &hotkeys = {})
{
    const QString bank = fresh.bank();
    if (!QDir().mkpath(bank))
        return false;
    // The samples lie beside the test's own executable, so the path does not depend on the working
    // directory.
    const QString samples = QCoreApplication::applicationDirPath() + "/samples/";
    QByteArray details;
    for (int i = 0; i < noteNames.size(); ++i) {
        // The sample has the same time stamp under another prefix:
        // recording.20240101.090000.000.mp3 is copied from sample.20240101.090000.000.mp3.
        QString sample = noteNames[i];
        sample.replace("recording.", "sample.");
        // QFile::copy does not overwrite, so a bank that already holds one of these names makes
        // the preparation fail.
        if (!QFile::copy(samples + sample, bank + "/" + noteNames[i]))
            return false;
        // Four fields separated by tabs: file name, title and two left empty. The big bank test
        // writes the folder's name into the fourth, so these notes name no folder.
        details += (noteNames[i] + "\t" + captions[i] + "\t\t\n").toUtf8();
    }
    QFile file(bank + "/details.txt");
    // QFile buffers what it is given, so a full write count alone does not show that the bytes
    // went out; the flush brings a late error into the result.
    if (!file.open(QIODevice::WriteOnly) || file.write(details) != details.size() || !file.flush())
        return false;
    file.close();

    const QString config = fresh.user.configFile("appconfig.json");
    // The result is not looked at here because a missing directory makes the open at the end fail.
    QDir().mkpath(QFileInfo(config).absolutePath());
    // Flags and numbers are stored as strings here, "0" and not 0.
    const QJsonObject form{
        {"cbFreshInstall", QJsonObject{{"Checked", "0"}}},
        {"storeFolderPath", QJsonObject{{"Text", bank}}},
        {"folders", QJsonObject{{"Tag", "0"}}},
        {"mmShowSplash", QJsonObject{{"Checked", "0"}}},
    };
    QJsonObject app{{"Form1", form}};
    // Without wishes the section is left out altogether instead of being written empty.
    if (!hotkeys.isEmpty())
        app.insert("hotkeySettingsForm", hotkeys);
    const QByteArray bytes = QJsonDocument(QJsonObject{{"TApplication", app}}).toJson();
    QFile settings(config);
    return settings.open(QIODevice::WriteOnly) && settings.write(bytes) == bytes.size() && settings.flush();
}

// Runs one playerctl process for each question or command and waits for it, so a call blocks for
// up to patientMs. Nothing is cached: two calls in a row may see different moments of playback.
class Playerctl
{
public:
    explicit Playerctl(const QProcessEnvironment &env) : m_env(env) {}

    QString operator()(const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        // The option limits the command to the player of that name, whatever else is on the bus.
        p.start("playerctl", QStringList{"--player=murmelbox"} + arguments);
        p.waitForFinished(patientMs);
        // Errors go to the other channel, so while no player answers the result is empty.
        // waitForStatus relies on that to keep polling until the program has appeared.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString status() const { return (*this)({"status"}); }
    QString metadata(const QString &key) const { return (*this)({"metadata", key}); }
    // In seconds with a fraction, unlike the length in the metadata, which is in microseconds.
    double position() const { return (*this)({"position"}).toDouble(); }
    bool waitForStatus(const QString &status) const
    {
        // The parameter hides the method of the same name, hence the explicit this.
        return waitUntil([&] { return this->status() == status; }, patientMs);
    }

private:
    // Copied at construction, so the bus address must be in the environment before the object is
    // made.
    QProcessEnvironment m_env;
};

// The file a metadata address names, for comparing with the bank's.
QString fileOfUrl(const QString &url)
{
    // toLocalFile undoes the address's percent encoding and gives an empty string for anything but
    // a file address, which then matches no note name.
    return QFileInfo(QUrl(url).toLocalFile()).fileName();
}

// The private notification server, ended with the object.
class NotificationServer
{
public:
    explicit NotificationServer(const QProcessEnvironment &env) : m_env(env) {}

    // A started process is not yet a server that answers. dunstctl gives "" until its command
    // succeeds, so the first reply, even "0", shows that dunst is ready on the bus.
    bool start()
    {
        m_server.setProcessEnvironment(m_env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.start("dunst", {});
        return m_server.waitForStarted()
               && waitUntil([&] { return !dunstctl({"count", "displayed"}).isEmpty(); }, patientMs);
    }

    QString dunstctl(const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start("dunstctl", arguments);
        p.waitForFinished(patientMs);
        // A failed command gives "" and not partial output; start() depends on this to tell "no
        // server yet" from a count of 0.
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
    }
    int displayed() const { return dunstctl({"count", "displayed"}).toInt(); }

    // Summary and body of every notification, the newest first: those on
    // screen are closed into the history to be read.
    QList<QPair<QString, QString>> closeAndRead() const
    {
        dunstctl({"close-all"});
        QList<QPair<QString, QString>> read;
        // The history is a list of lists under "data", with the entries in the first one, and each
        // field wraps its value in a "data" of its own. A reply that cannot be parsed ends as an
        // empty list.
        const QJsonArray entries =
            QJsonDocument::fromJson(dunstctl({"history"}).toUtf8())["data"].toArray().first().toArray();
        for (const QJsonValue &entry : entries)
            read.append({entry["summary"]["data"].toString(), entry["body"]["data"].toString()});
        return read;
    }

    // Asks dunst to end and kills it after five seconds, so that it does not outlive the test,
    // also when a check has returned early.
    ~NotificationServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

private:
    QProcessEnvironment m_env;
    QProcess m_server;
};

} // namespace

// Each test makes its own bus, program and bank, so none depends on what another left behind. The
// bus is declared first: locals are destroyed in reverse order, so it outlasts the program and the
// servers that use it.
class TestE2eDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, and a skip here skips that function.
    void init()
    {
        if (!haveDisplay() || !haveSoundServer())
            QSKIP("needs the virtual display and the sound server that scripts/test starts");
        if (!SessionBus::available())
            QSKIP("needs dbus-daemon (scripts/setup installs it)");
    }

    void mediaControlsDrivePlayback()
    {
        if (QStandardPaths::findExecutable("playerctl").isEmpty())
            QSKIP("needs playerctl (scripts/setup installs it)");
        SessionBus bus;
        QVERIFY(bus.start());
        FreshProgram fresh;
        // Must come before the program starts, as a process gets its environment at the start.
        fresh.extraEnvironment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        QVERIFY(prepareBank(fresh));
        QVERIFY(!fresh.startToMainWindow().isEmpty());
        const Playerctl playerctl(fresh.environment());
        QVERIFY2(playerctl.waitForStatus("Stopped"), "the program did not appear as a media player");
        QCOMPARE(playerctl({"metadata", "--format", "{{playerName}}"}), QStringLiteral("murmelbox"));

        // Play: the list's note plays; its title, file and length are told.
        playerctl({"play"});
        QVERIFY(playerctl.waitForStatus("Playing"));
        const QString first = fileOfUrl(playerctl.metadata("xesam:url"));
        // Which note plays first is not assumed; the index found here leads to the expected title,
        // and -1 means a file that is not one of the bank's.
        const int firstIndex = int(noteNames.indexOf(first));
        QVERIFY2(firstIndex >= 0, qPrintable(first));
        QCOMPARE(playerctl.metadata("xesam:title"), captions[firstIndex]);
        Mp3Decoder decoder;
        QVERIFY(decoder.open(fresh.bank() + "/" + first));
        const qint64 lengthUs = playerctl.metadata("mpris:length").toLongLong();
        // The decoder counts milliseconds and the metadata microseconds. For a note of 6000 ms,
        // lengths from 5,900,000 to 6,100,000 pass, a tenth of a second either way.
        QVERIFY2(qAbs(lengthUs - decoder.lengthMs() * 1000) <= 100000,
                 qPrintable(QString("%1 against %2 ms").arg(lengthUs).arg(decoder.lengthMs())));
        QVERIFY(waitUntil([&] { return playerctl.position() > 0.3; }, patientMs));

        // Pause holds the position; a seek moves it while paused.
        playerctl({"pause"});
        QVERIFY(playerctl.waitForStatus("Paused"));
        const double held = playerctl.position();
        // Long enough for a position that still ran to move on by about 0.7 seconds.
        QTest::qWait(700);
        QCOMPARE(playerctl.position(), held);
        playerctl({"position", "2"});
        QVERIFY(waitUntil([&] { return qAbs(playerctl.position() - 2.0) < 0.05; }, patientMs));
        QCOMPARE(playerctl.status(), QStringLiteral("Paused"));

        // Play goes on from there; a relative seek moves forward.
        playerctl({"play"});
        QVERIFY(playerctl.waitForStatus("Playing"));
        // 2.2 lies beyond the 2.0 sought and its tolerance of 0.05, so playback must have moved on
        // by itself.
        QVERIFY(waitUntil([&] { return playerctl.position() > 2.2; }, patientMs));
        const double before = playerctl.position();
        playerctl({"position", "3+"});
        // Playback runs on between the reading and the seek, so the target is a lower bound: from
        // 2.3 the position must reach at least 5.3. The sample has to be longer than that.
        QVERIFY(waitUntil([&] { return playerctl.position() >= before + 3.0; }, patientMs));

        // Next and previous: the neighbouring notes of the list, still playing.
        playerctl({"next"});
        // The command may return before the program has changed notes, so the test waits for
        // another address before it reads the title.
        QVERIFY(waitUntil([&] { return fileOfUrl(playerctl.metadata("xesam:url")) != first; }, patientMs));
        const QString second = fileOfUrl(playerctl.metadata("xesam:url"));
        QVERIFY(noteNames.contains(second));
        QCOMPARE(playerctl.metadata("xesam:title"), captions[noteNames.indexOf(second)]);
        QVERIFY(playerctl.waitForStatus("Playing"));
        playerctl({"previous"});
        QVERIFY(waitUntil([&] { return fileOfUrl(playerctl.metadata("xesam:url")) == first; }, patientMs));

        // Stop ends playback.
        playerctl({"stop"});
        QVERIFY(playerctl.waitForStatus("Stopped"));
        QCOMPARE(playerctl.position(), 0.0);
    }

    void notificationWhileHidden()
    {
        if (QStandardPaths::findExecutable("dunst").isEmpty())
            QSKIP("needs the dunst notification server (scripts/setup installs it)");
        SessionBus bus;
        QVERIFY(bus.start());
        FreshProgram fresh;
        fresh.extraEnvironment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        QVERIFY(prepareBank(fresh));
        // The server has to answer before the program starts, so that it is there for the first
        // recording.
        NotificationServer server(fresh.environment());
        QVERIFY2(server.start(), "dunst did not start on the private bus");
        QVERIFY(!fresh.startToMainWindow().isEmpty());
        const QString bank = fresh.bank();
        const auto notes = [&] { return QDir(bank).entryList({"recording.*.mp3"}, QDir::Files).size(); };
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        // Records one note by two toggles. The capture file's appearance shows that recording
        // runs, so the second toggle cannot come too early. It is done when the bank holds the
        // expected total, samples included, and the capture file is gone.
        const auto recordOne = [&](qsizetype expected) {
            if (fresh.command("--toggle-record") != 0 || !waitUntil([&] { return !captures().isEmpty(); }, patientMs))
                return false;
            // The pause also gives the note a length of at least one second, which the pattern for
            // the notification's text asks for.
            QTest::qWait(1500);
            return fresh.command("--toggle-record") == 0
                   && waitUntil([&] { return notes() == expected && captures().isEmpty(); }, patientMs);
        };

        // In sight: the window tells, the desktop is not bothered.
        QVERIFY(recordOne(4));
        QCOMPARE(server.displayed(), 0);

        // Hidden (minimized where no tray holds it): "Note saved" with its length and folder.
        QCOMPARE(fresh.command("--toggle-window"), 0);
        // The second recording must not begin before the window is really gone, since the
        // notification depends on that.
        QVERIFY(waitUntil([] { return !windowVisible("Murmelbox 1.0"); }, patientMs));
        QVERIFY(recordOne(5));
        QVERIFY2(waitUntil([&] { return server.displayed() == 1; }, patientMs), "no notification arrived");
        const QList<QPair<QString, QString>> shown = server.closeAndRead();
        // The history goes back to the server's start, so a notification from the first recording,
        // even one already closed, would show up here as a second entry.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].first, QStringLiteral("Note saved"));
        // Accepts lengths from 00:01 to 00:09: "00:02 in [ Unfiled ]" passes, "00:00 in [ Unfiled
        // ]" does not.
        QVERIFY2(QRegularExpression("^00:0[1-9] in \\[ Unfiled \\]$").match(shown[0].second).hasMatch(),
                 qPrintable(shown[0].second));
    }

    void portalShortcutRecordsFromAnotherWindow()
    {
        if (QStandardPaths::findExecutable("xmessage").isEmpty())
            QSKIP("needs xmessage for another program's window (scripts/setup installs x11-utils)");
        SessionBus bus;
        QVERIFY(bus.start());
        StandInPortal portal(bus.address());
        QVERIFY(portal.start());
        FreshProgram fresh;
        fresh.extraEnvironment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        // "Start/stop recording" wished on Ctrl+Alt+F9.
        const qsizetype f9Index = hotkeyKeyItems().indexOf("F9");
        // The key is stored as its position in the hotkey window's list, written as a string. It
        // is looked up by name, so a change in the list's order does not break the test.
        const QJsonObject hotkeys{{"k2c", QJsonObject{{"Checked", "1"}}},
                                  {"k2a", QJsonObject{{"Checked", "1"}}},
                                  {"k2key", QJsonObject{{"ItemIndex", QString::number(f9Index)}}}};
        QVERIFY(prepareBank(fresh, hotkeys));
        QVERIFY(!fresh.startToMainWindow().isEmpty());

        // Registered under its desktop entry, the four commands bound with
        // their descriptions and the wish in the portal's words.
        QVERIFY2(waitUntil([&] { return portal.bound().size() == 4; }, patientMs), "no shortcuts were bound");
        QCOMPARE(portal.registeredAppId(), QStringLiteral("com.brisquel.murmelbox"));
        const QVariantMap record = portal.boundProperties("aToggleRecordNew");
        QCOMPARE(record.value("description").toString(), QStringLiteral("Start/stop recording"));
        QCOMPARE(record.value("preferred_trigger").toString(), QStringLiteral("CTRL+ALT+F9"));
        QCOMPARE(portal.boundProperties("aToggleMainWindow").value("description").toString(),
                 QStringLiteral("Show/hide main window"));
        // A command without a wished key carries no trigger property at all, not an empty one.
        QVERIFY(!portal.boundProperties("aTogglePlayLast").contains("preferred_trigger"));
        QCOMPARE(portal.boundProperties("aTogglePauseRecording").value("description").toString(),
                 QStringLiteral("Pause/resume recording"));

        // Another program has the focus when the desktop reports the keys.
        QProcess other;
        other.start("xmessage", {"-name", "otherprogram", "-title", "Another program", "Another program"});
        QVERIFY(other.waitForStarted());
        const QString otherWindow = findWindow("Another program", patientMs);
        QVERIFY(!otherWindow.isEmpty());
        // The focus has to be elsewhere before the first activation, or the test would not show
        // that the keys work from another window.
        QVERIFY(focusWindow(otherWindow));
        const QString bank = fresh.bank();
        const auto notes = [&] { return QDir(bank).entryList({"recording.*.mp3"}, QDir::Files).size(); };
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        portal.activate("aToggleRecordNew");
        // The release follows at once, yet recording must go on: the command toggles on Activated
        // and is not held down.
        portal.deactivate("aToggleRecordNew");
        QVERIFY2(waitUntil([&] { return !captures().isEmpty(); }, patientMs), "Activated started no recording");
        QTest::qWait(1500);
        portal.activate("aToggleRecordNew");
        portal.deactivate("aToggleRecordNew");
        // Three samples and the new note make four.
        QVERIFY2(waitUntil([&] { return notes() == 4 && captures().isEmpty(); }, patientMs),
                 "Activated did not finish the note");
        // Neither starting nor filing the recording may have taken the focus from the other
        // program.
        QCOMPARE(windowId(run("xdotool", {"getwindowfocus"})), windowId(otherWindow));
        // An id the program never bound does nothing.
        portal.activate("aQuit");
        // That nothing happens can only be seen after giving it time to happen.
        QTest::qWait(500);
        QVERIFY(captures().isEmpty());
        other.kill();
        other.waitForFinished();
    }
};

// The test opens no window itself, so an application object without a GUI is enough. prepareBank
// needs that object to find the samples' directory.
QTEST_GUILESS_MAIN(TestE2eDesktop)
#include "tst_e2e_desktop.moc"
