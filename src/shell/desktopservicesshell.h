#pragma once
// The desktop's file manager and default applications, for the window.

#include "general/desktopshell.h"

#include <QDesktopServices>
#include <QUrl>

class DesktopServicesShell : public DesktopShell
{
public:
    bool shellExplore(const QString &folder) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }
    bool shellOpen(const QString &fileOrUrl) override
    {
        const QUrl url = QUrl::fromUserInput(fileOrUrl);
        return QDesktopServices::openUrl(url);
    }
};
