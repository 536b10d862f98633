#pragma once
// The main window's status bar as the core sees it: five panels, panel 0 the
// note count, panel 1 the status line, 2 and 3 position/percentage or folder.

#include <QString>

class StatusLine
{
public:
    virtual ~StatusLine() = default;
    virtual void setPanelText(int panel, const QString &text) = 0;
    // Lets the window paint before a long step starts.
    virtual void repaintNow() {}

    void setStatusText(const QString &text)
    {
        setPanelText(1, QStringLiteral("  ") + text);
        repaintNow();
    }
    void clearStatusText() { setPanelText(1, QStringLiteral("  ")); }
    // A status text the user must read (a hotkey taken, settings not
    // saved): a window shows it in full even where the line is too short,
    // and keeps it for when it is first shown.
    virtual void showNotice(const QString &text) { setStatusText(text); }
};

// For callers that show no status bar.
class SilentStatusLine : public StatusLine
{
public:
    void setPanelText(int, const QString &) override {}
};
