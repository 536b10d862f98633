#include "notebank/recordedits.h"

#include "general/text.h"
#include "notebank/recordtable.h"


#include <algorithm>
#include <cstring>

QByteArray recordField(const QString &value)
{
    return trimControl(flattenLineBreaks(value)).toUtf8();
}

namespace {
// The names to change, each once, in order; their bytes; each name's place by its bytes.
struct WantedNames
{
    QList<QByteArray> bytes;
    NameTable<qsizetype> places;

    // The place of name, -1 for none. A few names (a note retitled, moved
    // or trashed) are compared straight, which costs less than a hash for
    // each of the many lines.
    qsizetype find(QByteArrayView name) const
    {
        constexpr qsizetype fewNames = 8;
        if (bytes.size() > fewNames) {
            const qsizetype *at = places.find(name);
            return at ? *at : -1;
        }
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (QByteArrayView(bytes.at(i)) == name)
                return i;
        return -1;
    }
};

WantedNames wantedNames(QStringList names)
{
    names.sort();
    names.removeDuplicates();
    WantedNames wanted;
    wanted.places.reserve(names.size());
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty())
            continue;
        wanted.bytes.append(name.toUtf8());
        wanted.places.insert(wanted.bytes.last(), wanted.bytes.size() - 1);
    }
    return wanted;
}

// A line of the text: where it starts and its length, line end left out.
struct LineAt
{
    qsizetype start = -1;
    qsizetype size = 0;
};

LineAt lineAt(const QByteArray &text, QByteArrayView line)
{
    return {line.data() - text.constData(), line.size()};
}

// Per name, the line whose record takes its update; a line takes one name's at most.
using LineTargets = QList<LineAt>;

// The first record of a name is the one updated.
LineTargets ownRecords(const QByteArray &text, const WantedNames &wanted)
{
    LineTargets targets(wanted.bytes.size());
    forEachDetailsLine(text, [&](QByteArrayView line) {
        const QByteArrayView name = detailsLineName(line);
        if (name.isEmpty())
            return;
        if (const qsizetype i = wanted.find(name); i >= 0 && targets.at(i).start < 0)
            targets[i] = lineAt(text, line);
    });
    return targets;
}

// A name without a record of its own takes the one record that differs from
// it only in letter case, where no other note's name differs from it so (a
// bank moved from a file system that ignores letter case).
void caseVariantRecords(const QByteArray &text, const WantedNames &wanted, LineTargets &targets,
                        const NotesByFolded &notesByFolded)
{
    QList<qsizetype> withoutOwn;
    for (qsizetype i = 0; i < wanted.bytes.size(); ++i)
        if (targets.at(i).start < 0)
            withoutOwn.append(i);
    if (withoutOwn.isEmpty())
        return;
    // Only records that equal one of these names ignoring letter case matter.
    NameTable<bool> foldedWanted;
    for (qsizetype i : std::as_const(withoutOwn))
        foldedWanted.insert(foldedName(wanted.bytes.at(i)), true);
    QHash<QByteArray, QByteArray> byFolded;
    QHash<QByteArray, LineAt> firstLineOf; // of each such record name
    forEachDetailsLine(text, [&](QByteArrayView line) {
        const QByteArrayView name = detailsLineName(line);
        if (name.isEmpty() || !foldedWanted.contains(foldedName(name)))
            return;
        addFoldedRecordName(byFolded, name.toByteArray());
        if (!firstLineOf.contains(name.toByteArray()))
            firstLineOf.insert(name.toByteArray(), lineAt(text, line));
    });
    std::optional<QHash<QByteArray, QByteArrayList>> notes;
    for (qsizetype i : std::as_const(withoutOwn)) {
        const QByteArray &name = wanted.bytes.at(i);
        const QByteArray variant = caseVariantRecord(byFolded, name);
        if (variant.isEmpty() || wanted.places.contains(variant))
            continue;
        if (!notes)
            notes = notesByFolded ? notesByFolded() : QHash<QByteArray, QByteArrayList>();
        const QByteArrayList twins = notes->value(foldedName(name));
        if (!twins.isEmpty() && !(twins.size() == 1 && twins.first() == name))
            continue;
        const LineAt line = firstLineOf.value(variant);
        const bool taken = std::any_of(targets.cbegin(), targets.cend(),
                                       [&line](const LineAt &t) { return t.start == line.start; });
        if (line.start >= 0 && !taken)
            targets[i] = line;
    }
}

