/*
 * Works out which web host the program talks to and builds addresses on it. webHost prefers the
 * text stored in the settings file and falls back to the host compiled in. webAddress joins that
 * result to a path, which has to bring its own leading "/".
 */
#include "general/webhost.h"
#include "general/text.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#ifndef MURMELBOX_WEB_HOST
#define MURMELBOX_WEB_HOST ""
#endif

QString builtInWebHost()
{
    return QStringLiteral(MURMELBOX_WEB_HOST);
}

QString webHost(const QString &settingsFile)
{
    QString host;
    QFile file(settingsFile);
    // Read only: the settings file belongs to the main window's storage.
    if (!settingsFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // A level that is missing or malformed yields an empty object or an undefined value, so a
        // damaged file fails the isString test and the fallback applies.
        const QJsonValue stored = QJsonDocument::fromJson(file.readAll())
                                      .object()
                                      .value(QStringLiteral("TApplication"))
                                      .toObject()
                                      .value(QStringLiteral("Form1"))
                                      .toObject()
                                      .value(QStringLiteral("webHost"))
                                      .toObject()
                                      .value(QStringLiteral("Text"));
        if (stored.isString())
            host = trimControl(stored.toString());
    }
    if (host.isEmpty())
        host = trimControl(builtInWebHost());
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

QUrl webAddress(const QString &host, const QString &path)
{
    // Without this the path alone would become a relative address instead of an empty one.
    if (host.isEmpty())
        return {};
    return QUrl(host + path);
}
