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
    void emptyTrash();
    // "Check notes to import" / "Refresh lists": imports, reloads when something
    // came in, and tells how many when "&Notify about imported notes" is on.
    // Returns the number imported.
    int importAndRefresh();
    // After "Import notes every &5 sec" was toggled.
    void importAlwaysToggled();
    void retitleSelectedNotes();
    void trashSelectedNotes();
    // With the folder chosen in the export dialog.
    void exportSelectedNotes(const QString &targetFolder);
    // With the file chosen in the save dialog.
    void saveList(const QString &fileName);

private:
    MainController &m_controller;
};
