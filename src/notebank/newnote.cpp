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
// Puts each added item at its place (ascending indices into list as it was,
// in the order of added). Items are moved, never copied: a long list of
// shared strings costs a move of pointers, not a touch of every string.
template <typename T>
void insertAtPlaces(QList<T> &list, const QList<qsizetype> &places, QList<T> added)
{
    // A few (a new recording): each is one block move of what follows it.
    constexpr qsizetype fewItems = 4;
    if (added.size() <= fewItems) {
        for (qsizetype j = added.size() - 1; j >= 0; --j)
            list.insert(places.at(j), std::move(added[j]));
        return;
    }
    // Many (an import): one pass from the back.
    qsizetype from = list.size();
    list.resize(list.size() + added.size());
    qsizetype to = list.size();
    for (qsizetype j = added.size() - 1; j >= 0; --j) {
        while (from > places.at(j))
            list[--to] = std::move(list[--from]);
        list[--to] = std::move(added[j]);
    }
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
        const auto at = std::lower_bound(names.cbegin(), names.cend(), name, newestFirst);
        if (at != names.cend() && *at == name)
            m_noteFolderIdsValid = false; // the note had no record, or another one
        else if (isNoteFileNameBytes(name) && QFileInfo(notePathInBank(fileName)).isFile())
            fresh.append(name);
    }
    std::sort(fresh.begin(), fresh.end(), newestFirst);
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());

    // The shown list can take the new rows in place while it stands for the
    // names as they are before the merge (it shares them then).
    const bool rowsFollow = listFollowsTables() && m_listedNames.constData() == names.constData()
        && m_listedNames.size() == names.size() && fresh.size() <= 64;
    QList<qsizetype> placesBefore; // of each new name among the names before, ascending
    const int currentRow = currentNoteRow();
    bool idsKept = false;
    if (!fresh.isEmpty()) {
        // Another note whose name differs in letter case only may have used
        // a record of this name's letters: the folders are then found again.
        const QHash<QByteArray, int> &foldedCounts = noteCountsByFolded();
        bool caseTwin = false;
        QSet<QByteArray> freshFolded; // two new names may be twins of each other, too
        freshFolded.reserve(fresh.size());
        for (const QByteArray &name : std::as_const(fresh)) {
            QByteArray folded = foldedName(name);
            caseTwin = caseTwin || foldedCounts.value(folded) > 0;
            freshFolded.insert(std::move(folded));
        }
        caseTwin = caseTwin || freshFolded.size() < fresh.size();
        idsKept = m_noteFolderIdsValid && !caseTwin;

        QList<int> freshIds;
        QByteArrayList freshCaptions;
        qsizetype old = 0;
        for (const QByteArray &name : std::as_const(fresh)) {
            old = std::lower_bound(names.cbegin() + old, names.cend(), name, newestFirst) - names.cbegin();
            placesBefore.append(old);
            if (idsKept) {
                const Record *own = m_details.find(name);
                const Record *record = own ? own : findRecord(name);
                freshIds.append(record ? record->folder : -1);
                freshCaptions.append(record ? record->caption : QByteArray());
                m_notesWithOwnRecord += own ? 1 : 0;
            }
            ++(*m_noteCountsByFolded)[foldedName(name)];
        }
        // The list's copies go first (the list is updated or made again
        // below), so that the tables are changed in place, not copied.
        m_listedNames.clear();
        m_listedCaptions.clear();
        insertAtPlaces(names, placesBefore, fresh);
        if (idsKept) {
            insertAtPlaces(m_noteFolderIds, placesBefore, std::move(freshIds));
            insertAtPlaces(m_noteCaptions, placesBefore, std::move(freshCaptions));
        }
        m_noteFolderIdsValid = idsKept;
        m_noteNamesEdited = true; // no longer the folder's listing as read
        m_noteFiles.reset();
    }
    if (!fresh.isEmpty() && idsKept && rowsFollow && showAddedNotes(fresh, placesBefore)) {
        // The list keeps its current row by number, as a rebuild of the same folder does.
        const int rows = m_noteList.rowCount();
        if (currentRow >= 0 && currentRow < rows)
            setCurrentNoteRow(currentRow);
        else if (rows > 0)
            setCurrentNoteRow(0);
        // Each new note adds one to its folder's count, as a recount would.
        for (const QByteArray &name : std::as_const(fresh)) {
            const int id = m_noteFolderIds.at(noteIndex(name));
            countNoteInFolder(id < 0 ? unfiledFolder : m_folderNames.at(id));
        }
    } else {
        recountFolders();
        refreshNoteList();
    }
    announceNoteCount();
}
