#include "panes/notesearchbox.h"

#include "panes/editorkeys.h"

#include "lists/banklists.h"
#include "notebank/notebank.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>
#include <QHeaderView>

// A sibling of the grid where it has a parent: a grid reports its cells to
// screen readers, never the widgets lying on it.
NoteSearchBox::NoteSearchBox(BankLists &lists, QWidget *grid)
    : QLineEdit(grid->parentWidget() ? grid->parentWidget() : grid)
    , m_lists(lists)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("searchNotes"));
    setPlaceholderText(QStringLiteral("Search by caption"));
    setAccessibleName(QStringLiteral("Search by caption"));
    setAccessibleDescription(QStringLiteral("Enter shows the notes found, Esc goes back to the notes"));
    QAction *button = addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("searchNotesButton"));
    button->setToolTip(QStringLiteral("Clear the search"));
    button->setText(QStringLiteral("Clear the search")); // its name for screen readers; the icon shows
    // The clear button empties the search.
    connect(button, &QAction::triggered, this, [this] { m_lists.clearNoteSearch(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_lists.filterNoteList(text); });
    connect(&lists, &BankLists::searchCleared, this, [this] {
        clear();
        // The focus goes back to the grid before the box hides, not along the focus chain.
        if (hasFocus())
            Q_EMIT focusNoteGrid();
        hide();
    });
    grid->installEventFilter(this);
    hide();
    place();
}

void NoteSearchBox::place()
{
    // Over the right part of the title row, or the top of a grid without one.
    int height = 26;
    if (const auto *view = qobject_cast<const QTableView *>(m_grid))
        if (view->horizontalHeader()->isVisible())
            height = std::max(18, view->horizontalHeader()->height() - 4);
    const int width = std::clamp(m_grid->width() / 2, 120, 320);
    const QPoint origin = parentWidget() == m_grid ? QPoint() : m_grid->pos();
    setGeometry(origin.x() + m_grid->width() - width - 4, origin.y() + 2, width, height);
}

bool NoteSearchBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QLineEdit::eventFilter(watched, event);
}

void NoteSearchBox::openSearch()
{
    place();
    show();
    raise();
    setFocus(Qt::ShortcutFocusReason);
}

bool NoteSearchBox::startsQuickSearch(QChar typed)
{
    const char16_t c = typed.unicode();
    return c == 8 || (c >= 48 && c <= 122);
}

QString NoteSearchBox::quickSearchText(const QString &current, QChar typed)
{
    if (typed.unicode() == 8)
        return current.left(std::max<qsizetype>(0, current.size() - 1));
    return QString(typed);
}

void NoteSearchBox::quickSearch(QChar typed)
{
    openSearch();
    const QString text = quickSearchText(this->text(), typed);
    setText(text);
    deselect();
    setCursorPosition(int(text.size()));
    m_lists.filterNoteList(text);
}

bool NoteSearchBox::event(QEvent *event)
{
    if (claimEditorKeys(event))
        return true;
    return QLineEdit::event(event);
}

void NoteSearchBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: // searchNotesKeyPress
    {
        const QString typed = text();
        Q_EMIT focusNoteGrid();
        if (typed.isEmpty())
            hide();
        m_lists.setSearchText(typed);
        m_lists.refreshNoteList();
        return;
    }
    case Qt::Key_Escape: // searchNotesKeyDown: the filter stays
        Q_EMIT focusNoteGrid();
        hide();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
