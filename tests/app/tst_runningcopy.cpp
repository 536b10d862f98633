// Commands to the running copy: the real executable sends them as a second
// process to a copy held by this test, over the per-user socket.

#include "app/actionnames.h"
#include "app/runningcopy.h"
#include "app/singleinstance.h"
#include "scratchuser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {
QString exe()
{
    return qEnvironmentVariable("MURMELBOX_EXE");
}

struct Sent
{
    int exitCode = -1;
    QString errors;
};

// Runs the executable as the user; the event loop keeps turning meanwhile,
// so a copy held by this process answers.
Sent runAs(const ScratchUser &user, const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(user.environment());
    p.start(exe(), arguments);
    Sent sent;
    if (!p.waitForStarted(10000))
        return sent;
    QDeadlineTimer deadline(20000);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return sent;
    }
    sent.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    sent.errors = QString::fromUtf8(p.readAllStandardError());
    return sent;
}

// The copy this test plays: the user's socket with the commands on it.
struct HeldCopy
{
    SingleInstance instance;
    RunningCopyCommands commands;
    QSignalSpy actions{&commands, &RunningCopyCommands::actionRequested};
    QSignalSpy shows{&commands, &RunningCopyCommands::showRequested};

    explicit HeldCopy(const ScratchUser &user)
        : instance(SingleInstance::serverPathIn(user.runtime()))
    {
        commands.listenTo(instance);
    }
};
}

class TestRunningCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFileInfo(exe()).isExecutable(), "MURMELBOX_EXE"); }

    void commandTable_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QString>("action");
        QTest::newRow("window") << "--toggle-window" << QByteArray("toggle-window") << Action::toggleMainWindow;
        QTest::newRow("record") << "--toggle-record" << QByteArray("toggle-record") << Action::toggleRecording;
        QTest::newRow("play") << "--toggle-play" << QByteArray("toggle-play") << Action::togglePlayLast;
        QTest::newRow("show") << "--show" << QByteArray("show") << QString();
    }
    void commandTable()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, word);
        QFETCH(QString, action);
        const RunningCopyCommand *c = runningCopyCommandByWord(word);
        QVERIFY(c);
        QCOMPARE(c->option, option);
        QCOMPARE(c->action, action);
        QVERIFY(isRunningCopyCall({"murmelbox", option}));
        QVERIFY(!isRunningCopyCall({"murmelbox", word}));
    }

    void notCommands()
    {
        QVERIFY(!runningCopyCommandByWord("toggle-everything"));
        QVERIFY(!runningCopyCommandByWord(""));
        QVERIFY(!isRunningCopyCall({"murmelbox"}));
        QVERIFY(!isRunningCopyCall({"murmelbox", "notes"}));
        QVERIFY(!isRunningCopyCall({"murmelbox", "-platform", "offscreen"}));
    }

    // Each option from a second process reaches the running copy as its action.
    void sentToRunningCopy_data() { commandTable_data(); }
    void sentToRunningCopy()
    {
        QFETCH(QString, option);
        QFETCH(QString, action);
        ScratchUser user;
        HeldCopy copy(user);
        QVERIFY(copy.instance.claim());
        copy.commands.setReady();
        const Sent sent = runAs(user, {option});
        QCOMPARE(sent.exitCode, 0);
        QCOMPARE(sent.errors, QString());
        if (action.isEmpty()) {
            QTRY_COMPARE(copy.shows.count(), 1);
            QCOMPARE(copy.actions.count(), 0);
        } else {
            QTRY_COMPARE(copy.actions.count(), 1);
            QCOMPARE(copy.actions.first().first().toString(), action);
            QCOMPARE(copy.shows.count(), 0);
        }
    }

    void refusedCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("copyRuns");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no copy") << QStringList{"--toggle-record"} << false << 1
                                 << "Murmelbox is not running, so --toggle-record reached nobody";
        QTest::newRow("no copy, show") << QStringList{"--show"} << false << 1 << "Murmelbox is not running";
        QTest::newRow("two commands") << QStringList{"--toggle-record", "--toggle-play"} << true << 2
                                      << "--toggle-play cannot be given here";
        QTest::newRow("extra argument") << QStringList{"--toggle-play", "notes"} << true << 2
                                        << "notes cannot be given here";
    }
    void refusedCalls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, copyRuns);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        ScratchUser user;
        HeldCopy copy(user);
        if (copyRuns)
            QVERIFY(copy.instance.claim());
        copy.commands.setReady();
        const Sent sent = runAs(user, arguments);
        QCOMPARE(sent.exitCode, exitCode);
        QVERIFY2(sent.errors.contains(message), qPrintable(sent.errors));
        QTest::qWait(100);
        QCOMPARE(copy.actions.count(), 0);
        QCOMPARE(copy.shows.count(), 0);
    }

    // Toggles wait for the end of the first activation; showing does not.
    void togglesHeldUntilReady()
    {
        RunningCopyCommands commands;
        QSignalSpy actions(&commands, &RunningCopyCommands::actionRequested);
        QSignalSpy shows(&commands, &RunningCopyCommands::showRequested);
        QVERIFY(commands.receive("toggle-record"));
        QVERIFY(commands.receive("show"));
        QVERIFY(commands.receive("toggle-play"));
        QVERIFY(!commands.receive("record"));
        QTRY_COMPARE(shows.count(), 1);
        QTest::qWait(50);
        QCOMPARE(actions.count(), 0);
        commands.setReady();
        QCOMPARE(actions.count(), 2);
        QCOMPARE(actions.at(0).first().toString(), Action::toggleRecording);
        QCOMPARE(actions.at(1).first().toString(), Action::togglePlayLast);
        commands.setReady(); // nothing runs twice
        QCOMPARE(actions.count(), 2);
    }

    // A line that is no command is answered "unknown" and runs nothing; a
    // flood without line ends is cut off.
    void unknownLineAnswered()
    {
        ScratchUser user;
        HeldCopy copy(user);
        QVERIFY(copy.instance.claim());
        copy.commands.setReady();
        QLocalSocket socket;
        socket.connectToServer(copy.instance.serverPath());
        QTRY_COMPARE(socket.state(), QLocalSocket::ConnectedState);
        socket.write("toggle-everything\nshow\n");
        QTRY_VERIFY(socket.bytesAvailable() >= 11);
        QCOMPARE(socket.readAll(), QByteArray("unknown\nok\n"));
        QTRY_COMPARE(copy.shows.count(), 1);
        socket.write(QByteArray(4096, 'x'));
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(copy.actions.count(), 0);
    }

    // Another user cannot reach the socket: only its owner may open it.
    void socketOwnerOnly()
    {
        ScratchUser user;
        SingleInstance instance(SingleInstance::serverPathIn(user.runtime()));
        QVERIFY(instance.claim());
        const QFileInfo socket(instance.serverPath());
        QVERIFY(socket.exists());
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(socket.permissions() & others, QFileDevice::Permissions());
    }

    // A second plain start brings the running copy's window to the front
    // (the refused copy then shows its box, and is ended here).
    void secondStartShowsRunningCopy()
    {
        ScratchUser user;
        HeldCopy copy(user);
        QVERIFY(copy.instance.claim());
        QProcess second;
        QProcessEnvironment env = user.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        second.start(exe(), {});
        QVERIFY(second.waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(copy.shows.count(), 1, 20000);
        QCOMPARE(copy.actions.count(), 0);
        second.kill();
        second.waitForFinished();
        // Refused before anything was read or written.
        QVERIFY(!QFileInfo::exists(user.configFile("appconfig.json")));
    }
};

QTEST_GUILESS_MAIN(TestRunningCopy)
#include "tst_runningcopy.moc"
