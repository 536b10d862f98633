/*
 * Opens folders, files and links through QDesktopServices; text that names an existing file
 * becomes a file URL, anything else is parsed as a URL.
 */
#include "shell/qtdesktopshell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
QUrl toUrl(const QString &fileOrUrl)
{
    return QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl) : QUrl(fileOrUrl);
}
}

bool QtDesktopShell::shellExplore(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool QtDesktopShell::shellOpen(const QString &fileOrUrl)
{
    return QDesktopServices::openUrl(toUrl(fileOrUrl));
}
