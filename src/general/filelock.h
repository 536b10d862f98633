#pragma once
// An exclusive lock on a file or a folder, kept by the system for one open
// file of this process and let go by it when the process ends, however it
// ends: a writer that is killed never leaves the lock behind. Letting go
// keeps the file open, so that taking the lock again never meets a copy of
// it that this process failed to close.

#include <QByteArray>
#include <QString>
#include <functional>

class FileLock
{
public:
    struct Wait
    {
        int timeoutMs = 60000; // 0: only try once
        int noticeAfterMs = 1000;
        // Called once when the wait has lasted noticeAfterMs.
        std::function<void()> notice;
    };

    FileLock() = default;
    ~FileLock() { close(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;

    // Opens (makes) the file and takes the lock, waiting as wait says.
    // False when it could not be had: error says why (busy is set when
    // another holder kept it for the whole wait).
    bool acquire(const QString &path, const Wait &wait, QString *error = nullptr, bool *busy = nullptr);
    // The same on a folder, which must exist: nothing is made in it.
    bool acquireFolder(const QString &path, const Wait &wait, QString *error = nullptr, bool *busy = nullptr);
    bool isHeld() const { return m_held; }
    // Replaces the file's content (what a holder says about itself).
    bool writeNote(const QByteArray &text);
    // Lets go of the lock; the file stays open for the next time.
    void release();
    void close();

private:
    bool open(const QString &path, int flags, QString *error);
    bool lockOpened(const Wait &wait, QString *error, bool *busy);

    int m_fd = -1;
    QString m_path;
    bool m_held = false;
};

// What a holder wrote into a lock file; empty when none or unreadable.
QByteArray readLockNote(const QString &path);
