#pragma once
// The note grid `NoteList`: the notes of the current folder, newest first,
// under the title row.

#include "panes/panegrid.h"

class NoteBank;

class NoteGrid : public PaneGrid
{
    Q_OBJECT
public:
    NoteGrid(NoteBank &bank, PaneNavigation &navigation, QWidget *parent = nullptr);

Q_SIGNALS:
    void focusFolderGrid();
    // Ctrl+Left/Right: 2 percent, Ctrl+Shift+Left/Right: 10 percent of the playing note.
    void seekRelative(int percent);
    // A double click plays the note (aPlayCurrentNote).
    void playRequested();

protected:
    void rowClicked() override;
    void keyPressEvent(QKeyEvent *event) override;
};
