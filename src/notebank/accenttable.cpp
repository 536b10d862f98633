/*
 * Replaces accented letters by plain ones and cuts captions down to characters fit for a file
 * name. The table is two strings of equal length paired by position, either built in or read by
 * loadAccentTable.
 */
#include "notebank/accenttable.h"

#include "general/filewrite.h"

#include <QByteArrayList>

namespace {
const QString builtInLetters = QStringLiteral("áéíóúöüőűÁÉÍÓÚÖÜŐŰ");
const QString builtInReplacements = QStringLiteral("aeiouououAEIOUOUOU");

bool allowedInName(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'+' || u == u'-' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')
        || (u >= u'a' && u <= u'z');
}
}

AccentTable::AccentTable()
    : m_letters(builtInLetters)
    , m_replacements(builtInReplacements)
{
}

bool AccentTable::loadAccentTable(const QString &path)
{
    // Set first, so that each early return below leaves the built-in table in force and not one
    // loaded before.
    m_letters = builtInLetters;
    m_replacements = builtInReplacements;
    const std::optional<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return false;
    const QList<QByteArray> lines = bytes->split('\n');
    if (lines.size() < 2)
        return false;
    auto decode = [](QByteArray line) {
        // Files with Windows line ends leave a "\r" on each line, which would count as a letter.
        if (line.endsWith('\r'))
            line.chop(1);
        return QString::fromUtf8(line);
    };
    const QString letters = decode(lines.at(0));
    const QString replacements = decode(lines.at(1));
    // A table whose lines do not pair up would map letters to the wrong ones.
    if (letters.size() != replacements.size())
        return false;
    m_letters = letters;
    m_replacements = replacements;
    return true;
}

QString AccentTable::unaccent(const QString &text) const
{
    QString out = text;
    for (QChar &c : out) {
        // With the built-in table "ő" is found at 7, where the replacement is "o".
        const qsizetype at = m_letters.indexOf(c);
        if (at >= 0)
            c = m_replacements.at(at);
    }
    return out;
}

QString AccentTable::cleanedTitle(const QString &caption) const
{
    QString out;
    for (QChar c : unaccent(caption))
        if (allowedInName(c))
            out += c;
    // Cut after filtering, so dropped characters do not count towards the 50.
    return out.left(50);
}
