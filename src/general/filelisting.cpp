#include "general/filelisting.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

QStringList listFilesIn(const QString &folder, bool (*accept)(const QString &name))
{
    QStringList names;
    const QByteArray encoded = QFile::encodeName(folder);
    DIR *dir = ::opendir(encoded.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (accept && !accept(name))
            continue;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            const QByteArray path = encoded + '/' + entry->d_name;
            isFile = ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (isFile)
            names.append(name);
    }
    ::closedir(dir);
    return names;
}
