/*
 * Derives the program's folders from its name and Qt's standard locations. setAppName() has to run
 * before the configuration paths are asked for, because the name it stores goes into each of them.
 * specialFolder() creates the base folder on the way, so even asking for a path can touch the
 * disk.
 */
#include "general/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
// Set once at start-up and read by every window that stores settings.
QString &nameHolder()
{
    // Built on the first call, so it is ready whatever order static objects elsewhere start in.
    static QString name;
    return name;
}

const QString folderPrefix = QStringLiteral("com.brisquel.");

QString configFolderOf(const QString &name)
{
    QString base = specialFolder(QStringLiteral("appdata"));
    if (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\')))
        base.chop(1);
    return base + QLatin1Char('/') + folderPrefix + name;
}
}

QString setAppName(const QString &name)
{
    nameHolder() = name;
    QDir().mkpath(appConfigFolder());
    return appConfigFolder();
}

QString appName()
{
    return nameHolder();
}

QString appConfigFolder()
{
    if (nameHolder().isEmpty()) {
        qCritical("qmGeneral: myAppName not set");
        // exit() needs an application object, and it returns, so the empty result below still
        // reaches the caller.
        if (QCoreApplication::instance())
            QCoreApplication::exit(1);
        return QString();
    }
    return configFolderOf(nameHolder());
}

QString appConfigFile(const QString &fileName)
{
    return configFolderOf(nameHolder()) + QLatin1Char('/') + fileName;
}

QString appConfigJson()
{
    return appConfigFile(QStringLiteral("appconfig.json"));
}

QString specialFolder(const QString &keyword)
{
    QStandardPaths::StandardLocation location;
    if (keyword == QLatin1String("userdoc") || keyword == QLatin1String("mydoc"))
        location = QStandardPaths::DocumentsLocation;
    else if (keyword == QLatin1String("desktop"))
        location = QStandardPaths::DesktopLocation;
    else if (keyword == QLatin1String("appdata.roaming") || keyword == QLatin1String("appdata"))
        location = QStandardPaths::GenericConfigLocation;
    else if (keyword == QLatin1String("appdata.local"))
        location = QStandardPaths::GenericDataLocation;
    else
        return QString();

    QString path = QStandardPaths::writableLocation(location);
    // Tested before the slash is added, or an unknown location would come back as "/", the root
    // folder.
    if (path.isEmpty())
        return QString();
    QDir().mkpath(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
