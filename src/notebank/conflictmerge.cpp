/*
 * Recognises a sync tool's conflict copy by its file name and merges its contents back into the
 * main file in memory. For records, the main text is indexed by note name, then the copy is walked
 * once: unknown notes are queued to append, equal records are passed over, and differing ones are
 * set aside. Those are settled against the earlier versions, and the chosen lines are spliced into
 * the main text. Folder names take a simpler path, as an ordered union of two lists.
 */
#include "notebank/conflictmerge.h"

#include "notebank/notedetails.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {
ConflictCopyOf baseOf(QByteArrayView stem)
{
    if (stem == "details")
        return ConflictCopyOf::Details;
    if (stem == "folders")
        return ConflictCopyOf::Folders;
    return ConflictCopyOf::None;
}

// How much a record tells beyond what a new note has anyway.
int weight(const DetailsFieldViews &record)
{
    // The placeholder captions count as no title. A record captioned "Call", unfiled and without
    // description, weighs 1; a "(new recording)" filed in a folder and described weighs 2.
    const bool titled = !record.caption.isEmpty() && record.caption != "(new recording)" && record.caption != "...";
    const bool filed = !record.folder.isEmpty() && record.folder != unfiledFolder.toUtf8();
    return int(titled) + int(filed) + int(!record.description.isEmpty());
}

// File names are not compared: callers pair the records by name first. Comparing parsed fields
// lets lines that differ in layout alone pass as equal.
bool sameRecord(const DetailsFieldViews &a, const DetailsFieldViews &b)
{
    return a.caption == b.caption && a.description == b.description && a.folder == b.folder;
}

// The records the earlier versions hold of the named notes.
QHash<QByteArrayView, QList<DetailsFieldViews>> earlierRecords(const QList<QByteArray> &earlier,
                                                              const QHash<QByteArrayView, bool> &names)
{
    QHash<QByteArrayView, QList<DetailsFieldViews>> records;
    for (const QByteArray &text : earlier)
        for (const QByteArrayView line : splitDetailsLines(text)) {
            const auto name = names.constFind(detailsLineName(line));
            // Keyed by the view from names, not the one into the earlier text. A note may gather
            // several records, one or more from each version.
            if (name != names.cend())
                records[name.key()].append(parseDetailsViews(line));
        }
    return records;
}

bool heldEarlier(const QList<DetailsFieldViews> &records, const DetailsFieldViews &record)
{
    return std::any_of(records.cbegin(), records.cend(), [&](const DetailsFieldViews &r) { return sameRecord(r, record); });
}

QByteArrayView lineEndOf(const QByteArray &text)
{
    // One CR LF anywhere decides for the whole text, and an empty file starts out with CR LF.
    return text.contains("\r\n") || text.isEmpty() ? QByteArrayView("\r\n") : QByteArrayView("\n");
}
} // namespace

ConflictCopyOf conflictCopyOf(QByteArrayView fileName)
{
    // This cheap test turns ordinary names away before the patterns are built or the name is
    // converted.
    if (!fileName.endsWith(".txt") || !(fileName.startsWith("details") || fileName.startsWith("folders")))
        return ConflictCopyOf::None;
    static const QRegularExpression patterns[] = {
        // Syncthing: the date, the time and the first letters of the device's id.
        QRegularExpression(QStringLiteral("^(details|folders)\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}\\.txt$")),
        // Nextcloud and ownCloud, and Dropbox with the user's name; a number may follow.
        QRegularExpression(QStringLiteral("^(details|folders) \\((?:[^()]+'s )?conflicted copy [0-9][0-9 :-]*"
                                          "(?: \\(\\d+\\))?\\)\\.txt$")),
    };
    const QString name = QString::fromUtf8(fileName);
    for (const QRegularExpression &pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            return baseOf(match.capturedView(1).toUtf8());
    }
    return ConflictCopyOf::None;
}

