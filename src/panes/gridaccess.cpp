/*
 * Presents a QTableView to screen readers as an accessible table whose children are its cells. One
 * interface object stands for the grid; it makes a cell object when one is asked for, registers it
 * with QAccessible and keeps the id under the cell's child number, so that repeated questions
 * reach the same object. Lookups by child number, screen position or focus all end in cellAt. The
 * event functions work the other way: they address the grid and name the cell by child number,
 * which child() turns back into a cell.
 */
#include "panes/gridaccess.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <algorithm>

namespace {
// The index must be valid, as its own model is asked for the column count. With two columns, row
// 3, column 1 gives 3 * 2 + 1 = 7; child() undoes this by division and remainder.
int childIndexOf(const QModelIndex &index)
{
    return index.row() * index.model()->columnCount() + index.column();
}

QString spokenText(const QModelIndex &index)
{
    // Only an unset role falls back to the displayed text: an empty but valid spoken text is kept,
    // so a model can leave a cell silent on purpose.
    const QVariant spoken = index.data(Qt::AccessibleTextRole);
    return spoken.isValid() ? spoken.toString() : index.data(Qt::DisplayRole).toString();
}

// The weak grid pointer and the persistent index let a cell object outlive the grid or its row:
// isValid() then turns false, and text, rect and state come back empty instead of reaching into
// something deleted.
class GridCellAccess : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccess(QTableView *grid, const QModelIndex &index)
        : m_grid(grid)
        , m_index(index)
    {
    }

    // A persistent index follows its row when rows are inserted or removed above it, so a cached
    // cell may no longer sit where its key says. cellAt asks here before handing it out again.
    bool holds(int row, int column) const
    {
        return isValid() && m_index.row() == row && m_index.column() == column;
    }

    // ---- QAccessibleInterface ----
    bool isValid() const override { return m_grid && m_index.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return table() ? table()->window() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return table(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? spokenText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect counts from the viewport's corner, while accessibility wants screen
        // coordinates. A cell scrolled out of view gets a rectangle beyond the viewport, which is
        // how state() finds it invisible.
        QRect r = m_grid->visualRect(m_index);
        r.translate(m_grid->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const QRect shown(m_grid->viewport()->mapToGlobal(QPoint(0, 0)), m_grid->viewport()->size());
        s.invisible = !m_grid->isVisible() || !shown.intersects(rect());
        s.selectable = true;
        s.focusable = true;
        s.multiSelectable = m_grid->selectionMode() == QAbstractItemView::MultiSelection;
        s.extSelectable = m_grid->selectionMode() == QAbstractItemView::ExtendedSelection;
        s.selected = isSelected();
        s.focused = m_grid->hasFocus() && m_grid->currentIndex() == m_index;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast has to come before the conversion to void: with two interface bases, the table
        // cell part lies at another address than the object itself.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    // ---- QAccessibleTableCellInterface ----
    bool isSelected() const override { return isValid() && m_grid->selectionModel()->isSelected(m_index); }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index.column(); }
    int rowIndex() const override { return m_index.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // QAccessible hands back the interface it already keeps for the grid, so indexOfChild can tell
    // this grid's cells from another's by comparing pointers.
    QAccessibleInterface *table() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }

private:
    QPointer<QTableView> m_grid;
    QPersistentModelIndex m_index;
};

class GridAccess : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccess(QTableView *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }
    // The hash holds ids, not the objects. Without this the cells would stay registered with
    // QAccessible after their table is gone.
    ~GridAccess() override { forgetCells(); }

    QTableView *grid() const { return static_cast<QTableView *>(widget()); }

    // ---- QAccessibleInterface ----
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        // The column check also prevents a division by zero when there is no model. With two
        // columns, child 7 is row 3, column 1; an index past the last cell gives a row that cellAt
        // refuses.
        return columns > 0 && index >= 0 ? cellAt(index / columns, index % columns) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and indexAt wants viewport ones. Empty space
        // below the last row gives an invalid index, hence no child.
        const QModelIndex under = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
        return under.isValid() ? cellAt(under.row(), under.column()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = grid()->currentIndex();
        return grid()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }

    // The labels whose buddy the grid is label it, wherever they sit in the window.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override;

    // ---- QAccessibleTableInterface ----
    QAccessibleInterface *caption() const override { return headings().value(0); }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return selectedIndexes().size(); }
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override
    {
        // A model with no spoken text for the column gives an empty description; the displayed
        // header is not used instead.
        return grid()->model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedRows().size(); }
    // Zero without a model makes cellAt refuse each position before it touches the model.
    int columnCount() const override { return grid()->model() ? grid()->model()->columnCount() : 0; }
    int rowCount() const override { return grid()->model() ? grid()->model()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return grid()->selectionModel()->isRowSelected(row, {}); }
    // The selection carries the program's current note and folder, which
    // only the keys and the mouse change, with all that follows from them.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cache keys are computed from row and column numbers, so a change to the model can make
    // them all stale at once.
    void modelChange(QAccessibleTableModelChangeEvent *) override { forgetCells(); }

private:
    QList<QAccessibleInterface *> headings() const;
    QModelIndexList selectedIndexes() const { return grid()->selectionModel()->selectedIndexes(); }
    // Deleting by id destroys the cell object and its registration together. Pointers handed out
    // earlier dangle afterwards, so none may be kept across a model change.
    void forgetCells() const
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // Made when first asked for; a cell whose row moved is made again.
    mutable QHash<int, QAccessible::Id> m_cells;
};

