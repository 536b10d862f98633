#pragma once
// Enter (and Esc) belong to the editor that has the focus, not to the
// window's shortcuts (finish the recording, the Esc cascade): the shortcut
// override for them is accepted so that they arrive as key presses.

#include <QEvent>
#include <QKeyEvent>

enum class EditorKeys { EnterAndEsc, EnterOnly };

// True when the event was such an override and has been accepted.
inline bool claimEditorKeys(QEvent *event, EditorKeys keys = EditorKeys::EnterAndEsc)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool claimed = key == Qt::Key_Return || key == Qt::Key_Enter ||
                         (keys == EditorKeys::EnterAndEsc && key == Qt::Key_Escape);
    if (claimed)
        event->accept();
    return claimed;
}
