#pragma once
// One running copy per user: the first copy listens on a local socket in the
// user's runtime folder; a later copy finds it answering and stays out.
// The socket can later carry commands to the running copy.

#include <QLocalServer>
#include <QObject>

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

Q_SIGNALS:
    void messageReceived(const QByteArray &message);

private:
    QString m_path;
    QLocalServer m_server;
};
