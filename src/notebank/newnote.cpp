// Filing new notes (a finished recording, imported files) without reading
// the bank again: their records are appended to details.txt as always, and
// the tables take the notes and their records instead of a rescan of the
// folder and a reload of every record, whose cost would grow with the bank
// while the user waits.

#include "notebank/notebank.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
// Whether a and b differ in the letter case of A-Z at most (as foldedName folds).
bool sameFolded(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a.at(i), y = b.at(i);
        x = (x >= 'A' && x <= 'Z') ? char(x + ('a' - 'A')) : x;
        y = (y >= 'A' && y <= 'Z') ? char(y + ('a' - 'A')) : y;
        if (x != y)
            return false;
    }
    return true;
}

bool hasCapital(QByteArrayView name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}
} // namespace

qint64 NoteBank::tablesMatchDetailsFile() const
{
    // The tables may take notes in place only while they hold the whole
    // file as this bank last read or wrote it; a file of another size was
    // changed by someone else.
    const QFileInfo info(detailsFilePath());
    const qint64 size = info.exists() ? info.size() : 0;
    const bool match = m_noteNames && m_noteFilesListed && m_detailsComplete && size == m_committedText.size();
    return match ? size : -1;
}

bool NoteBank::addNewNote(const NoteDetails &details)
{
    const qint64 sizeBefore = tablesMatchDetailsFile();
    if (!appendNoteDetails(details)) {
        reloadNotes();
        return false;
    }
    takeAddedNotes(sizeBefore, {details.fileName});
    return true;
}

bool NoteBank::addNotes(const QStringList &fileNames, const QByteArray &lines, QString *error)
{
    const qint64 sizeBefore = tablesMatchDetailsFile();
    // Before the bank was first listed (an import at start-up) there are no
    // tables to keep in step: the loading that follows reads everything.
    const bool listed = m_noteNames.has_value();
    if (!lines.isEmpty() && !appendDetailsLines(lines, error)) {
        // The files are in the bank all the same: they are listed, without records.
        if (listed)
            reloadNotes();
        return false;
    }
    if (listed)
        takeAddedNotes(sizeBefore, fileNames);
    return true;
}

void NoteBank::takeAddedNotes(qint64 sizeBefore, const QStringList &fileNames)
{
    if (sizeBefore < 0) {
        reloadNotes();
        return;
    }
    // The appended bytes as they are in the file (a line end put before
    // them included), parsed as a fresh load parses them.
    const QString detailsPath = detailsFilePath();
    QByteArray added;
    if (QFileInfo(detailsPath).size() != sizeBefore) {
        QFile file(detailsPath);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(sizeBefore)) {
            reloadNotes();
            return;
        }
        added = file.readAll();
        if (file.error() != QFileDevice::NoError || added.isEmpty()) {
            reloadNotes();
            return;
        }
    }
    QByteArrayList recordNames;
    for (QByteArrayView line : splitDetailsLines(added)) {
        if (isBlankLine(line))
            continue;
        const DetailsFieldViews f = parseDetailsViews(line);
        const QByteArray recordName = f.fileName.toByteArray();
        if (m_details.contains(recordName)) {
            // A second record for the note: a fresh load stops there and says so.
            reloadNotes();
            return;
        }
        m_details.insert(recordName, Record{f.caption.toByteArray(), f.description.toByteArray(),
                                            internFolder(f.folder)});
        recordNames.append(recordName);
    }
    m_committedText += added;
    m_detailsComplete = true;
    if (m_recordNamesByFolded)
        for (const QByteArray &recordName : std::as_const(recordNames))
            addFoldedRecordName(*m_recordNamesByFolded, recordName);

    // The note files not listed yet, newest first, as the folder's listing would give them.
    sortNoteNames();
    QByteArrayList &names = *m_noteNames;
    QByteArrayList fresh;
    for (const QString &fileName : fileNames) {
        const QByteArray name = QFile::encodeName(fileName);
        const auto at = std::lower_bound(names.begin(), names.end(), name, newestFirst);
        if (at != names.end() && *at == name)
            m_noteFolderIdsValid = false; // the note had no record, or another one
        else if (isNoteFileNameBytes(name) && QFileInfo(notePathInBank(fileName)).isFile())
            fresh.append(name);
    }
    std::sort(fresh.begin(), fresh.end(), newestFirst);
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());

    if (!fresh.isEmpty()) {
        // Another note whose name differs in letter case only may have used
        // a record of this name's letters: the folders are then found again.
        // Such a twin has a capital letter, or is the name in small letters.
        QByteArrayList withCapitals;
        for (const QByteArray &other : std::as_const(names))
            if (hasCapital(other))
                withCapitals.append(other);
        bool caseTwin = false;
        QSet<QByteArray> freshFolded; // two new names may be twins of each other, too
        freshFolded.reserve(fresh.size());
        for (const QByteArray &name : std::as_const(fresh)) {
            const QByteArray lowered = foldedName(name);
            caseTwin = caseTwin || (lowered != name && std::binary_search(names.cbegin(), names.cend(), lowered, newestFirst))
                || std::any_of(withCapitals.cbegin(), withCapitals.cend(),
                               [&name](const QByteArray &other) { return sameFolded(other, name); });
            freshFolded.insert(lowered);
        }
        caseTwin = caseTwin || freshFolded.size() < fresh.size();
        const bool idsKept = m_noteFolderIdsValid && !caseTwin;

        // One merge of both lists in the folder's order.
        QByteArrayList merged;
        QList<int> mergedIds;
        QByteArrayList mergedCaptions;
        merged.reserve(names.size() + fresh.size());
        if (idsKept) {
            mergedIds.reserve(names.size() + fresh.size());
            mergedCaptions.reserve(names.size() + fresh.size());
        }
        qsizetype old = 0;
        for (const QByteArray &name : std::as_const(fresh)) {
            const qsizetype upTo = std::lower_bound(names.cbegin() + old, names.cend(), name, newestFirst) - names.cbegin();
            merged.append(names.mid(old, upTo - old));
            if (idsKept) {
                mergedIds.append(m_noteFolderIds.mid(old, upTo - old));
                mergedCaptions.append(m_noteCaptions.mid(old, upTo - old));
            }
            old = upTo;
            merged.append(name);
            if (idsKept) {
                const Record *own = m_details.find(name);
                const Record *record = own ? own : findRecord(name);
                mergedIds.append(record ? record->folder : -1);
                mergedCaptions.append(record ? record->caption : QByteArray());
                m_notesWithOwnRecord += own ? 1 : 0;
            }
            if (m_noteCountsByFolded)
                ++(*m_noteCountsByFolded)[foldedName(name)];
        }
        merged.append(names.mid(old));
        names = std::move(merged);
        if (idsKept) {
            mergedIds.append(m_noteFolderIds.mid(old));
            mergedCaptions.append(m_noteCaptions.mid(old));
            m_noteFolderIds = std::move(mergedIds);
            m_noteCaptions = std::move(mergedCaptions);
        }
        m_noteFolderIdsValid = idsKept;
        m_noteNamesEdited = true; // no longer the folder's listing as read
        m_noteFiles.reset();
    }
    announceNoteCount();

    recountFolders();
    refreshNoteList();
}
