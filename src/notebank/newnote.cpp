// Filing one new note (a finished recording) without reading the bank again:
// its record is appended to details.txt as always, and the tables take the
// one note and its record instead of a rescan of the folder and a reload of
// every record, whose cost would grow with the bank while the user waits.

#include "notebank/notebank.h"

#include <QFile>
#include <QFileInfo>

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
} // namespace

bool NoteBank::addNewNote(const NoteDetails &details)
{
    // The tables may take the note in place only while they hold the whole
    // file as this bank last read or wrote it; a file of another size was
    // changed by someone else, and everything is read again.
    const QString detailsPath = detailsFilePath();
    const QFileInfo before(detailsPath);
    const qint64 sizeBefore = before.exists() ? before.size() : 0;
    const bool tablesMatch = m_noteNames && m_noteFilesListed && m_detailsComplete &&
                             sizeBefore == m_committedText.size();
    if (!appendNoteDetails(details)) {
        reloadNotes();
        return false;
    }
    if (!tablesMatch) {
        reloadNotes();
        return true;
    }

    // The appended bytes as they are in the file (a line end put before
    // them included), parsed as a fresh load parses them.
    QFile file(detailsPath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(sizeBefore)) {
        reloadNotes();
        return true;
    }
    const QByteArray added = file.readAll();
    if (file.error() != QFileDevice::NoError || added.isEmpty()) {
        reloadNotes();
        return true;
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
            return true;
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

    // The note file, where the folder's listing would have put it (newest first).
    sortNoteNames();
    const QByteArray name = QFile::encodeName(details.fileName);
    QByteArrayList &names = *m_noteNames;
    const auto newestFirst = [](const QByteArray &a, const QByteArray &b) { return b < a; };
    const auto at = std::lower_bound(names.begin(), names.end(), name, newestFirst);
    const bool listed = at != names.end() && *at == name;
    if (!listed && isNoteFileNameBytes(name) && QFileInfo(notePathInBank(details.fileName)).isFile()) {
        // Another note whose name differs in letter case only may have used
        // a record of this name's letters: its folder is then found again.
        const bool caseTwin = std::any_of(names.cbegin(), names.cend(),
                                          [&name](const QByteArray &other) { return sameFolded(other, name); });
        const qsizetype index = at - names.begin();
        names.insert(index, name);
        m_noteNamesEdited = true; // no longer the folder's listing as read
        if (m_noteCountsByFolded)
            ++(*m_noteCountsByFolded)[foldedName(name)];
        if (m_noteFolderIdsValid && !caseTwin) {
            const Record *own = m_details.find(name);
            const Record *record = own ? own : findRecord(name);
            m_noteFolderIds.insert(index, record ? record->folder : -1);
            m_noteCaptions.insert(index, record ? record->caption : QByteArray());
            m_notesWithOwnRecord += own ? 1 : 0;
        } else {
            m_noteFolderIdsValid = false;
        }
        m_noteFiles.reset();
    } else if (listed) {
        m_noteFolderIdsValid = false; // the note had no record, or another one
    }
    announceNoteCount();

    recountFolders();
    refreshNoteList();
    return true;
}
