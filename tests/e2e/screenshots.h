#pragma once
// The virtual display as a picture, and where a window sits on it.

#include "freshprogram.h"

#include <QImage>
#include <QProcess>
#include <QRect>

// The whole screen now.
inline QImage screen()
{
    QProcess import;
    import.start("import", {"-window", "root", "png:-"});
    import.waitForFinished(20000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// A window's place on the screen (xdotool's geometry).
inline QRect geometryOf(const QString &window)
{
    QRect r;
    for (const QString &line : run("xdotool", {"getwindowgeometry", "--shell", window}).split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            r.moveLeft(value.toInt());
        else if (line.startsWith("Y="))
            r.moveTop(value.toInt());
        else if (line.startsWith("WIDTH="))
            r.setWidth(value.toInt());
        else if (line.startsWith("HEIGHT="))
            r.setHeight(value.toInt());
    }
    return r;
}
