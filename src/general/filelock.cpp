/*
 * Takes an exclusive flock on a file or folder by trying without blocking and sleeping between
 * tries, which lets the wait time out and give notice. acquire and acquireFolder differ only in
 * how they open the path; lockOpened does the waiting for both. The descriptor and the lock are
 * separate states: release gives up the lock and keeps the descriptor for the next acquire, while
 * close gives up both.
 */
#include "general/filelock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

// The source is left without a descriptor, so its destructor cannot close the one that moved here.
FileLock::FileLock(FileLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_held(std::exchange(other.m_held, false))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_held = std::exchange(other.m_held, false);
    }
    return *this;
}

bool FileLock::open(const QString &path, int flags, QString *error)
{
    // The same path keeps its descriptor, and flags then have no effect.
    if (m_fd >= 0 && path == m_path)
        return true;
    close();
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // the lock alive after this process ended.
    m_fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        if (error)
            *error = systemError();
        return false;
    }
    m_path = path;
    return true;
}

bool FileLock::acquire(const QString &path, const Wait &wait, QString *error, bool *busy)
{
    if (busy)
        *busy = false;
    // A link planted at the name is never followed: the lock would be taken
    // on a file someone else chose.
    return open(path, O_RDWR | O_CREAT | O_NOFOLLOW, error) && lockOpened(wait, error, busy);
}

bool FileLock::acquireFolder(const QString &path, const Wait &wait, QString *error, bool *busy)
{
    if (busy)
        *busy = false;
    return open(path, O_RDONLY | O_DIRECTORY, error) && lockOpened(wait, error, busy);
}

bool FileLock::lockOpened(const Wait &wait, QString *error, bool *busy)
{
    QElapsedTimer waited;
    waited.start();
    bool noticed = false;
    int pauseMs = 2;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            if (error)
                *error = systemError();
            return false;
        }
        // Checked after an attempt, so a timeout of 0 still tries once.
        if (waited.elapsed() >= wait.timeoutMs) {
            if (busy)
                *busy = true;
            if (error)
                *error = QStringLiteral("It is held by another program.");
            return false;
        }
        if (!noticed && wait.notice && waited.elapsed() >= wait.noticeAfterMs) {
            noticed = true;
            wait.notice();
        }
        // Short at first: a writer holds the lock for a few milliseconds.
        QThread::msleep(pauseMs);
        // The pauses run 2, 4, 8, 16, 32 and then 50 ms, so a wait can outlast its timeout by
        // about one pause.
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

// Needs the lock, and a file: a folder is opened read-only, so truncating it fails and the result
// is false.
bool FileLock::writeNote(const QByteArray &text)
{
    if (!m_held || ::ftruncate(m_fd, 0) != 0)
        return false;
    return ::pwrite(m_fd, text.constData(), size_t(text.size()), 0) == text.size();
}

void FileLock::release()
{
    if (m_held)
        ::flock(m_fd, LOCK_UN);
    m_held = false;
}

void FileLock::close()
{
    release();
    if (m_fd >= 0)
        ::close(m_fd); // closing lets go of the lock too, should the release have failed
    m_fd = -1;
    m_path.clear();
}

// Works while another process holds the lock, since flock does not stop reads. At most 4096 bytes
// are taken.
QByteArray readLockNote(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).trimmed();
}
