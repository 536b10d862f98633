/*
 * Shows the list of import folders in a two-column table under a warning that can be dismissed,
 * and lets the user add and remove folders or switch a folder's second column. The table displays
 * the model of the shared ImportFolderList, so each edit goes straight to that list and closing
 * with Escape undoes nothing. Settings supply the warning's flag, the folder where the chooser
 * starts and the window's placement; they are changed only in memory here and written to file by
 * the caller. Each showing reloads the list before anything is selected.
 */
#include "shell/importfolderswindow.h"

#include "app/importfolderlist.h"
#include "general/jsonpropstorage.h"
#include "general/prompter.h"
#include "notebank/importfoldersettings.h"
#include "shell/dialogplacement.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString warningText = QStringLiteral(
    "Import can be your best friend or your worst enemy.\n\n"
    "Import pulls mp3 files from other sources into Murmelbox. It's for gathering your notes made with different "
    "programs / mobile apps, typically these guys can sync with your DropBox and then Murmelbox fetches the files "
    "from a DropBox local folder. This is how it works. BUT! It also means that the original files will disappear. "
    "So never add your favourite music folder here, as it will be cleaned up and all your files renamed. So please "
    "only use this function if you don't need the original mp3s; not even their name. If you understand how this "
    "works, you'll love it.\n\n"
    "Check the box above if you don't need this warning anymore.");

// A yellow road sign with a kangaroo on it.
QPixmap kangarooPicture()
{
    QPixmap picture(57, 57);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The corners keep 1.5 from the picture's edge, because half of the 2.5 wide outline falls
    // outside the shape and would be cut off otherwise.
    QPolygonF diamond({{28.5, 1.5}, {55.5, 28.5}, {28.5, 55.5}, {1.5, 28.5}});
    p.setPen(QPen(QColor(20, 20, 20), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 204, 0));
    p.drawPolygon(diamond);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    // The turn applies to the body alone; head, ear, tail and limbs after restore() are given in
    // plain picture coordinates.
    p.save(); // the body leans forward as it hops
    p.translate(28, 31);
    p.rotate(-35);
    p.drawEllipse(QPointF(0, 0), 9, 6);
    p.restore();
    p.drawEllipse(QPointF(36.5, 20.5), 4, 2.8);                          // head
    p.drawPolygon(QPolygonF({{34.5, 19}, {33.5, 14}, {36.5, 18.5}}));   // ear
    QPainterPath tail(QPointF(22, 34));
    tail.quadTo(QPointF(15, 40), QPointF(9, 40));
    p.setPen(QPen(QColor(20, 20, 20), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    p.drawLine(QPointF(28, 36), QPointF(25, 42));   // leg
    p.drawLine(QPointF(25, 42), QPointF(34, 42.5)); // foot
    p.setPen(QPen(QColor(20, 20, 20), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(33, 27), QPointF(36, 30));   // arm
    return picture;
}

// The warning panel: the picture, the heading and the text at their designed
// places, the text as wide as the panel allows, the box at the top right.
class WarningPanel : public QFrame
{
public:
    // The children have no layout: resizeEvent() places them. The shape is created first so that
    // it lies beneath the picture, which overlaps its edge.
    explicit WarningPanel(QWidget *parent)
        : QFrame(parent)
    {
        setObjectName(QStringLiteral("explainWtf"));
        setFixedHeight(240);
        setAutoFillBackground(true);
        shape = new QFrame(this);
        shape->setObjectName(QStringLiteral("Shape1"));
        shape->setAutoFillBackground(true);
        QPalette pal = shape->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Button).darker(110));
        shape->setPalette(pal);
        image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image1"));
        image->setPixmap(kangarooPicture());
        image->setToolTip(
            QStringLiteral("This kangaroo is here for no particular reason. Standard warning signs are boring."));
        heading = new QLabel(QStringLiteral("Read this first!"), this);
        heading->setObjectName(QStringLiteral("Label2"));
        QFont big = heading->font();
        big.setPixelSize(20);
        heading->setFont(big);
        text = new QLabel(warningText, this);
        text->setObjectName(QStringLiteral("Label1"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        dismiss = new QCheckBox(QStringLiteral("Don't show this anymore"), this);
        dismiss->setObjectName(QStringLiteral("dismiss"));
    }

    QFrame *shape;
    QLabel *image;
    QLabel *heading;
    QLabel *text;
    QCheckBox *dismiss;

protected:
    // Starting at -40 with a width of 86, the shape shows as a strip 46 wide. The heading leaves
    // 160 on the right for the tick box, 152 plus a margin of 8: in a panel 600 wide it gets 350
    // and ends at 440, where the box begins. A caption that needs more than 152 makes the box grow
    // to the left. The max() calls keep sizes from going negative in a very narrow panel.
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        shape->setGeometry(-40, 0, 86, height() - 1);
        image->setGeometry(17, 15, 57, 57);
        heading->setGeometry(90, 15, std::max(0, width() - 90 - 160), 30);
        text->setGeometry(90, 50, std::max(0, width() - 90 - 15), std::max(0, height() - 50 - 15));
        const QSize box = dismiss->sizeHint().expandedTo(QSize(152, 19));
        dismiss->setGeometry(width() - 8 - box.width(), 7, box.width(), box.height());
    }
};

// Rows whose folder is gone are greyed, with a tooltip saying so.
class ImportRowDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference, so the list has to outlive the table. View rows are passed to the list
    // unchanged, which holds only while the table shows the list's own model without sorting or
    // filtering in between.
    ImportRowDelegate(const ImportFolderList &list, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_list(list)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_list.isMissing(index.row())) {
            option->font.setItalic(true);
            // Only the colour is borrowed from the disabled state; the row itself stays enabled
            // and can still be selected and removed.
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
        }
    }
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid() && m_list.isMissing(index.row())) {
            QToolTip::showText(event->globalPos(),
                               QStringLiteral("This folder does not exist now; nothing is imported from it."), view);
            // Returning true marks the event as handled. Tooltips over existing folders and other
            // help events go on to the base class.
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    const ImportFolderList &m_list;
};

