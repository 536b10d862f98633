/*
 * Builds a list row's key in two ways, from a whole path or from folder and name; both must append
 * the same parts in the same order.
 */
#include "notebank/noterowkey.h"

#include "notebank/notedetails.h"

namespace {
const QString dateIndent = QStringLiteral("   ");
const QString pathGap = QString(23, QLatin1Char(' ')) + QLatin1Char('\t');
} // namespace

QString noteRowKey(const QString &path)
{
    QString key;
    key.reserve(dateIndent.size() + 20 + pathGap.size() + path.size());
    key += dateIndent;
    appendNoteDateText(key, path);
    key += pathGap;
    key += path;
    return key;
}

QString noteRowKeyIn(const QString &bankPath, const QString &name)
{
    // The same text as noteRowKey(the note's path), built in one piece.
    QStringView base(bankPath);
    // Drops one trailing separator, as a slash is added below: "/bank/" and "/bank" both give
    // "/bank/name".
    if (base.endsWith(u'/') || base.endsWith(u'\\'))
        base.chop(1);
    QString key;
    key.reserve(dateIndent.size() + 20 + pathGap.size() + base.size() + 1 + name.size());
    key += dateIndent;
    // The keys match only if the bare name yields the same date text as the path.
    appendNoteDateText(key, name);
    key += pathGap;
    key += base;
    key += u'/';
    key += name;
    return key;
}
