#include "general/filelisting.h"

#include "general/folderentryreader.h"
#include "general/hugepages.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <dirent.h>
#include <sys/stat.h>

namespace {
bool isFileOrLinkToOne(const char *path)
{
    struct stat info;
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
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
        bool isFile = entry.d_type == DT_REG;
        if (entry.d_type == DT_UNKNOWN || entry.d_type == DT_LNK)
            isFile = isFileOrLinkToOne((encoded + '/' + entry.d_name).constData());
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

QByteArrayList listFileNamesPacked(const QString &folder, QByteArray &buffer, bool (*accept)(QByteArrayView name),
                                   bool *ok, QByteArrayList *others)
{
    buffer.clear();
    if (others)
        others->clear();
    // Room for every name at once where the folder's size tells (its entries
    // take more bytes than their names on most file systems), in huge pages:
    // a large bank's names fault a few pages instead of thousands.
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && info.st_size > 0) {
        constexpr qsizetype largestGuess = qsizetype(1) << 28;
        buffer.reserve(std::min<qsizetype>(qsizetype(info.st_size), largestGuess));
        adviseHugePages(buffer.data(), buffer.capacity());
    }
    QList<qsizetype> ends;
    const bool read = forEachFile(
        folder, [accept](const char *name) { return !accept || accept(QByteArrayView(name)); },
        [&](const char *name) {
            buffer.append(name);
            ends.append(buffer.size());
            buffer.append('\0'); // so that equal buffers hold equal names
        },
        others ? std::function<void(const char *)>([others](const char *name) { others->append(QByteArray(name)); })
               : nullptr);
    if (ok)
        *ok = read;
    QByteArrayList names;
    if (!read) {
        buffer.clear();
        return names;
    }
    // Made once the buffer has stopped growing, so that no name points into freed memory.
    reserveInHugePages(names, ends.size());
    qsizetype start = 0;
    for (qsizetype end : std::as_const(ends)) {
        names.append(QByteArray::fromRawData(buffer.constData() + start, end - start));
        start = end + 1;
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
