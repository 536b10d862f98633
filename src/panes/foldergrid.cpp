#include "panes/foldergrid.h"
#include "app/mainsettings.h"

#include "general/jsonpropstorage.h"
#include "notebank/notebank.h"
#include "panes/folderrowlook.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {
class FolderCellDelegate : public PaneCellDelegate
{
public:
    FolderCellDelegate(NoteBank &bank, PaneNavigation &navigation, JsonPropStorage &settings, QObject *parent)
        : PaneCellDelegate(navigation, PaneNavigation::Grid::Folders, parent)
        , m_bank(bank)
        , m_settings(settings)
    {
    }

protected:
    QBrush plainBackground(const QStyleOptionViewItem &) const override { return folderGridBackground; }

    void dressCell(QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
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
    }

private:
    NoteBank &m_bank;
    JsonPropStorage &m_settings;
};
}

FolderGrid::FolderGrid(NoteBank &bank, PaneNavigation &navigation, JsonPropStorage &settings, QWidget *parent)
    : PaneGrid({QStringLiteral("folders"), PaneNavigation::Grid::Folders, &bank.folders(), &bank.folderSelection(), 28,
                [&bank](int row) { bank.setFolderTopRow(row); }},
               navigation, parent)
    , m_bank(bank)
{
    setItemDelegate(new FolderCellDelegate(bank, navigation, settings, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setStyleSheet(QStringLiteral("QTableView#folders { background: #F9F9F9; }"));
    horizontalHeader()->hide();
    horizontalHeader()->resizeSection(0, 220);
    connect(&bank, &NoteBank::folderTopRowRestored, this, &FolderGrid::restoreTopRow);
}

void FolderGrid::fitNameColumn()
{
    horizontalHeader()->resizeSection(0, std::max(40, viewport()->width() - 60));
}

void FolderGrid::rowClicked()
{
    navigation().foldersClick();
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
    moveWithKey(event);
}