// Returns an empty string when the user cancels, which addFolder() takes as "nothing chosen".
QString defaultChooser(QWidget *parent, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Add folder"), start,
                                             QFileDialog::ShowDirsOnly);
}
}

ImportFoldersWindow::ImportFoldersWindow(ImportFolderList &list, JsonPropStorage &settings, Prompter &prompter,
                                         std::function<QString()> bankPath, QWidget *parent)
    : QDialog(parent)
    , m_list(list)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_bankPath(std::move(bankPath))
    , m_chooseFolder(defaultChooser)
{
    setObjectName(QStringLiteral("importFoldersForm"));
    setWindowTitle(QStringLiteral("Folders to import from"));
    setModal(true);
    // The controls come before the resize, since resizeEvent() reaches the table through
    // fitColumns().
    build();
    resize(designedSize);
}

void ImportFoldersWindow::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_explainWtf = buildWarning();
    outer->addWidget(m_explainWtf);

    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(4, 4, 4, 4);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("importFolders"));
    m_grid->setModel(&m_list.model());
    m_grid->setItemDelegate(new ImportRowDelegate(m_list, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is edited in place: the second column changes through cellClicked().
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    // By item, a last column that only just fits still gets a scroll bar.
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(27);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setMinimumSectionSize(30);
    m_grid->setColumnWidth(0, 250);
    middle->addWidget(m_grid);
    outer->addLayout(middle, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Room for the buttons' height of 35 plus the margins of 4 above and below.
    panel->setFixedHeight(35 + 8);
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(3);
    auto button = [panel](const QString &name, const QString &caption, int width) {
        auto *b = new QPushButton(caption, panel);
        b->setObjectName(name);
        b->setFixedSize(width, 35);
        // Push buttons in a dialog are auto-default, so without this Enter in the table could
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = button(QStringLiteral("bAddFolder"), QStringLiteral("Add folder"), 110);
    QPushButton *remove = button(QStringLiteral("bRemove"), QStringLiteral("Remove"), 87);
    QPushButton *done = button(QStringLiteral("bDone"), QStringLiteral("Done"), 77);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(done);
    outer->addWidget(panel);

    auto *closeAction = new QAction(QStringLiteral("Done"), this);
    closeAction->setObjectName(QStringLiteral("aClose"));
    closeAction->setShortcut(QKeySequence(Qt::Key_Escape));
    closeAction->setShortcutContext(Qt::WindowShortcut);
    addAction(closeAction);
    auto *addFolderAction = new QAction(QStringLiteral("Add folder"), this);
    addFolderAction->setObjectName(QStringLiteral("aAddFolder"));
    addFolderAction->setShortcut(QKeySequence(Qt::Key_Insert));
    addFolderAction->setShortcutContext(Qt::WindowShortcut);
    addAction(addFolderAction);

    // Escape rejects and the Done button accepts, but both end in done(), so the placement is
    // stored either way.
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
    connect(addFolderAction, &QAction::triggered, this, &ImportFoldersWindow::addFolder);
    // The button triggers the action instead of calling addFolder() itself, so Insert and the
    // button share one path.
    connect(add, &QPushButton::clicked, addFolderAction, &QAction::trigger);
    connect(remove, &QPushButton::clicked, this, &ImportFoldersWindow::removeCurrentRow);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex &index) { cellClicked(index.row(), index.column()); });
    connect(m_dismiss, &QCheckBox::toggled, this, &ImportFoldersWindow::dismissChange);
    setFocusProxy(m_grid);
}

// Also sets m_dismiss, which build() connects further on, so this has to run before that
// connection is made.
QWidget *ImportFoldersWindow::buildWarning()
{
    auto *panel = new WarningPanel(this);
    m_dismiss = panel->dismiss;
    panel->setVisible(m_settings.flag(ImportFoldersEntry::explainWtf));
    return panel;
}

// The chooser starts in the folder added last, or in the home folder if that one is unset or no
// longer a directory. Cancelling changes nothing. A refusal is shown to the user and leaves the
// remembered folder as it was.
void ImportFoldersWindow::addFolder()
{
    QString start = m_settings.text(ImportFoldersEntry::selectFolder);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString folder = m_chooseFolder ? m_chooseFolder(this, start) : QString();
    if (folder.isEmpty())
        return;
    // Cleaned before it is compared or stored: "/home/me/notes/" becomes "/home/me/notes". An
    // empty choice has already returned above.
    const QString path = QDir::cleanPath(folder);
    // Asked at each adding rather than kept from the constructor, so the check uses the bank's
    // path as it is now.
    const QString bank = m_bankPath ? m_bankPath() : QString();
    const ImportFolderList::AddResult result = m_list.addFolder(path, bank);
    const QString refusal = ImportFolderList::refusalText(result, path);
    if (!refusal.isEmpty()) {
        m_prompter.showError(refusal);
        return;
    }
    m_settings.setValue(ImportFoldersEntry::selectFolder, path);
    // The new row is looked up by its path rather than taken to be the last one.
    for (int row = 0; row < m_list.count(); ++row)
        if (m_list.folderAt(row) == path)
            m_grid->selectRow(row);
}

void ImportFoldersWindow::removeCurrentRow()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    m_list.removeRow(row);
    // Selects the row that moved up into the gap, or the new last row. Removing row 2 of rows 0 to
    // 2 leaves a count of 2, and min(2, 1) selects row 1; removing row 0 selects row 0 again. An
    // emptied list gets no selection.
    if (m_list.count() > 0)
        m_grid->selectRow(std::min(row, m_list.count() - 1));
}

