/*
 * Owns one non-blocking Unix stream socket from bind() to the removal of its file, and passes each
 * accepted descriptor on through a signal. listen() stores the descriptor, path, device and inode
 * only once all its system calls have succeeded, so a failed call leaves the object closed. The
 * notifier and the retry timer both lead to acceptPending(), which empties the queue. When handles
 * or memory run short, the notifier goes off and the timer switches it on again.
 */
#include "general/locallistener.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

LocalListener::LocalListener(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_notifier)
            m_notifier->setEnabled(true);
        acceptPending();
    });
}

LocalListener::~LocalListener()
{
    close();
}

bool LocalListener::listen(const QString &path, QString *error)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto fail = [error](int code, int fd) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    // The zeroed address must keep a final NUL: with the 108 bytes of sun_path on Linux, 107 fit
    // and 108 are refused. An empty name would mean an abstract socket with no file.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return fail(ENAMETOOLONG, -1);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(errno, -1);
    // No moment in which the socket is open to others.
    const mode_t mask = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    const int bindError = errno;
    ::umask(mask);
    if (!bound)
        return fail(bindError, fd);
    struct stat info;
    if (::listen(fd, 16) != 0 || ::lstat(name.constData(), &info) != 0) {
        // bind() has made the file by now, so it goes too; errno is kept before unlink() can
        // overwrite it.
        const int code = errno;
        ::unlink(name.constData());
        return fail(code, fd);
    }
    m_fd = fd;
    m_path = name;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalListener::acceptPending);
    return true;
}

void LocalListener::close()
{
    m_retry.stop();
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    // A later copy may have taken the name meanwhile: its socket stays.
    struct stat info;
    if (::lstat(m_path.constData(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
        ::unlink(m_path.constData());
}

void LocalListener::acceptPending()
{
    // A slot on accepted() may call close(), so m_fd is tested again before each accept.
    while (m_fd >= 0) {
        const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer >= 0) {
            Q_EMIT accepted(peer);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Left on, the notifier would fire without pause for the connection still queued.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The connection waits in the queue until a handle is free again.
            if (m_notifier)
                m_notifier->setEnabled(false);
            m_retry.start();
        }
        return; // EAGAIN: nothing more waiting
    }
}
