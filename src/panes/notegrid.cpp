/*
 * Shows the notes of the current folder and turns keys, double clicks and drags into signals,
 * leaving seeking, playing and moving notes to whoever listens. Rows and selection come from
 * BankLists through the base grid. A title is edited in a line editor laid over its cell:
 * editTitleInPlace remembers the note's path in m_titlePath, and storeTypedTitle takes it back
 * when Enter is pressed. While that editor is open the view is held in EditingState, so each way
 * out of it must reset the state.
 */
#include "panes/notegrid.h"

#include "general/shiftstate.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "notebank/notedetails.h"
#include "panes/notesearchbox.h"
#include "panes/notetitleeditor.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {
class NoteCellDelegate : public PaneCellDelegate
{
public:
    NoteCellDelegate(PaneNavigation &navigation, QObject *parent)
        : PaneCellDelegate(navigation, PaneNavigation::Grid::Notes, parent)
    {
    }

protected:
    // The date column shows the date only; the note's path after the TAB is
    // how operations find the note, never something to look at.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0) {
            // Only the painted text is cut, the model keeps the path. "Today  \tbox/a" is drawn as
            // "Today": first the TAB and what follows go, then the trailing spaces.
            const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                option->text.truncate(tab);
            while (option->text.endsWith(QLatin1Char(' ')))
                option->text.chop(1);
        }
    }
};
}

NoteGrid::NoteGrid(BankLists &lists, PaneNavigation &navigation, QWidget *parent)
    : PaneGrid({QStringLiteral("NoteList"), PaneNavigation::Grid::Notes, &lists.noteList(), &lists.noteSelection(), 30,
                [&lists](int row) { lists.setNoteTopRow(row); }},
               navigation, parent)
    , m_lists(lists)
    , m_titleEditor(new NoteTitleEditor(viewport()))
{
    // Both calls come after the base constructor so that they override whatever it set up.
    // Contiguous selection allows one unbroken run, without gaps.
    setItemDelegate(new NoteCellDelegate(navigation, this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    QHeaderView *titles = horizontalHeader();
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->resizeSection(0, 175);
    titles->setFixedHeight(30);
    titles->setStyleSheet(QStringLiteral("QHeaderView::section { background: #C9C9C9; border: none; "
                                         "border-right: 1px solid #B0B0B0; }"));
    connect(this, &QAbstractItemView::doubleClicked, this, &NoteGrid::playRequested);
    connect(&lists, &BankLists::noteTopRowRestored, this, &NoteGrid::restoreTopRow);
    // Named after the folder it shows.
    setAccessibleName(noteListSpokenName(lists.currentFolderName()));
    connect(&lists, &BankLists::currentFolderChanged, this,
            [this](const QString &folder) { setAccessibleName(noteListSpokenName(folder)); });
    setAccessibleDescription(QStringLiteral("Left goes to the folders, Tab to the controls after the notes"));
    // The editor still has the focus when this arrives, so it can be passed to the grid before
    // hiding sends it elsewhere. m_titlePath is left alone, because storeTypedTitle needs it after
    // Enter.
    connect(m_titleEditor, &FolderRenameEditor::closing, this, [this] {
        // Editing ends: changes from outside may be followed again.
        setState(QAbstractItemView::NoState);
        if (m_titleEditor->hasFocus())
            setFocus(Qt::OtherFocusReason);
    });
    // Here another control already has the focus, so it is not pulled back. The path is dropped,
    // as nothing will be stored.
    connect(m_titleEditor, &FolderRenameEditor::leftByFocus, this, [this] {
        setState(QAbstractItemView::NoState);
        m_titlePath.clear();
    });
    connect(m_titleEditor, &FolderRenameEditor::renameRequested, this, &NoteGrid::storeTypedTitle);
}

// Returns false and opens nothing unless there is a current row and the selected note is the one
// at path, so a title is never typed over the wrong row.
bool NoteGrid::editTitleInPlace(const QString &path)
{
    const int row = currentIndex().row();
    if (row < 0 || path.isEmpty() || m_lists.selectedNotePath() != path)
        return false;
    const QModelIndex cell = model()->index(row, 1);
    // Scrolling must come before visualRect below, or the editor would be placed where the cell
    // used to be.
    scrollTo(cell);
    m_titlePath = path;
    // Held as an edit, so that the window does not rebuild the list under it.
    setState(QAbstractItemView::EditingState);
    m_titleEditor->start(visualRect(cell), m_lists.bank().getNoteCaption(path), 6);
    return true;
}

void NoteGrid::storeTypedTitle(const QString &typed)
{
    // Taking the path out and emptying the member in one step means a title is stored at most once
    // per edit.
    const QString path = std::exchange(m_titlePath, {});
    const QString title = typed.trimmed();
    // A blank title or one equal to the present caption writes nothing; the comparison is made
    // after trimming, so added outer spaces do not count as a change.
    if (title.isEmpty() || title == m_lists.bank().getNoteCaption(path))
        return;
    m_lists.bank().writeOneNoteDetails(path, title, QString(), QString());
}

void NoteGrid::rowClicked()
{
    navigation().noteRowChosen();
}

bool NoteGrid::rightClickMayMove() const
{
    return !m_lists.hasMultiSelection(); // a multi-row selection stays for the reduced menu
}

void NoteGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // Arrow keys can carry the keypad modifier, on macOS as a matter of course, and it would
        // spoil the exact comparisons below. Ctrl+Shift+Left thus gives -1 * 10, a seek of -10.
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
        // A plain Right is swallowed without effect. Other combinations, such as Shift+Left, drop
        // through to moveWithKey.
        if (mods.isEmpty()) {
            if (key == Qt::Key_Left)
                Q_EMIT focusFolderGrid();
            return;
        }
    }
    // Shift is allowed, so capitals start a search too. Backspace arrives as character 8 and
    // passes; a space is 32, below the accepted 48 to 122, and goes on to moveWithKey.
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && navigation().quickSearchOn() && NoteSearchBox::startsQuickSearch(text.at(0))) {
        Q_EMIT quickSearchKey(text.at(0));
        return;
    }
    moveWithKey(event);
}

void NoteGrid::dragStarted(QPoint)
{
    Q_EMIT noteDragStarted();
}

void NoteGrid::dragMoved(QPoint pos)
{
    // Screen coordinates are sent because the drag may be over another widget, where positions in
    // this viewport mean nothing.
    Q_EMIT noteDragMoved(viewport()->mapToGlobal(pos));
}

void NoteGrid::dragEnded(QPoint pos)
{
    Q_EMIT noteDragEnded(viewport()->mapToGlobal(pos));
}
