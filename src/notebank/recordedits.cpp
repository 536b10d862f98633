#include "notebank/recordedits.h"

#include "general/text.h"
#include "notebank/recordtable.h"

#include <QByteArrayMatcher>

#include <algorithm>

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

// Per line, the index of the name whose update it takes (-1: none); per name, whether a line takes it.
struct LineTargets
{
    QList<qsizetype> ofLine;
    QList<bool> done;
};

// The first record of a name is the one updated.
LineTargets ownRecords(const QList<QByteArrayView> &lines, const WantedNames &wanted)
{
    LineTargets targets{QList<qsizetype>(lines.size(), -1), QList<bool>(wanted.bytes.size(), false)};
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArrayView name = detailsLineName(lines.at(l));
        if (name.isEmpty())
            continue;
        if (const qsizetype *i = wanted.places.find(name); i && !targets.done.at(*i)) {
            targets.done[*i] = true;
            targets.ofLine[l] = *i;
        }
    }
    return targets;
}

// A name without a record of its own takes the one record that differs from
// it only in letter case, where no other note's name differs from it so (a
// bank moved from a file system that ignores letter case).
void caseVariantRecords(const QList<QByteArrayView> &lines, const WantedNames &wanted, LineTargets &targets,
                        const NotesByFolded &notesByFolded)
{
    QList<qsizetype> withoutOwn;
    for (qsizetype i = 0; i < wanted.bytes.size(); ++i)
        if (!targets.done.at(i))
            withoutOwn.append(i);
    if (withoutOwn.isEmpty())
        return;
    // Only records that equal one of these names ignoring letter case matter.
    NameTable<bool> foldedWanted;
    for (qsizetype i : std::as_const(withoutOwn))
        foldedWanted.insert(foldedName(wanted.bytes.at(i)), true);
    QHash<QByteArray, QByteArray> byFolded;
    for (QByteArrayView line : lines) {
        const QByteArrayView name = detailsLineName(line);
        if (!name.isEmpty() && foldedWanted.contains(foldedName(name)))
            addFoldedRecordName(byFolded, name.toByteArray());
    }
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
        for (qsizetype l = 0; l < lines.size(); ++l) {
            if (detailsLineName(lines.at(l)) == variant) {
                if (targets.ofLine.at(l) < 0) {
                    targets.ofLine[l] = i;
                    targets.done[i] = true;
                }
                break;
            }
        }
    }
}

// Every line ends in LF after a rewrite. Runs of lines that already do
// (every line of a file this program wrote) are copied in one piece.
void copyLines(QByteArray &out, const QByteArray &text, const QList<QByteArrayView> &lines, qsizetype from,
               qsizetype to)
{
    if (from >= to)
        return;
    const char *const textEnd = text.constData() + text.size();
    const char *start = lines.at(from).data();
    const QByteArrayView last = lines.at(to - 1);
    const char *end = last.data() + last.size();
    const bool endsInLf = end < textEnd && *end == '\n';
    if (endsInLf && !std::memchr(start, '\r', size_t(end - start))) {
        out.append(start, end + 1 - start);
        return;
    }
    for (qsizetype l = from; l < to; ++l) {
        out.append(lines.at(l));
        out += '\n';
    }
}
} // namespace

