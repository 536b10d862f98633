#include "notebank/notedetails.h"

#include "general/text.h"

QList<QByteArray> splitDetailsLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    const char *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(QByteArray(data + start, i - start));
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QByteArray(data + start, size - start));
    return lines;
}

DetailsFields parseDetailsFields(QByteArrayView line)
{
    QByteArrayView parts[4];
    int field = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size() && field < 4; ++i) {
        if (i == line.size() || line.at(i) == '\t') {
            parts[field++] = line.sliced(start, i - start);
            start = i + 1;
        }
    }
    return {trimControl(parts[0]), trimControl(parts[1]), trimControl(parts[2]), trimControl(parts[3])};
}

NoteDetails toNoteDetails(const DetailsFields &f)
{
    return {QString::fromUtf8(f.fileName), QString::fromUtf8(f.caption), QString::fromUtf8(f.description),
            QString::fromUtf8(f.folder)};
}

NoteDetails parseDetailsLine(QByteArrayView line)
{
    return toNoteDetails(parseDetailsFields(line));
}

QByteArray joinDetails(const DetailsFields &f)
{
    QByteArray out;
    out.reserve(f.fileName.size() + f.caption.size() + f.description.size() + f.folder.size() + 3);
    out += f.fileName;
    out += '\t';
    out += f.caption;
    out += '\t';
    out += f.description;
    out += '\t';
    out += f.folder;
    return out;
}

QString joinDetails(const NoteDetails &d)
{
    return d.fileName + u'\t' + d.caption + u'\t' + d.description + u'\t' + d.folder;
}

bool isBlankLine(QByteArrayView line)
{
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 33)
            return false;
    return true;
}

QString normaliseFolderName(const QString &folder)
{
    return folder.isEmpty() ? unfiledFolder : folder;
}

QString noteDateText(const QString &nameOrPath)
{
    const QString name = bareFileName(nameOrPath);
    if (!name.startsWith(QLatin1String("rec")))
        return QStringLiteral("?");
    // No validation: whatever stands at the stamp's places is shown.
    const QString s = name.mid(10, 15);
    return s.mid(0, 4) + u'-' + s.mid(4, 2) + u'-' + s.mid(6, 2) + QStringLiteral(", ") + s.mid(9, 2) + u':'
        + s.mid(11, 2) + u':' + s.mid(13, 2);
}

bool isNoteFileName(const QString &name)
{
    return name.size() >= 14 && name.startsWith(QLatin1String("recording."), Qt::CaseInsensitive)
        && name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
}
