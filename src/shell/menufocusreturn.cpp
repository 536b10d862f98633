/*
 * Remembers the widget that has the focus when a menu of the bar opens, and hands the focus back
 * after the menu closes if the bar has kept it.
 */
#include "shell/menufocusreturn.h"

#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

MenuFocusReturn::MenuFocusReturn(QMenuBar *bar)
    : QObject(bar)
    , m_bar(bar)
{
    bar->installEventFilter(this);
    follow();
}

void MenuFocusReturn::follow()
{
    for (QAction *action : m_bar->actions()) {
        QMenu *menu = action->menu();
        // follow() runs again after each added action, so the property marks menus already
        // connected and prevents double connections.
        if (!menu || menu->property("focusReturnFollowed").toBool())
            continue;
        menu->setProperty("focusReturnFollowed", true);
        connect(menu, &QMenu::aboutToShow, this, [this] {
            QWidget *focus = QApplication::focusWidget();
            // The bar and menus are not recorded, so moving on to the next menu keeps the widget
            // remembered before.
            if (focus && focus != m_bar && !qobject_cast<QMenu *>(focus))
                m_hadFocus = focus;
        });
        // After the menu has gone and the bar has taken the keyboard.
        connect(menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &MenuFocusReturn::menuClosed); });
    }
}

bool MenuFocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    // Deferred to the event loop, so a menu attached to the action just after it was added is seen
    // too.
    if (watched == m_bar && event->type() == QEvent::ActionAdded)
        QTimer::singleShot(0, this, &MenuFocusReturn::follow);
    return QObject::eventFilter(watched, event);
}

void MenuFocusReturn::menuClosed()
{
    // Walking from one menu to the next keeps a menu open: nothing to give back.
    if (QApplication::activePopupWidget() || !m_hadFocus || !m_bar->hasFocus())
        return;
    if (m_hadFocus->isVisible() && m_hadFocus->isEnabled())
        m_hadFocus->setFocus(Qt::OtherFocusReason);
}
