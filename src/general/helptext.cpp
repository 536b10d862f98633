/*
 * Supplies the keyboard help as plain text and reshapes text for display. keyTableRows cuts such a
 * text into padded pairs of key and description, and keyTableHeading tells from a pair's key
 * whether the row is a section heading. reflowText stands apart: it joins wrapped lines into
 * paragraphs.
 */
#include "general/helptext.h"

#include <QStringList>

namespace {
bool isTrimmed(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Strips just the four characters of isTrimmed from both ends; other white space, such as a
// no-break space, stays.
QString trimmed(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isTrimmed(text.at(from)))
        ++from;
    while (to > from && isTrimmed(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}
} // namespace

QString keyboardHelpSource()
{
    // At least two spaces must part a key from its description, since keyTableRows splits there;
    // single spaces may stand inside a key, as in "Num *".
    return QStringLiteral(
        "[RECORD / PLAYBACK]\n"
        "Left arrow          Go to folders list\n"
        "Right arrow         Go to note list\n"
        "Ctrl+Arrows         Seek 2% forward/backwards when playing\n"
        "Ctrl+Shift+Arrows   Seek 10% forward/backwards when playing\n"
        "Num *               Start / stop recording\n"
        "Ctrl+R              Start / stop recording (keyboards without Num *)\n"
        "Esc                 Abort recording / playback / whatever\n"
        "Alt+Left            Back 5 seconds when playing\n"
        "Alt+Right           Forward 30 seconds when playing\n"
        "Alt+Up / Alt+Down   Play faster / slower, the pitch kept\n"
        "\n"
        "[NOTES AND FOLDERS]\n"
        "F1                  Show help\n"
        "F2                  Rename note or folder\n"
        "F3                  Play note\n"
        "F4                  Pause / resume recording\n"
        "F5                  Refresh lists / import notes\n"
        "F6                  Move selected note(s) to folder\n"
        "F7                  Search notes\n"
        "F8                  Hide/unhide folder\n"
        "Ctrl+A              Select all notes\n"
        "Ctrl+N              Create new folder (when on folders list)\n"
        "Ctrl+S              Save list of selected notes\n"
        "Ctrl+E              Export selected notes\n"
        "\n"
        "[SYSTEM]\n"
        "Ctrl+M              Minimize Murmelbox to system tray\n"
        "Ctrl+O              Open note bank (a folder to hold the mp3s)\n"
        "Alt+F4              Quit Murmelbox\n");
}

QList<std::pair<QString, QString>> keyTableRows(const QString &source)
{
    QString text = source;
    // CRLF goes first: replacing the lone CR before it would turn each CRLF into two line ends and
    // add an empty row.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1); // the last line's end starts no new line
    QList<std::pair<QString, QString>> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = trimmed(raw);
        // The line is trimmed before the search, so indentation is not taken for the gap. Without
        // a gap the whole line is the key, as with "[SYSTEM]"; a blank line gives a row of padding
        // only.
        const qsizetype gap = line.indexOf(QStringLiteral("  "));
        const QString key = trimmed(gap < 0 ? line : line.left(gap));
        const QString rest = gap < 0 ? QString() : trimmed(line.mid(gap));
        rows.append({key + QStringLiteral("     "), QStringLiteral("   ") + rest});
    }
    return rows;
}

// Expects the bracket as the very first character, but allows the padding keyTableRows adds
// behind: "[SYSTEM]     " is trimmed to 8 characters, and the middle 6 give "SYSTEM". Other keys
// give an empty string.
QString keyTableHeading(const QString &key)
{
    if (!key.startsWith(QLatin1Char('[')))
        return {};
    const QString t = trimmed(key);
    return t.size() >= 2 ? t.mid(1, t.size() - 2) : QString();
}

QString reflowText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Paragraph breaks are marked before single line ends become spaces, or they would be lost:
    // "a\nb\n\nc" becomes "a\nb||c", then "a b||c", then "a b\n\nc".
    t.replace(QStringLiteral("\n\n"), QStringLiteral("||"));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return t;
}
