#pragma once
// The folder grid `folders`: the bank's folder rows with their counts. It
// renames a folder in place, takes notes dragged from the note grid (the
// red mark on the target row) and lets the user reorder folders by
// dragging a row (the insertion line).

#include "panes/folderdrag.h"
#include "panes/panegrid.h"

class FolderRenameEditor;
class JsonPropStorage;
class BankLists;

class FolderGrid : public PaneGrid
{
    Q_OBJECT
public:
    FolderGrid(BankLists &lists, PaneNavigation &navigation, JsonPropStorage &settings, QWidget *parent = nullptr);

    // The name column takes the grid's width less 60 pixels; the count the rest.
    void fitNameColumn();

    // "Rename folder" (F2): the editor over the selected user folder's name.
    void startRename();
    FolderRenameEditor *renameEditor() const { return m_renameEditor; }
    QString renameSourceFolder() const { return m_renameSource; }

    // A note drag over the grid (pos in viewport coordinates): marks the
    // row that would take the notes; false when no row would.
    bool noteDragOver(QPoint pos);
    void clearNoteDrop();
    int noteDropRow() const { return m_noteDrop.row(); }
    // The folder the notes would go to: the marked row's trimmed key.
    QString noteDropFolder() const;
    const FolderReorder &reorder() const { return m_reorder; }

Q_SIGNALS:
    void focusNoteGrid();
    // A character typed here belongs to the note grid (quick search).
    void characterForNoteGrid(QKeyEvent *event);

protected:
    void rowClicked() override;
    void keyPressEvent(QKeyEvent *event) override;
    void leftPressed(const QModelIndex &index, QPoint pos) override;
    void dragStarted(QPoint pressPos) override;
    void dragMoved(QPoint pos) override;
    void dragEnded(QPoint pos) override;
    void rightPressedWhileDragging() override;

private:
    void renameFolder(const QString &typed);
    void updateRow(int row);

    BankLists &m_lists;
    FolderRenameEditor *m_renameEditor;
    QString m_renameSource; // renameSourceFolder
    NoteDropMark m_noteDrop;
    FolderReorder m_reorder;
    bool m_reordering = false; // the drag started on a user folder
};
