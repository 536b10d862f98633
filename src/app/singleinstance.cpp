#include "app/singleinstance.h"

#include "general/privatefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <sys/un.h>
#include <unistd.h>

SingleInstance::SingleInstance(QObject *parent)
    : SingleInstance(defaultServerPath(), parent)
{
}

SingleInstance::SingleInstance(const QString &serverPath, QObject *parent)
    : QObject(parent)
    , m_path(serverPath)
{
    connect(&m_listener, &LocalListener::accepted, this, &SingleInstance::takePeer);
}

QString SingleInstance::defaultServerPath(QString *problem)
{
    const QString folder = instanceFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                                          QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                                          problem);
    return folder.isEmpty() ? QString() : serverPathIn(folder);
}

QString SingleInstance::instanceFolder(const QString &runtimeFolder, const QString &temporaryFolder,
                                       const QString &cacheFolder, QString *problem)
{
    const QString own = QStringLiteral("murmelbox-%1").arg(::getuid());
    // The system makes the runtime folder; the other two are made here.
    const struct
    {
        QString path;
        bool make;
    } candidates[] = {{runtimeFolder, false},
                      {temporaryFolder.isEmpty() ? QString() : QDir(temporaryFolder).filePath(own), true},
                      {cacheFolder.isEmpty() ? QString() : QDir(cacheFolder).filePath(own), true}};
    QStringList passed;
    for (const auto &candidate : candidates) {
        if (candidate.path.isEmpty())
            continue;
        QString why;
        // The socket's whole name must fit the system's limit.
        if (QFile::encodeName(serverPathIn(candidate.path)).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
            why = QStringLiteral("%1: the name is too long for a socket.").arg(candidate.path);
        else if (candidate.make ? (QDir().mkpath(QFileInfo(candidate.path).absolutePath()),
                                   makePrivateFolder(candidate.path, &why))
                                : isPrivateFolder(candidate.path, &why))
            return candidate.path;
        passed.append(why);
    }
    if (problem)
        *problem = passed.join(QLatin1Char('|'));
    return {};
}

QString SingleInstance::serverPathIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("murmelbox.instance"));
}

bool SingleInstance::anotherCopyAnswers() const
{
    if (m_path.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(m_path);
    const bool answered = probe.waitForConnected(1000);
    probe.abort();
    return answered;
}

bool SingleInstance::claim()
{
    if (m_listener.isListening())
        return true;
    m_refusal.clear();
    QString problem;
    if (m_path.isEmpty() || !isPrivateFolder(QFileInfo(m_path).absolutePath(), &problem)) {
        m_refusal = m_path.isEmpty() ? QStringLiteral("There is no private folder for its socket:|") + problem : problem;
        return false;
    }
    // Two copies started at the same moment must not both take the socket.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(3000)) {
        // Another copy holds it and is claiming the socket right now (a
        // lock left by a copy that died is taken over by tryLock).
        return false;
    }
    if (anotherCopyAnswers())
        return false;
    if (!isFreeForOwnSocket(m_path, &problem)) {
        m_refusal = problem;
        return false;
    }
    ::unlink(QFile::encodeName(m_path).constData()); // left behind by a copy that crashed
    if (!m_listener.listen(m_path, &problem)) {
        m_refusal = m_path + QStringLiteral(": ") + problem;
        return false;
    }
    return true;
}

void SingleInstance::takePeer(int socketDescriptor)
{
    // Only this user's own processes are heard, and only so many at once: a
    // flood is turned away one connection at a time, never by closing the socket.
    if (peerUserId(socketDescriptor) != ::getuid() || m_peers >= maxPeers) {
        ::close(socketDescriptor);
        return;
    }
    auto *peer = new QLocalSocket(this);
    if (!peer->setSocketDescriptor(socketDescriptor)) {
        ::close(socketDescriptor);
        delete peer;
        return;
    }
    ++m_peers;
    connect(peer, &QObject::destroyed, this, [this] { --m_peers; });
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    QTimer::singleShot(peerTimeoutMs, peer, [peer] {
        peer->abort();
        peer->deleteLater();
    });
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
        if (peer->bytesAvailable() > 1024) {
            peer->abort();
            peer->deleteLater();
        }
    });
}
