#pragma once
// A DesktopShell for tests: remembers what it was asked to show.

#include "general/desktopshell.h"

#include <QStringList>

class RecordingShell : public DesktopShell
{
public:
    QStringList explored;
    QStringList opened;
    bool shellExplore(const QString &folder) override
    {
        explored.append(folder);
        return true;
    }
    bool shellOpen(const QString &file) override
    {
        opened.append(file);
        return true;
    }
};
