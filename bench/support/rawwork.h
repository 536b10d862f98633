#pragma once
// The bare file work a bank's opening cannot do without, timed as a plain
// loop does it: the baseline of the commands and the window that list it.

#include "general/filewrite.h"

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <dirent.h>

// Seconds to list the bank folder and read its details.txt whole.
inline double listAndReadSeconds(const QString &bank)
{
    const auto start = std::chrono::steady_clock::now();
    const QByteArray folder = QFile::encodeName(bank);
    qsizetype names = 0;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir))
            names += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    benchmark::DoNotOptimize(names);
    benchmark::DoNotOptimize(readFileBytes(bank + QStringLiteral("/details.txt")));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
