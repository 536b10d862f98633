#pragma once
// What screen readers are told about a pane's grid: a table of the cells the
// user sees, read as the model's spoken text, named by the grid and labelled
// by the heading whose buddy it is. Only the grid that has the focus reports
// its current cell as focused: the other grid's current row is where the
// user left it, not where the keys go.
//
// The grids hide their headers, so no header takes a place among the
// children: the cell at row r, column c is child r * columns + c. The grid
// sends its focus and selection events by the same numbering.

#include <QAccessible>

class QItemSelection;
class QModelIndex;
class QTableView;

QAccessibleInterface *makeGridAccess(QTableView *grid);

// The events a grid sends for its cells (nothing while no screen reader listens).
namespace gridEvents {
// The current cell moved; told as the focus only where the grid has it.
void currentMoved(QTableView *grid, const QModelIndex &current);
// The grid took or lost the focus: its current cell gains or loses the focused state.
void focusTaken(QTableView *grid);
void focusLost(QTableView *grid);
void selectionChanged(QTableView *grid, const QItemSelection &selected, const QItemSelection &deselected);
} // namespace gridEvents
