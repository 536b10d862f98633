#pragma once
// One note's record in details.txt: file name TAB caption TAB description TAB folder.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstring>

inline const QString allNotesFolder = QStringLiteral("[ All notes ]");
inline const QString unfiledFolder = QStringLiteral("[ Unfiled ]");
inline const QString trashFolder = QStringLiteral("[ Trash ]");

struct NoteDetails
{
    QString fileName;
    QString caption;
    QString description;
    QString folder;
    bool operator==(const NoteDetails &) const = default;
};

// The fields as bytes, so that records can be rewritten without touching
// bytes that are not valid UTF-8.
struct DetailsFields
{
    QByteArray fileName;
    QByteArray caption;
    QByteArray description;
    QByteArray folder;
};

// Calls take(line) for every line of text, as splitDetailsLines lists them.
template<typename F>
void forEachDetailsLine(const QByteArray &text, F &&take);

// Lines split at CR LF, LF or CR; a line end at the very end gives no extra
// line. A UTF-8 byte-order mark at the start is not part of the first line.
// The views point into text, which must outlive them.
QList<QByteArrayView> splitDetailsLines(const QByteArray &text);

// The UTF-8 byte-order mark some editors put at the start of a text file.
inline constexpr QByteArrayView utf8ByteOrderMark("\xEF\xBB\xBF");
inline bool startsWithByteOrderMark(QByteArrayView text)
{
    return text.startsWith(utf8ByteOrderMark);
}
// What a rewrite of text starts with: the mark when text had one, so that the
// editor that added it finds it again.
inline QByteArray rewriteStart(QByteArrayView text)
{
    return startsWithByteOrderMark(text) ? utf8ByteOrderMark.toByteArray() : QByteArray();
}

// The four fields of a line as views into it.
struct DetailsFieldViews
{
    QByteArrayView fileName;
    QByteArrayView caption;
    QByteArrayView description;
    QByteArrayView folder;
};

// Fields cut at TABs from the left and trimmed of characters below 33;
// missing fields are empty, a fifth field and beyond are ignored.
DetailsFieldViews parseDetailsViews(QByteArrayView line);
DetailsFields parseDetailsFields(QByteArrayView line);
NoteDetails parseDetailsLine(QByteArrayView line);
NoteDetails toNoteDetails(const DetailsFields &fields);

QByteArray joinDetails(const DetailsFields &fields);
QString joinDetails(const NoteDetails &details);

// True when the line holds only characters below code 33.
bool isBlankLine(QByteArrayView line);

// "" and "[ Unfiled ]" give "[ Unfiled ]"; anything else is kept as it is.
QString normaliseFolderName(const QString &folder);

// "2000-01-01, 14:25:30" from recording.20000101.142530.123.mp3 (or a path
// ending in it); "?" for names that do not start with "rec".
QString noteDateText(const QString &nameOrPath);
// Appends the same text to out.
void appendNoteDateText(QString &out, QStringView nameOrPath);

// The name with A-Z lowered: how names compare when letter case is ignored.
QByteArray foldedName(QByteArrayView name);
// Of the record names that equal name ignoring letter case (folded form ->
// record name, empty where two differ), the one name stands for when it has
// no record of its own; empty when there is none or more than one.
QByteArray caseVariantRecord(const QHash<QByteArray, QByteArray> &byFolded, QByteArrayView name);
void addFoldedRecordName(QHash<QByteArray, QByteArray> &byFolded, const QByteArray &recordName);

// The note-name mask "recording.*.mp3", letter case ignored.
bool isNoteFileName(const QString &name);
bool isNoteFileNameBytes(QByteArrayView name);

template<typename F>
void forEachDetailsLine(const QByteArray &text, F &&take)
{
    const char *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = startsWithByteOrderMark(text) ? utf8ByteOrderMark.size() : 0;
    // memchr finds the line ends far faster than a loop over every byte; a
    // lone CR is looked for only within the line an LF ends.
    while (start < size) {
        const char *lf = static_cast<const char *>(std::memchr(data + start, '\n', size_t(size - start)));
        const qsizetype lineEnd = lf ? lf - data : size;
        const char *cr = static_cast<const char *>(std::memchr(data + start, '\r', size_t(lineEnd - start)));
        if (cr) {
            const qsizetype at = cr - data;
            take(QByteArrayView(data + start, at - start));
            start = at + 1 + (at + 1 < size && data[at + 1] == '\n' ? 1 : 0);
        } else {
            take(QByteArrayView(data + start, lineEnd - start));
            start = lineEnd + 1;
        }
    }
}
