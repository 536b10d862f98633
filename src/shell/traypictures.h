#pragma once
// The four tray pictures: idle is the program's icon; the others are drawn
// for each size a tray asks for so that they stay sharp at 16 pixels:
// recording (a big red dot), playing (a green triangle) and busy encoding
// (three amber dots) on a dark plate.

#include "audio/audioviews.h"
#include "shell/programicon.h"

#include <QIcon>
#include <QImage>

QIcon trayPictureIcon(TrayPicture picture);
// One size of a picture, for the icon and for tests.
QImage drawTrayPicture(TrayPicture picture, int size);
