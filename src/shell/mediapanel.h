#pragma once
// The small dark media control panel: REC, STOP, PLAY and a close button.

#include <QFrame>

class QAction;
class QToolButton;

class MediaControlPanel : public QFrame
{
    Q_OBJECT
public:
    explicit MediaControlPanel(QWidget *parent = nullptr);
    // Each button runs its action and is enabled with it.
    void linkButtons(QAction *record, QAction *stop, QAction *play);
    // A further button under the others (skips, pause, speed) that runs
    // action and is enabled with it (none: the caller gives it its work).
    QToolButton *addButton(const QString &name, const QString &caption, const QString &spoken, QAction *action);

Q_SIGNALS:
    // The panel's close button was clicked.
    void closeRequested();

private:
    QToolButton *m_record;
    QToolButton *m_stop;
    QToolButton *m_play;
    QWidget *m_close = nullptr;
};