// Where the line after line starts: past its line end (CR LF, LF or CR).
qsizetype nextLineStart(const QByteArray &text, const LineAt &line)
{
    qsizetype at = line.start + line.size;
    const bool cr = at < text.size() && text.at(at) == '\r';
    if (cr)
        ++at;
    if (at < text.size() && text.at(at) == '\n')
        ++at;
    return at;
}

// Every line ends in LF after a rewrite. A run of lines that already do
// (every line of a file this program wrote) is kept in one piece; from and
// to are where lines start (to may be the end of the text).
void copyLines(SplicedText &out, const QByteArray &text, qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    const char *start = text.constData() + from;
    const qsizetype size = to - from;
    if (start[size - 1] == '\n' && !std::memchr(start, '\r', size_t(size))) {
        out.keep(QByteArrayView(start, size));
        return;
    }
    forEachDetailsLine(
        QByteArray::fromRawData(start, size),
        [&out](QByteArrayView line) {
            out.add(line);
            out.add('\n');
        },
        false);
}
} // namespace

EditedRecords setNoteFields(const QByteArray &current, QStringList names, const NoteFieldValues &values,
                            const NotesByFolded &notesByFolded)
{
    // Most lines are copied: their name is all that is looked at.
    const WantedNames wanted = wantedNames(std::move(names));
    LineTargets targets = ownRecords(current, wanted);
    caseVariantRecords(current, wanted, targets, notesByFolded);

    const QByteArray newCaption = recordField(values.caption);
    const QByteArray newDescription = recordField(values.description);
    const QByteArray newFolder = recordField(values.folder);
    EditedRecords edited;
    auto put = [&edited](const DetailsFields &record) {
        edited.text.add(joinDetails(record));
        edited.text.add('\n');
        edited.updates.append({record.fileName, record.caption, record.description, record.folder});
    };
    edited.text.add(rewriteStart(current));
    QList<LineAt> changed;
    for (const LineAt &line : std::as_const(targets))
        if (line.start >= 0)
            changed.append(line);
    std::sort(changed.begin(), changed.end(), [](const LineAt &a, const LineAt &b) { return a.start < b.start; });
    qsizetype copyFrom = startsWithByteOrderMark(current) ? utf8ByteOrderMark.size() : 0;
    for (const LineAt &line : std::as_const(changed)) {
        copyLines(edited.text, current, copyFrom, line.start);
        copyFrom = nextLineStart(current, line);
        const DetailsFieldViews f = parseDetailsViews(QByteArrayView(current.constData() + line.start, line.size));
        put({f.fileName.toByteArray(), values.caption.isEmpty() ? f.caption.toByteArray() : newCaption,
             values.description.isEmpty() ? f.description.toByteArray() : newDescription,
             values.folder.isEmpty() ? f.folder.toByteArray() : newFolder});
    }
    copyLines(edited.text, current, copyFrom, current.size());
    for (qsizetype i = 0; i < wanted.bytes.size(); ++i)
        if (targets.at(i).start < 0)
            put({wanted.bytes.at(i), newCaption, newDescription, newFolder});
    return edited;
}

