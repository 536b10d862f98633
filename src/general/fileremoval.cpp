#include "general/fileremoval.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {
// A removal of a file already written to the disk mostly waits for the
// disk's metadata, not the processor: more removals in flight than cores pay.
constexpr int removersAtMost = 8;
// Below this many files a thread costs more than it saves.
constexpr qsizetype filesPerRemover = 32;
} // namespace

std::vector<bool> removeFilesInFolder(const QString &folder, const QStringList &names)
{
    std::vector<bool> gone(size_t(names.size()), false);
    if (names.isEmpty())
        return gone;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return gone;
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(names.size()));
    for (const QString &name : names)
        encoded.push_back(QFile::encodeName(name));
    // Bytes, not std::vector<bool>: its bits cannot be written from several threads.
    std::vector<char> removed(encoded.size(), 0);
    std::atomic<size_t> next{0};
    auto remover = [&] {
        for (size_t i = next++; i < encoded.size(); i = next++) {
            const QByteArray &name = encoded[i];
            // A bare name only: one with a separator would reach another folder.
            if (name.isEmpty() || name.contains('/'))
                continue;
            removed[i] = ::unlinkat(dir, name.constData(), 0) == 0 || errno == ENOENT;
        }
    };
    const int helpers = int(std::min<qsizetype>(removersAtMost, names.size() / filesPerRemover)) - 1;
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i)
        threads.emplace_back(remover);
    remover();
    for (std::thread &t : threads)
        t.join();
    ::close(dir);
    for (size_t i = 0; i < removed.size(); ++i)
        gone[i] = removed[i] != 0;
    return gone;
}
