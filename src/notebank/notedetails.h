#pragma once
// One note's record in details.txt: file name TAB caption TAB description TAB folder.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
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
// fileStart: text is the start of its file, where a byte-order mark is no
// part of the first line (further on it is).
template<typename F>
void forEachDetailsLine(const QByteArray &text, F &&take, bool fileStart = true);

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
// The first field alone, as parseDetailsViews gives it.
QByteArrayView detailsLineName(QByteArrayView line);
NoteDetails parseDetailsLine(QByteArrayView line);
NoteDetails toNoteDetails(const DetailsFields &fields);

QByteArray joinDetails(const DetailsFields &fields);
QString joinDetails(const NoteDetails &details);

// True when the line holds only characters below code 33.
bool isBlankLine(QByteArrayView line);

// "" and "[ Unfiled ]" give "[ Unfiled ]"; anything else is kept as it is.
QString normaliseFolderName(const QString &folder);
// Whether the list of shownFolder (a folder or "[ All notes ]") shows a note
// whose record names noteFolder ("" for none).
bool folderShowsNote(const QString &shownFolder, const QString &noteFolder);
// The heading above a folder's list.
QString folderCaption(const QString &folder);
// What a screen reader calls the note list of folder: "All notes", or "Notes in Important".
QString noteListSpokenName(const QString &folder);

// "2000-01-01, 14:25:30" from recording.20000101.142530.123.mp3 (or a path
// ending in it); "?" for names that do not start with "rec".
QString noteDateText(const QString &nameOrPath);
// Appends the same text to out; the bytes of a name give the date in bytes.
void appendNoteDateText(QString &out, QStringView nameOrPath);
void appendNoteDateText(QByteArray &out, QByteArrayView nameOrPath);
template<typename Char, typename Out, typename Name>
void appendNoteDateTextTo(Out &out, Name nameOrPath)
{
    // A plain loop: the library's search costs more than the short names it looks through.
    qsizetype cut = nameOrPath.size() - 1;
    while (cut >= 0 && nameOrPath[cut] != Char('/') && nameOrPath[cut] != Char('\\'))
        --cut;
    const Name name = nameOrPath.sliced(cut + 1);
    if (name.size() < 3 || name[0] != Char('r') || name[1] != Char('e') || name[2] != Char('c')) {
        out += Char('?');
        return;
    }
    // No validation: whatever stands at the stamp's places is shown, as
    // "yyyy-mm-dd, hh:nn:ss" from the 15 characters after "recording.".
    const Name s = name.size() > 10 ? name.sliced(10, std::min<qsizetype>(15, name.size() - 10)) : Name();
    static constexpr struct { int from, count; char after; } parts[] = {
        {0, 4, '-'}, {4, 2, '-'}, {6, 2, ','}, {9, 2, ':'}, {11, 2, ':'}, {13, 2, 0}};
    // Made in place and appended once: a long list makes one per row.
    Char text[24];
    qsizetype n = 0;
    if (s.size() == 15) { // the usual whole stamp, without the loop's tests
        const auto *c = s.data();
        const Char made[20] = {Char(c[0]), Char(c[1]),  Char(c[2]),  Char(c[3]),  Char('-'), Char(c[4]),  Char(c[5]),
                               Char('-'),  Char(c[6]),  Char(c[7]),  Char(','),   Char(' '), Char(c[9]),  Char(c[10]),
                               Char(':'),  Char(c[11]), Char(c[12]), Char(':'),   Char(c[13]), Char(c[14])};
        out.append(made, 20);
        return;
    }
    for (const auto &p : parts) {
        for (qsizetype i = p.from; i < p.from + p.count && i < s.size(); ++i)
            text[n++] = s[i];
        if (p.after == ',') {
            text[n++] = Char(',');
            text[n++] = Char(' ');
        } else if (p.after) {
            text[n++] = Char(p.after);
        }
    }
    out.append(text, n);
}

// The name with A-Z lowered: how names compare when letter case is ignored.
QByteArray foldedName(QByteArrayView name);
// Whether two names are equal once folded as foldedName() folds them.
bool foldAlike(QByteArrayView a, QByteArrayView b);
// name folded into buffer, without a byte array of its own; a view of buffer.
QByteArrayView foldedNameIn(QByteArrayView name, QVarLengthArray<char, 256> &buffer);
// Of the record names that equal name ignoring letter case (folded form ->
// record name, empty where two differ), the one name stands for when it has
// no record of its own; empty when there is none or more than one.
QByteArray caseVariantRecord(const QHash<QByteArray, QByteArray> &byFolded, QByteArrayView name);
void addFoldedRecordName(QHash<QByteArray, QByteArray> &byFolded, const QByteArray &recordName);

// Why a note file's name cannot be used, in words ("its name is not valid
// UTF-8 text"); empty when it can. Names reach details.txt, the command line
// and the lists as text, and a record is one line of fields cut at tabs: a
// name with bytes that are not UTF-8, a control character (a line break, a
// tab) or a backslash (read as a folder separator) could be listed but never
// named again, and could break a line of details.txt.
QString unusableNoteNameReason(QByteArrayView name);
// Whether unusableNoteNameReason() finds nothing, told at once for a plain
// ASCII name (every name of a large bank is checked as it is listed).
bool isUsableNoteName(QByteArrayView name);
// The name as text for a message: control characters shown as \xNN.
QString visibleNoteName(QByteArrayView name);

// The note-name mask "recording.*.mp3", letter case ignored.
bool isNoteFileName(const QString &name);
bool isNoteFileNameBytes(QByteArrayView name);

template<typename F>
void forEachDetailsLine(const QByteArray &text, F &&take, bool fileStart)
{
    const char *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = fileStart && startsWithByteOrderMark(text) ? utf8ByteOrderMark.size() : 0;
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
