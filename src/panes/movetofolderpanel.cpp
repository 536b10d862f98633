#include "panes/movetofolderpanel.h"

#include "panes/editorkeys.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

MoveToFolderPanel::MoveToFolderPanel(std::function<bool(const QString &)> move, QWidget *parent)
    : QWidget(parent)
    , m_move(std::move(move))
{
    setObjectName(QStringLiteral("moveToFolderPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#moveToFolderPanel { background: #E8E8E8; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    auto *label = new QLabel(QStringLiteral("Move to folder:"), this);
    label->setObjectName(QStringLiteral("moveToFolderLabel"));
    row->addWidget(label);
    m_target = new QComboBox(this);
    m_target->setObjectName(QStringLiteral("moveToFolderTarget"));
    m_target->setEditable(true);
    m_target->setInsertPolicy(QComboBox::NoInsert);
    m_target->setMinimumWidth(220);
    m_target->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_target->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    label->setBuddy(m_target);
    m_target->lineEdit()->setAccessibleName(QStringLiteral("Folder to move to"));
    row->addWidget(m_target);
    row->addStretch();
    m_target->lineEdit()->installEventFilter(this);
    m_target->installEventFilter(this);
    hide();
}

void MoveToFolderPanel::showMoveToFolderPanel(const QStringList &choices)
{
    show();
    m_target->clear();
    m_target->addItems(choices);
    m_target->setCurrentIndex(-1);
    m_target->setEditText(QString());
    m_target->setFocus(Qt::ShortcutFocusReason);
}

void MoveToFolderPanel::hideMoveToFolderPanel()
{
    hide();
}

void MoveToFolderPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !isHidden())
        return; // the window was minimized or hidden, the panel stays open
    m_target->setEditText(QString());
    // The Esc cascade hides the panel too: wherever it was closed from, the
    // list gets the focus back.
    if (window()->isVisible())
        Q_EMIT focusNoteGrid();
}

bool MoveToFolderPanel::eventFilter(QObject *watched, QEvent *event)
{
    const bool combo = watched == m_target || watched == m_target->lineEdit();
    // Enter belongs to the box here, not to "Finish && save"; Esc stays the cascade's.
    if (combo && claimEditorKeys(event, EditorKeys::EnterOnly))
        return true;
    if (combo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // moveToFolderTargetKeyPress; "Folder does not exist." keeps the panel open.
            if (m_move(m_target->currentText()))
                hideMoveToFolderPanel();
            return true;
        }
    }
    if (combo && event->type() == QEvent::FocusOut && isVisible()) {
        // moveToFolderTargetExit: leaving for another control closes the
        // panel; a message box, the completion list or another window does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *now = QApplication::focusWidget();
        const bool stillHere = now && (now == m_target || m_target->isAncestorOf(now) || now->window() != window());
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !stillHere)
            hideMoveToFolderPanel();
    }
    return QWidget::eventFilter(watched, event);
}
