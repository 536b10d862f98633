#pragma once
// The StatusLine port on the main window's status bar: five panels of 90,
// 300, 200, 150 and 50 pixels, the first centred.

#include "general/statusline.h"

#include <QList>
#include <QStringList>

#include <functional>

class QLabel;
class QStatusBar;

class StatusBarLine : public StatusLine
{
public:
    void attach(QStatusBar *bar);
    void setPanelText(int panel, const QString &text) override;
    void repaintNow() override;
    // The whole text of a panel, also where the panel shows it cut short.
    QString panelText(int panel) const;
    // Told in full when it does not fit the status line; held back until
    // the window is first on the screen when it comes before.
    void showNotice(const QString &text) override;
    // Where a notice goes that the line cannot show in full: a message
    // beside the tray icon or on the desktop, which asks nothing.
    void setNoticeOutlet(std::function<void(const QString &)> outlet) { m_outlet = std::move(outlet); }
    // The window is on the screen: notices held back are told now.
    void windowShown();
    // The text fits panel 1 as it is.
    bool fitsStatusPanel(const QString &text) const;
    // The latest notices, newest first, as the status panel's tooltip lists them.
    QStringList recentNotices() const { return m_recent; }
    // Where the status text (panel 1) is said as it changes.
    void setAnnouncer(std::function<void(const QString &)> announce) { m_announce = std::move(announce); }
    // What a screen reader calls a panel: what it holds, then its text without padding.
    static QString spokenPanel(int panel, const QString &text);

private:
    void refreshToolTip();

    QList<QLabel *> m_panels;
    QStringList m_texts;
    QStringList m_recent;
    QStringList m_held;
    bool m_windowShown = false;
    std::function<void(const QString &)> m_announce;
    std::function<void(const QString &)> m_outlet;
};