int GridAccess::indexOfChild(const QAccessibleInterface *child) const
{
    // The role is checked first, so that other children of the window are turned away before the
    // cell interface is asked for. The const_cast is needed only because tableCellInterface() is
    // not const.
    if (!child || !child->isValid() || child->role() != QAccessible::Cell)
        return -1;
    auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
    if (!cell || cell->table() != this)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>> GridAccess::relations(QAccessible::Relation match) const
{
    // Label is taken out of the mask for the base class, which looks for buddy labels itself;
    // otherwise the same heading could be listed twice.
    auto found = QAccessibleWidget::relations(match & ~QAccessible::Relation(QAccessible::Label));
    if (match & QAccessible::Label) {
        for (QAccessibleInterface *label : headings())
            found.append({label, QAccessible::Label});
    }
    return found;
}

QList<QAccessibleInterface *> GridAccess::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (const QModelIndex &index : selectedIndexes())
        cells << cellAt(index.row(), index.column());
    return cells;
}

QList<int> GridAccess::selectedRows() const
{
    QList<int> rows;
    // The selection model lists only rows selected across all their columns, and in no promised
    // order, hence the sort below.
    for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<QAccessibleInterface *> GridAccess::headings() const
{
    QList<QAccessibleInterface *> labels;
    // The search starts at the window because a heading need not be a sibling of the grid. It
    // walks all labels on each call, and nothing is cached.
    const QList<QLabel *> all = grid()->window()->findChildren<QLabel *>();
    for (QLabel *label : all)
        if (label->buddy() == grid())
            labels << QAccessible::queryAccessibleInterface(label);
    return labels;
}

QAccessibleInterface *GridAccess::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    // The key is the child number. Suppose row 3, column 1 of two columns is cached under 7 and a
    // row is inserted above: the cached cell now reports row 4, holds(3, 1) fails, and a new cell
    // replaces it.
    const int key = row * columnCount() + column;
    if (const auto it = m_cells.constFind(key); it != m_cells.cend()) {
        auto *cached = static_cast<GridCellAccess *>(QAccessible::accessibleInterface(it.value()));
        if (cached && cached->holds(row, column))
            return cached;
        // The id is read from the iterator, so the interface must be deleted before the entry is
        // erased.
        QAccessible::deleteAccessibleInterface(it.value());
        m_cells.erase(it);
    }
    auto *cell = new GridCellAccess(grid(), grid()->model()->index(row, column, grid()->rootIndex()));
    // Registering hands the object to QAccessible, which owns it from then on; it must be removed
    // through its id, never with delete.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

void sendCellEvent(QTableView *grid, QAccessible::Event type, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The event names the grid as its object, since a cell has no QObject; the child number
    // singles out the cell.
    QAccessibleEvent event(grid, type);
    event.setChild(childIndexOf(index));
    QAccessible::updateAccessibility(&event);
}
} // namespace

QAccessibleInterface *makeGridAccess(QTableView *grid)
{
    return new GridAccess(grid);
}

void gridEvents::currentMoved(QTableView *grid, const QModelIndex &current)
{
    if (QAccessible::isActive() && current.isValid() && grid->hasFocus())
        sendCellEvent(grid, QAccessible::Focus, current);
}

void gridEvents::focusTaken(QTableView *grid)
{
    // This passes the same checks as a moved cell, so it has to be called once the grid really has
    // the focus; before that nothing would be sent.
    currentMoved(grid, grid->currentIndex());
}

void gridEvents::focusLost(QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    if (!QAccessible::isActive() || !current.isValid())
        return;
    // The flag says which state changed, not its new value. The listener reads that from the cell,
    // whose state() reports unfocused once the grid has lost the focus. For the same reason
    // hasFocus() is not asked here.
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent event(grid, changed);
    event.setChild(childIndexOf(current));
    QAccessible::updateAccessibility(&event);
}

void gridEvents::selectionChanged(QTableView *grid, const QItemSelection &selected, const QItemSelection &deselected)
{
    if (!QAccessible::isActive())
        return;
    // The first cell of each change, as a whole-row selection of thousands
    // of rows would otherwise make an index of every cell.
    if (!selected.isEmpty())
        sendCellEvent(grid, QAccessible::SelectionAdd, selected.first().topLeft());
    // One change can send both events: moving the selection from row 2 to row 5 reports the cell
    // added in row 5, then the one removed in row 2.
    if (!deselected.isEmpty())
        sendCellEvent(grid, QAccessible::SelectionRemove, deselected.first().topLeft());
}
