#pragma once
// The note grid `NoteList`: the notes of the current folder, newest first,
// under the title row. Typing starts a quick search; a held left button
// drags the selected notes.

#include "panes/panegrid.h"

class BankLists;
class NoteTitleEditor;

class NoteGrid : public PaneGrid
{
    Q_OBJECT
public:
    NoteGrid(BankLists &lists, PaneNavigation &navigation, QWidget *parent = nullptr);

    // Opens the title cell of the current row for typing, the title
    // selected, when that row is the note at path: Enter stores the typed
    // title, Esc or leaving the cell keeps the note as it is.
    bool editTitleInPlace(const QString &path);
    NoteTitleEditor *titleEditor() const { return m_titleEditor; }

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
    void storeTypedTitle(const QString &typed);

    BankLists &m_lists;
    NoteTitleEditor *m_titleEditor;
    QString m_titlePath;
};
