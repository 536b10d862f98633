#include "notebank/notelistline.h"

#include "general/text.h"
#include "notebank/notebank.h"
#include "notebank/noteoperations.h"

#include <QFile>

namespace {
// The name as the file system's names decode; names of plain ASCII, the usual
// ones, without the locale's decoder.
QString decodedName(const QByteArray &name)
{
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return QFile::decodeName(name);
    return QString::fromLatin1(name);
}

bool isSeparator(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// A date the row's text gives back as it is: no blank at either end that the
// row would trim, and no run of three blanks where the row's gap is looked for.
bool isPlainDate(const QString &date)
{
    return !date.isEmpty() && date.front().unicode() >= 33 && date.back().unicode() >= 33
        && !date.contains(QLatin1String("   "));
}
}

NoteListLine::NoteListLine(const NoteBank &bank)
    : m_bank(bank)
    , m_pathStart(bank.notePathInBank(QString()))
{
    // A row's path starts after its gap: separators that begin it go with the gap.
    qsizetype start = 0;
    while (start < m_pathStart.size() && isSeparator(m_pathStart.at(start)))
        ++start;
    m_pathStart.remove(0, start);
}

QString NoteListLine::line(const QByteArray &name) const
{
    const QString file = decodedName(name);
    const QString caption = m_bank.shownCaption(name);
    QString line;
    line.reserve(24 + m_pathStart.size() + file.size() + caption.size());
    appendNoteDateText(line, file);
    // A stamp of odd characters: the row decides what the line shows.
    if (!isPlainDate(line))
        return NoteOperations::listLine(m_bank.noteRowKeyInBank(file), caption);
    line += u'\t';
    line += m_pathStart;
    line += file;
    line += u'\t';
    line += trimControl(caption);
    return line;
}
