#include "panes/notegrid.h"

#include "general/shiftstate.h"
#include "notebank/notebank.h"
#include "panes/panenavigation.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
// Without the row-select look only the current cell shows the selection.
class NoteCellDelegate : public QStyledItemDelegate
{
public:
    NoteCellDelegate(PaneNavigation &navigation, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_navigation(navigation)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        opt.state &= ~QStyle::State_HasFocus;
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (!m_navigation.rowSelectLook(PaneNavigation::Grid::Notes) && view
            && view->currentIndex().column() != index.column()) {
            opt.state &= ~QStyle::State_Selected;
            opt.backgroundBrush = view->palette().base(); // over the row highlight the view drew
        }
        QStyledItemDelegate::paint(painter, opt, index);
        if (index.column() == 0) {
            painter->setPen(QColor(0xD0, 0xD0, 0xD0));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        }
    }

protected:
    // The date column shows the date only; the note's path after the TAB is
    // how operations find the note, never something to look at.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0) {
            const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                option->text.truncate(tab);
            while (option->text.endsWith(QLatin1Char(' ')))
                option->text.chop(1);
        }
    }

private:
    PaneNavigation &m_navigation;
};
}

NoteGrid::NoteGrid(NoteBank &bank, PaneNavigation &navigation, QWidget *parent)
    : QTableView(parent)
    , m_bank(bank)
    , m_navigation(navigation)
{
    setObjectName(QStringLiteral("NoteList"));
    setModel(&bank.noteList());
    setSelectionModel(&bank.noteSelection());
    setItemDelegate(new NoteCellDelegate(navigation, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView *titles = horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(true);
    titles->resizeSection(0, 175);
    titles->setFixedHeight(30);
    titles->setStyleSheet(QStringLiteral("QHeaderView::section { background: #C9C9C9; border: none; "
                                         "border-right: 1px solid #B0B0B0; }"));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(30);
    setEnabled(false); // until the first activation has loaded the bank

    connect(this, &QAbstractItemView::clicked, &navigation, [this] { m_navigation.noteListClick(); });
    connect(this, &QAbstractItemView::doubleClicked, this, &NoteGrid::playRequested);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { m_bank.setNoteTopRow(rowAt(0) < 0 ? 0 : rowAt(0)); });
    connect(&bank, &NoteBank::noteTopRowRestored, this, [this](int row) {
        if (row >= 0 && row < model()->rowCount())
            scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtTop);
    });
    connect(&navigation, &PaneNavigation::rowSelectLookChanged, viewport(), qOverload<>(&QWidget::update));
}

void NoteGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const QString mods = shiftStateText(event->modifiers() & ~Qt::KeypadModifier);
        const int sign = key == Qt::Key_Left ? -1 : 1;
        if (mods == QLatin1String("Ctrl+Shift")) {
            Q_EMIT seekRelative(sign * 10);
            return;
        }
        if (mods == QLatin1String("Ctrl")) {
            Q_EMIT seekRelative(sign * 2);
            return;
        }
        if (mods.isEmpty()) {
            if (key == Qt::Key_Left)
                Q_EMIT focusFolderGrid();
            return;
        }
    }
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    if (currentIndex().row() != before)
        m_navigation.noteListClick();
}

void NoteGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    m_navigation.valueListEnter(PaneNavigation::Grid::Notes);
}
