#pragma once
// The tray: the icon `TrayIcon` with its menu `TrayMenu`, the state pictures
// the transport hands over, the window's visibility commands
// (aMinimizeToTray, aToggleMainWindow) and the commands that other
// processes send to this copy. The decisions live in WindowVisibility.

#include "app/windowvisibility.h"

#include <QObject>
#include <memory>

class MainWindow;
class QAction;
class QMenu;
class QSystemTrayIcon;

class TrayBinding : public QObject
{
    Q_OBJECT
public:
    explicit TrayBinding(MainWindow &window);
    ~TrayBinding() override;

    QSystemTrayIcon *trayIcon() const { return m_icon; }
    QMenu *trayMenu() const { return m_menu; }
    WindowVisibility &visibility() { return *m_visibility; }

    // The first step of the first activation; the icon then stays until the close.
    void showIcon();
    // A click on the tray icon and "Open Murmelbox" in its menu.
    void showMainWindow();
    // "Quit Murmelbox": no quit question, the usual exit actions.
    void quitFromTray();
    // A message beside the icon that asks nothing; false where no tray shows one.
    bool showMessage(const QString &text);

private:
    class WindowPort;

    void buildMenu();
    void addPauseItem();
    QAction *toggleItem(const QString &name, const QString &action);

    MainWindow &m_window;
    std::unique_ptr<WindowPort> m_port;
    std::unique_ptr<WindowVisibility> m_visibility;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
};
