#pragma once
// The four tray pictures, drawn for each size a tray asks for so that they
// stay sharp at 16 pixels: idle (a microphone), recording (a big red dot),
// playing (a green triangle) and busy encoding (three amber dots). The
// program's icon itself, shown before the first picture, is programIcon().

#include "audio/audioviews.h"
#include "shell/programicon.h"

#include <QIcon>
#include <QImage>

QIcon trayPictureIcon(TrayPicture picture);
// One size of a picture, for the icon and for tests.
QImage drawTrayPicture(TrayPicture picture, int size);
