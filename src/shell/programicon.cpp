/*
 * Builds the fallback icon from one PNG per listed size; both %1 marks take the size, so 48 reads
 * from 48x48.
 */
#include "shell/programicon.h"

QList<int> programIconSizes()
{
    return {16, 24, 32, 48, 64, 128, 256};
}

namespace {
QIcon builtInIcon()
{
    QIcon icon;
    for (const int size : programIconSizes())
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(desktopEntryName()),
                     QSize(size, size));
    return icon;
}
}

QIcon programIcon()
{
    return QIcon::fromTheme(desktopEntryName(), builtInIcon());
}
