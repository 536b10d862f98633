#include "panes/panegrid.h"

#include "lists/keyvaluemodel.h"
#include "lists/rowselection.h"
#include "panes/gridaccess.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstdlib>

PaneGrid::PaneGrid(const Setup &setup, PaneNavigation &navigation, QWidget *parent)
    : QTableView(parent)
    , m_navigation(navigation)
    , m_grid(setup.grid)
{
    setObjectName(setup.objectName);
    setModel(setup.model);
    setSelectionModel(setup.selection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    // Tab leads out of the grid to the next control; the arrows move within it.
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(setup.rowHeight);
    setEnabled(false); // until the first activation has loaded the bank

    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (!m_clickDone && !m_noClick)
            rowClicked();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, store = setup.storeTopRow] { store(rowAt(0) < 0 ? 0 : rowAt(0)); });
    connect(&navigation, &PaneNavigation::rowSelectLookChanged, viewport(), qOverload<>(&QWidget::update));
}

void PaneGrid::restoreTopRow(int row)
{
    if (row >= 0 && row < model()->rowCount())
        scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

void PaneGrid::moveWithKey(QKeyEvent *event)
{
    // Ctrl+Tab leaves the grid as Tab does, as it leaves a text box.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Past the view's own override, which would hand Tab back to the keys.
        QAbstractScrollArea::focusNextPrevChild(!back);
        return;
    }
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    if (currentIndex().row() != before)
        rowClicked();
}

void PaneGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    gridEvents::focusTaken(this);
    m_navigation.gridEntered(m_grid);
}

void PaneGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    gridEvents::focusLost(this);
}

void PaneGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    gridEvents::currentMoved(this, current);
}

void PaneGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    gridEvents::selectionChanged(this, selected, deselected);
}

void PaneGrid::makeCurrent(const QModelIndex &index)
{
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PaneGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex under = indexAt(pos);
    if (event->button() == Qt::RightButton) {
        if (m_dragging) {
            m_noMenu = true;
            rightPressedWhileDragging();
            return;
        }
        // The row under the pointer becomes the selected one with every
        // effect of a click, before the popup menu opens; Qt's own right
        // press would move only the highlight.
        if (m_navigation.rightClickMovesSelection() && under.isValid() && rightClickMayMove()) {
            makeCurrent(under);
            rowClicked();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    m_clickDone = false;
    m_noMenu = false;
    m_deferred = QPersistentModelIndex();
    m_leftHeld = under.isValid();
    m_pressPos = pos;
    if (under.isValid() && event->modifiers() == Qt::NoModifier && selectionModel()->isSelected(under)
        && selectionSpansRows(*selectionModel())) {
        // One of several selected rows: they stay selected, so that all of
        // them can be dragged; without a drag the release selects it alone.
        m_deferred = under;
    } else {
        const int before = currentIndex().row();
        QTableView::mousePressEvent(event);
        // The highlight never rests on a row whose content is not shown:
        // a press that moves it counts as the click at once.
        if (currentIndex().row() != before) {
            m_clickDone = true;
            rowClicked();
        }
    }
    if (m_leftHeld)
        leftPressed(under, pos);
}

void PaneGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_leftHeld || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // A held left button drags; it never drags the selection along.
    const QPoint pos = event->position().toPoint();
    const QPoint moved = pos - m_pressPos;
    if (!m_dragging && std::max(std::abs(moved.x()), std::abs(moved.y())) >= dragThreshold) {
        m_dragging = true;
        m_deferred = QPersistentModelIndex();
        dragStarted(m_pressPos);
    }
    if (m_dragging)
        dragMoved(pos);
}

void PaneGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const bool dragged = m_dragging;
    const QModelIndex deferred = m_deferred;
    m_leftHeld = false;
    m_dragging = false;
    m_deferred = QPersistentModelIndex();
    if (deferred.isValid()) {
        makeCurrent(deferred);
        rowClicked();
        return;
    }
    m_noClick = dragged; // the end of a drag is no click
    QTableView::mouseReleaseEvent(event);
    m_noClick = false;
    if (dragged)
        dragEnded(pos);
}

bool PaneGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && (m_dragging || m_noMenu)) {
        m_noMenu = false;
        return true; // the right button cancelled a drag
    }
    return QTableView::viewportEvent(event);
}

PaneCellDelegate::PaneCellDelegate(PaneNavigation &navigation, PaneNavigation::Grid grid, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_navigation(navigation)
    , m_grid(grid)
{
}

QBrush PaneCellDelegate::plainBackground(const QStyleOptionViewItem &option) const
{
    return option.widget ? option.widget->palette().base() : option.palette.base();
}

void PaneCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (!m_navigation.rowSelectLook(m_grid) && view && view->currentIndex().column() != index.column()) {
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = plainBackground(option); // over the row highlight the view drew
    }
    dressCell(opt, index);
    const QWidget *widget = option.widget;
    if (QStyle *style = widget ? widget->style() : nullptr)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (index.column() == 0) {
        painter->save();
        painter->setPen(QColor(0xD0, 0xD0, 0xD0));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
    paintOver(painter, option, index);
}
