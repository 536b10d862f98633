#include "app/windowvisibility.h"

#include "general/statusline.h"

WindowVisibility::WindowVisibility(MainWindowPort &window, StatusLine &status)
    : m_window(window)
    , m_status(status)
{
}

QString WindowVisibility::noTrayNotice()
{
    return QStringLiteral("No notification area: the window is minimized instead of hidden in the tray.");
}

WindowVisibility::Done WindowVisibility::showMainWindow()
{
    m_window.showWindow();
    return Done::Shown;
}

WindowVisibility::Done WindowVisibility::minimizeToTray()
{
    if (trayShown()) {
        m_window.hideWindow();
        return Done::Hidden;
    }
    // A hidden window without a tray icon has no way back but killing the
    // program (and losing its settings): it stays on the taskbar instead.
    m_window.minimizeWindow();
    if (!m_noticeGiven) {
        m_noticeGiven = true;
        m_status.showNotice(noTrayNotice());
    }
    return Done::Minimized;
}

WindowVisibility::Done WindowVisibility::toggleMainWindow()
{
    if (m_window.isWindowVisible()) {
        m_window.hideWindow();
        return Done::Hidden;
    }
    m_window.showWindow();
    return Done::Shown;
}
