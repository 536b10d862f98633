/*
 * Turns lines of tab-separated note records into fields and back, decides which folder list shows
 * a note, and tests and folds note file names. A record line is first cut into views that own
 * nothing; those are then copied to byte arrays or decoded to text, and joining puts the tabs
 * back. No function here keeps state between calls: results depend on the arguments and the fixed
 * folder names alone. Folding changes ASCII letters only, so UTF-8 bytes pass through untouched.
 */
#include "notebank/notedetails.h"

#include "general/text.h"

#include <cstring>

QList<QByteArrayView> splitDetailsLines(const QByteArray &text)
{
    QList<QByteArrayView> lines;
    // Only a first guess at the line count: 480 bytes reserve 11 entries, and the list still grows
    // if the lines are shorter.
    lines.reserve(text.size() / 48 + 1); // records run to about fifty bytes
    forEachDetailsLine(text, [&lines](QByteArrayView line) { lines.append(line); });
    return lines;
}

DetailsFieldViews parseDetailsViews(QByteArrayView line)
{
    QByteArrayView parts[4];
    const char *data = line.data();
    const qsizetype size = line.size();
    qsizetype start = 0;
    // start may equal size, so a tab at the very end still yields an empty field there. For "a\tb"
    // the cuts are 0-1 and 2-3, then start becomes 4, past size 3, and the last two parts stay
    // empty views.
    for (int field = 0; field < 4 && start <= size; ++field) {
        // The size test keeps memchr away from an empty rest, whose data pointer may be null.
        const void *tab = size > start ? std::memchr(data + start, '\t', size_t(size - start)) : nullptr;
        const qsizetype end = tab ? static_cast<const char *>(tab) - data : size;
        parts[field] = QByteArrayView(data + start, end - start);
        start = end + 1;
    }
    return {trimmedView(parts[0]), trimmedView(parts[1]), trimmedView(parts[2]), trimmedView(parts[3])};
}

QByteArrayView detailsLineName(QByteArrayView line)
{
    const void *tab = line.isEmpty() ? nullptr : std::memchr(line.data(), '\t', size_t(line.size()));
    return trimmedView(tab ? line.first(static_cast<const char *>(tab) - line.data()) : line);
}

// The copies own their bytes, so the result may outlive the buffer behind line, which the views
// may not.
DetailsFields parseDetailsFields(QByteArrayView line)
{
    const DetailsFieldViews v = parseDetailsViews(line);
    return {v.fileName.toByteArray(), v.caption.toByteArray(), v.description.toByteArray(), v.folder.toByteArray()};
}

NoteDetails toNoteDetails(const DetailsFields &f)
{
    return {QString::fromUtf8(f.fileName), QString::fromUtf8(f.caption), QString::fromUtf8(f.description),
            QString::fromUtf8(f.folder)};
}

// Decodes straight from the views, which spares the four byte arrays that going through
// parseDetailsFields() would make.
NoteDetails parseDetailsLine(QByteArrayView line)
{
    const DetailsFieldViews v = parseDetailsViews(line);
    return {QString::fromUtf8(v.fileName), QString::fromUtf8(v.caption), QString::fromUtf8(v.description),
            QString::fromUtf8(v.folder)};
}

// Nothing is escaped and no line end is added: a tab inside a field would move the later fields
// along when the line is parsed again.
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
    // The cast matters where char is signed: UTF-8 bytes from 128 up would otherwise be negative
    // and count as blank. An empty line is blank too.
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 33)
            return false;
    return true;
}

QString normaliseFolderName(const QString &folder)
{
    return folder.isEmpty() ? unfiledFolder : folder;
}

bool folderShowsNote(const QString &shownFolder, const QString &noteFolder)
{
    // A note without a folder counts as unfiled, so the empty name must match here; it also
    // appears under all notes, which leaves out only the trash.
    if (shownFolder == unfiledFolder)
        return noteFolder == unfiledFolder || noteFolder.isEmpty();
    if (shownFolder == trashFolder)
        return noteFolder == trashFolder;
    if (shownFolder == allNotesFolder)
        return noteFolder != trashFolder;
    return noteFolder == shownFolder;
}

QString folderCaption(const QString &folder)
{
    if (folder == unfiledFolder)
        return QStringLiteral("Unfiled notes");
    if (folder == trashFolder)
        return QStringLiteral("Deleted notes");
    if (folder == allNotesFolder)
        return QStringLiteral("All notes");
    // Leading marks and spaces are left out of the heading: "- Work" starts at index 2 and gives
    // "Work". A name made only of them gives an empty heading.
    qsizetype start = 0;
    while (start < folder.size() && QStringView(u"\t :=-.").contains(folder.at(start)))
        ++start;
    return trimControl(folder.mid(start));
}

QString noteListSpokenName(const QString &folder)
{
    if (folder == unfiledFolder || folder == trashFolder || folder == allNotesFolder)
        return folderCaption(folder);
    return QStringLiteral("Notes in ") + folderCaption(folder);
}

