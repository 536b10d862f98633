#pragma once
// The program's icon and the four tray pictures, drawn for each size a tray
// asks for so that they stay sharp at 16 pixels: idle (the program's icon, a
// microphone), recording (a big red dot), playing (a green triangle) and busy
// encoding (three amber dots).

#include "audio/audioviews.h"

#include <QIcon>
#include <QImage>

QIcon programIcon();
QIcon trayPictureIcon(TrayPicture picture);
// One size of a picture, for the icon and for tests.
QImage drawTrayPicture(TrayPicture picture, int size);
