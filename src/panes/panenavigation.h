#pragma once
// What the folder grid and the note grid do on click and focus, without the
// views: the remembered rows (the grids' Tags, stored with the settings),
// which grid shows whole-row highlighting, the note's folder in the status
// bar, select all.

#include <QObject>

class JsonPropStorage;
class BankLists;
class StatusLine;

class PaneNavigation : public QObject
{
    Q_OBJECT
public:
    enum class Grid { Folders, Notes };

    PaneNavigation(BankLists &lists, StatusLine &status, JsonPropStorage &settings, QObject *parent = nullptr);

    // A folder row became current: remember both rows, show the clicked folder's notes.
    void folderRowChosen();
    // A note row became current: remember the row; in "[ All notes ]" show the note's folder.
    void noteRowChosen();
    // The grid receiving the focus gets the row-select look
    // and its remembered row back (row 0 when that row is gone).
    void gridEntered(Grid grid);
    void selectAllNotes();

    // "&Right click moves selection" and "&Quicksearch by typing on note list".
    bool rightClickMovesSelection() const;
    bool quickSearchOn() const;
    StatusLine &status() const { return m_status; }

    bool rowSelectLook(Grid grid) const { return grid == Grid::Folders ? m_folderLook : m_noteLook; }
    void setRowSelectLook(Grid grid, bool on);

Q_SIGNALS:
    void rowSelectLookChanged(PaneNavigation::Grid grid, bool on);

private:
    BankLists &m_lists;
    StatusLine &m_status;
    JsonPropStorage &m_settings;
    bool m_folderLook = false;
    bool m_noteLook = true;
};
