#pragma once
// The text side of the media commands: splitting a command into words,
// reading number replies, and the duration format used everywhere.

#include <QString>
#include <QStringList>
#include <optional>

// The longest command the engine accepts; longer ones get an error reply.
inline constexpr qsizetype maxMediaCommandLength = 2000;

// Words separated by spaces; a part in double quotes is one word without its
// quotes (spaces inside it kept). Nothing when a quote is left open.
std::optional<QStringList> splitMediaCommand(const QString &command);

// The whole reply as a signed decimal integer, else 0 (empty replies, error
// texts and trailing characters included).
qint64 mciNumber(const QString &reply);

// "hh:nn:ss.zzz" of a duration; whole days are dropped (25 h reads 01:00:00.000).
QString msToTimeText(qint64 ms);