namespace {
// Where what next occurs in text from from on, -1 for nowhere: the system's
// search, several times faster on a large text than a general matcher.
qsizetype indexIn(const QByteArray &text, const QByteArray &what, qsizetype from)
{
    if (from > text.size())
        return -1;
    const void *at = ::memmem(text.constData() + from, size_t(text.size() - from), what.constData(), size_t(what.size()));
    return at ? static_cast<const char *>(at) - text.constData() : -1;
}

// Tells the lines of one text, asked in order, that hold a record filed
// under a folder. Most records are of other folders: only a line holding
// the folder's name anywhere is parsed.
class RefiledLineFinder
{
public:
    RefiledLineFinder(const QByteArray &text, const QByteArray &folder)
        : m_text(text)
        , m_folder(folder)
        , m_nextHit(folder.isEmpty() ? 0 : indexIn(text, folder, 0))
    {
    }
    // The fields of line (the next line of the text) when it is such a record.
    std::optional<DetailsFieldViews> refiled(QByteArrayView line)
    {
        const qsizetype lineStart = line.data() - m_text.constData();
        const qsizetype lineEnd = lineStart + line.size();
        while (m_nextHit >= 0 && m_nextHit + m_folder.size() <= lineStart && !m_folder.isEmpty())
            m_nextHit = indexIn(m_text, m_folder, m_nextHit + 1);
        const bool mayMatch = m_folder.isEmpty() || (m_nextHit >= 0 && m_nextHit + m_folder.size() <= lineEnd);
        if (!mayMatch || isBlankLine(line))
            return std::nullopt;
        const DetailsFieldViews f = parseDetailsViews(line);
        return f.folder == m_folder ? std::optional<DetailsFieldViews>(f) : std::nullopt;
    }

private:
    const QByteArray &m_text;
    const QByteArray &m_folder;
    qsizetype m_nextHit;
};

// Gives out(piece) the text with the records filed under oldName filed under
// newName, every line ending in CR LF, and each new record's update where
// updates is given; how many records changed.
template<typename Out>
qsizetype refileInto(const QByteArray &current, const QByteArray &oldName, const QByteArray &newName,
                     QList<RecordUpdate> *updates, Out &&out)
{
    static constexpr QByteArrayView lineEnd("\r\n");
    RefiledLineFinder finder(current, oldName);
    out(rewriteStart(current));
    qsizetype changed = 0;
    QByteArray record;
    forEachDetailsLine(current, [&](QByteArrayView line) {
        const std::optional<DetailsFieldViews> f = finder.refiled(line);
        if (!f) {
            out(line);
            out(lineEnd);
            return;
        }
        record.truncate(0);
        for (const QByteArrayView field : {f->fileName, f->caption, f->description}) {
            record.append(field);
            record += '\t';
        }
        record.append(newName);
        if (updates) {
            // As a fresh load reads the record back.
            const DetailsFieldViews read = parseDetailsViews(record);
            updates->append({read.fileName.toByteArray(), read.caption.toByteArray(), read.description.toByteArray(),
                             read.folder.toByteArray()});
        }
        out(record);
        out(lineEnd);
        ++changed;
    });
    return changed;
}
} // namespace

