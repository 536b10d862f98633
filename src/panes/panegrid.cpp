#include "panes/panegrid.h"

#include "notebank/keyvaluemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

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
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(setup.rowHeight);
    setEnabled(false); // until the first activation has loaded the bank

    connect(this, &QAbstractItemView::clicked, this, [this] { rowClicked(); });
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
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    if (currentIndex().row() != before)
        rowClicked();
}

void PaneGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    m_navigation.valueListEnter(m_grid);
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
