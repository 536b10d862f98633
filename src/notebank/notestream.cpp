// What a caller that shows no lists asks of the bank: the records without
// the folder counts, whether a name is one of the bank's notes, and the notes
// of a folder one at a time instead of as a list. A command that lists or
// changes a few notes of a large bank then pays for no table it never reads.

#include "notebank/notebank.h"

#include "general/filelisting.h"
#include "general/filewrite.h"

#include <QFile>

#include <algorithm>

bool NoteBank::loadRecords()
{
    recoverInterruptedCommit();
    return loadDetailsFrom(readFileBytes(detailsFilePath()).value_or(QByteArray()));
}

bool NoteBank::isNoteFile(const QString &name)
{
    scanNoteFilesOnce();
    sortNoteNames();
    // m_noteNames is in descending byte order.
    return std::binary_search(m_noteNames->cbegin(), m_noteNames->cend(), QFile::encodeName(name),
                              newestFirst);
}

bool NoteBank::isNoteFileOnDisk(const QString &name) const
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && isNoteFileNameBytes(QFile::encodeName(name))
        && isListedAsFile(notePathInBank(name));
}

void NoteBank::forEachShownNote(const QString &folder, const QString &searchText,
                                const std::function<void(const QByteArray &name, const QByteArray &shownCaption)> &visit)
{
    sortNoteNames();
    // Copies share the tables' data and keep the walk whole if a visitor changes the bank.
    const QList<int> folderIds = noteFolderIds();
    // Each note's caption, from the record the matching found for it.
    const QByteArrayList captions = m_noteCaptions;
    const QByteArrayList names = *m_noteNames;
    const QByteArray namesBuffer = m_noteNamesBuffer; // the bytes the names point into
    // The same choice as the note list's: by folder once per folder name,
    // then by title as typed into the search box.
    QList<char> shown(m_folderNames.size());
    for (qsizetype id = 0; id < m_folderNames.size(); ++id)
        shown[id] = folderShowsNote(folder, m_folderNames.at(id));
    const bool shownWithoutRecord = folderShowsNote(folder, QString());
    const QByteArray needle = foldedName(searchText.toUtf8());
    static const QByteArray untitled = "...";
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int id = folderIds.at(i);
        if (!(id < 0 ? shownWithoutRecord : shown.at(id)))
            continue;
        const QByteArray &caption = captions.at(i).isEmpty() ? untitled : captions.at(i);
        if (!needle.isEmpty() && !foldedName(caption).contains(needle))
            continue;
        visit(names.at(i), caption);
    }
}
