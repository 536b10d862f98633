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

// copy: banks a benchmark changes for good (a folder deleted) have one of their own.
inline const QTemporaryDir &benchBank(int notes, int copy = 0)
{
    static QHash<std::pair<int, int>, std::shared_ptr<QTemporaryDir>> banks;
    auto &slot = banks[{notes, copy}];
    if (slot)
        return *slot;
    slot = std::make_shared<QTemporaryDir>();
    QDir dir(slot->path());
    QByteArray details;
    details.reserve(notes * 80);
    for (int i = 0; i < notes; ++i) {
        const QString name = benchNoteName(i);
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("ID3");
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
