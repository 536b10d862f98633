#pragma once
// An exclusive lock on a file, held by one open file of this process and let
// go by the system when the process ends, however it ends: a writer that is
// killed never leaves the lock behind.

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
    ~FileLock() { release(); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;

    // Opens (makes) the file and takes the lock, waiting as wait says.
    // False when it could not be had: error says why (busy is set when
    // another holder kept it for the whole wait).
    bool acquire(const QString &path, const Wait &wait, QString *error = nullptr, bool *busy = nullptr);
    bool isHeld() const { return m_fd >= 0; }
    // Replaces the file's content (what a holder says about itself).
    bool writeNote(const QByteArray &text);
    void release();

private:
    int m_fd = -1;
};

// What a holder wrote into a lock file; empty when none or unreadable.
QByteArray readLockNote(const QString &path);
