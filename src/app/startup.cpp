/*
 * Helpers for the program's start: they find shipped files and the encoder, settle on a note bank
 * folder, fill it with sample notes and read a single stored flag straight from the settings file.
 * They are free functions that share no state, so the caller decides the order, though
 * installSamples() needs the bank folder to exist. Most failures give a fallback value or a
 * skipped file rather than an error.
 */
#include "app/startup.h"

#include "audio/encoderrunner.h"
#include "general/filewrite.h"
#include "general/jsonpropstorage.h"
#include "general/paths.h"
#include "general/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString shippedPath(const QString &folder, const QString &name)
{
    // A file beside the program wins over the installed one; when neither exists, the path beside
    // it is returned all the same.
    const QString beside = QDir(folder).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir(folder).filePath(QStringLiteral("../share/murmelbox/") + name);
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    return beside;
}

QString locateEncoder(const QString &folder)
{
    // Without any, the path beside the program: the error then names where it was looked for.
    const QString found = findEncoder(folder);
    return found.isEmpty() ? QDir(folder).filePath(QStringLiteral("lame")) : found;
}

QString defaultNoteBankPath()
{
    // Joined without a separator, so the special folder's path has to end in one.
    return specialFolder(QStringLiteral("userdoc")) + QStringLiteral("Murmelbox recordings");
}

namespace {
bool makeFolder(const QString &path)
{
    QDir().mkpath(path);
    // Judged by the result: a folder that already exists counts, a plain file of that name does
    // not.
    return QFileInfo(path).isDir();
}
}

QString chooseNoteBankFolder(const QString &stored, const QString &defaultPath)
{
    QString path = trimControl(stored);
    if (path.isEmpty())
        path = defaultPath;
    if (!makeFolder(path)) {
        // Also when the default cannot be made: the bank's own reads and writes report it.
        path = defaultPath;
        makeFolder(path);
    }
    return path;
}

SampleInstall installSamples(const QString &samplesFolder, const QString &bankPath)
{
    SampleInstall result;
    if (samplesFolder.isEmpty() || !QFileInfo(samplesFolder).isDir())
        return result;
    QDirIterator it(samplesFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo source(it.next());
        // "sample.01.mp3" becomes "recording.01.mp3". Subfolders are flattened into the bank, so
        // of two files with the same name the second is skipped.
        const QString target =
            QDir(bankPath).filePath(replaceAll(source.fileName(), QStringLiteral("sample."), QStringLiteral("recording.")));
        // An existing note is never overwritten, which also makes a second run harmless.
        if (QFileInfo::exists(target)) {
            ++result.skipped;
            continue;
        }
        if (!copyFileSafely(source.filePath(), target))
            continue; // a half copy would be a broken note
        // Setting the time needs an open file. If it cannot be opened, the note keeps the time of
        // copying and still counts.
        QFile copy(target);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
        ++result.copied;
        result.notes.append({source.fileName(), QFileInfo(target).fileName()});
    }
    return result;
}

QHash<QString, QString> readSampleTitles(const QString &path)
{
    QHash<QString, QString> titles;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return titles;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith('#'))
            continue;
        // Lines without a tab, or with nothing before it, are passed over. When a name comes
        // twice, the later title wins.
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QString title = QString::fromUtf8(line.mid(tab + 1)).trimmed();
        if (!title.isEmpty())
            titles.insert(QString::fromUtf8(line.left(tab)).trimmed(), title);
    }
    return titles;
}

bool peekStoredFlag(const QString &file, const QString &window, const StoredEntry &entry)
{
    const bool fallback = entry.builtIn.toBool();
    const QString &name = entry.name;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fallback;
    // Broken JSON gives an empty object, and every missing step below gives an undefined value, so
    // all such cases end in the fallback.
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    // The part before the first dot names the inner object, the rest the key in it: "A.B" is read
    // from TApplication, window, A, B.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QJsonValue v = doc.object()
                             .value(QStringLiteral("TApplication"))
                             .toObject()
                             .value(window)
                             .toObject()
                             .value(name.left(dot))
                             .toObject()
                             .value(name.mid(dot + 1));
    // Only a string is accepted; a bare JSON number or boolean gives the fallback.
    if (!v.isString())
        return fallback;
    // "1" is true and "0" false; text that is no number also reads as false, not as the fallback.
    return trimControl(v.toString()).toInt() != 0;
}
