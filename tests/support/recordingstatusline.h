#pragma once
// A StatusLine for tests: keeps the panels and the history of status texts.

#include "general/statusline.h"

#include <QStringList>

class RecordingStatusLine : public StatusLine
{
public:
    QString panels[5];
    QStringList statusHistory;

    void setPanelText(int panel, const QString &text) override
    {
        if (panel >= 0 && panel < 5)
            panels[panel] = text;
        if (panel == 1 && text.trimmed().size() > 0)
            statusHistory.append(text.mid(2));
    }
};
