#pragma once
// The move-to-folder panel `moveToFolderPanel` at the bottom of the note
// list: "Move to folder:" and the combo `moveToFolderTarget`, which
// completes typed text from the folder names. Enter moves the selected
// notes; leaving the combo or hiding the panel empties it and gives the
// note grid the focus back.

#include <QWidget>

#include <functional>

class QComboBox;

class MoveToFolderPanel : public QWidget
{
    Q_OBJECT
public:
    // move: the typed text to moveSelectedNotesToTypedFolder; true when moved.
    explicit MoveToFolderPanel(std::function<bool(const QString &)> move, QWidget *parent = nullptr);

    // showMoveToFolderPanel with the choices ("Unfiled" and the folder names).
    void showMoveToFolderPanel(const QStringList &choices);
    void hideMoveToFolderPanel();
    QComboBox *target() const { return m_target; }

Q_SIGNALS:
    void focusNoteGrid();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::function<bool(const QString &)> m_move;
    QComboBox *m_target;
};
