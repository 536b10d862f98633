#pragma once
// The DesktopShell port on the desktop's own services.

#include "general/desktopshell.h"

class QtDesktopShell : public DesktopShell
{
public:
    bool shellExplore(const QString &folder) override;
    bool shellOpen(const QString &fileOrUrl) override;
};
