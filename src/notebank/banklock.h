#pragma once
// The locks of a note bank. Both are kept by the system for this computer
// alone and let go when their process ends: a sync tool never carries them
// to another computer, and a killed writer leaves nothing behind.
//
// The writers' lock is a lock on the bank folder itself, so that every
// process of every user who writes the bank meets it, whatever its
// environment; nothing is written into the bank for it. It is held from
// reading details.txt or folders.txt to the rename of the new file, and for
// every append, so that a change is always made to the file as it is. A
// process may take it again while it holds it (the outermost holder lets it
// go). Where the file system cannot lock a folder, a lock file in the user's
// private runtime folder stands in.
//
// The open lock is held by the window for as long as it shows the bank: one
// window per bank. It lives in the user's private runtime folder, named
// after the bank folder's device and inode, so that a bank reached by two
// paths (a link, a bind mount) is one bank.

#include "general/filelock.h"

#include <QString>

class BankLock
{
public:
    BankLock() = default;
    ~BankLock();
    BankLock(BankLock &&other) noexcept;
    BankLock &operator=(BankLock &&other) noexcept;
    BankLock(const BankLock &) = delete;
    BankLock &operator=(const BankLock &) = delete;

    // The writers' lock of the bank at bankPath, waiting as wait says.
    static BankLock forWriting(const QString &bankPath, const FileLock::Wait &wait);
    // The same, only when it is free now (busy: another process holds it).
    static BankLock ifFree(const QString &bankPath, bool *busy = nullptr);

    bool isHeld() const { return !m_key.isEmpty(); }
    explicit operator bool() const { return isHeld(); }
    // Why it is not held, as a message to show.
    QString failure() const { return m_failure; }

    // The lock files of a bank: writers' and open.
    static QString writersLockPath(const QString &bankPath, QString *error = nullptr);
    static QString openLockPath(const QString &bankPath, QString *error = nullptr);
    static int defaultTimeoutMs();

private:
    static BankLock take(const QString &bankPath, const FileLock::Wait &wait, bool *busy);
    void release();

    QString m_key;
    QString m_failure;
};

// The window's claim on a bank: held while it is open.
class BankOpenLock
{
public:
    // False when another process holds the bank open; holder then says
    // which (its process id), or why the lock could not be made.
    bool claim(const QString &bankPath, QString *holder);
    void release()
    {
        m_lock.release();
        m_path.clear();
    }
    bool isHeld() const { return m_lock.isHeld(); }
    // Whether this claim is the one of the bank at bankPath.
    bool holds(const QString &bankPath) const { return isHeld() && BankLock::openLockPath(bankPath) == m_path; }

private:
    FileLock m_lock;
    QString m_path; // of the lock file held
};
