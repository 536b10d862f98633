#pragma once
// Small text, list and time routines used all over the program.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Every occurrence of oldPart replaced by newPart, case-sensitive.
QString replaceAll(const QString &text, const QString &oldPart, const QString &newPart);

// Message texts use "|" as a line break.
QString messageLines(const QString &message);

// The moment formatted with yyyy, mm (month), dd, hh, nn (minutes), ss, zzz;
// other characters are copied. An invalid moment means now.
QString formatTimestamp(const QString &format, const QDateTime &moment = QDateTime());

QString firstNonEmpty(const QStringList &texts);
QString firstNonEmpty(const QString &a, const QString &b);

// Number of lines minus one: -1 for an empty list.
qsizetype lastIndex(const QStringList &lines);

// Sort comparison for descending order of file names (+1, 0, -1). Lines are
// compared by their bare file name, so the order of notes never depends on
// how long the bank's path is.
int compareDescending(const QStringList &lines, qsizetype i, qsizetype j);
int compareNamesDescending(const QString &a, const QString &b);

// The part after the last "/" or "\".
QString bareFileName(const QString &path);

// Trims every character below code 33 at both ends (spaces, tabs, line ends, NUL).
QString trimControl(const QString &text);
// The part of text before its first TAB, trimmed of control characters and
// spaces: what a list shows of an item that hides more after a TAB.
QString shownBeforeTab(const QString &text);
QByteArray trimControl(QByteArrayView bytes);
// The same as a view into bytes.
QByteArrayView trimmedView(QByteArrayView bytes);

// Lowers A-Z only; every other character stays as it is.
QString asciiLower(const QString &text);

// TAB, CR and LF become spaces, so that a text fits in one field of a record.
QString flattenLineBreaks(const QString &text);

// A number as the user's language groups its digits ("1,000,000 notes" in
// English; the C locale leaves them ungrouped).
QString groupedNumber(qint64 number);
// "N notes", N grouped.
QString noteCountText(qint64 count);
bool hasLineBreakOrTab(const QString &text);
