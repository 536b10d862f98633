#include "panes/folderrenameeditor.h"

#include "panes/editorkeys.h"

#include <QKeyEvent>

FolderRenameEditor::FolderRenameEditor(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("renameFolder"));
    hide();
}

void FolderRenameEditor::start(const QRect &cell, const QString &name, int indent)
{
    // 3 pixels below the cell's top, 20 right of its left, the cell's width less 25.
    setGeometry(cell.left() + indent, cell.top() + 3, std::max(40, cell.width() - indent - 5),
                std::max(16, cell.height() - 6));
    setText(name);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool FolderRenameEditor::event(QEvent *event)
{
    if (claimEditorKeys(event))
        return true;
    return QLineEdit::event(event);
}

void FolderRenameEditor::close(bool rename)
{
    // Taken before clear() wipes it and emitted last, when the editor is empty, hidden and ready
    // for another start().
    const QString typed = text();
    m_closing = true;
    clear();
    Q_EMIT closing();
    hide();
    m_closing = false;
    if (rename)
        Q_EMIT renameRequested(typed);
}

void FolderRenameEditor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close(true);
        return;
    case Qt::Key_Escape:
        close(false);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void FolderRenameEditor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // renameFolderExit: another control took the focus; a message box or
    // another window taking it leaves the edit open.
    const Qt::FocusReason reason = event->reason();
    if (!m_closing && isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        m_closing = true;
        clear();
        hide();
        m_closing = false;
        Q_EMIT leftByFocus();
    }
}
