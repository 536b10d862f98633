#include "panes/foldergrid.h"
#include "app/mainsettings.h"

#include "general/jsonpropstorage.h"
#include "general/statusline.h"
#include "general/text.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "panes/folderrenameeditor.h"
#include "panes/folderrowlook.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

namespace {
const QColor noteDropColour(0xFF, 0x00, 0x00);
const QColor insertionColour(0x00, 0x00, 0xFF);

class FolderCellDelegate : public PaneCellDelegate
{
public:
    FolderCellDelegate(FolderGrid &grid, BankLists &lists, PaneNavigation &navigation, JsonPropStorage &settings)
        : PaneCellDelegate(navigation, PaneNavigation::Grid::Folders, &grid)
        , m_grid(grid)
        , m_lists(lists)
        , m_settings(settings)
    {
    }

protected:
    QBrush plainBackground(const QStyleOptionViewItem &) const override { return folderGridBackground; }

    void dressCell(QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const bool highlighted = opt.state & QStyle::State_Selected;
        const QString key = m_lists.folders().keyAt(index.row());
        const FolderCellLook look = folderCellLook(key, m_lists.folders().valueAt(index.row()), index.column(),
                                                   m_lists.bank().isFolderHidden(key),
                                                   m_settings.flag(MainEntry::strikeThroughHidden), highlighted);
        opt.text = look.text;
        if (look.background)
            opt.backgroundBrush = *look.background;
        if (look.textColour)
            opt.palette.setColor(QPalette::Text, *look.textColour);
        opt.font.setStrikeOut(look.strikeOut);
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }

    void paintOver(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        if (index.column() == 0 && index.row() == m_grid.noteDropRow())
            painter->fillRect(QRect(QPoint(r.left() + 2, r.top() + 4), QPoint(r.left() + 8, r.bottom() - 6)),
                              noteDropColour);
        const FolderReorder &reorder = m_grid.reorder();
        if (!reorder.dragging())
            return;
        if (index.row() == reorder.dropRow())
            painter->fillRect(QRect(r.left(), r.top(), r.width(), 2), insertionColour);
        const int last = m_lists.folders().rowCount() - 1;
        if (index.row() == last && reorder.dropRow() == last + 1)
            painter->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), insertionColour);
    }

private:
    const FolderGrid &m_grid;
    BankLists &m_lists;
    JsonPropStorage &m_settings;
};
}

FolderGrid::FolderGrid(BankLists &lists, PaneNavigation &navigation, JsonPropStorage &settings, QWidget *parent)
    : PaneGrid({QStringLiteral("folders"), PaneNavigation::Grid::Folders, &lists.folders(), &lists.folderSelection(), 28,
                [&lists](int row) { lists.setFolderTopRow(row); }},
               navigation, parent)
    , m_lists(lists)
    , m_renameEditor(new FolderRenameEditor(viewport()))
{
    setItemDelegate(new FolderCellDelegate(*this, lists, navigation, settings));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setStyleSheet(QStringLiteral("QTableView#folders { background: #F9F9F9; }"));
    horizontalHeader()->hide();
    horizontalHeader()->resizeSection(0, 220);
    setAccessibleName(QStringLiteral("Folders"));
    setAccessibleDescription(QStringLiteral("Right goes to the notes of the current folder"));
    connect(&lists, &BankLists::folderTopRowRestored, this, &FolderGrid::restoreTopRow);
    // A count that gains a digit makes room for it.
    connect(&lists.folders(), &QAbstractItemModel::dataChanged, this, &FolderGrid::fitNameColumn);
    connect(&lists.folders(), &QAbstractItemModel::modelReset, this, &FolderGrid::fitNameColumn);
    // The grid takes the focus back before the editor hides.
    connect(m_renameEditor, &FolderRenameEditor::closing, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(m_renameEditor, &FolderRenameEditor::renameRequested, this, &FolderGrid::renameFolder);
}

void FolderGrid::fitNameColumn()
{
    // The count column is as wide as the largest count needs, however large the bank.
    int countWidth = 60;
    const QAbstractItemModel *rows = model();
    for (int row = 0; rows && row < rows->rowCount(); ++row)
        countWidth = std::max(countWidth,
                              fontMetrics().horizontalAdvance(rows->index(row, 1).data().toString()) + 16);
    horizontalHeader()->resizeSection(0, std::max(40, viewport()->width() - countWidth));
}

void FolderGrid::rowClicked()
{
    navigation().folderRowChosen();
}

void FolderGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Right && event->modifiers() == Qt::NoModifier) {
        Q_EMIT focusNoteGrid();
        return;
    }
    // Left, and Right with a modifier, stop here and do not reach moveWithKey.
    if (key == Qt::Key_Left || key == Qt::Key_Right)
        return;
    const QString text = event->text();
    // Backspace arrives as character 8, which isPrint refuses, so it is let in by its code. Shift
    // is not among the modifiers tested below, so capitals pass as well.
    const bool character = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QChar(8));
    if (character && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // The event lives only as long as this call, so the receiver has to be connected directly,
        // not queued.
        Q_EMIT characterForNoteGrid(event);
        return;
    }
    moveWithKey(event);
}