bool hasRecordFiledUnder(const QByteArray &text, const QByteArray &folder)
{
    if (folder.isEmpty()) {
        bool found = false;
        forEachDetailsLine(text, [&](QByteArrayView line) {
            found = found || (!isBlankLine(line) && parseDetailsViews(line).folder.isEmpty());
        });
        return found;
    }
    // Such a record's line holds the name: each line that does is parsed once.
    const char *const data = text.constData();
    const qsizetype bodyStart = startsWithByteOrderMark(text) ? utf8ByteOrderMark.size() : 0;
    for (qsizetype hit = indexIn(text, folder, 0); hit >= 0;) {
        qsizetype start = std::max(hit, bodyStart);
        while (start > bodyStart && data[start - 1] != '\n' && data[start - 1] != '\r')
            --start;
        qsizetype end = std::max(hit, bodyStart);
        while (end < text.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView line(data + start, end - start);
        if (!isBlankLine(line) && parseDetailsViews(line).folder == folder)
            return true;
        hit = end < text.size() ? indexIn(text, folder, end + 1) : -1;
    }
    return false;
}

RefiledRecords refileFolderRecords(const QByteArray &current, const QString &from, const QString &to, UpdateList list)
{
    const QByteArray oldName = from.toUtf8();
    RefiledRecords refiled;
    if (!hasRecordFiledUnder(current, oldName)) {
        refiled.text = current;
        return refiled;
    }
    // Written straight into place: a CR LF more per line at most, as a rule.
    QByteArray out;
    out.reserve(current.size() + current.size() / 16 + 64);
    refiled.changed = refileInto(current, oldName, recordField(to), list == UpdateList::Made ? &refiled.updates : nullptr,
                                 [&out](QByteArrayView piece) { out.append(piece); });
    refiled.text = std::move(out);
    return refiled;
}

qsizetype writeRefiledRecords(const QByteArray &current, const QString &from, const QString &to,
                              const BlockWrite &write)
{
    // Most pieces are short lines: each is copied straight into the block.
    constexpr qsizetype blockSize = 1 << 20;
    QByteArray block(blockSize, Qt::Uninitialized);
    qsizetype used = 0;
    bool written = true;
    const auto flush = [&] {
        written = written && write(QByteArrayView(block.constData(), used));
        used = 0;
    };
    const qsizetype changed =
        refileInto(current, from.toUtf8(), recordField(to), nullptr, [&](QByteArrayView piece) {
            if (piece.isEmpty())
                return;
            if (used + piece.size() > blockSize)
                flush();
            if (piece.size() > blockSize) {
                written = written && write(piece);
                return;
            }
            std::memcpy(block.data() + used, piece.data(), size_t(piece.size()));
            used += piece.size();
        });
    flush();
    return written ? changed : -1;
}

namespace {
const QByteArray renameWord = "rename";
const QByteArray deleteWord = "delete";
}

QByteArray folderChangeText(const FolderChangeNote &change)
{
    return (change.kind == FolderChange::Rename ? renameWord : deleteWord) + '\t' + change.name.toUtf8() + '\t'
        + change.target.toUtf8() + '\n';
}

namespace {
bool isSystemFolder(const QString &name)
{
    return name == allNotesFolder || name == unfiledFolder || name == trashFolder;
}

// A folder name as the program writes one: text, no control characters
// (a line break would split it in folders.txt), no system folder's name.
bool isUserFolderName(const QByteArray &bytes)
{
    const QString name = QString::fromUtf8(bytes);
    if (name.isEmpty() || name.toUtf8() != bytes || isSystemFolder(name))
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; });
}
} // namespace

std::optional<FolderChangeNote> parseFolderChangeText(const QByteArray &text)
{
    // Only a journal the program could have written is finished: a damaged
    // or planted one could empty the Trash into a folder, file every
    // unfiled note away, or list a system folder as a user's.
    QByteArray line = text;
    if (line.endsWith('\n'))
        line.chop(1);
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 3 || (fields.at(0) != renameWord && fields.at(0) != deleteWord))
        return std::nullopt;
    const FolderChange kind = fields.at(0) == renameWord ? FolderChange::Rename : FolderChange::Delete;
    const QString target = QString::fromUtf8(fields.at(2));
    const bool targetFits = kind == FolderChange::Rename
        ? isUserFolderName(fields.at(2)) && trimControl(target) == target
        : target == unfiledFolder || target == trashFolder;
    if (!isUserFolderName(fields.at(1)) || !targetFits)
        return std::nullopt;
    return FolderChangeNote{kind, QString::fromUtf8(fields.at(1)), target};
}

QStringList changedFolderNames(FolderChange kind, QStringList names, const QString &name, const QString &target)
{
    if (kind == FolderChange::Rename) {
        const bool targetListed = names.contains(target);
        for (qsizetype i = names.size() - 1; i >= 0; --i)
            if (names.at(i) == name) {
                if (targetListed)
                    names.removeAt(i);
                else
                    names[i] = target;
            }
    } else {
        const qsizetype at = names.lastIndexOf(name);
        if (at >= 0)
            names.removeAt(at);
    }
    return names;
}

std::optional<QStringList> movedFolderNames(QStringList names, const QString &name, const QString &before)
{
    // "_" stands for the end of the list. Places are counted, not marked by
    // names of their own: a folder may be called anything.
    qsizetype beforeAt = before == QLatin1String("_") ? names.size() : names.lastIndexOf(before);
    const qsizetype nameAt = names.lastIndexOf(name);
    if (beforeAt < 0 || nameAt < 0)
        return std::nullopt;
    if (nameAt == beforeAt)
        return names; // before itself: it stays
    names.removeAt(nameAt);
    if (nameAt < beforeAt)
        --beforeAt;
    names.insert(beforeAt, name);
    return names;
}
