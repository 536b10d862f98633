#include "general/filewrite.h"

#include "general/hugepages.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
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

// Fills the open file fd with whatever fill puts into it, flushes it to the
// disk and closes it: every write, the flush and the close are checked.
// False with errno set; fd is closed either way.
template<typename Fill>
bool fillAndFlush(int fd, Fill fill)
{
    if (!fill(fd) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return false;
    }
    return closeChecked(fd);
}

bool fillWithBytes(int fd, const QByteArray &bytes)
{
    return writeAll(fd, bytes.constData(), bytes.size());
}

// Every byte that can still be read from source, into fd.
bool fillFromFile(int fd, int source)
{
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
}

// The path with its last name cut short enough to take suffixLength more
// bytes within the system's limit for one name: a long target still gets a
// temporary file beside it.
QByteArray withinNameLimit(const QByteArray &path, qsizetype suffixLength)
{
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const qsizetype room = NAME_MAX - suffixLength;
    return path.size() - nameStart > room ? path.left(nameStart + room) : path;
}

// Opens the temporary file for target: named when a name is given, else a
// new one beside target (its name followed by "." and six characters);
// *temporary is its name. -1 with error set when it cannot be made.
int openTemporary(const QByteArray &target, const QString &named, QByteArray *temporary, QString *error)
{
    int fd = -1;
    if (!named.isEmpty()) {
        // A fresh file, whatever an earlier run left under the name: never a
        // link that would carry the write elsewhere.
        *temporary = QFile::encodeName(named);
        ::unlink(temporary->constData());
        fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            setError(error, QString(), errno);
    } else {
        *temporary = withinNameLimit(target, 7) + ".XXXXXX";
        fd = ::mkostemp(temporary->data(), O_CLOEXEC);
        if (fd < 0)
            setError(error, QFile::decodeName(folderOf(target)), errno);
    }
    if (fd < 0)
        temporary->clear();
    else
        ::fchmod(fd, newFileMode(target)); // a file that keeps other rights is still written
    return fd;
}

// The target's current content under a second name: a hard link costs
// nothing to write; a copy serves where links are not possible.
bool keepAs(const QByteArray &target, const QString &keepOldAs, QString *error)
{
    if (::link(target.constData(), QFile::encodeName(keepOldAs).constData()) == 0)
        return true;
    return copyFileSafely(QFile::decodeName(target), keepOldAs, error);
}

bool renameOnto(const QByteArray &from, const QByteArray &to, bool replace)
{
    if (replace)
        return ::rename(from.constData(), to.constData()) == 0;
    return renameWithoutReplacing(QFile::decodeName(from), QFile::decodeName(to));
}
}

StagedFileReplacement::~StagedFileReplacement()
{
    discard();
}

template<typename Fill>
bool StagedFileReplacement::stageWith(const QString &path, QString *error, Fill fill)
{
    discard();
    m_failed = Step::None;
    m_target = writeTarget(path);
    const int fd = openTemporary(m_target, m_namedTemporary, &m_temporary, error);
    if (fd >= 0 && fillAndFlush(fd, fill))
        return true;
    // Nothing is left behind.
    if (fd >= 0) {
        const int code = errno;
        discard();
        setError(error, QString(), code);
    }
    m_failed = Step::Writing;
    return false;
}

bool StagedFileReplacement::stage(const QString &path, const QByteArray &bytes, QString *error)
{
    return stage(path, QList<QByteArrayView>{bytes}, error);
}

bool StagedFileReplacement::stage(const QString &path, const QList<QByteArrayView> &pieces, QString *error)
{
    return stageWith(path, error, [&pieces](int fd) {
        return std::all_of(pieces.cbegin(), pieces.cend(),
                           [fd](QByteArrayView piece) { return writeAll(fd, piece.data(), piece.size()); });
    });
}

