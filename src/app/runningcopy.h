#pragma once
// Commands to the running copy: "murmelbox --toggle-record" and its kin send
// one line over the per-user socket that guards the single copy, and the
// running copy runs the same actions as the global hotkeys. This is how a
// desktop shortcut reaches the program where key grabs do not (Wayland).

#include <QObject>
#include <QString>
#include <QStringList>
#include <span>

class SingleInstance;

struct RunningCopyCommand
{
    QString option;  // "--toggle-record"
    QByteArray word; // "toggle-record", the line on the socket
    QString action;  // the action it runs; empty for "show"
};

// The commands: --toggle-window, --toggle-record, --toggle-play, --show, --toggle-pause.
std::span<const RunningCopyCommand> runningCopyCommands();
const RunningCopyCommand *runningCopyCommandByWord(const QByteArray &word);

// True when an argument is one of the command options.
bool isRunningCopyCall(const QStringList &arguments);

// Foreign: the socket belongs to a process of another user; nothing was sent.
enum class SendResult { Delivered, NoCopy, NoAnswer, Unknown, Foreign };
// Sends one command word and waits for the running copy's answer.
SendResult sendToRunningCopy(const QString &serverPath, const QByteArray &word, int timeoutMs = 3000);

// The sending program: 0 delivered; 1 the running copy did not take the
// command (with a message on standard error); 2 wrong call. When no copy
// runs, *startWith is set to the command and 0 returned: the caller starts
// the program with it.
int runRunningCopyCommand(const QStringList &arguments, const RunningCopyCommand **startWith);
// Whether a program started by this command keeps its window in the
// background (in the tray, or minimized) rather than showing it.
bool startsInBackground(const RunningCopyCommand &command);

// The running copy's side: takes the commands from the socket and asks for
// their actions. The toggles wait until the first activation has finished
// (the bank open, the audio warmed up); showing the window never waits.
class RunningCopyCommands : public QObject
{
    Q_OBJECT
public:
    explicit RunningCopyCommands(QObject *parent = nullptr);

    void listenTo(SingleInstance &instance);
    // Runs the held toggles, in their order.
    void setReady();
    bool isReady() const { return m_ready; }

    // Takes one command word; false when it is not one.
    bool receive(const QByteArray &word);

Q_SIGNALS:
    void actionRequested(const QString &action);
    void showRequested();

private:
    void dispatch(const RunningCopyCommand &command);

    QStringList m_held;
    bool m_ready = false;
};
