#include "notebank/notelistline.h"

#include "general/text.h"
#include "notebank/notebank.h"
#include "notebank/noteoperations.h"
#include "notebank/noterowkey.h"

#include <QFile>

#include <algorithm>

namespace {
bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The name as the file system's names decode; names of plain ASCII, the usual
// ones, without the locale's decoder.
QString decodedName(const QByteArray &name)
{
    return isAscii(name) ? QString::fromLatin1(name) : QFile::decodeName(name);
}

bool isSeparator(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// A date the row's text gives back as it is: no blank at either end that the
// row would trim, and no run of three blanks where the row's gap is looked for.
template<typename Text>
bool isPlainDate(const Text &date)
{
    auto code = [](auto c) { return unsigned(QChar(c).unicode()); };
    if (date.isEmpty() || code(date.front()) < 33 || code(date.back()) < 33)
        return false;
    int blanks = 0;
    for (auto c : date) {
        blanks = code(c) == ' ' ? blanks + 1 : 0;
        if (blanks == 3)
            return false;
    }
    return true;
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
    m_pathStartUtf8 = m_pathStart.toUtf8();
}

void NoteListLine::appendLineUtf8(QByteArray &out, const QByteArray &name, const QByteArray &caption) const
{
    // Plain names and titles, the usual ones, go from their bytes without
    // being decoded and encoded again; any other through line().
    if (isAscii(name) && isAscii(caption)) {
        const qsizetype start = out.size();
        appendNoteDateText(out, name);
        if (isPlainDate(QByteArrayView(out).sliced(start))) {
            // One resize and copies rather than an append per part: a long list makes many lines.
            const QByteArrayView title = trimmedView(caption);
            const qsizetype at = out.size();
            out.resize(at + 2 + m_pathStartUtf8.size() + name.size() + title.size());
            char *to = out.data() + at;
            *to++ = '\t';
            to = std::copy(m_pathStartUtf8.cbegin(), m_pathStartUtf8.cend(), to);
            to = std::copy(name.cbegin(), name.cend(), to);
            *to++ = '\t';
            std::copy(title.cbegin(), title.cend(), to);
            return;
        }
        out.truncate(start);
    }
    out += line(name, QString::fromUtf8(caption)).toUtf8();
}

QString NoteListLine::line(const QByteArray &name) const
{
    return line(name, m_bank.shownCaption(name));
}

QString NoteListLine::line(const QByteArray &name, const QString &caption) const
{
    const QString file = decodedName(name);
    QString line;
    line.reserve(24 + m_pathStart.size() + file.size() + caption.size());
    appendNoteDateText(line, file);
    // A stamp of odd characters: the row decides what the line shows.
    if (!isPlainDate(line))
        return NoteOperations::listLine(noteRowKeyIn(m_bank.noteBankPath(), file), caption);
    line += u'\t';
    line += m_pathStart;
    line += file;
    line += u'\t';
    line += trimControl(caption);
    return line;
}
