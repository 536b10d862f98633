/*
 * Carries out the commands on selected notes: it takes their paths from the lists, asks the user
 * for a title where one is needed, and hands the change to the bank or to NoteOperations. Commands
 * on several notes collapse the selection only once the change has succeeded, so a failed one
 * leaves it as it was. Saving turns row numbers into key and value pairs and passes those on to be
 * written.
 */
#include "lists/selectednotes.h"

#include "general/messagetext.h"
#include "general/prompter.h"
#include "general/text.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"

#include <QSet>

#include <numeric>

SelectedNotes::SelectedNotes(NoteOperations &operations, BankLists &lists, Prompter &prompter)
    : m_operations(operations)
    , m_lists(lists)
    , m_prompter(prompter)
{
}

bool SelectedNotes::retitleSelectedNotes()
{
    if (m_lists.hasMultiSelection()) {
        if (!m_prompter.askYesNo(messageText(QStringLiteral("confirm.rename.many"))))
            return false;
        const std::optional<QString> title = m_prompter.inputBox(
            QStringLiteral("Give them a title"), QStringLiteral("Let this be the name of all selected notes:"), QString());
        if (!title || title->isEmpty())
            return false;
        return m_lists.bank().writeNoteDetails(m_lists.selectedNotePaths(), *title, QString(), QString());
    }
    const QString path = m_lists.selectedNotePath();
    if (path.isEmpty())
        return false;
    const QString current = m_lists.bank().getNoteCaption(path);
    const std::optional<QString> title = m_prompter.inputBox(
        QStringLiteral("Edit title"), QStringLiteral("Enter new title for this note:"), current);
    // A cancelled box, an empty title and an unchanged one all end without a write, so false does
    // not only mean that writing failed.
    if (!title || title->isEmpty() || *title == current)
        return false;
    return m_lists.bank().writeOneNoteDetails(path, *title, QString(), QString());
}

bool SelectedNotes::trashSelectedNotes()
{
    if (m_lists.currentFolderName() == trashFolder)
        return false;
    const bool many = m_lists.hasMultiSelection();
    const QStringList paths = many ? m_lists.selectedNotePaths() : QStringList{m_lists.selectedNotePath()};
    const bool ok = m_operations.trashNotes(paths);
    // A single note needs no collapsing; after a failure the selection of several stays.
    if (ok && many)
        m_lists.collapseNoteSelection();
    return ok;
}

bool SelectedNotes::moveSelectedNoteToFolder(const QString &folder)
{
    const QString path = m_lists.selectedNotePath();
    if (path.isEmpty())
        return false;
    // The rewrite recounts and rebuilds the list.
    return m_lists.bank().setNoteField(path, QStringLiteral("folder"), folder);
}

bool SelectedNotes::moveSelectedNotesToFolder(const QString &folder)
{
    const QStringList paths = m_lists.selectedNotePaths();
    if (paths.isEmpty() || folder.isEmpty())
        return false;
    if (!m_lists.bank().setNotesField(paths, QStringLiteral("folder"), folder))
        return false;
    m_lists.collapseNoteSelection();
    return true;
}

bool SelectedNotes::moveSelectedNotesToTypedFolder(const QString &typed)
{
    const auto folderListed = [this](const QString &folder) { return m_lists.folderRowExists(folder); };
    if (!m_operations.moveNotesToTypedFolder(m_lists.selectedNotePaths(), typed, folderListed))
        return false;
    m_lists.collapseNoteSelection();
    return true;
}

// The result follows the order of rows, and repeats in it are kept; the caller must pass only rows
// the list has.
QList<NoteOperations::ListRow> SelectedNotes::listRows(const KeyValueModel &list, const QList<int> &rows)
{
    QList<NoteOperations::ListRow> out;
    out.reserve(rows.size());
    for (int r : rows)
        out.append({list.keyAt(r), list.valueAt(r)});
    return out;
}

bool SelectedNotes::saveWholeList(const QString &fileName)
{
    const KeyValueModel &list = m_lists.noteList();
    QList<int> rows(list.rowCount());
    // Numbers every row from 0, so three rows give 0, 1, 2; an empty list still goes on to
    // saveListText(), with no rows.
    std::iota(rows.begin(), rows.end(), 0);
    return m_operations.saveListText(fileName, listRows(list, rows));
}

bool SelectedNotes::saveSelectedRows(const QString &fileName, const QStringList &paths)
{
    // Both sides are lowercased before they are compared, so the case of a path does not matter.
    QSet<QString> wanted;
    for (const QString &p : paths)
        wanted.insert(p.toLower());
    QList<int> rows;
    const KeyValueModel &list = m_lists.noteList();
    // Walking the list rather than the paths gives list order; a path without a row is passed over
    // silently.
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString key = list.keyAt(r);
        const qsizetype tab = key.indexOf(QLatin1Char('\t'));
        // The path is what follows the first tab of the key, so a key without a tab never matches.
        // With "x", a tab and "A.txt" as the key, "A.txt" is cut out and found as "a.txt".
        if (tab >= 0 && wanted.contains(trimControl(key.mid(tab + 1)).toLower()))
            rows.append(r);
    }
    return m_operations.saveListText(fileName, listRows(list, rows));
}
