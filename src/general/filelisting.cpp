#include "general/filelisting.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace {
// Calls take(entry name) for every plain file (or link to one) that passes accept.
template<typename Accept, typename Take>
void forEachFile(const QString &folder, Accept accept, Take take)
{
    const QByteArray encoded = QFile::encodeName(folder);
    DIR *dir = ::opendir(encoded.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (!accept(entry->d_name))
            continue;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            const QByteArray path = encoded + '/' + entry->d_name;
            isFile = ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (isFile)
            take(entry->d_name);
    }
    ::closedir(dir);
}
}

QStringList listFilesIn(const QString &folder, bool (*accept)(const QString &name))
{
    QStringList names;
    forEachFile(
        folder, [accept](const char *name) { return !accept || accept(QFile::decodeName(name)); },
        [&names](const char *name) { names.append(QFile::decodeName(name)); });
    return names;
}

QByteArrayList listFileNamesRaw(const QString &folder, bool (*accept)(QByteArrayView name))
{
    QByteArrayList names;
    forEachFile(
        folder, [accept](const char *name) { return !accept || accept(QByteArrayView(name)); },
        [&names](const char *name) { names.append(QByteArray(name)); });
    return names;
}
