/*
 * Replaces, trims, flattens, formats and compares short texts. Results come back as new values and
 * the arguments stay unchanged. The list comparison works on bare file names, and the trimming
 * routines share one limit, code 33.
 */
#include "general/text.h"

#include <QLocale>

QString replaceAll(const QString &text, const QString &oldPart, const QString &newPart)
{
    // QString::replace with an empty search text would insert newPart between all characters.
    if (oldPart.isEmpty())
        return text;
    QString result = text;
    return result.replace(oldPart, newPart, Qt::CaseSensitive);
}

QString messageLines(const QString &message)
{
    return replaceAll(message, QStringLiteral("|"), QStringLiteral("\n"));
}

QString formatTimestamp(const QString &format, const QDateTime &moment)
{
    // Read once, so that the date and the time parts belong to the same moment.
    const QDateTime when = moment.isValid() ? moment : QDateTime::currentDateTime();
    const QDate d = when.date();
    const QTime t = when.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

    QString out;
    out.reserve(format.size() + 8);
    for (qsizetype i = 0; i < format.size();) {
        // Tokens are matched from left to right in either letter case, and what is written to out
        // is not scanned again. In March "mmm" gives "03m": the first two letters match, the third
        // is copied.
        const QStringView rest = QStringView(format).mid(i);
        if (rest.startsWith(u"yyyy", Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(u"zzz", Qt::CaseInsensitive)) {
            out += QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
            i += 3;
        } else if (rest.startsWith(u"mm", Qt::CaseInsensitive)) {
            out += two(d.month());
            i += 2;
        } else if (rest.startsWith(u"dd", Qt::CaseInsensitive)) {
            out += two(d.day());
            i += 2;
        } else if (rest.startsWith(u"hh", Qt::CaseInsensitive)) {
            out += two(t.hour());
            i += 2;
        } else if (rest.startsWith(u"nn", Qt::CaseInsensitive)) {
            out += two(t.minute());
            i += 2;
        } else if (rest.startsWith(u"ss", Qt::CaseInsensitive)) {
            out += two(t.second());
            i += 2;
        } else {
            out += format.at(i);
            ++i;
        }
    }
    return out;
}

QString firstNonEmpty(const QStringList &texts)
{
    for (const QString &t : texts)
        if (!t.isEmpty())
            return t;
    return QString();
}

QString firstNonEmpty(const QString &a, const QString &b)
{
    return a.isEmpty() ? b : a;
}

qsizetype lastIndex(const QStringList &lines)
{
    return lines.size() - 1;
}

QString bareFileName(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so the larger index is the last one of either
    // kind. "a/b\c" gives "c", and a path ending in a separator gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

int compareNamesDescending(const QString &a, const QString &b)
{
    const int c = QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
    // The sign is turned round: for "b" against "a" c is positive, the result is -1, and "b" sorts
    // first.
    return c < 0 ? 1 : (c > 0 ? -1 : 0);
}

int compareDescending(const QStringList &lines, qsizetype i, qsizetype j)
{
    return compareNamesDescending(bareFileName(lines.at(i)), bareFileName(lines.at(j)));
}

QString trimControl(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() < 33)
        ++start;
    // Stops at start, so a text of blanks only ends up empty.
    while (end > start && text.at(end - 1).unicode() < 33)
        --end;
    return (start == 0 && end == text.size()) ? text : text.mid(start, end - start);
}

QByteArrayView trimmedView(QByteArrayView bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    // Where char is signed, a UTF-8 byte such as 0xC3 would read as -61 and be trimmed as a blank
    // without the cast.
    while (start < end && static_cast<unsigned char>(bytes.at(start)) < 33)
        ++start;
    while (end > start && static_cast<unsigned char>(bytes.at(end - 1)) < 33)
        --end;
    return bytes.sliced(start, end - start);
}

QByteArray trimControl(QByteArrayView bytes)
{
    return trimmedView(bytes).toByteArray();
}

QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

bool hasLineBreakOrTab(const QString &text)
{
    for (QChar c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

QString flattenLineBreaks(const QString &text)
{
    // Returns early so that an unaffected text is shared, not copied. Replacement is one for one:
    // CR LF becomes two spaces and the length stays.
    if (!hasLineBreakOrTab(text))
        return text;
    QString out = text;
    for (QChar &c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return out;
}

QString shownBeforeTab(const QString &text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // Trimmed after the cut, so blanks just before the TAB go too.
    return trimControl(tab < 0 ? text : text.left(tab));
}

QString groupedNumber(qint64 number)
{
    return QLocale().toString(number);
}

QString noteCountText(qint64 count)
{
    return QStringLiteral("%1 notes").arg(groupedNumber(count));
}
