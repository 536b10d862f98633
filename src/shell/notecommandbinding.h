#pragma once
// Hooks the note commands to the window's actions; the file dialogs live here.

#include "app/notecommands.h"

#include <QObject>

class MainWindow;

class NoteCommandBinding : public QObject
{
    Q_OBJECT
public:
    explicit NoteCommandBinding(MainWindow &window);

    NoteCommands &commands() { return m_commands; }

private:
    void exportNotes();
    void saveList();

    MainWindow &m_window;
    NoteCommands m_commands;
};
