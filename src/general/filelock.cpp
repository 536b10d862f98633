#include "general/filelock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::FileLock(FileLock &&other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool FileLock::acquire(const QString &path, const Wait &wait, QString *error, bool *busy)
{
    release();
    if (busy)
        *busy = false;
    // A link planted at the name is never followed: the lock would be taken
    // on a file someone else chose.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    bool noticed = false;
    int pauseMs = 2;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (waited.elapsed() >= wait.timeoutMs) {
            if (busy)
                *busy = true;
            if (error)
                *error = QStringLiteral("It is held by another program.");
            ::close(fd);
            return false;
        }
        if (!noticed && wait.notice && waited.elapsed() >= wait.noticeAfterMs) {
            noticed = true;
            wait.notice();
        }
        // Short at first: a writer holds the lock for a few milliseconds.
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

bool FileLock::writeNote(const QByteArray &text)
{
    if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
        return false;
    return ::pwrite(m_fd, text.constData(), size_t(text.size()), 0) == text.size();
}

void FileLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing lets go of the lock
        m_fd = -1;
    }
}

QByteArray readLockNote(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).trimmed();
}
