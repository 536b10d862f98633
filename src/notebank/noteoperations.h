#pragma once
// What the user does with notes: the Trash, folders, export and the list
// file. Questions and errors go through the Prompter; which notes the
// window's selection names is SelectedNotes'.

#include "notebank/accenttable.h"

#include <QStringList>
#include <functional>

class DesktopShell;
class NoteBank;
class Prompter;
class StatusLine;

// Start folders of the file dialogs until the first activation fills them.
inline const QString dialogPlaceholder = QStringLiteral("filled by FormActivate");

struct NoteOperationSettings
{
    bool askNoteDeletion = true;  // "Ask on note &deletion"
    bool askMultiDelete = true;   // "Ask on &multiple note deletion"
    bool exportWithTitle = true;  // "E&xport adds title to filename"
    bool closing = false;         // the program is on its way out: no pauses
};

class NoteOperations
{
public:
    NoteOperations(NoteBank &bank, Prompter &prompter, StatusLine &status, DesktopShell &shell);

    NoteOperationSettings settings;
    AccentTable accents;

    bool loadAccentTable(const QString &path) { return accents.loadAccentTable(path); }
    void setDesktopShell(DesktopShell &shell) { m_shell = &shell; }

    // Moves the notes into the Trash: asks as for a selection of that many rows.
    bool trashNotes(const QStringList &paths);
    // The choices of the move-to-folder box: "Unfiled" and the user's folders.
    QStringList moveToFolderChoices() const;
    // The notes into the folder typed in the box; false (after "Folder does
    // not exist.") keeps the box open. folderListed tells whether the user's
    // list of folders holds a folder; the catalogue is asked without one.
    bool moveNotesToTypedFolder(const QStringList &paths, const QString &typed,
                                const std::function<bool(const QString &)> &folderListed = {});
    // "Unfiled" and "Trash" as typed into the box, else the text itself (trimmed).
    static QString typedFolderName(const QString &typed);
    // Erases the trashed notes' files; returns how many were erased.
    int emptyTrash();
    // Copies the notes' MP3 files into target; returns the written paths.
    QStringList exportNotes(const QString &target, const QStringList &paths);
    QString exportName(const QString &notePath) const;

    // Rows as the note grid's key and value columns: a path or a title may
    // hold "=", so a row's text cannot be split where the value begins.
    using ListRow = std::pair<QString, QString>;
    bool saveListText(const QString &fileName, const QList<ListRow> &rows);
    // Writes the lines of a saved list (each ending in CR LF) and shows the folder.
    bool saveListFile(const QString &fileName, const QByteArray &lines);
    // "date TAB path TAB title" of a note grid row.
    static QString listLine(const QString &key, const QString &value);
    // The same from a row text "key=value" whose path holds no "=".
    static QString listLine(const QString &rowText);

    // The folder a file dialog starts in: its stored one, unless that is
    // empty or the placeholder, in which case the location ("win::desktop" ...).
    static QString dialogStartFolder(const QString &stored, const QString &location);

private:
    NoteBank &m_bank;
    Prompter &m_prompter;
    StatusLine &m_status;
    DesktopShell *m_shell;
};
