/*
 * Paints the tray icons for the transport's states. trayPictureIcon returns the program icon when
 * idle and otherwise lets iconOf collect one drawTrayPicture image per entry in sizes. A drawn
 * picture is a transparent square with the dark plate first and one symbol over it. The draw
 * functions take the side length s and place things as fractions of it, so proportions hold at
 * each size.
 */
#include "shell/traypictures.h"

#include "shell/programicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
const int sizes[] = {16, 22, 24, 32, 48, 64, 128};

const QColor plate(38, 44, 56);
const QColor recordRed(232, 24, 24);
const QColor playGreen(60, 200, 90);
const QColor busyAmber(250, 175, 0);

// The dark rounded plate all pictures share, so the tray shows one program.
void drawPlate(QPainter &p, double s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
}

// Nearly the whole plate: at 16 pixels the red dot is what the eye finds.
void drawRecordDot(QPainter &p, double s)
{
    p.setPen(QPen(Qt::white, s * 0.05));
    p.setBrush(recordRed);
    // The pen straddles the outline: the white ring starts at 0.07 - 0.025 = 0.045 of s and is not
    // clipped.
    const double m = s * 0.07;
    p.drawEllipse(QRectF(m, m, s - 2 * m, s - 2 * m));
}

void drawPlayTriangle(QPainter &p, double s)
{
    // The corners average to x = 0.48 s, so the triangle looks centred although its box spans 0.30
    // to 0.84.
    QPainterPath path;
    path.moveTo(s * 0.30, s * 0.18);
    path.lineTo(s * 0.84, s * 0.50);
    path.lineTo(s * 0.30, s * 0.82);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(playGreen);
    p.drawPath(path);
}

void drawBusyDots(QPainter &p, double s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(busyAmber);
    // Dots start at 0.08, 0.39 and 0.70 of s; the last ends at 0.92, leaving equal margins.
    const double d = s * 0.22;
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(s * 0.08 + i * s * 0.31, s * 0.5 - d / 2, d, d));
}

QIcon iconOf(TrayPicture picture)
{
    QIcon icon;
    for (int size : sizes)
        icon.addPixmap(QPixmap::fromImage(drawTrayPicture(picture, size)));
    return icon;
}
}

QImage drawTrayPicture(TrayPicture picture, int size)
{
    // Idle is the program's own icon, as at the start: one look whenever
    // nothing is going on.
    if (picture == TrayPicture::Default)
        return programIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    drawPlate(p, s);
    switch (picture) {
    case TrayPicture::Default:
        break;
    case TrayPicture::Recording:
        drawRecordDot(p, s);
        break;
    case TrayPicture::Playing:
        drawPlayTriangle(p, s);
        break;
    case TrayPicture::Busy:
        drawBusyDots(p, s);
        break;
    }
    return image;
}

QIcon trayPictureIcon(TrayPicture picture)
{
    return picture == TrayPicture::Default ? programIcon() : iconOf(picture);
}
