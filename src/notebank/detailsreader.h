#pragma once
// details.txt read a block at a time: the lines of a large bank are seen
// without the whole file ever being held.

#include "notebank/notedetails.h"

#include <QByteArray>
#include <QIODevice>

// Calls take(line) for every line of what file gives, as forEachDetailsLine
// does for the whole text; a line's view lasts until take returns. False
// when the file could not be read to its end (the lines before were taken).
template<typename F>
bool forEachDetailsLineOf(QIODevice &file, F &&take)
{
    constexpr qsizetype blockSize = 1 << 20;
    QByteArray pending;
    bool fileStart = true;
    for (;;) {
        const qsizetype kept = pending.size();
        pending.resize(kept + blockSize);
        const qint64 got = file.read(pending.data() + kept, blockSize);
        pending.resize(kept + std::max<qint64>(got, 0));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // Whole lines only: up to the last LF, or without one up to the
        // last CR that is not the last byte (an LF may follow it).
        qsizetype cut = pending.lastIndexOf('\n') + 1;
        if (cut == 0) {
            const qsizetype cr = pending.lastIndexOf('\r');
            cut = cr >= 0 && cr + 1 < pending.size() ? cr + 1 : 0;
        }
        if (cut == 0)
            continue;
        forEachDetailsLine(QByteArray::fromRawData(pending.constData(), cut), take, fileStart);
        fileStart = false;
        pending.remove(0, cut);
    }
    forEachDetailsLine(pending, take, fileStart);
    return true;
}
