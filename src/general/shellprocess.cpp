/*
 * Passes requests on to Qt after turning away empty names and paths.
 */
#include "general/shellprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

bool runCommand(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

QString getEnv(const QString &name)
{
    if (name.isEmpty())
        return {};
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A read that breaks off midway gives nothing rather than part of the file.
    if (file.error() != QFileDevice::NoError)
        return {};
    return bytes;
}

bool deleteFileQuietly(const QString &path)
{
    if (path.isEmpty())
        return false;
    // isFile() follows links, so isSymLink() is needed for a dangling link or one to a folder;
    // remove() takes the link, not its target.
    const QFileInfo info(path);
    // Only files: a folder of that name stays.
    if (!info.isFile() && !info.isSymLink())
        return false;
    return QFile::remove(path);
}
