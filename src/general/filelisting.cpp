#include "general/filelisting.h"

#include "general/folderentryreader.h"
#include "general/hugepages.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <dirent.h>
#include <sys/stat.h>

namespace {
// stat follows links, so a link counts by what it points to, and a dangling one is no file.
bool isFileOrLinkToOne(const char *path)
{
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Whether a folder's entry is a plain file or a link to one; the system is
// asked only where the entry does not tell.
bool isFileEntry(const QByteArray &folder, const struct dirent64 &entry)
{
    if (entry.d_type == DT_UNKNOWN || entry.d_type == DT_LNK)
        return isFileOrLinkToOne((folder + '/' + entry.d_name).constData());
    return entry.d_type == DT_REG;
}

// Calls take(entry name) for every plain file (or link to one) that passes
// accept, and turnedDown (when given) for every other one. False when the
// folder could not be read to its end.
template<typename Accept, typename Take>
bool forEachFile(const QString &folder, Accept accept, Take take,
                 const std::function<void(const char *name)> &turnedDown = nullptr)
{
    const QByteArray encoded = QFile::encodeName(folder);
    FolderEntryReader reader(encoded);
    return reader.forEachEntry([&](const struct dirent64 &entry) {
        const bool accepted = accept(entry.d_name);
        if (!accepted && !turnedDown)
            return;
        const bool isFile = isFileEntry(encoded, entry);
        if (isFile && accepted)
            take(entry.d_name);
        else if (isFile)
            turnedDown(entry.d_name);
    });
}
}

QStringList listFilesIn(const QString &folder, bool (*accept)(const QString &name), bool *ok)
{
    QStringList names;
    const bool read = forEachFile(
        folder, [accept](const char *name) { return !accept || accept(QFile::decodeName(name)); },
        [&names](const char *name) { names.append(QFile::decodeName(name)); });
    if (ok)
        *ok = read;
    if (!read)
        names.clear();
    return names;
}

QByteArrayList listFileNamesRaw(const QString &folder, bool (*accept)(QByteArrayView name), bool *ok)
{
    QByteArrayList names;
    const bool read = forEachFile(
        folder, [accept](const char *name) { return !accept || accept(QByteArrayView(name)); },
        [&names](const char *name) { names.append(QByteArray(name)); });
    if (ok)
        *ok = read;
    if (!read)
        names.clear();
    return names;
}

QByteArrayList listFileNamesPacked(const QString &folder, QByteArray &buffer, NameTaken (*take)(QByteArrayView name),
                                   bool *ok, QByteArrayList *setAside, QByteArrayList *others)
{
    buffer.clear();
    if (setAside)
        setAside->clear();
    if (others)
        others->clear();
    const QByteArray encoded = QFile::encodeName(folder);
    QByteArrayList names;
    // Room for every name at once where the folder's size tells (its entries
    // take more bytes than their names on most file systems), in huge pages:
    // a large bank's names fault a few pages instead of thousands.
    struct stat info;
    if (::stat(encoded.constData(), &info) == 0 && info.st_size > 0) {
        constexpr qsizetype largestGuess = qsizetype(1) << 28;
        buffer.reserve(std::min<qsizetype>(qsizetype(info.st_size), largestGuess));
        adviseHugePages(buffer.data(), buffer.capacity());
        // Fewer bytes than an entry of a large folder takes on ext4 (about 60):
        // room that is never used costs no memory, growing a copy of the list.
        constexpr qsizetype entryBytes = 40;
        reserveInHugePages(names, std::min<qsizetype>(qsizetype(info.st_size), largestGuess) / entryBytes);
    }
    // The names are made as they come, pointing into the buffer, while it
    // has room; once it has to grow they are made again at the end.
    bool bufferMoved = false;
    FolderEntryReader reader(encoded);
    const bool read = reader.forEachEntry([&](const struct dirent64 &entry) {
        const QByteArrayView name(entry.d_name);
        const NameTaken taken = take ? take(name) : NameTaken::Packed;
        QByteArrayList *list = taken == NameTaken::SetAside ? setAside : taken == NameTaken::Other ? others : nullptr;
        if ((taken != NameTaken::Packed && !list) || !isFileEntry(encoded, entry))
            return;
        if (list) {
            list->append(name.toByteArray());
            return;
        }
        bufferMoved = bufferMoved || buffer.size() + name.size() + 1 > buffer.capacity();
        if (!bufferMoved)
            names.append(QByteArray::fromRawData(buffer.constData() + buffer.size(), name.size()));
        buffer.append(name.data(), name.size());
        buffer.append('\0'); // so that equal buffers hold equal names
    });
    if (ok)
        *ok = read;
    if (!read) {
        buffer.clear();
        return {};
    }
    if (bufferMoved) {
        names.clear();
        for (const char *at = buffer.constData(), *end = at + buffer.size(); at < end;) {
            const auto *nul = static_cast<const char *>(std::memchr(at, '\0', size_t(end - at)));
            names.append(QByteArray::fromRawData(at, nul - at));
            at = nul + 1;
        }
    }
    return names;
}

bool isListedAsFile(const QString &path)
{
    return isFileOrLinkToOne(QFile::encodeName(path).constData());
}

bool isPlainFile(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QStringList listFoldersIn(const QString &folder, bool *ok)
{
    QStringList names;
    const QByteArray encoded = QFile::encodeName(folder);
    DIR *dir = ::opendir(encoded.constData());
    // Stays false when the folder could not be opened; the loop is then skipped.
    bool complete = dir != nullptr;
    while (dir) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            complete = errno == 0;
            ::closedir(dir);
            break;
        }
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // lstat rather than stat, so that a link to a folder is left out here just as it is when
        // the entry type is known.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder = ::lstat((encoded + '/' + name).constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder)
            names.append(QFile::decodeName(name));
    }
    if (ok)
        *ok = complete;
    if (!complete)
        names.clear();
    return names;
}
