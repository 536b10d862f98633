#pragma once
// Hooks the panes' own commands to the window: the note search box (F7),
// quick search, the move-to-folder panel (F6), renaming a folder in place
// (F2), "Search for notes here", and notes dragged onto a folder.

#include <QObject>

class MainWindow;
class MoveToFolderPanel;
class NoteDragToFolders;
class NoteSearchBox;

class PaneBinding : public QObject
{
    Q_OBJECT
public:
    explicit PaneBinding(MainWindow &window);

    NoteSearchBox *searchBox() const { return m_search; }
    MoveToFolderPanel *moveToFolderPanel() const { return m_movePanel; }
    NoteDragToFolders *noteDrag() const { return m_noteDrag; }

private:
    MainWindow &m_window;
    NoteSearchBox *m_search;
    MoveToFolderPanel *m_movePanel;
    NoteDragToFolders *m_noteDrag;
};
