/*
 * Converts between media command text and values: command strings into words, replies into
 * numbers, and milliseconds into a clock-like text.
 */
#include "audio/mediacommand.h"

std::optional<QStringList> splitMediaCommand(const QString &command)
{
    QStringList words;
    QString word;
    bool inQuotes = false;
    // Remembers that the word had quotes, so that "" still counts as an empty word instead of
    // vanishing like extra spaces.
    bool quotedWord = false;
    for (const QChar c : command) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            quotedWord = true;
        } else if (c == QLatin1Char(' ') && !inQuotes) {
            if (!word.isEmpty() || quotedWord)
                words.append(word);
            word.clear();
            quotedWord = false;
        } else {
            word.append(c);
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (!word.isEmpty() || quotedWord)
        words.append(word);
    return words;
}

// An error text and a real zero both come back as 0, so callers cannot tell them apart here.
qint64 mciNumber(const QString &reply)
{
    bool ok = false;
    const qint64 value = reply.toLongLong(&ok, 10);
    // toLongLong accepts surrounding spaces; a reply with them is not a number.
    if (!ok || reply.isEmpty() || reply.front().isSpace() || reply.back().isSpace())
        return 0;
    return value;
}

QString msToTimeText(qint64 ms)
{
    // Negative durations read as zero rather than as a time before midnight.
    if (ms < 0)
        ms = 0;
    // 90061001 ms is 25 h 1 min 1 s 1 ms: 25 % 24 leaves 1, and the text reads 01:01:01.001.
    const qint64 hours = (ms / 3600000) % 24;
    const qint64 minutes = (ms / 60000) % 60;
    const qint64 seconds = (ms / 1000) % 60;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

