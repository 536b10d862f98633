#pragma once
// The StatusLine port on the main window's status bar: five panels of 90,
// 300, 200, 150 and 50 pixels, the first centred.

#include "general/statusline.h"

#include <QList>

#include <functional>

class QLabel;
class QStatusBar;

class StatusBarLine : public StatusLine
{
public:
    void attach(QStatusBar *bar);
    void setPanelText(int panel, const QString &text) override;
    void repaintNow() override;
    QString panelText(int panel) const;
    // Where the status text (panel 1) is said as it changes.
    void setAnnouncer(std::function<void(const QString &)> announce) { m_announce = std::move(announce); }
    // What a screen reader calls a panel: what it holds, then its text without padding.
    static QString spokenPanel(int panel, const QString &text);

private:
    QList<QLabel *> m_panels;
    std::function<void(const QString &)> m_announce;
};
