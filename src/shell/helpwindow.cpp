/*
 * Builds a dialog of three tabs, two of prose read from shipped text files and one table of keys,
 * and steers focus and keys among them. A tab's index is cast to and from Page, so the order of
 * the addTab calls must match that enum. showPage remembers a start page and runs the dialog,
 * showEvent applies it, and tabsChange gives the focus to the part of the page that scrolls. One
 * event filter on the window and its children takes Escape, Left and Right before any control can
 * use them.
 */
#include "shell/helpwindow.h"

#include "app/startup.h"
#include "general/helptext.h"
#include "general/shellprocess.h"
#include "lists/keyvaluemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
const QColor headingColour(23, 104, 164);
const QColor groupColour(85, 85, 85);
// Used by the delegate for the key column and by the table's palette for the descriptions; both
// must take the same colour for a row to look like one stripe.
const QColor alternateColour(240, 240, 240);

// Group headings dark across the row, keys right-aligned in blue; the
// descriptions are the view's own drawing.
class KeyTableDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The key in column 0 decides how the whole row looks, whichever of its cells is being
        // painted.
        const QString key = index.sibling(index.row(), 0).data().toString();
        const QString title = keyTableHeading(key);
        if (key.startsWith(QLatin1Char('['))) {
            // Each cell of a heading row is filled, so the dark band crosses the table, but the
            // title is drawn in the first cell alone.
            painter->fillRect(option.rect, groupColour);
            if (index.column() == 0) {
                QFont font = option.font;
                font.setPointSize(8);
                font.setBold(true);
                // The view uses the same painter for other cells, so font and pen must be put
                // back.
                painter->save();
                painter->setFont(font);
                painter->setPen(Qt::white);
                const QFontMetrics metrics(font);
                // drawText at a point takes the baseline, hence the ascent: with a cell top of 50
                // and an ascent of 9 the baseline is at 65, leaving 6 pixels above the text.
                painter->drawText(option.rect.left() + 13, option.rect.top() + 6 + metrics.ascent(), title);
                painter->restore();
            }
            return;
        }
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Odd rows get the alternate colour, in step with the view's own striping of the other
        // column.
        painter->fillRect(option.rect, index.row() % 2 ? alternateColour : option.palette.base().color());
        painter->save();
        painter->setPen(headingColour);
        // QRect::right is the last pixel inside the cell, so 1 is added before the text's width is
        // taken off. In a cell from 0 to 149, a key 60 pixels wide starts at 90 and fills the cell
        // to its edge.
        const QFontMetrics metrics(option.font);
        // The key's trailing spaces keep it off the description.
        const int x = option.rect.right() + 1 - metrics.horizontalAdvance(key);
        painter->drawText(x, option.rect.top() + 4 + metrics.ascent(), key);
        painter->restore();
    }
};
} // namespace

// The label's text is either the prose itself or the path of a file holding it, and a line break
// tells them apart. Prose of a single line without a break would therefore be taken for a path.
void reflowLabel(QLabel *label)
{
    QString text = label->text();
    if (!text.contains(QLatin1Char('\n')))
        text = QString::fromUtf8(readWholeFile(text));
    label->setText(reflowText(text));
    // Wrapping is switched on before adjustSize, so that the size is worked out for wrapped text.
    label->setWordWrap(true);
    label->adjustSize();
}

HelpWindow::HelpWindow(const QString &programFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("helpForm"));
    setWindowTitle(QStringLiteral("Help"));
    resize(577, 609);
    setMinimumSize(500, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildNutshell(programFolder), QStringLiteral("Murmelbox in a nutshell"));
    m_tabs->addTab(buildKeyControls(), QStringLiteral("Key controls"));
    m_tabs->addTab(buildUnderTheHood(programFolder), QStringLiteral("Under the hood"));
    layout->addWidget(m_tabs);
    // Connected after the tabs are in, because adding the first one already changes the current
    // index and would move the focus during construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, &HelpWindow::tabsChange);

    // The window sees the keys before its controls do.
    installEventFilter(this);
    // Reaches widgets at any depth, but just those that exist now: a control added later needs the
    // filter installed on it as well.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // The wheel handling in eventFilter depends on this viewport being watched. Installing the
    // same filter twice does not make it run twice.
    m_hoodBox->viewport()->installEventFilter(this);
}

