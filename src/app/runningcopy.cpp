/*
 * Passes a command given on the command line to the copy already running and, in that copy, turns
 * it into a signal. Both sides read one table, which ties each option to its word on the socket
 * and its action. The sender checks the arguments, finds the socket, writes the word as one line
 * and maps the one-line answer to an exit code. The receiver looks the word up, answers, and
 * dispatches later from the event loop; actions arriving before setReady() are held and then
 * emitted in order.
 */
#include "app/runningcopy.h"

#include "app/actionnames.h"
#include "app/singleinstance.h"
#include "general/privatefolder.h"
#include "general/text.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>
#include <QTextStream>
#include <array>
#include <unistd.h>

namespace {
// The static array keeps its address until the program ends, so the lookups can hand out pointers
// into it and receive() can queue one.
const std::array<RunningCopyCommand, 5> &table()
{
    static const std::array<RunningCopyCommand, 5> commands{{
        {QStringLiteral("--toggle-window"), "toggle-window", Action::toggleMainWindow},
        {QStringLiteral("--toggle-record"), "toggle-record", Action::toggleRecording},
        {QStringLiteral("--toggle-play"), "toggle-play", Action::togglePlayLast},
        {QStringLiteral("--show"), "show", QString()},
        {QStringLiteral("--toggle-pause"), "toggle-pause", Action::togglePauseRecording},
    }};
    return commands;
}

const RunningCopyCommand *byOption(const QString &option)
{
    for (const RunningCopyCommand &c : table())
        if (c.option == option)
            return &c;
    return nullptr;
}
}

std::span<const RunningCopyCommand> runningCopyCommands()
{
    return table();
}

const RunningCopyCommand *runningCopyCommandByWord(const QByteArray &word)
{
    for (const RunningCopyCommand &c : table())
        if (c.word == word)
            return &c;
    return nullptr;
}

// One match is enough here; mixed or repeated options are turned down in runRunningCopyCommand().
bool isRunningCopyCall(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (byOption(arguments.at(i)))
            return true;
    return false;
}

SendResult sendToRunningCopy(const QString &serverPath, const QByteArray &word, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(timeoutMs))
        return SendResult::NoCopy;
    // A command goes only to this user's own copy.
    if (peerUserId(int(socket.socketDescriptor())) != ::getuid())
        return SendResult::Foreign;
    socket.write(word + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return SendResult::NoAnswer;
    // The answer may arrive in pieces, so this waits for a whole line. Each wait gets the full
    // timeoutMs again.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return SendResult::NoAnswer;
    }
    const QByteArray answer = socket.readLine().trimmed();
    socket.disconnectFromServer();
    if (answer == "ok")
        return SendResult::Delivered;
    return answer == "unknown" ? SendResult::Unknown : SendResult::NoAnswer;
}

// --toggle-pause needs no case: runRunningCopyCommand() never hands it back as the command to
// start with.
bool startsInBackground(const RunningCopyCommand &command)
{
    return command.action == Action::toggleRecording || command.action == Action::togglePlayLast;
}

// Expects at least one argument after the program's name, as isRunningCopyCall() makes sure of.
int runRunningCopyCommand(const QStringList &arguments, const RunningCopyCommand **startWith)
{
    *startWith = nullptr;
    // Qt keeps references to argc and argv, so both must outlive app. Only one application object
    // may exist at a time; this one is gone on return, before the caller starts the program.
    int argc = 1;
    char name[] = "murmelbox";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);

    const RunningCopyCommand *command = nullptr;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const RunningCopyCommand *c = byOption(arguments.at(i));
        // A second command is refused even if it repeats the first: "--show --show" returns 2 and
        // sends nothing.
        if (!c || command) {
            err << "murmelbox: " << arguments.at(i) << " cannot be given here; use one of "
                << "--toggle-window, --toggle-record, --toggle-play, --toggle-pause or --show alone.\n";
            return 2;
        }
        command = c;
    }

    QString problem;
    const QString path = SingleInstance::defaultServerPath(&problem);
    if (path.isEmpty()) {
        err << "murmelbox: " << messageLines(QStringLiteral("there is no private folder for the running copy's socket, so ")
                                             + command->option + QStringLiteral(" reached nobody:|") + problem)
            << "\n";
        return 1;
    }
    switch (sendToRunningCopy(path, command->word)) {
    case SendResult::Delivered:
        return 0;
    case SendResult::NoCopy:
        // A program that starts now has no recording to pause.
        if (command->action == Action::togglePauseRecording) {
            err << "murmelbox: no Murmelbox is running, so there is no recording to pause.\n";
            return 1;
        }
        // A desktop shortcut or the menu entry's action starts the program.
        *startWith = command;
        return 0;
    case SendResult::Unknown:
        err << "murmelbox: the running Murmelbox does not know " << command->option
            << " (an older version?).\n";
        return 1;
    case SendResult::Foreign:
        err << "murmelbox: " << path << " belongs to another user, so " << command->option << " was not sent.\n";
        return 1;
    case SendResult::NoAnswer:
        break;
    }
    err << "murmelbox: the running Murmelbox did not answer " << command->option << ".\n";
    return 1;
}

RunningCopyCommands::RunningCopyCommands(QObject *parent)
    : QObject(parent)
{
}

void RunningCopyCommands::listenTo(SingleInstance &instance)
{
    // The result becomes the "ok" or "unknown" answer. The handler holds a bare this, so this
    // object must outlive the lines instance can still receive.
    instance.setCommandHandler([this](const QByteArray &word) { return receive(word); });
}

bool RunningCopyCommands::receive(const QByteArray &word)
{
    const RunningCopyCommand *command = runningCopyCommandByWord(word);
    if (!command)
        return false;
    // Run after the answer has gone out: a toggle may encode for seconds.
    QTimer::singleShot(0, this, [this, command] { dispatch(*command); });
    return true;
}

void RunningCopyCommands::dispatch(const RunningCopyCommand &command)
{
    if (command.action.isEmpty()) {
        Q_EMIT showRequested();
        return;
    }
    // Repeats are kept: two early --toggle-record calls give two signals later.
    if (!m_ready) {
        m_held.append(command.action);
        return;
    }
    Q_EMIT actionRequested(command.action);
}

void RunningCopyCommands::setReady()
{
    if (m_ready)
        return;
    // Set before the loop, so an action dispatched from within a slot is emitted at once instead
    // of landing in a list that is not run again.
    m_ready = true;
    for (const QString &action : std::exchange(m_held, {}))
        Q_EMIT actionRequested(action);
}
