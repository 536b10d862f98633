#include "panes/foldergrid.h"
#include "app/mainsettings.h"

#include "general/jsonpropstorage.h"
#include "notebank/notebank.h"
#include "panes/folderrowlook.h"
#include "panes/panenavigation.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
class FolderCellDelegate : public QStyledItemDelegate
{
public:
    FolderCellDelegate(NoteBank &bank, PaneNavigation &navigation, JsonPropStorage &settings, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_bank(bank)
        , m_navigation(navigation)
        , m_settings(settings)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.state &= ~QStyle::State_HasFocus;
        // Without the row-select look only the current cell shows the selection.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (!m_navigation.rowSelectLook(PaneNavigation::Grid::Folders) && view
            && view->currentIndex().column() != index.column()) {
            opt.state &= ~QStyle::State_Selected;
            opt.backgroundBrush = folderGridBackground; // over the row highlight the view drew
        }
        const bool highlighted = opt.state & QStyle::State_Selected;
        const QString key = m_bank.folders().keyAt(index.row());
        const FolderCellLook look = folderCellLook(key, m_bank.folders().valueAt(index.row()), index.column(),
                                                   m_bank.isFolderHidden(key),
                                                   m_settings.flag(MainEntry::mmStrikeThru), highlighted);
        opt.text = look.text;
        if (look.background)
            opt.backgroundBrush = *look.background;
        if (look.textColour)
            opt.palette.setColor(QPalette::Text, *look.textColour);
        opt.font.setStrikeOut(look.strikeOut);
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (index.column() == 0) {
            painter->setPen(QColor(0xD0, 0xD0, 0xD0));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        }
    }

private:
    NoteBank &m_bank;
    PaneNavigation &m_navigation;
    JsonPropStorage &m_settings;
};
}

FolderGrid::FolderGrid(NoteBank &bank, PaneNavigation &navigation, JsonPropStorage &settings, QWidget *parent)
    : QTableView(parent)
    , m_bank(bank)
    , m_navigation(navigation)
{
    setObjectName(QStringLiteral("folders"));
    setModel(&bank.folders());
    setSelectionModel(&bank.folderSelection());
    setItemDelegate(new FolderCellDelegate(bank, navigation, settings, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QTableView#folders { background: #F9F9F9; }"));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->resizeSection(0, 220);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(28);
    setEnabled(false); // until the first activation has loaded the bank

    connect(this, &QAbstractItemView::clicked, &navigation, [this] { m_navigation.foldersClick(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { m_bank.setFolderTopRow(rowAt(0) < 0 ? 0 : rowAt(0)); });
    connect(&bank, &NoteBank::folderTopRowRestored, this, [this](int row) {
        if (row >= 0 && row < model()->rowCount())
            scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtTop);
    });
    connect(&navigation, &PaneNavigation::rowSelectLookChanged, viewport(), qOverload<>(&QWidget::update));
}

void FolderGrid::fitNameColumn()
{
    horizontalHeader()->resizeSection(0, std::max(40, viewport()->width() - 60));
}

void FolderGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Right && event->modifiers() == Qt::NoModifier) {
        Q_EMIT focusNoteGrid();
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return;
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Q_EMIT characterForNoteGrid(event);
        return;
    }
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    // Moving with the keys shows the folder as a click would.
    if (currentIndex().row() != before)
        m_navigation.foldersClick();
}

void FolderGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    m_navigation.valueListEnter(PaneNavigation::Grid::Folders);
}
