#pragma once
// What the user does with the selected notes of the note list: titles,
// the Trash, folders and the list file. The work on the notes themselves
// is NoteOperations'; this finds which notes and keeps the selection after.

#include "notebank/noteoperations.h"

#include <QList>
#include <QStringList>

class BankLists;
class KeyValueModel;
class Prompter;

class SelectedNotes
{
public:
    // All three must outlive the commands.
    SelectedNotes(NoteOperations &operations, BankLists &lists, Prompter &prompter);

    bool retitleSelectedNotes();
    bool trashSelectedNotes();
    bool moveSelectedNoteToFolder(const QString &folder);
    // Every selected note into folder (a folder row's trimmed key), one
    // selected row staying: what dropping dragged notes on a folder does.
    bool moveSelectedNotesToFolder(const QString &folder);
    // False (after "Folder does not exist.") keeps the box open.
    bool moveSelectedNotesToTypedFolder(const QString &typed);

    bool saveWholeList(const QString &fileName);
    // The rows of the notes at these paths (in any case), in list order.
    bool saveSelectedRows(const QString &fileName, const QStringList &paths);
    static QList<NoteOperations::ListRow> listRows(const KeyValueModel &list, const QList<int> &rows);

private:
    NoteOperations &m_operations;
    BankLists &m_lists;
    Prompter &m_prompter;
};
