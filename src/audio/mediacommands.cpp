/*
 * Phrases the common queries as command strings for mciCommand and reads the replies, with number
 * replies going through mciNumber.
 */
#include "audio/mediacommands.h"

#include "audio/mediacommand.h"

qint64 MediaCommands::mciPosition(const QString &alias)
{
    return mciNumber(mciCommand(QStringLiteral("status ") + alias + QStringLiteral(" position")));
}

qint64 MediaCommands::mciLength(const QString &alias)
{
    return mciNumber(mciCommand(QStringLiteral("status ") + alias + QStringLiteral(" length")));
}

QString MediaCommands::mciMode(const QString &alias)
{
    return mciCommand(QStringLiteral("status ") + alias + QStringLiteral(" mode"));
}

qint64 MediaCommands::mciSeek(const QString &alias, qint64 ms)
{
    // The seek's own reply is dropped; the position asked for afterwards shows where the device
    // really is, or 0 on an error reply.
    mciCommand(QStringLiteral("seek ") + alias + QStringLiteral(" to ") + QString::number(ms));
    return mciPosition(alias);
}
