/*
 * Reads and sets a grid's selected rows, reducing the selection model's ranges to row numbers
 * whatever columns they cover.
 */
#include "lists/rowselection.h"

#include <algorithm>
#include <climits>

int currentRowOf(const QItemSelectionModel &selection)
{
    const QModelIndex current = selection.currentIndex();
    return current.isValid() ? current.row() : -1;
}

void selectOnlyRow(QItemSelectionModel &selection, int row)
{
    const QAbstractItemModel *model = selection.model();
    if (row < 0 || row >= model->rowCount()) {
        // This drops the current index as well as the selection, so currentRowOf() gives -1
        // afterwards.
        selection.clear();
        return;
    }
    selection.setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool selectionSpansRows(const QItemSelectionModel &selection)
{
    // Without ranges these starting values compare as -1 > INT_MAX, so an empty selection gives
    // false.
    int top = INT_MAX;
    int bottom = -1;
    for (const QItemSelectionRange &range : selection.selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
    }
    return bottom > top;
}

QList<int> selectedRows(const QItemSelectionModel &selection)
{
    QList<int> rows;
    for (const QItemSelectionRange &range : selection.selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.append(r);
    // unique() drops only neighbouring repeats, so the sort must come first: 4, 2, 4 becomes 2, 4,
    // 4 and then 2, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
