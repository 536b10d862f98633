#pragma once
// The virtual display as a picture, where a window sits on it, and the
// pictures a run keeps for a person to look at.

#include "freshprogram.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>

// A window as the screen shows it ("root": the whole screen); a null image
// when it could not be taken.
inline QImage picture(const QString &window = "root")
{
    QProcess import;
    import.start("import", {"-window", window, "png:-"});
    import.waitForFinished(patientMs);
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// The whole screen now.
inline QImage screen()
{
    return picture("root");
}

// The window once it has finished painting: two pictures in a row alike,
// and (where before is given) unlike before, the picture taken before the
// step it shows. A null image when it did not settle in time.
inline QImage settledPicture(const QString &window = "root", const QImage &before = {}, int timeoutMs = patientMs)
{
    QImage last;
    QImage settled;
    waitUntil(
        [&] {
            const QImage now = picture(window);
            if (!now.isNull() && now == last && (before.isNull() || now != before))
                settled = now;
            last = now;
            return !settled.isNull();
        },
        timeoutMs);
    return settled;
}

// Where the pictures of a run go: MURMELBOX_TEST_ARTIFACTS, else the
// temporary folder.
inline QString artifactPath(const QString &name)
{
    const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    return artifacts + "/" + name;
}

// Keeps image under name among the artifacts; true once it is written.
inline bool keep(const QImage &image, const QString &name)
{
    const QString path = artifactPath(name);
    if (image.isNull() || !image.save(path))
        return false;
    qInfo("screenshot: %s", qPrintable(path));
    return true;
}

// Keeps a picture of the window once it has painted what the last step
// changed (see settledPicture); true once it is written.
inline bool shoot(const QString &name, const QString &window = "root", const QImage &before = {})
{
    return keep(settledPicture(window, before), name);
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
