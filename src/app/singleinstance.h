#pragma once
// One running copy per user: the first copy listens on a local socket in the
// user's runtime folder; a later copy finds it answering and stays out.
// The same socket carries commands to the running copy: one line each,
// answered by one line, "ok" or "unknown".

#include <QLocalServer>
#include <QObject>
#include <functional>

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    explicit SingleInstance(const QString &serverPath, QObject *parent = nullptr);

    static QString defaultServerPath();
    // The socket path in a runtime folder; without one, a per-user name in
    // the temporary folder.
    static QString serverPathIn(const QString &runtimeFolder);
    QString serverPath() const { return m_path; }

    // True when this copy is now the one copy; false when another one answers.
    bool claim();
    bool isClaimed() const { return m_server.isListening(); }
    // Asks the socket only; changes nothing.
    bool anotherCopyAnswers() const;

    // Decides a received line: true when it is a command this copy knows.
    // Without one every line is answered "unknown".
    using CommandHandler = std::function<bool(const QByteArray &)>;
    void setCommandHandler(CommandHandler handler) { m_handler = std::move(handler); }

Q_SIGNALS:
    void messageReceived(const QByteArray &message);

private:
    QString m_path;
    QLocalServer m_server;
    CommandHandler m_handler;
};
