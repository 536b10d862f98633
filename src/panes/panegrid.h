#pragma once
// What the folder grid and the note grid have in common: a key/value grid of
// whole rows without editing, kept disabled until the bank is loaded; the top
// visible row kept in step with the bank; cells drawn with or without the
// row-select look; moving the current row with the keys counting as a click;
// the focus arriving running ValueListEnter.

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

protected:
    // The grid's click handler (foldersClick, NoteListClick).
    virtual void rowClicked() = 0;
    // The keys the grid itself moves with; a changed current row counts as a click.
    void moveWithKey(QKeyEvent *event);
    void focusInEvent(QFocusEvent *event) override;

private:
    PaneNavigation &m_navigation;
    const PaneNavigation::Grid m_grid;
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
