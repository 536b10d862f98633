#include "app/singleinstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

SingleInstance::SingleInstance(QObject *parent)
    : SingleInstance(defaultServerPath(), parent)
{
}

SingleInstance::SingleInstance(const QString &serverPath, QObject *parent)
    : QObject(parent)
    , m_path(serverPath)
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                while (peer->canReadLine()) {
                    const QByteArray line = peer->readLine().trimmed();
                    const bool known = m_handler && m_handler(line);
                    // The answer only says the command arrived; its work runs later.
                    peer->write(known ? "ok\n" : "unknown\n");
                    peer->flush();
                    Q_EMIT messageReceived(line);
                }
                // Commands are short lines; anything else is not a copy of ours.
                if (peer->bytesAvailable() > 1024)
                    peer->abort();
            });
        }
    });
}

QString SingleInstance::defaultServerPath()
{
    return serverPathIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
}

QString SingleInstance::serverPathIn(const QString &runtimeFolder)
{
    if (!runtimeFolder.isEmpty())
        return QDir(runtimeFolder).filePath(QStringLiteral("murmelbox.instance"));
    // The temporary folder is shared by every user of the machine: the
    // name carries the user, so one user's copy never turns away another's.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("murmelbox-%1.instance").arg(::getuid()));
}

bool SingleInstance::anotherCopyAnswers() const
{
    QLocalSocket probe;
    probe.connectToServer(m_path);
    const bool answered = probe.waitForConnected(1000);
    probe.abort();
    return answered;
}

bool SingleInstance::claim()
{
    if (m_server.isListening())
        return true;
    // Two copies started at the same moment must not both take the socket.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(3000)) {
        // Another copy holds it and is claiming the socket right now (a
        // lock left by a copy that died is taken over by tryLock).
        return false;
    }
    if (anotherCopyAnswers())
        return false;
    QLocalServer::removeServer(m_path); // left behind by a copy that crashed
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(m_path);
}