// A click in the folder column only selects the row; one in the second column also toggles its
// setting.
void ImportFoldersWindow::cellClicked(int row, int column)
{
    if (column == 1)
        m_list.toggleDeep(row);
}

// Only ticking counts. Once the flag is stored as false, buildWarning() and showEvent() keep the
// panel hidden in later showings too.
void ImportFoldersWindow::dismissChange(bool checked)
{
    if (!checked)
        return;
    // The tick is seen before the panel goes.
    QTimer::singleShot(300, this, [this] {
        m_explainWtf->hide();
        m_settings.setValue(ImportFoldersEntry::explainWtf, false);
    });
}

// The list is reloaded first, so that the count and the selection below refer to its present rows.
// The first row is selected only if no row is current. The columns are fitted after the placement
// is restored, as they depend on the window's width.
void ImportFoldersWindow::showEvent(QShowEvent *event)
{
    m_list.reload();
    m_explainWtf->setVisible(m_settings.flag(ImportFoldersEntry::explainWtf));
    restoreDialogPlacement(*this, &m_settings, designedSize);
    QDialog::showEvent(event);
    if (m_list.count() > 0 && !m_grid->currentIndex().isValid())
        m_grid->selectRow(0);
    m_grid->setFocus();
    fitColumns();
    // Once more when the layout has settled at the shown size.
    QTimer::singleShot(0, this, &ImportFoldersWindow::fitColumns);
}

void ImportFoldersWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

// Measures the viewport, which leaves out the frame and a vertical scroll bar. At 500 wide the
// columns get 440 and 60, at 100 they get 60 and 40. At 80 the minimums of 60 and 30 add up to 90,
// and the table scrolls sideways.
void ImportFoldersWindow::fitColumns()
{
    // FormConstrainedResize: the folder column takes all but 60 pixels.
    const int folderWidth = std::max(60, m_grid->viewport()->width() - 60);
    m_grid->setColumnWidth(0, folderWidth);
    m_grid->setColumnWidth(1, std::max(30, m_grid->viewport()->width() - folderWidth));
}

// The placement is taken before the base class hides the window. It goes into the same settings
// object that ImportFoldersBinding writes to file after exec() returns, so it is saved along with
// the other changes.
void ImportFoldersWindow::done(int result)
{
    storeDialogPlacement(*this, &m_settings);
    QDialog::done(result);
}
