// Commands to the running copy: the real executable sends them as a second
// process to a copy held by this test, over the per-user socket.

#include "app/actionnames.h"
#include "app/runningcopy.h"
#include "app/singleinstance.h"
#include "general/privatefolder.h"
#include "scratchuser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The path comes from the environment and is empty if the variable is not set. initTestCase() then
// fails, and Qt Test runs none of the other tests.
QString exe()
{
    return qEnvironmentVariable("MURMELBOX_EXE");
}

// An exit code of -1 means that the program did not start or had to be killed after the time
// limit, and -2 that it crashed. Other values are the program's own.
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
    // Waits in short turns of the event loop instead of in waitForFinished(), which would block
    // this thread. The held copy lives in the same thread and could not answer, so both sides
    // would wait for each other.
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        // The process is reaped before returning, so that the QProcess object is not destroyed
        // while its program still runs.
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
    // The constructor connects the commands to the instance but does not claim the socket. Tests
    // call claim() themselves and can leave it out to play a user without a running copy. The
    // spies refer to commands and so have to be declared after it.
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

// Has to match the number in the setpriv arguments below, since one is used to give files away and
// the other to run programs.
constexpr uid_t nobody = 65534;

// Runs a short Python program as the user nobody; its standard output.
QByteArray runAsNobody(const QString &program, const QStringList &arguments, QProcess *keep = nullptr)
{
    QProcess local;
    // With keep the program is started in the caller's process object and an empty result comes
    // back at once; the caller then has to end it. Without keep the call waits up to 20 seconds
    // and returns the output.
    QProcess &p = keep ? *keep : local;
    p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                   QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                                                   QStringLiteral("-c"), program} + arguments);
    if (keep)
        return {};
    // The event loop turns meanwhile, so that a copy held by this process answers.
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 20000))
        p.kill();
    return p.readAllStandardOutput();
}

// lchown() changes a link itself and not what it points to. The group is set to the same number as
// the owner. Giving a file away needs the super-user, so callers skip their test otherwise.
bool chownPath(const QString &path, uid_t owner)
{
    return ::lchown(QFile::encodeName(path).constData(), owner, owner) == 0;
}

// A listening socket at path, made by this process.
int bindSocket(const QString &path)
{
    // Uses plain system calls because the socket's file has to outlive the descriptor; a
    // QLocalServer removes its file when it closes. The caller owns the returned descriptor.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    // The structure starts zeroed, so the copied name ends in a zero byte as long as the path is
    // shorter than sun_path.
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::listen(fd, 1);
    return fd;
}

// Counts the entries that Linux lists for this process. QDir::System is needed because descriptors
// of sockets and pipes appear as links without a real target, which QDir would otherwise leave
// out.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}
}

class TestRunningCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFileInfo(exe()).isExecutable(), "MURMELBOX_EXE"); }

    // The word sent over the socket is the option without its two dashes. "show" has an empty
    // action because it is reported by showRequested and not by actionRequested.
    // sentToRunningCopy() runs over the same rows.
    void commandTable_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QString>("action");
        QTest::newRow("window") << "--toggle-window" << QByteArray("toggle-window") << Action::toggleMainWindow;
        QTest::newRow("record") << "--toggle-record" << QByteArray("toggle-record") << Action::toggleRecording;
        QTest::newRow("play") << "--toggle-play" << QByteArray("toggle-play") << Action::togglePlayLast;
        QTest::newRow("show") << "--show" << QByteArray("show") << QString();
        QTest::newRow("pause") << "--toggle-pause" << QByteArray("toggle-pause") << Action::togglePauseRecording;
    }
    void commandTable()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, word);
        QFETCH(QString, action);
        const RunningCopyCommand *c = runningCopyCommandByWord(word);
        // The lookup gives a null pointer for an unknown word, so this has to stand before the
        // pointer is used.
        QVERIFY(c);
        QCOMPARE(c->option, option);
        QCOMPARE(c->action, action);
        QVERIFY(isRunningCopyCall({"murmelbox", option}));
        // The bare word travels over the socket only; on the command line it does not count as a
        // command.
        QVERIFY(!isRunningCopyCall({"murmelbox", word}));
    }

    // The list starts with the program name, as on a real command line. Neither a plain argument
    // nor an option of Qt such as -platform turns a start into a call to the running copy.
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
        // The socket has to be claimed before the second process starts, or the process would find
        // no running copy. setReady() follows so that toggles are passed on at once and not held
        // back.
        QVERIFY(copy.instance.claim());
        copy.commands.setReady();
        const Sent sent = runAs(user, {option});
        QCOMPARE(sent.exitCode, 0);
        QCOMPARE(sent.errors, QString());
        // The signals are waited for, since the sender may already have exited when they arrive.
        // The other spy has to stay empty, so a command cannot count both as an action and as a
        // request to show the window.
        if (action.isEmpty()) {
            QTRY_COMPARE(copy.shows.count(), 1);
            QCOMPARE(copy.actions.count(), 0);
        } else {
            QTRY_COMPARE(copy.actions.count(), 1);
            QCOMPARE(copy.actions.first().first().toString(), action);
            QCOMPARE(copy.shows.count(), 0);
        }
    }

    // Code 2 stands for arguments that do not fit together, 1 for a command that needs a running
    // copy when there is none.
    void refusedCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("copyRuns");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("two commands") << QStringList{"--toggle-record", "--toggle-play"} << true << 2
                                      << "--toggle-play cannot be given here";
        QTest::newRow("extra argument") << QStringList{"--toggle-play", "notes"} << true << 2
                                        << "notes cannot be given here";
        // Nothing to pause in a program that would start now.
        QTest::newRow("pause without a copy") << QStringList{"--toggle-pause"} << false << 1
                                              << "no recording to pause";
    }
    void refusedCalls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, copyRuns);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        ScratchUser user;
        HeldCopy copy(user);
        // Without the claim nobody listens on the user's socket, which is the situation of the
        // pause row.
        if (copyRuns)
            QVERIFY(copy.instance.claim());
        // Ready in every row, so a toggle that did slip through would show up in the spy and not
        // wait unseen in the queue.
        copy.commands.setReady();
        const Sent sent = runAs(user, arguments);
        QCOMPARE(sent.exitCode, exitCode);
        QVERIFY2(sent.errors.contains(message), qPrintable(sent.errors));
        // Gives a wrongly accepted command time to arrive; comparing with 0 straight away would
        // prove little.
        QTest::qWait(100);
        QCOMPARE(copy.actions.count(), 0);
        QCOMPARE(copy.shows.count(), 0);
    }

    // Toggles wait for the end of the first activation; showing does not.
    void togglesHeldUntilReady()
    {
        // Calls receive() directly, with no socket involved. It returns whether the word is known,
        // so a toggle that is merely held back also gives true.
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
        // Compared without waiting: setReady() delivers the held toggles before it returns, and in
        // the order they came in.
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
        // Two lines in one write have to be split and answered one by one, in order. "unknown" and
        // "ok" with their line ends make 8 + 3 = 11 bytes, which is what the next check waits for.
        socket.write("toggle-everything\nshow\n");
        QTRY_VERIFY(socket.bytesAvailable() >= 11);
        QCOMPARE(socket.readAll(), QByteArray("unknown\nok\n"));
        QTRY_COMPARE(copy.shows.count(), 1);
        // These 4096 bytes contain no line end. The copy has to drop the connection rather than go
        // on collecting them.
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
        // The mask covers all rights of group and others. A single bit left over after the AND
        // would open the socket to someone besides its owner.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(socket.permissions() & others, QFileDevice::Permissions());
    }

    // Where the socket and its lock live: a folder only the user can
    // enter. A candidate another user made, a link or a folder open to
    // others is passed by, never taken.
    void socketFolders_data()
    {
        // The candidates are tried in this order: the runtime folder, the user's own folder below
        // the temporary one, then one below the cache. The row with no runtime folder and a
        // foreign temporary folder therefore ends at the cache.
        QTest::addColumn<QString>("runtimeKind");
        QTest::addColumn<QString>("temporaryKind"); // of <temp>/murmelbox-<uid>
        QTest::addColumn<QString>("chosen");        // runtime, temporary, cache
        QTest::newRow("private runtime folder") << "private" << "missing" << "runtime";
        QTest::newRow("no runtime folder") << "unset" << "missing" << "temporary";
        QTest::newRow("runtime folder missing") << "missing" << "missing" << "temporary";
        QTest::newRow("runtime folder open to others") << "open" << "missing" << "temporary";
        QTest::newRow("runtime folder a link to a private one") << "link" << "missing" << "temporary";
        QTest::newRow("runtime folder of another user") << "foreign" << "missing" << "temporary";
        QTest::newRow("own temporary folder from before") << "unset" << "private" << "temporary";
        QTest::newRow("temporary folder planted by another user") << "unset" << "foreign" << "cache";
        QTest::newRow("temporary folder a link") << "unset" << "link" << "cache";
        QTest::newRow("temporary folder open to others") << "unset" << "open" << "cache";
    }
    void socketFolders()
    {
        QFETCH(QString, runtimeKind);
        QFETCH(QString, temporaryKind);
        QFETCH(QString, chosen);
        if ((runtimeKind == "foreign" || temporaryKind == "foreign") && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs the super-user");
        QTemporaryDir root;
        // This link target is itself private, so the link rows are turned down for being links and
        // not for the rights behind them.
        const QString elsewhere = root.filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Brings a path into the state named by kind. "missing" and "unset" both create nothing;
        // they differ later, when "unset" passes an empty runtime path to instanceFolder(). A
        // failed check inside leaves just the lambda.
        const auto make = [&](const QString &path, const QString &kind) {
            if (kind == "missing" || kind == "unset")
                return;
            if (kind == "link") {
                QVERIFY(QFile::link(elsewhere, path));
                return;
            }
            QVERIFY(QDir().mkpath(path));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | (kind == "open" ? QFile::ReadOther | QFile::ExeOther
                                                                      : QFile::Permissions())));
            // The owner changes last, after the private rights are set. A foreign folder thus
            // differs from an acceptable one in its owner alone.
            if (kind == "foreign")
                QVERIFY(chownPath(path, nobody));
        };
        const QString runtime = root.filePath("run");
        const QString temporary = root.filePath("tmp");
        const QString cache = root.filePath("cache");
        QVERIFY(QDir().mkpath(temporary));
        const QString ownTemporary = QDir(temporary).filePath(QStringLiteral("murmelbox-%1").arg(::getuid()));
        make(runtime, runtimeKind);
        make(ownTemporary, temporaryKind);
        QString problem;
        const QString folder =
            SingleInstance::instanceFolder(runtimeKind == "unset" ? QString() : runtime, temporary, cache, &problem);
        // The cache folder is never made by this test, so in the cache rows instanceFolder() has
        // to create the whole path.
        const QString expected = chosen == "runtime"     ? runtime
                                 : chosen == "temporary" ? ownTemporary
                                                         : QDir(cache).filePath(QStringLiteral("murmelbox-%1").arg(::getuid()));
        QCOMPARE(folder, expected);
        QString why;
        // Holds for folders that were found as well as for those just created: whichever is chosen
        // has to be closed to others.
        QVERIFY2(isPrivateFolder(folder, &why), qPrintable(why));
        // What was passed by is left as it was.
        QVERIFY(QFileInfo(elsewhere).isDir());
        QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    }

    // What lies at the socket's name decides whether the copy may take it.
    void socketNames_data()
    {
        // The last column is part of the expected refusal. It is empty exactly where the claim has
        // to succeed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("claimed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing") << "missing" << true << "";
        QTest::newRow("own socket left by a copy that died") << "stale" << true << "";
        QTest::newRow("a link") << "link" << false << "is a link";
        QTest::newRow("a plain file") << "file" << false << "is not a socket";
        QTest::newRow("a socket of another user") << "foreign" << false << "belongs to another user";
    }
    void socketNames()
    {
        QFETCH(QString, kind);
        QFETCH(bool, claimed);
        QFETCH(QString, refusal);
        if (kind == "foreign" && ::geteuid() != 0)
            QSKIP("giving a socket to another user needs the super-user");
        ScratchUser user;
        const QString path = SingleInstance::serverPathIn(user.runtime());
        QTemporaryDir elsewhere;
        // The target is never created, so the link points nowhere. If the claim followed the link,
        // a file would appear there, and the check after the claim would find it.
        const QString target = elsewhere.filePath("target");
        if (kind == "link")
            QVERIFY(QFile::link(target, path));
        if (kind == "file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Closing the descriptor leaves the socket's file behind. It then looks like the remains
        // of a copy that ended without tidying up, and with its owner changed it is the foreign
        // case.
        if (kind == "stale" || kind == "foreign") {
            ::close(bindSocket(path)); // nobody listens on it any more
            if (kind == "foreign")
                QVERIFY(chownPath(path, nobody));
        }
        SingleInstance instance(path);
        QCOMPARE(instance.claim(), claimed);
        QVERIFY2(instance.refusal().contains(refusal), qPrintable(instance.refusal()));
        // Needed besides the line above, because every text contains the empty string. This
        // catches a refusal given in a row that expects none.
        QCOMPARE(instance.refusal().isEmpty(), refusal.isEmpty());
        QVERIFY(!QFileInfo::exists(target));
        // A successful claim has to mean more than a changed return value: a client must be able
        // to connect at that path, even where a stale socket lay before.
        if (claimed) {
            QLocalSocket socket;
            socket.connectToServer(path);
            QVERIFY(socket.waitForConnected(10000));
        }
    }

    // The copy hears only its own user, and a command goes only to a copy
    // of the sender's own user.
    void otherUsers()
    {
        if (::geteuid() != 0)
            QSKIP("a process of another user needs the super-user");
        ScratchUser user;
        HeldCopy copy(user);
        QVERIFY(copy.instance.claim());
        copy.commands.setReady();
        // Opened to everyone, so that only the copy's own check stands in the way.
        QVERIFY(QFile::setPermissions(user.runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(user.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(copy.instance.serverPath(), QFile::ReadOwner | QFile::WriteOwner
                                                                      | QFile::ReadOther | QFile::WriteOther));
        // The program prints whatever came back, or "no answer" on a timeout or error once it is
        // connected. If connecting fails, it ends without printing, so the empty output checked
        // below also catches a socket that was never reached.
        const QByteArray said = runAsNobody(QStringLiteral(
            "import socket,sys\n"
            "s=socket.socket(socket.AF_UNIX); s.settimeout(5); s.connect(sys.argv[1]); s.sendall(b'show\\n')\n"
            "try: print(s.recv(100))\n"
            "except Exception as e: print('no answer')\n"), {copy.instance.serverPath()});
        QVERIFY2(!said.contains("ok"), said.constData());
        QVERIFY2(!said.isEmpty(), "the other user's program did not run");
        QTest::qWait(100);
        QCOMPARE(copy.shows.count(), 0);

        // A socket another user planted hears nothing from this one.
        QTemporaryDir planted;
        // The folder is opened to everyone so that the other user can create a socket in it.
        QVERIFY(QFile::setPermissions(planted.path(), QFile::Permissions(0x7777)));
        const QString foreign = planted.filePath("murmelbox.instance");
        // Started with keep, so it runs on while this test sends. It prints what it receives,
        // which lets the last check look for the command in its output.
        QProcess server;
        runAsNobody(QStringLiteral("import socket,sys\n"
                                   "s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1)\n"
                                   "c,_=s.accept(); print(c.recv(100), flush=True); c.sendall(b'ok\\n')\n"),
                    {foreign}, &server);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(foreign), 20000);
        // The result has to be Foreign and not just a failed sending: the owner is recognised and
        // the command held back.
        QCOMPARE(sendToRunningCopy(foreign, "toggle-window", 3000), SendResult::Foreign);
        // The program may still be waiting for a connection or for data, so it is ended here. Its
        // output is read after it has stopped.
        server.kill();
        server.waitForFinished();
        QVERIFY2(!server.readAllStandardOutput().contains("toggle-window"), "the command reached the other user");
    }

    // Connections that never end do not use up the copy's file handles, and
    // when the handles run out all the same, the socket stays and answers.
    void floodOfConnections()
    {
        ScratchUser user;
        HeldCopy copy(user);
        QVERIFY(copy.instance.claim());
        copy.commands.setReady();
        rlimit before{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
        rlimit low = before;
        // Lowers the limit to 40 handles above those in use. Clients and copy share this process,
        // so every accepted connection costs two of them, one at either end. Only the soft limit
        // changes; the hard limit stays, so it can be raised again.
        low.rlim_cur = rlim_t(openDescriptors() + 40);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
        // A failed QVERIFY returns from the function early. The guard then restores the limit, so
        // that later tests do not run short of handles.
        auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &before); });
        QList<int> clients;
        const QByteArray name = QFile::encodeName(copy.instance.serverPath());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        for (int i = 0; i < 200; ++i) {
            // Non-blocking, so that connect() fails at once when the queue of waiting connections
            // is full. A blocking call would stop the very thread that has to accept them.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0)
                break; // this process has no handle left: the copy has none either
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                clients.append(fd);
            else
                ::close(fd);
            // Lets the copy accept or drop connections between two attempts, since it depends on
            // this thread's event loop.
            QCoreApplication::processEvents();
        }
        // Long enough for two retry periods of the listener and a little more, so it can recover
        // from a lack of handles before it is checked.
        QTest::qWait(2 * LocalListener::retryMs + 200);
        QVERIFY(copy.instance.peerCount() <= SingleInstance::maxPeers);
        for (int fd : std::as_const(clients))
            ::close(fd);
        // The limit is restored here in the open, with its result checked, because starting the
        // executable below needs free handles. The guard is dismissed so that it does not do the
        // same again.
        restore.dismiss();
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &before) == 0);
        // Without more connections than maxPeers the upper bound checked above would prove
        // nothing.
        QVERIFY(clients.size() > SingleInstance::maxPeers);
        QVERIFY(copy.instance.isClaimed());
        QVERIFY(QFileInfo::exists(copy.instance.serverPath()));
        // A real command after the flood shows that the socket still accepts and answers. The
        // count of peers then has to fall to 0, so no closed connection keeps its place.
        const Sent sent = runAs(user, {QStringLiteral("--show")});
        QCOMPARE(sent.exitCode, 0);
        QTRY_COMPARE(copy.shows.count(), 1);
        QTRY_VERIFY(copy.instance.peerCount() == 0);
    }

    // A second plain start brings the running copy's window to the front
    // (the refused copy then shows its box, and is ended here).
    void secondStartShowsRunningCopy()
    {
        ScratchUser user;
        HeldCopy copy(user);
        QVERIFY(copy.instance.claim());
        // Started directly and not through runAs(), which would wait for an end that does not come
        // while the box is open.
        QProcess second;
        QProcessEnvironment env = user.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        second.start(exe(), {});
        QVERIFY(second.waitForStarted(10000));
        // setReady() is never called here: a request to show the window has to get through before
        // the first activation is over.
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
