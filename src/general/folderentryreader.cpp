/*
 * A thread fills blocks with raw directory records and queues them in m_filled; next() takes them
 * out in the same order and gives each used block back through m_spare. One mutex guards the
 * queue, the spares and the flags. One condition variable serves both directions: room for the
 * thread, a block or the end for the caller.
 */
#include "general/folderentryreader.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t blockSize = 1 << 18;
// Blocks read ahead of the caller at most: the memory stays small however
// far the system's side runs ahead.
constexpr size_t blocksAhead = 4;
}

FolderEntryReader::FolderEntryReader(const QByteArray &folder)
    : m_fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd >= 0)
        m_reader = std::thread([this] { readBlocks(); });
}

FolderEntryReader::~FolderEntryReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Wakes a thread waiting on a full queue. The descriptor is closed only after the join, as the
    // thread may still be reading from it.
    m_changed.notify_all();
    if (m_reader.joinable())
        m_reader.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void FolderEntryReader::readBlocks()
{
    for (;;) {
        Block block;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_filled.size() < blocksAhead; });
            if (m_stopping)
                return;
            if (!m_spare.empty()) {
                block = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        // A spare block already has this size, so only a new one allocates here. The read itself
        // runs without the lock.
        block.bytes.resize(blockSize);
        const ssize_t got = ::getdents64(m_fd, block.bytes.data(), block.bytes.size());
        {
            const std::lock_guard lock(m_mutex);
            if (got > 0) {
                block.used = size_t(got);
                m_filled.push_back(std::move(block));
            } else {
                m_failed = got < 0;
                m_finished = true;
            }
        }
        m_changed.notify_all();
        if (got <= 0)
            return;
    }
}

const FolderEntryReader::Block *FolderEntryReader::next()
{
    std::unique_lock lock(m_mutex);
    if (!m_current.bytes.empty())
        m_spare.push_back(std::move(m_current));
    m_current = Block();
    // Blocks read before the end or an error are still handed out first; null comes once the queue
    // is empty.
    m_changed.wait(lock, [this] { return !m_filled.empty() || m_finished; });
    if (m_filled.empty())
        return nullptr;
    m_current = std::move(m_filled.front());
    m_filled.pop_front();
    lock.unlock();
    m_changed.notify_all(); // room for the reader
    return &m_current;
}
