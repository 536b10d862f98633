#pragma once
// Showing, hiding and minimizing the main window, decided without widgets:
// "&Minimize to tray", Esc to the tray, the show/hide toggle and "Open
// Murmelbox". Hiding is only safe while a tray icon can bring the window
// back; without one the window is minimized instead and the user told once.

#include <QString>
#include <functional>

class StatusLine;

// The main window as these commands see it.
class MainWindowPort
{
public:
    virtual ~MainWindowPort() = default;
    virtual bool isWindowVisible() const = 0;
    // Visible, out of the minimized state, in front, active.
    virtual void showWindow() = 0;
    // Invisible: no window, no taskbar button; the program keeps running.
    virtual void hideWindow() = 0;
    // To the taskbar, still visible.
    virtual void minimizeWindow() = 0;
};

class WindowVisibility
{
public:
    enum class Done { Shown, Hidden, Minimized };

    WindowVisibility(MainWindowPort &window, StatusLine &status);

    // Whether a tray icon is on screen now (a notification area exists and
    // the icon is shown); no tray until told.
    void setTrayShown(std::function<bool()> shown) { m_trayShown = std::move(shown); }
    bool trayShown() const { return m_trayShown && m_trayShown(); }

    // "Open Murmelbox" in the tray menu, a click on the tray icon, a second
    // start, "--show".
    Done showMainWindow();
    // "&Minimize to tray" (Ctrl+M) and Esc with "&Esc minimizes to tray".
    Done minimizeToTray();
    // The global hotkey: looks only at the visibility, so a minimized but
    // visible window is hidden, not restored.
    Done toggleMainWindow();

    bool noTrayNoticeGiven() const { return m_noticeGiven; }
    static QString noTrayNotice();

private:
    MainWindowPort &m_window;
    StatusLine &m_status;
    std::function<bool()> m_trayShown;
    bool m_noticeGiven = false;
};