QString noteDateText(const QString &nameOrPath)
{
    QString out;
    appendNoteDateText(out, nameOrPath);
    return out;
}

void appendNoteDateText(QString &out, QStringView nameOrPath)
{
    // The character type appears in no parameter of the template, so it has to be named here.
    appendNoteDateTextTo<QChar>(out, nameOrPath);
}

void appendNoteDateText(QByteArray &out, QByteArrayView nameOrPath)
{
    appendNoteDateTextTo<char>(out, nameOrPath);
}

bool isNoteFileName(const QString &name)
{
    // Letter case ignored for ASCII letters only: the mask has no others.
    auto matchesAt = [&name](qsizetype at, QLatin1StringView part) {
        for (qsizetype i = 0; i < part.size(); ++i) {
            char16_t c = name.at(at + i).unicode();
            if (c >= u'A' && c <= u'Z')
                c += u'a' - u'A';
            if (c != char16_t(part.at(i).unicode()))
                return false;
        }
        return true;
    };
    // 14 is the 10 characters of the prefix plus the 4 of the suffix. The test comes first because
    // it keeps at() in range and stops the two from sharing the dot: "recording.mp3" has 13 and
    // fails, "recording..mp3" passes.
    return name.size() >= 14 && matchesAt(0, QLatin1StringView("recording."))
        && matchesAt(name.size() - 4, QLatin1StringView(".mp3"));
}

bool isNoteFileNameBytes(QByteArrayView name)
{
    auto matchesAt = [&name](qsizetype at, QByteArrayView part) {
        for (qsizetype i = 0; i < part.size(); ++i) {
            char c = name.at(at + i);
            if (c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
            if (c != part.at(i))
                return false;
        }
        return true;
    };
    return name.size() >= 14 && matchesAt(0, "recording.") && matchesAt(name.size() - 4, ".mp3");
}

namespace {
char foldedByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
} // namespace

QByteArray foldedName(QByteArrayView name)
{
    // The bytes start out undefined, so the loop must write every one of them.
    QByteArray out(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = foldedByte(name.at(i));
    return out;
}

bool foldAlike(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // From the end: note names differ in their stamps, not in "recording.".
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        if (a.at(i) != b.at(i) && foldedByte(a.at(i)) != foldedByte(b.at(i)))
            return false;
    return true;
}

// The view is good only until buffer is changed or destroyed. Names of up to 256 bytes fit in the
// buffer's own storage without a heap allocation.
QByteArrayView foldedNameIn(QByteArrayView name, QVarLengthArray<char, 256> &buffer)
{
    buffer.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i)
        buffer[i] = foldedByte(name.at(i));
    return QByteArrayView(buffer.constData(), buffer.size());
}

void addFoldedRecordName(QHash<QByteArray, QByteArray> &byFolded, const QByteArray &recordName)
{
    const QByteArray folded = foldedName(recordName);
    const auto it = byFolded.find(folded);
    // Adding the same name twice changes nothing. "Recording.1.mp3" after "recording.1.mp3"
    // empties the shared entry, which stays in the hash so that a later variant cannot claim the
    // key.
    if (it == byFolded.end())
        byFolded.insert(folded, recordName);
    else if (*it != recordName)
        it->clear(); // two records fit: neither is taken
}

QByteArray caseVariantRecord(const QHash<QByteArray, QByteArray> &byFolded, QByteArrayView name)
{
    // value() gives an empty array for a missing key, so no match and an ambiguous one look the
    // same to the caller.
    return byFolded.value(foldedName(name));
}

QString unusableNoteNameReason(QByteArrayView name)
{
    bool ascii = true;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return QStringLiteral("its name holds a line break, a tab or another control character");
        if (c == '\\')
            return QStringLiteral("its name holds a backslash, which is read as a folder separator");
        // Pure ASCII is valid UTF-8 as it stands, so the round trip below is needed only once a
        // byte of 128 or more has been seen.
        ascii = ascii && byte < 128;
    }
    // Bytes that are not UTF-8 come back changed from a round trip through text.
    if (!ascii && QString::fromUtf8(name).toUtf8() != name)
        return QStringLiteral("its name is not valid UTF-8 text");
    return {};
}

bool isUsableNoteName(QByteArrayView name)
{
    // The first byte that is not plain ASCII hands the whole name to the full check, whose answer
    // is final; non-ASCII names can still pass there.
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 127 || c == '\\')
            return unusableNoteNameReason(name).isEmpty();
    }
    return true;
}

QString visibleNoteName(QByteArrayView name)
{
    QString out;
    for (const QChar c : QString::fromUtf8(name)) {
        // Two hex digits, padded with a zero: a tab is shown as \x09. A backslash already in the
        // name is left single.
        if (c.unicode() < 32 || c.unicode() == 127)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
