#include "general/filewrite.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Written on the system's calls rather than on buffered Qt files: a buffered
// writer can take a write that later fails in the flush, and then still
// report the file as committed.

namespace {
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

void setError(QString *error, const QString &what, int code)
{
    if (error)
        *error = what.isEmpty() ? systemError(code) : what + QStringLiteral(": ") + systemError(code);
}

// Every byte, or false with errno set; a short write is continued.
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// After a failed call on fd: closes it and reports that call's error.
bool closeAfterFailure(int fd, QString *error)
{
    const int code = errno;
    ::close(fd);
    setError(error, QString(), code);
    return false;
}

bool closeChecked(int fd)
{
    // After close the descriptor is gone whatever it answered; its answer
    // still tells of a write the system could not complete.
    return ::close(fd) == 0 || errno == EINTR;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

bool syncFolderBytes(const QByteArray &folder, int *code)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *code = errno;
        return false;
    }
    // Some file systems cannot flush a folder; they say so with EINVAL.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int saved = errno;
    ::close(fd);
    *code = saved;
    return ok;
}

// The file a write to path lands in: a link's target, else path itself.
QByteArray writeTarget(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return QFile::encodeName(target);
    }
    return QFile::encodeName(path);
}

mode_t newFileMode(const QByteArray &target)
{
    struct stat st;
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes a temporary file beside target with whatever fill puts into it and
// flushes it; *temporary is its name. Nothing is left behind on failure.
template<typename Fill>
bool writeTemporaryBeside(const QByteArray &target, QString *error, Fill fill, QByteArray *temporary)
{
    *temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary->data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, QFile::decodeName(folderOf(target)), errno);
        temporary->clear();
        return false;
    }
    auto fail = [&](int code, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary->constData());
        temporary->clear();
        setError(error, QString(), code);
        return false;
    };
    ::fchmod(fd, newFileMode(target)); // a file that keeps other rights is still written
    if (!fill(fd))
        return fail(errno, true);
    if (::fsync(fd) != 0)
        return fail(errno, true);
    if (!closeChecked(fd))
        return fail(errno, false);
    return true;
}

// Renames a flushed temporary file over target.
bool putInPlace(const QByteArray &temporary, const QByteArray &target, QString *error)
{
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        setError(error, QString(), code);
        return false;
    }
    // The new content is in place: from here on the write has happened. The
    // folder is flushed as well as it can be, so that the new name survives a
    // power loss; a caller that must know it succeeded calls syncFolder.
    int code = 0;
    syncFolderBytes(folderOf(target), &code);
    return true;
}

template<typename Fill>
bool replaceThroughTemporary(const QByteArray &target, QString *error, Fill fill)
{
    QByteArray temporary;
    return writeTemporaryBeside(target, error, fill, &temporary) && putInPlace(temporary, target, error);
}
}

StagedFileReplacement::~StagedFileReplacement()
{
    discard();
}

bool StagedFileReplacement::stage(const QString &path, const QByteArray &bytes, QString *error)
{
    discard();
    m_target = writeTarget(path);
    return writeTemporaryBeside(
        m_target, error, [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, &m_temporary);
}

bool StagedFileReplacement::commit(QString *error)
{
    if (m_temporary.isEmpty()) {
        setError(error, QString(), ENOENT);
        return false;
    }
    const QByteArray temporary = std::exchange(m_temporary, QByteArray());
    return putInPlace(temporary, m_target, error);
}

void StagedFileReplacement::discard()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

namespace {
// The file opened for reading, or -1; missing (when given) tells a file that
// does not exist from one that cannot be opened.
int openToRead(const QString &path, bool *missing)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (missing)
        *missing = fd < 0 && errno == ENOENT;
    return fd;
}
} // namespace

std::optional<QByteArray> readFileBytes(const QString &path, bool *missing)
{
    const int fd = openToRead(path, missing);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Straight into the array, grown when the file grew since fstat.
    qsizetype have = 0;
    bytes.resize(std::max<qsizetype>(qsizetype(st.st_size) + 1, 4096));
    for (;;) {
        if (have == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(have);
    ::close(fd);
    return bytes;
}

std::optional<QByteArray> readFileBytesExpecting(const QString &path, const QByteArray &known, bool *missing)
{
    const int fd = openToRead(path, missing);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode) && st.st_size == known.size();
    char piece[65536];
    qsizetype have = 0;
    while (same) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            same = n == 0 && have == known.size();
            break;
        }
        same = have + n <= known.size() && std::memcmp(piece, known.constData() + have, size_t(n)) == 0;
        have += n;
    }
    ::close(fd);
    // Anything else is read again whole, as it is now.
    return same ? std::optional<QByteArray>(known) : readFileBytes(path, missing);
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    return replaceThroughTemporary(writeTarget(path), error,
                                   [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); });
}

bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(error, QString(), errno);
        return false;
    }
    if (!writeAll(fd, bytes.constData(), bytes.size()) || ::fsync(fd) != 0) {
        return closeAfterFailure(fd, error);
    }
    if (!closeChecked(fd)) {
        setError(error, QString(), errno);
        return false;
    }
    return true;
}

bool appendToFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(error, QString(), errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        return closeAfterFailure(fd, error);
    }
    const off_t oldSize = st.st_size;
    QByteArray out;
    if (oldSize > 0) {
        char last = 0;
        if (::pread(fd, &last, 1, oldSize - 1) != 1) {
            return closeAfterFailure(fd, error);
        }
        if (last != '\n' && last != '\r')
            out = "\n";
    }
    out += bytes;
    if (::lseek(fd, oldSize, SEEK_SET) < 0 || !writeAll(fd, out.constData(), out.size()) || ::fsync(fd) != 0) {
        const int code = errno;
        // Half a record would read as a record with a cut title: take it back.
        if (::ftruncate(fd, oldSize) == 0)
            ::fsync(fd);
        ::close(fd);
        setError(error, QString(), code);
        return false;
    }
    if (!closeChecked(fd)) {
        setError(error, QString(), errno);
        return false;
    }
    return true;
}

bool copyFileSafely(const QString &from, const QString &to, QString *error)
{
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        setError(error, from, errno);
        return false;
    }
    const bool ok = replaceThroughTemporary(writeTarget(to), error, [source](int fd) {
        char block[65536];
        for (;;) {
            const ssize_t n = ::read(source, block, sizeof block);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (n == 0)
                return true;
            if (!writeAll(fd, block, n))
                return false;
        }
    });
    ::close(source);
    return ok;
}

bool syncFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, path, errno);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    if (!synced)
        setError(error, path, code);
    return synced;
}

bool syncFolder(const QString &folder, QString *error)
{
    int code = 0;
    if (syncFolderBytes(QFile::encodeName(folder), &code))
        return true;
    setError(error, folder, code);
    return false;
}

bool isTemporaryNameOf(const QString &name, const QString &target)
{
    if (name.size() != target.size() + 7 || !name.startsWith(target) || name.at(target.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = target.size() + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    }
    return true;
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second name, then the first goes.
    if (::link(a.constData(), b.constData()) != 0)
        return false;
    ::unlink(a.constData());
    return true;
}
