#pragma once
// The in-place editor `renameFolder` laid over a folder's name cell:
// Enter renames, Esc or leaving it otherwise cancels; either way it is
// emptied and hidden.

#include <QLineEdit>

class FolderRenameEditor : public QLineEdit
{
    Q_OBJECT
public:
    explicit FolderRenameEditor(QWidget *parent);

    // Shows the editor over cell (in the parent's coordinates) holding name,
    // indent pixels right of the cell's left edge.
    void start(const QRect &cell, const QString &name, int indent = 20);

Q_SIGNALS:
    // Just before the editor hides, so the focus goes back where it belongs.
    void closing();
    // renameFolderKeyDown on Enter, with the text as typed.
    void renameRequested(const QString &text);
    // Another control took the focus and the editor hid without a word.
    void leftByFocus();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void close(bool rename);

    bool m_closing = false;
};