EditedRecords setNoteFields(const QByteArray &current, QStringList names, const NoteFieldValues &values,
                            const NotesByFolded &notesByFolded)
{
    // Most lines are copied: their name is all that is looked at.
    const QList<QByteArrayView> lines = splitDetailsLines(current);
    const WantedNames wanted = wantedNames(std::move(names));
    LineTargets targets = ownRecords(lines, wanted);
    caseVariantRecords(lines, wanted, targets, notesByFolded);

    const QByteArray newCaption = recordField(values.caption);
    const QByteArray newDescription = recordField(values.description);
    const QByteArray newFolder = recordField(values.folder);
    EditedRecords edited;
    auto put = [&edited](const DetailsFields &record) {
        edited.text += joinDetails(record);
        edited.text += '\n';
        edited.updates.append({record.fileName, record.caption, record.description, record.folder});
    };
    edited.text = rewriteStart(current);
    edited.text.reserve(current.size() + 256);
    qsizetype copyFrom = 0;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (targets.ofLine.at(l) < 0)
            continue;
        copyLines(edited.text, current, lines, copyFrom, l);
        copyFrom = l + 1;
        const DetailsFieldViews f = parseDetailsViews(lines.at(l));
        put({f.fileName.toByteArray(), values.caption.isEmpty() ? f.caption.toByteArray() : newCaption,
             values.description.isEmpty() ? f.description.toByteArray() : newDescription,
             values.folder.isEmpty() ? f.folder.toByteArray() : newFolder});
    }
    copyLines(edited.text, current, lines, copyFrom, lines.size());
    for (qsizetype i = 0; i < wanted.bytes.size(); ++i)
        if (!targets.done.at(i))
            put({wanted.bytes.at(i), newCaption, newDescription, newFolder});
    return edited;
}

namespace {
// Lines of bytes as a rewrite gives them: the changed ones replaced, each
// ending in CR LF, written straight into place.
QByteArray joinedLines(const QByteArray &bytes, const QByteArrayList &records, const QList<qsizetype> &changedLines,
                       qsizetype size)
{
    const QByteArray start = rewriteStart(bytes);
    QByteArray out(start.size() + size, Qt::Uninitialized);
    char *at = out.data();
    auto put = [&at](QByteArrayView part) {
        if (!part.isEmpty())
            std::memcpy(at, part.data(), size_t(part.size()));
        at += part.size();
    };
    put(start);
    qsizetype record = 0;
    qsizetype lineNumber = 0;
    forEachDetailsLine(bytes, [&](QByteArrayView line) {
        const bool changed = record < changedLines.size() && changedLines.at(record) == lineNumber++;
        put(changed ? QByteArrayView(records.at(record++)) : line);
        put("\r\n");
    });
    return out;
}
} // namespace

EditedRecords refileFolderRecords(const QByteArray &current, const QString &from, const QString &to)
{
    const QByteArray oldName = from.toUtf8();
    const QByteArray newName = recordField(to);
    // Most records are of other folders and go over as they are; only a line
    // holding the folder's name anywhere is looked at more closely.
    const QByteArrayMatcher nameFinder(oldName);
    qsizetype nextHit = oldName.isEmpty() ? 0 : nameFinder.indexIn(current);
    const char *const text = current.constData();
    EditedRecords edited;
    QByteArrayList records; // the changed lines, in order
    QList<qsizetype> changedLines;
    qsizetype size = 0;
    qsizetype lineNumber = 0;
    forEachDetailsLine(current, [&](QByteArrayView line) {
        const qsizetype lineStart = line.data() - text;
        const qsizetype lineEnd = lineStart + line.size();
        while (nextHit >= 0 && nextHit + oldName.size() <= lineStart && !oldName.isEmpty())
            nextHit = nameFinder.indexIn(current, nextHit + 1);
        const bool mayMatch = oldName.isEmpty() || (nextHit >= 0 && nextHit + oldName.size() <= lineEnd);
        if (mayMatch && !isBlankLine(line) && parseDetailsViews(line).folder == oldName) {
            DetailsFields f = parseDetailsFields(line);
            f.folder = newName;
            records.append(joinDetails(f));
            const DetailsFieldViews read = parseDetailsViews(records.last());
            edited.updates.append({read.fileName.toByteArray(), read.caption.toByteArray(),
                                   read.description.toByteArray(), read.folder.toByteArray()});
            changedLines.append(lineNumber);
            size += records.last().size() + 2;
        } else {
            size += line.size() + 2;
        }
        ++lineNumber;
    });
    edited.text = edited.updates.isEmpty() ? current : joinedLines(current, records, changedLines, size);
    return edited;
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
