#pragma once
// The selection of a grid's rows, as the bank's lists and the panes read it.

#include <QItemSelectionModel>
#include <QList>

// The current row, -1 without one.
int currentRowOf(const QItemSelectionModel &selection);
// Makes row current and selects it alone; clears the selection when row is out of range.
void selectOnlyRow(QItemSelectionModel &selection, int row);
// Whether the selection covers more than one row (without listing its rows:
// all of a long list may be selected).
bool selectionSpansRows(const QItemSelectionModel &selection);
// The selected rows in row order, each once.
QList<int> selectedRows(const QItemSelectionModel &selection);
