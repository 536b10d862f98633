#pragma once
// The StatusLine port on the main window's status bar: five panels of 90,
// 300, 200, 150 and 50 pixels, the first centred.

#include "general/statusline.h"

#include <QList>

class QLabel;
class QStatusBar;

class StatusBarLine : public StatusLine
{
public:
    void attach(QStatusBar *bar);
    void setPanelText(int panel, const QString &text) override;
    void repaintNow() override;
    QString panelText(int panel) const;

private:
    QList<QLabel *> m_panels;
};