QLabel *HelpWindow::heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("heading"));
    QFont font = label->font();
    font.setPixelSize(20);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, headingColour);
    label->setPalette(palette);
    return label;
}

QLabel *HelpWindow::prose(const QString &name, const QString &file, QWidget *parent)
{
    // The label first carries the file's path as its text; reflowLabel then replaces it with the
    // contents.
    auto *label = new QLabel(file, parent);
    label->setObjectName(name);
    // Keeps markup characters in the files as they are written, instead of letting the label guess
    // at rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    reflowLabel(label);
    return label;
}

QWidget *HelpWindow::buildNutshell(const QString &programFolder)
{
    // Made without a parent; addTab in the constructor takes it over.
    auto *page = new QScrollArea;
    page->setObjectName(QStringLiteral("tbNutshell"));
    page->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the view, so the prose wraps to it.
    page->setWidgetResizable(true);
    page->setFocusPolicy(Qt::StrongFocus);
    auto *inner = new QWidget(page);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 12);

    auto *banner = new QLabel(inner);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setFixedHeight(130);
    banner->setAlignment(Qt::AlignCenter);
    // A missing picture leaves its place empty; the page opens all the same.
    const QPixmap picture(shippedPath(programFolder, QStringLiteral("pictures/help-banner.png")));
    if (!picture.isNull())
        banner->setPixmap(picture.scaledToHeight(130, Qt::SmoothTransformation));
    column->addWidget(banner);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(20, 6, 20, 0);
    text->setSpacing(10);
    text->addWidget(heading(QStringLiteral("Murmelbox in a nutshell"), inner));
    text->addWidget(prose(QStringLiteral("fText4"), shippedPath(programFolder, QStringLiteral("help/nutshell.txt")), inner));
    column->addLayout(text);
    column->addStretch(1);

    auto *tryIt = new QPushButton(QStringLiteral("Indeed, why not? Let's try it!"), inner);
    tryIt->setObjectName(QStringLiteral("bTryIt"));
    tryIt->setMinimumHeight(34);
    connect(tryIt, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(tryIt);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    // Comes after the layout is set on inner, as QScrollArea requires for the widget to be shown.
    page->setWidget(inner);
    return page;
}

QWidget *HelpWindow::buildKeyControls()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbKeyControls"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(heading(QStringLiteral("Keyboard controls"), page));

    m_keyModel = new KeyValueModel(page);
    m_keyTable = new QTableView(page);
    m_keyTable->setObjectName(QStringLiteral("vleKeyboardHelp"));
    m_keyTable->setModel(m_keyModel);
    m_keyTable->horizontalHeader()->hide();
    m_keyTable->verticalHeader()->hide();
    m_keyTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_keyTable->verticalHeader()->setDefaultSectionSize(25);
    m_keyTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_keyTable->horizontalHeader()->setStretchLastSection(true);
    m_keyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_keyTable->setSelectionMode(QAbstractItemView::NoSelection);
    // Focus by click still allows the setFocus call in tabsChange.
    m_keyTable->setFocusPolicy(Qt::ClickFocus); // not on the Tab chain
    m_keyTable->setShowGrid(false);
    m_keyTable->setWordWrap(false);
    m_keyTable->setAlternatingRowColors(true);
    QPalette palette = m_keyTable->palette();
    palette.setColor(QPalette::AlternateBase, alternateColour);
    m_keyTable->setPalette(palette);
    // A view does not own its delegate, so the table is made its parent to have it deleted.
    m_keyTable->setItemDelegate(new KeyTableDelegate(m_keyTable));
    buildKeyTable();
    m_keyTable->setColumnWidth(0, 150);
    column->addWidget(m_keyTable, 1);
    return page;
}

