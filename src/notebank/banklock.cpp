/*
 * Keeps programs from changing the same note bank at once, and lets one process take the write
 * lock several times. Held entries are shared by the whole process and counted by depth: the first
 * take gets the real lock, later ones only raise the count, and the last release lets go. The lock
 * is taken on the bank's folder or, where that does not work, on a file in the user's runtime
 * folder. BankOpenLock is separate and uses a file of its own to mark a bank as open.
 */
#include "notebank/banklock.h"

#include "general/privatefolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {
struct Held
{
    FileLock lock;
    int depth = 0;
};

QMutex heldMutex;
// To be used only with heldMutex locked, as take and release do. Entries stay in the map after
// their release.
std::unordered_map<QString, Held> &heldLocks()
{
    static std::unordered_map<QString, Held> held;
    return held;
}

// The user's own folder for locks: made private, and refused where another
// user owns it or it is a link.
QString lockFolder(QString *error)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        if (error)
            *error = QStringLiteral("There is no private runtime folder for this user.");
        return {};
    }
    const QString folder = runtime + QStringLiteral("/murmelbox");
    return makePrivateFolder(folder, error) ? folder : QString();
}

// The bank's name among the locks: its folder's device and inode, or, for
// a folder not made yet, its path.
QString bankKey(const QString &bankPath)
{
    struct stat info;
    // Different paths to one folder, through links for example, give the same key. Device 0x801
    // with inode 0x2a becomes "bank-801-2a".
    if (::stat(QFile::encodeName(bankPath).constData(), &info) == 0)
        return QStringLiteral("bank-%1-%2").arg(quint64(info.st_dev), 0, 16).arg(quint64(info.st_ino), 0, 16);
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(bankPath).absolutePath()));
    return QStringLiteral("bank-%1")
        .arg(QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20)));
}

QString lockPath(const QString &bankPath, const QString &suffix, QString *error)
{
    const QString folder = lockFolder(error);
    // The test for an empty folder keeps a failure from turning into a path in the root directory.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + bankKey(bankPath) + suffix;
}
} // namespace

QString BankLock::writersLockPath(const QString &bankPath, QString *error)
{
    return lockPath(bankPath, QStringLiteral(".lock"), error);
}

QString BankLock::openLockPath(const QString &bankPath, QString *error)
{
    return lockPath(bankPath, QStringLiteral(".open.lock"), error);
}

int BankLock::defaultTimeoutMs()
{
    bool set = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("MURMELBOX_LOCK_TIMEOUT_MS", &set);
    // Zero is accepted and means no waiting; an unset, unreadable or negative value gives 60000.
    return set && fromEnvironment >= 0 ? fromEnvironment : 60000;
}

BankLock BankLock::forWriting(const QString &bankPath, const FileLock::Wait &wait)
{
    return take(bankPath, wait, nullptr);
}

BankLock BankLock::ifFree(const QString &bankPath, bool *busy)
{
    FileLock::Wait once;
    once.timeoutMs = 0;
    return take(bankPath, once, busy);
}

BankLock BankLock::take(const QString &bankPath, const FileLock::Wait &wait, bool *busy)
{
    BankLock result;
    QString error;
    const QString key = bankKey(bankPath);
    // Stays locked until take returns, the wait for the lock included, so other threads' take and
    // release wait as well.
    const QMutexLocker locker(&heldMutex);
    Held &held = heldLocks()[key];
    if (held.depth == 0) {
        bool wasBusy = false;
        QString path = bankPath;
        bool locked = held.lock.acquireFolder(bankPath, wait, &error, &wasBusy);
        // The lock file is tried only when the folder could not be locked for another reason than
        // being busy. Falling back from a busy folder would get round the other program's lock.
        if (!locked && !wasBusy) {
            path = writersLockPath(bankPath, &error);
            locked = !path.isEmpty() && held.lock.acquire(path, wait, &error, &wasBusy);
        }
        if (!locked) {
            // busy is written only on failure, so the caller has to set it beforehand.
            if (busy)
                *busy = wasBusy;
            result.m_failure = wasBusy
                ? QStringLiteral("Another program is changing the note bank and did not finish within %1 seconds:|"
                                 "%2|Nothing was changed.").arg(wait.timeoutMs / 1000).arg(bankPath)
                : QStringLiteral("The note bank could not be locked for the change:|%1|%2|Nothing was changed.")
                      .arg(path.isEmpty() ? bankPath : path, error);
            return result;
        }
    }
    ++held.depth;
    result.m_key = key;
    return result;
}

BankLock::~BankLock()
{
    release();
}

BankLock::BankLock(BankLock &&other) noexcept
    : m_key(std::move(other.m_key))
    , m_failure(std::move(other.m_failure))
{
    // An empty key marks an object that holds nothing. Without this the source's destructor would
    // lower the depth a second time.
    other.m_key.clear();
}

BankLock &BankLock::operator=(BankLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_key = std::move(other.m_key);
        m_failure = std::move(other.m_failure);
        other.m_key.clear();
    }
    return *this;
}

void BankLock::release()
{
    if (m_key.isEmpty())
        return;
    const QMutexLocker locker(&heldMutex);
    // Looks up the key stored by take. Working it out again could give another one, since bankKey
    // changes from path to inode once the folder exists.
    auto it = heldLocks().find(m_key);
    // The file stays open (kept with the entry) for the next change.
    if (it != heldLocks().end() && --it->second.depth <= 0) {
        it->second.depth = 0;
        it->second.lock.release();
    }
    m_key.clear();
}

bool BankOpenLock::claim(const QString &bankPath, QString *holder)
{
    QString error;
    const QString path = BankLock::openLockPath(bankPath, &error);
    if (isHeld() && path == m_path)
        return true; // the bank held already
    // Comes before the new bank is tried, so a failed claim does not leave the earlier bank held.
    release();
    if (path.isEmpty()) {
        if (holder)
            *holder = error;
        return false;
    }
    FileLock::Wait once;
    once.timeoutMs = 0;
    bool busy = false;
    if (!m_lock.acquire(path, once, &error, &busy)) {
        if (holder)
            *holder = busy ? QStringLiteral("process %1").arg(QString::fromLatin1(readLockNote(path))) : error;
        return false;
    }
    // This process id is what another process reads with readLockNote when its own claim finds the
    // bank busy.
    m_lock.writeNote(QByteArray::number(QCoreApplication::applicationPid()));
    m_path = path;
    return true;
}