bool StagedFileReplacement::stage(const QString &path, const BlockProducer &produce, QString *error)
{
    return stageWith(path, error, [&produce](int fd) {
        return produce([fd](QByteArrayView block) { return writeAll(fd, block.data(), block.size()); });
    });
}

bool StagedFileReplacement::stageCopy(const QString &from, const QString &path, QString *error)
{
    const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        discard();
        setError(error, from, errno);
        m_failed = Step::Writing;
        return false;
    }
    const bool staged = stageWith(path, error, [source](int fd) { return fillFromFile(fd, source); });
    ::close(source);
    return staged;
}

bool StagedFileReplacement::commit(QString *error)
{
    return commit(Commit(), error);
}

bool StagedFileReplacement::commit(const Commit &how, QString *error)
{
    const QByteArray temporary = std::exchange(m_temporary, QByteArray());
    const auto fail = [&](Step step, int code) {
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        m_failed = step;
        if (code)
            setError(error, QString(), code);
        return false;
    };
    if (temporary.isEmpty())
        return fail(Step::Renaming, ENOENT);
    const bool keeping = !how.keepOldAs.isEmpty() && ::access(m_target.constData(), F_OK) == 0;
    if (keeping && !keepAs(m_target, how.keepOldAs, error))
        return fail(Step::KeepingOld, 0);
    if (!renameOnto(temporary, m_target, how.replace)) {
        const int code = errno;
        if (keeping)
            ::unlink(QFile::encodeName(how.keepOldAs).constData()); // a name of the file that stays in use
        return fail(Step::Renaming, code);
    }
    // The new content is in place: from here on the write has happened. The
    // folder is flushed so that the new name survives a power loss; only a
    // durable commit fails when it cannot be.
    m_failed = Step::None;
    int code = 0;
    if (syncFolderBytes(folderOf(m_target), &code) || !how.durable)
        return true;
    m_failed = Step::FlushingFolder;
    setError(error, QFile::decodeName(folderOf(m_target)), code);
    return false;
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
    adviseHugePages(bytes.data(), bytes.size()); // a large file: fewer page faults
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
    StagedFileReplacement replacement;
    return replacement.stage(path, bytes, error) && replacement.commit(error);
}

bool writeFileSafely(const QString &path, const BlockProducer &produce, QString *error)
{
    StagedFileReplacement replacement;
    return replacement.stage(path, produce, error) && replacement.commit(error);
}

bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !fillAndFlush(fd, [&bytes](int to) { return fillWithBytes(to, bytes); })) {
        setError(error, QString(), errno);
        return false;
    }
    return true;
}

bool appendToFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // In append mode every write lands at the end as it is then, never at a
    // size read before another writer's append.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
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
    if (!writeAll(fd, out.constData(), out.size()) || ::fsync(fd) != 0) {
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
    StagedFileReplacement replacement;
    return replacement.stageCopy(from, to, error) && replacement.commit(error);
}

bool moveFileSafely(const QString &from, const QString &to, ExistingTarget existing, MoveDurability durability,
                    QString *error)
{
    const bool replace = existing == ExistingTarget::Replace;
    const bool flushed = durability == MoveDurability::Flushed;
    if (flushed)
        syncFile(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameOnto(QFile::encodeName(from), target, replace)) {
        int code = 0;
        if (flushed)
            syncFolderBytes(folderOf(target), &code);
        return true;
    }
    if (!replace && errno == EEXIST) {
        setError(error, QString(), EEXIST);
        return false;
    }
    // Another file system, as a rule: a complete copy takes the name.
    StagedFileReplacement copy;
    StagedFileReplacement::Commit how;
    how.replace = replace;
    if (!copy.stageCopy(from, to, error) || !copy.commit(how, error))
        return false;
    QFile::remove(from);
    return true;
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
    return renameWithoutReplacing(QFile::encodeName(from), QFile::encodeName(to));
}

bool renameWithoutReplacing(const QByteArray &a, const QByteArray &b)
{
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
