#pragma once
// What the folder grid and the note grid have in common: a key/value grid of
// whole rows without editing, kept disabled until the bank is loaded; the top
// visible row kept in step with the bank; cells drawn with or without the
// row-select look; the mouse and keys moving the current row with every
// effect of a click; the focus arriving running gridEntered; and the
// drag a held left button starts when the mouse moves.

#include "panes/panenavigation.h"

#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class QItemSelectionModel;
class KeyValueModel;

class PaneGrid : public QTableView
{
    Q_OBJECT
public:
    struct Setup
    {
        QString objectName;
        PaneNavigation::Grid grid;
        KeyValueModel *model;
        QItemSelectionModel *selection;
        int rowHeight;
        // Where the top visible row is kept while the user scrolls.
        std::function<void(int)> storeTopRow;
    };

    PaneGrid(const Setup &setup, PaneNavigation &navigation, QWidget *parent = nullptr);

    PaneNavigation::Grid grid() const { return m_grid; }
    PaneNavigation &navigation() const { return m_navigation; }
    // Scrolls so that row is the top visible one (a row that is gone is ignored).
    void restoreTopRow(int row);
    // A drag starts when the held left button has moved this far.
    static constexpr int dragThreshold = 5;
    bool isDragging() const { return m_dragging; }
    // A name is being edited in a cell.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    // The grid's click handler (folderRowChosen, noteRowChosen).
    virtual void rowClicked() = 0;
    // Whether a right click may move the selection to the row under the pointer.
    virtual bool rightClickMayMove() const { return true; }
    // A drag from a row pressed at pressPos has started; it moves and ends
    // at pos (viewport coordinates, outside the grid too).
    virtual void dragStarted(QPoint) {}
    virtual void dragMoved(QPoint) {}
    virtual void dragEnded(QPoint) {}
    // The right button went down during a drag.
    virtual void rightPressedWhileDragging() {}
    // The left button went down on a row.
    virtual void leftPressed(const QModelIndex &, QPoint) {}

    // The keys the grid itself moves with; a changed current row counts as a click.
    void moveWithKey(QKeyEvent *event);
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // QTableView's own accessibility events number the hidden headers among
    // the cells; the grid's accessible table does not (see gridaccess.h).
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void makeCurrent(const QModelIndex &index);

    PaneNavigation &m_navigation;
    const PaneNavigation::Grid m_grid;
    bool m_leftHeld = false;     // pressed on a row, may become a drag
    bool m_dragging = false;
    bool m_clickDone = false;    // the press already ran the click handler
    bool m_noClick = false;      // the release ends a drag: no click
    bool m_noMenu = false;       // the right button served the drag, not the menu
    QPersistentModelIndex m_deferred; // a row of a multi-row selection pressed: selected alone on release
    QPoint m_pressPos;
};

// Draws a pane's cells: no focus frame, a separator line right of the first
// column and, without the row-select look, the selection on the current cell
// only. A grid adds its own look in dressCell and paints over in paintOver.
class PaneCellDelegate : public QStyledItemDelegate
{
public:
    PaneCellDelegate(PaneNavigation &navigation, PaneNavigation::Grid grid, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The background a cell shows where the row highlight is taken back.
    virtual QBrush plainBackground(const QStyleOptionViewItem &option) const;
    virtual void dressCell(QStyleOptionViewItem &, const QModelIndex &) const {}
    virtual void paintOver(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const {}

private:
    PaneNavigation &m_navigation;
    const PaneNavigation::Grid m_grid;
};
