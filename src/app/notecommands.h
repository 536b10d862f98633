#pragma once
// The note commands of the menus as the window runs them, without widgets:
// the questions and notices around the note operations. Dialogs that pick
// a folder or a file stay in the window, which passes their answer in.

#include <QString>

class MainController;

class NoteCommands
{
public:
    explicit NoteCommands(MainController &controller);

    // "Empty tras&h": asks with the number of trashed notes, or says there are none.
    void aEmptyTrashExecute();
    // "Check notes to import" / "Refresh lists": imports, reloads when something
    // came in, and tells how many when "&Notify about imported notes" is on.
    // Returns the number imported.
    int aImportAndRefreshExecute();
    // After "Import notes every &5 sec" was toggled.
    void mmImportAlwaysClick();
    void nmEditTitleClick();
    void nmMoveToTrashClick();
    // With the folder chosen in the export dialog.
    void aExportNotesExecute(const QString &targetFolder);
    // With the file chosen in the save dialog.
    void aSaveListExecute(const QString &fileName);

private:
    MainController &m_controller;
};
