#pragma once
// One running copy per user: the first copy listens on a local socket in a
// folder only the user can enter; a later copy finds it answering and stays
// out. The same socket carries commands to the running copy: one line each,
// answered by one line, "ok" or "unknown". Only the user's own processes are
// heard, and a flood of connections neither closes the socket nor runs the
// program out of file handles.

#include "general/locallistener.h"

#include <QObject>
#include <QString>
#include <functional>

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    explicit SingleInstance(const QString &serverPath, QObject *parent = nullptr);

    // The socket in the user's private folder (see instanceFolder); empty,
    // with the reason in problem, when there is none.
    static QString defaultServerPath(QString *problem = nullptr);
    // The user's private folder for the socket and its lock: the runtime
    // folder when it is a private one, else a folder of the user's own made
    // in the temporary folder, else one in the user's cache. A candidate that
    // another user made, that is a link or that others may enter is passed by.
    static QString instanceFolder(const QString &runtimeFolder, const QString &temporaryFolder,
                                  const QString &cacheFolder, QString *problem = nullptr);
    static QString serverPathIn(const QString &folder);
    QString serverPath() const { return m_path; }

    // True when this copy is now the one copy; false when another one
    // answers, or when the socket's name cannot be taken safely (refusal()
    // then says why).
    bool claim();
    bool isClaimed() const { return m_listener.isListening(); }
    QString refusal() const { return m_refusal; }
    // Asks the socket only; changes nothing.
    bool anotherCopyAnswers() const;

    // Decides a received line: true when it is a command this copy knows.
    // Without one every line is answered "unknown".
    using CommandHandler = std::function<bool(const QByteArray &)>;
    void setCommandHandler(CommandHandler handler) { m_handler = std::move(handler); }

    // Connections held at once; more are closed as they come.
    static constexpr int maxPeers = 16;
    // A peer that has not finished within this time is let go.
    static constexpr int peerTimeoutMs = 5000;
    int peerCount() const { return m_peers; }

Q_SIGNALS:
    void messageReceived(const QByteArray &message);

private:
    void takePeer(int socketDescriptor);

    QString m_path;
    QString m_refusal;
    LocalListener m_listener;
    CommandHandler m_handler;
    int m_peers = 0;
};
