#pragma once
// Letters replaced in titles that go into export file names, read from
// unaccent.txt (line 1 the letters, line 2 their replacements) or built in.

#include <QString>

class AccentTable
{
public:
    AccentTable();

    // Reads the file; when it is missing, unreadable, short of lines or its two
    // lines differ in length, the built-in table applies. True when the file was used.
    bool loadAccentTable(const QString &path);

    QString unaccent(const QString &text) const;
    // The title as it goes into a file name: unaccented, only space, "+", "-",
    // digits, A-Z, a-z and "_" kept, at most 50 characters.
    QString cleanedTitle(const QString &caption) const;

    QString letters() const { return m_letters; }
    QString replacements() const { return m_replacements; }

private:
    QString m_letters;
    QString m_replacements;
};
