#pragma once
// The program's name on the desktop, where the window, the tray, the media
// controls, notifications and the shortcut portal must all agree.

#include <QString>

// "com.brisquel.murmelbox": the desktop entry's base name and the icon's name.
inline QString desktopEntryName()
{
    return QStringLiteral("com.brisquel.murmelbox");
}
