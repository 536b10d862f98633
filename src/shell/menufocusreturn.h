#pragma once
// A menu of the menu bar closed with Esc leaves the keyboard with the menu
// bar (to walk the menus with the arrow keys), so the seek keys and the grid
// keys would do nothing until Esc is pressed once more. This gives the
// keyboard back to the widget that had it when the menu opened.

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

class MenuFocusReturn : public QObject
{
    Q_OBJECT
public:
    // Follows the menus of the bar, also those added later.
    explicit MenuFocusReturn(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void menuClosed();

    QMenuBar *m_bar;
    QPointer<QWidget> m_hadFocus;
};