// ---- rename in place ----

void FolderGrid::startRename()
{
    const int row = currentIndex().row();
    if (row < 0 || m_lists.isSystemFolderSelected())
        return;
    m_renameSource = m_lists.selectedFolderName();
    scrollTo(model()->index(row, 0));
    m_renameEditor->start(visualRect(model()->index(row, 0)), trimControl(m_renameSource));
}

void FolderGrid::renameFolder(const QString &typed)
{
    if (!m_lists.bank().renameUserFolder(m_renameSource, typed))
        return;
    // The renamed folder stays the current one, listed under its new name.
    if (m_lists.selectFolderRow(trimControl(typed)))
        rowClicked();
}

// ---- notes dragged onto a folder ----

void FolderGrid::updateRow(int row)
{
    // A row out of range is ignored, so callers can pass the -1 that stands for no mark.
    if (row >= 0 && row < model()->rowCount())
        viewport()->update(visualRect(model()->index(row, 0)) | visualRect(model()->index(row, 1)));
}

bool FolderGrid::noteDragOver(QPoint pos)
{
    const int row = viewport()->rect().contains(pos) ? rowAt(pos.y()) : -1;
    const int before = m_noteDrop.row();
    const bool accepted = m_noteDrop.overFolderRow(row, row >= 0 ? m_lists.folders().keyAt(row) : QString());
    if (m_noteDrop.row() != before) {
        updateRow(before);
        updateRow(m_noteDrop.row());
        if (accepted)
            navigation().status().setStatusText(NoteDropMark::statusText(m_lists.folders().keyAt(row)));
        else
            navigation().status().clearStatusText();
    }
    return accepted;
}

// From here on noteDropFolder gives an empty string, so a drop has to read the folder before the
// mark is cleared.
void FolderGrid::clearNoteDrop()
{
    const int before = m_noteDrop.row();
    m_noteDrop.clear();
    updateRow(before);
}

QString FolderGrid::noteDropFolder() const
{
    return m_noteDrop.row() < 0 ? QString() : trimControl(m_lists.folders().keyAt(m_noteDrop.row()));
}

// ---- reordering folders ----

void FolderGrid::leftPressed(const QModelIndex &index, QPoint pos)
{
    m_reorder.press(m_lists.folders().keyAt(index.row()), pos);
}

// Judges the key stored by leftPressed, so the press has to come before this.
void FolderGrid::dragStarted(QPoint)
{
    // A system folder has no place of its own to move from.
    m_reordering = !trimControl(m_reorder.sourceKey()).startsWith(QLatin1Char('['));
}

void FolderGrid::dragMoved(QPoint pos)
{
    const int rows = model()->rowCount();
    if (!m_reordering || m_reorder.cancelled() || rows == 0 || !viewport()->rect().contains(pos))
        return;
    // Half a row down: the upper half of a row puts the folder before it,
    // the lower half before the next one.
    const int height = verticalHeader()->defaultSectionSize();
    const int y = pos.y() + height / 2;
    int row = rowAt(y);
    if (row < 0)
        row = y < 0 ? 0 : rows - 1;
    const bool below = y > rowViewportPosition(row) + height;
    m_reorder.over(row, m_lists.folders().keyAt(row), below);
    viewport()->update();
}

void FolderGrid::dragEnded(QPoint pos)
{
    if (!m_reordering)
        return;
    m_reordering = false;
    const std::optional<FolderReorder::Move> move = m_reorder.end(pos);
    viewport()->update();
    if (!move)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool moved = m_lists.bank().moveFolder(move->source, move->before);
    QGuiApplication::restoreOverrideCursor();
    navigation().status().clearStatusText();
    if (moved)
        rowClicked(); // the moved folder stays the current one, at its new row
}

void FolderGrid::rightPressedWhileDragging()
{
    // m_reordering stays set after a cancel. dragMoved then returns early because of cancelled(),
    // and dragEnded resets the flag and gets no move.
    if (!m_reorder.cancel())
        return;
    viewport()->update();
    viewport()->setCursor(Qt::ArrowCursor);
    navigation().status().clearStatusText();
}
