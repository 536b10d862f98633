#pragma once
// This process's resident memory: its peak since the last reset, so that a
// benchmark tells the memory of one piece of work beside what it holds itself.

#include <QFile>

// The peak resident size in kB of this process (or of another one by its
// status file) since its start or the last reset; -1 when unknown.
inline qint64 peakRssKb(const QString &statusFile = QStringLiteral("/proc/self/status"))
{
    QFile f(statusFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak starts again from the memory resident now.
inline bool resetPeakRss()
{
    QFile f("/proc/self/clear_refs");
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
