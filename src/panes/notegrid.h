#pragma once
// The note grid `NoteList`: the notes of the current folder, newest first,
// under the title row. Typing starts a quick search; a held left button
// drags the selected notes.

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
    // NoteListKeyPress with quick search on: Backspace or "0" to "z".
    void quickSearchKey(QChar typed);
    // The selected notes are dragged; positions in screen coordinates.
    void noteDragStarted();
    void noteDragMoved(QPoint global);
    void noteDragEnded(QPoint global);

protected:
    void rowClicked() override;
    bool rightClickMayMove() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragStarted(QPoint pressPos) override;
    void dragMoved(QPoint pos) override;
    void dragEnded(QPoint pos) override;

private:
    NoteBank &m_bank;
};
