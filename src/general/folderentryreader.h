#pragma once
// A folder's entries as the system gives them, a block at a time, read on a
// thread of their own while the caller looks at the names of the blocks
// already read: listing a folder of a million names, the system's work and
// the caller's overlap.

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>

class FolderEntryReader
{
public:
    explicit FolderEntryReader(const QByteArray &folder);
    ~FolderEntryReader();
    FolderEntryReader(const FolderEntryReader &) = delete;
    FolderEntryReader &operator=(const FolderEntryReader &) = delete;

    bool opened() const { return m_fd >= 0; }
    // Calls take(entry) for every entry, "." and ".." too, in the folder's
    // order. False when the folder could not be read to its end.
    template<typename Take>
    bool forEachEntry(Take take)
    {
        if (!opened())
            return false;
        for (const Block *block = next(); block; block = next())
            for (size_t at = 0; at < block->used;) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(block->bytes.data() + at);
                at += entry->d_reclen;
                take(*entry);
            }
        return !m_failed;
    }

private:
    struct Block
    {
        std::vector<char> bytes;
        size_t used = 0;
    };
    // The next block read, after giving back the one before; null at the end.
    const Block *next();
    void readBlocks();

    int m_fd = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Block> m_filled;
    std::vector<Block> m_spare;
    Block m_current;
    bool m_finished = false;
    bool m_failed = false;
    bool m_stopping = false;
    std::thread m_reader;
};
