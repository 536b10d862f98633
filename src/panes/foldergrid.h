#pragma once
// The folder grid `folders`: the bank's folder rows with their counts.

#include "panes/panegrid.h"

class JsonPropStorage;
class NoteBank;

class FolderGrid : public PaneGrid
{
    Q_OBJECT
public:
    FolderGrid(NoteBank &bank, PaneNavigation &navigation, JsonPropStorage &settings, QWidget *parent = nullptr);

    // The name column takes the grid's width less 60 pixels; the count the rest.
    void fitNameColumn();

Q_SIGNALS:
    void focusNoteGrid();
    // A character typed here belongs to the note grid (quick search).
    void characterForNoteGrid(QKeyEvent *event);

protected:
    void rowClicked() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    NoteBank &m_bank;
};