void HelpWindow::buildKeyTable()
{
    // Emptied first, so that building the table again does not double its rows.
    m_keyModel->clear();
    m_keyModel->beginBulkUpdate();
    // Keys go in unaltered, brackets and trailing spaces included: the delegate knows a heading by
    // its leading bracket and uses the spaces as a gap.
    for (const auto &[key, value] : keyTableRows(keyboardHelpSource()))
        m_keyModel->appendRow(key, value);
    m_keyModel->endBulkUpdate();
}

QWidget *HelpWindow::buildUnderTheHood(const QString &programFolder)
{
    m_hoodBox = new QScrollArea;
    m_hoodBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_hoodBox->setFrameShape(QFrame::NoFrame);
    m_hoodBox->setWidgetResizable(true);
    m_hoodBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hoodBox->setFocusPolicy(Qt::StrongFocus);
    auto *inner = new QWidget(m_hoodBox);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(20, 12, 20, 0);
    column->setSpacing(10);
    // Gives only the path; prose has the file read.
    const auto file = [&](const char *name) {
        return shippedPath(programFolder, QStringLiteral("help/") + QLatin1String(name));
    };
    column->addWidget(heading(QStringLiteral("How your notes are stored"), inner));
    column->addWidget(prose(QStringLiteral("fText1"), file("storage.txt"), inner));
    column->addSpacing(8);
    column->addWidget(heading(QStringLiteral("Database structure"), inner));
    column->addWidget(prose(QStringLiteral("fText2"), file("database.txt"), inner));
    column->addSpacing(8);
    column->addWidget(heading(QStringLiteral("Importing from outer sources"), inner));
    column->addWidget(prose(QStringLiteral("fText3"), file("importing.txt"), inner));
    auto *margin = new QLabel(inner);
    margin->setFixedHeight(20);
    column->addWidget(margin);
    column->addStretch(1);
    m_hoodBox->setWidget(inner);
    // The scroll box sits inside a plain page, so the tab's widget is not the part that scrolls.
    // That is why tabsChange goes to m_hoodBox directly.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tbUnderTheHood"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_hoodBox);
    return page;
}

HelpWindow::Page HelpWindow::currentPage() const
{
    return static_cast<Page>(m_tabs->currentIndex());
}

int HelpWindow::showPage(Page page)
{
    // Must be set before exec, since showEvent applies it while the dialog is opening.
    setStartPage(page);
    return exec();
}

void HelpWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    applyStartPage();
}

// Runs at each showing and, through HelpBinding::showHelp, on a window already open. Changing the
// index reaches tabsChange through currentChanged, which stays silent when the index is the same.
void HelpWindow::applyStartPage()
{
    const int index = static_cast<int>(m_startPage);
    if (m_tabs->currentIndex() == index)
        tabsChange(index); // setting the same page still moves the focus
    else
        m_tabs->setCurrentIndex(index);
}

// Gives the focus to what scrolls on the page, so that keys such as Page Down work at once.
void HelpWindow::tabsChange(int index)
{
    switch (static_cast<Page>(index)) {
    case Page::KeyControls:
        m_keyTable->setFocus();
        break;
    case Page::UnderTheHood:
        m_hoodBox->setFocus();
        break;
    case Page::Nutshell:
        m_tabs->widget(index)->setFocus();
        break;
    }
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Modifiers are not looked at, so Left and Right turn the tabs even with Ctrl or Shift held.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int n = m_tabs->count();
        const int i = m_tabs->currentIndex();
        switch (key->key()) {
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Left:
            // n is added so that the remainder does not go negative: from tab 0 of 3, (0 + 3 - 1)
            // % 3 gives 2, the last tab.
            m_tabs->setCurrentIndex((i + n - 1) % n);
            return true;
        case Qt::Key_Right:
            // Wraps the other way: from tab 2 of 3, (2 + 1) % 3 gives 0.
            m_tabs->setCurrentIndex((i + 1) % n);
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::Wheel && watched == m_hoodBox->viewport()) {
        // Pixel for pixel: rolling away from the user scrolls up.
        const auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_hoodBox->verticalScrollBar();
        // A delta of 120 takes a value of 300 to 180; the scroll bar itself keeps the result
        // within its range. Returning true then stops the scroll area from scrolling a second
        // time.
        bar->setValue(bar->value() - wheel->angleDelta().y());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