MergedRecords mergeDetailsCopy(const QByteArray &main, const QByteArray &copy, const QList<QByteArray> &earlier)
{
    MergedRecords merged;
    const QList<QByteArrayView> mainLines = splitDetailsLines(main);
    QHash<QByteArrayView, qsizetype> mainIndex;
    mainIndex.reserve(mainLines.size());
    for (qsizetype i = 0; i < mainLines.size(); ++i) {
        const QByteArrayView name = detailsLineName(mainLines.at(i));
        if (!name.isEmpty() && !mainIndex.contains(name))
            mainIndex.insert(name, i); // the first record of a note is the one that counts
    }
    // Keyed by line index in the main file, so the splice below can meet the replacements in file
    // order.
    QHash<qsizetype, QByteArrayView> replaced;
    QList<QByteArrayView> appended;
    QHash<QByteArrayView, bool> seenInCopy;
    struct Differing
    {
        qsizetype at;
        QByteArrayView line;
        DetailsFieldViews ours;
        DetailsFieldViews theirs;
    };
    QList<Differing> differing;
    QHash<QByteArrayView, bool> differingNames;
    for (const QByteArrayView line : splitDetailsLines(copy)) {
        const DetailsFieldViews theirs = parseDetailsViews(line);
        // The first record of a note counts in the copy too; later duplicates and lines without a
        // name are ignored.
        if (theirs.fileName.isEmpty() || seenInCopy.contains(theirs.fileName))
            continue;
        seenInCopy.insert(theirs.fileName, true);
        const auto at = mainIndex.constFind(theirs.fileName);
        if (at == mainIndex.cend()) {
            appended.append(line);
            merged.added.append(theirs.fileName.toByteArray());
            continue;
        }
        const DetailsFieldViews ours = parseDetailsViews(mainLines.at(*at));
        if (sameRecord(ours, theirs))
            continue; // the same record, perhaps spaced otherwise
        differing.append({*at, line, ours, theirs});
        differingNames.insert(theirs.fileName, true);
    }
    // The earlier versions are parsed only when some record is in dispute.
    const QHash<QByteArrayView, QList<DetailsFieldViews>> before =
        differing.isEmpty() ? QHash<QByteArrayView, QList<DetailsFieldViews>>() : earlierRecords(earlier, differingNames);
    for (const Differing &d : std::as_const(differing)) {
        merged.differed.append(d.theirs.fileName.toByteArray());
        const QList<DetailsFieldViews> was = before.value(d.theirs.fileName);
        const bool oursOld = heldEarlier(was, d.ours);
        const bool theirsOld = heldEarlier(was, d.theirs);
        // When just one side is found earlier, oursOld is itself the answer: true means the copy's
        // side is the changed one. When both or neither are, the weights decide, and the strict
        // comparison leaves a tie with the main file.
        const bool takeTheirs = oursOld != theirsOld ? oursOld : weight(d.theirs) > weight(d.ours);
        if (takeTheirs) {
            replaced.insert(d.at, d.line);
            merged.fromCopy.append(d.theirs.fileName.toByteArray());
        }
    }
    // Differences all settled for the main file end here too: differed is filled, but changed
    // stays false.
    if (replaced.isEmpty() && appended.isEmpty()) {
        merged.text = main;
        return merged;
    }
    merged.changed = true;
    const QByteArrayView lineEnd = lineEndOf(main);
    QByteArray &out = merged.text;
    out.reserve(main.size() + copy.size());
    // The main file's bytes run on unchanged between the replaced lines.
    qsizetype from = 0;
    for (qsizetype i = 0; i < mainLines.size(); ++i) {
        const auto with = replaced.constFind(i);
        if (with == replaced.cend())
            continue;
        // Works because the line views point into main's own buffer. With main "a\r\nb\r\n" and
        // the second line replaced, start is 3: three bytes are copied, then the new line, and
        // from becomes 4, so the old line end follows.
        const qsizetype start = mainLines.at(i).data() - main.constData();
        out.append(main.constData() + from, start - from);
        out.append(*with);
        from = start + mainLines.at(i).size();
    }
    out.append(main.constData() + from, main.size() - from);
    // Without this, an appended record would run into an unterminated last line. An empty text
    // gets no line end, which would leave a blank first line.
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
        out.append(lineEnd);
    for (const QByteArrayView line : appended) {
        out.append(line);
        out.append(lineEnd);
    }
    return merged;
}

QStringList mergeFolderNames(const QStringList &main, const QStringList &copy, QStringList *added)
{
    QStringList merged = main;
    for (const QString &name : copy) {
        // Checked against the growing result, so a name repeated in the copy is added once: A, B
        // merged with B, C, C gives A, B, C. The comparison is case-sensitive, and names are kept
        // untrimmed.
        if (name.trimmed().isEmpty() || merged.contains(name))
            continue;
        merged.append(name);
        if (added)
            added->append(name);
    }
    return merged;
}
