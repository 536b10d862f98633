#pragma once
// The program's identity on the desktop: its icon (the window and the tray
// show the same one) and the name of its desktop entry.

#include "general/desktopentry.h"

#include <QIcon>
#include <QString>

// The icon theme's picture when the icon is installed, else the one built
// into the program (every size it is drawn at), so a copy run from the build
// folder or an unusual prefix still shows it.
QIcon programIcon();

// The sizes the built-in icon is drawn at, smallest first.
QList<int> programIconSizes();
