#pragma once
// Generated note banks for benchmarks: one small MP3-named file and one
// record per note, 20 folders; built once per size and reused.

#include "general/filewrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

inline QString benchNoteName(int i)
{
    // Distinct, well-formed stamps: one note per second from 1 January 2023.
    const QDateTime t = QDateTime(QDate(2023, 1, 1), QTime(0, 0)).addSecs(i);
    return QStringLiteral("recording.%1.%2.mp3")
        .arg(t.toString(QStringLiteral("yyyyMMdd.HHmmss")))
        .arg(i % 1000, 3, 10, QLatin1Char('0'));
}

inline QString benchFolderName(int i)
{
    return QStringLiteral("Folder %1").arg(i % 20);
}

// Recordings as a phone leaves them in an import folder: count MP3 files of
// 512 bytes, two seconds apart from start (by their times, as import names them).
inline QStringList makeRecordings(const QString &folder, int count,
                                  const QDateTime &start = QDateTime(QDate(2022, 5, 1), QTime(8, 0)))
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/phone memo %1.mp3").arg(i);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(512, 'x'));
        f.flush();
        f.setFileTime(start.addSecs(2 * i), QFileDevice::FileModificationTime);
        paths.append(path);
    }
    return paths;
}

// copy: banks a benchmark changes for good (a folder deleted) have one of their own.
// Beyond 100,000 notes the files are hard links to a few: the folder lists
// as many names, without gigabytes of disk for them.
inline const QTemporaryDir &benchBank(int notes, int copy = 0)
{
    static QHash<std::pair<int, int>, std::shared_ptr<QTemporaryDir>> banks;
    auto &slot = banks[{notes, copy}];
    if (slot)
        return *slot;
    slot = std::make_shared<QTemporaryDir>();
    QDir dir(slot->path());
    QByteArray details;
    details.reserve(qsizetype(notes) * 80);
    constexpr int linksPerFile = 50000; // well below the file system's limit
    QByteArray linked;
    for (int i = 0; i < notes; ++i) {
        const QString name = benchNoteName(i);
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // Where a link cannot be made, the note gets a file of its own.
        if (notes <= 100000 || i % linksPerFile == 0 || ::link(linked.constData(), path.constData()) != 0) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write("ID3");
            linked = path;
        }
        details += name.toUtf8() + "\tNote number " + QByteArray::number(i) + "\t\t" + benchFolderName(i).toUtf8()
            + '\n';
    }
    writeFileSafely(dir.filePath(QStringLiteral("details.txt")), details);
    QByteArray folders;
    for (int i = 0; i < 20; ++i)
        folders += benchFolderName(i).toUtf8() + "\r\n";
    writeFileSafely(dir.filePath(QStringLiteral("folders.txt")), folders);
    return *slot;
}
