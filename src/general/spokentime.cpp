/*
 * Converts between milliseconds and text: durations become words, and a clock text becomes a
 * number. Negative durations count as zero, whereas a clock text that breaks the format is refused
 * as a whole.
 */
#include "general/spokentime.h"

#include <QStringList>

#include <algorithm>

namespace {
QString counted(qint64 n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}
} // namespace

QString spokenDuration(qint64 ms)
{
    // 72500 ms gives 72 whole seconds, so 0 hours, 1 minute and 12 seconds: "1 minute 12 seconds".
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    const qint64 hours = total / 3600;
    const qint64 minutes = total / 60 % 60;
    const qint64 seconds = total % 60;
    QStringList parts;
    if (hours > 0)
        parts << counted(hours, "hour", "hours");
    if (minutes > 0)
        parts << counted(minutes, "minute", "minutes");
    // Zero parts are left out unless nothing else remains: 3600000 ms is "1 hour" and 999 ms is "0
    // seconds".
    if (seconds > 0 || parts.isEmpty())
        parts << counted(seconds, "second", "seconds");
    return parts.join(QLatin1Char(' '));
}

QString spokenPosition(qint64 positionMs, qint64 lengthMs)
{
    const qint64 length = std::max<qint64>(0, lengthMs);
    // clamp() needs its lower bound no higher than the upper, so length is raised to 0 first.
    const qint64 position = std::clamp<qint64>(positionMs, 0, length);
    return spokenDuration(position) + QStringLiteral(" of ") + spokenDuration(length);
}

std::optional<qint64> clockTextMs(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    const QStringList secondParts = parts.at(2).split(QLatin1Char('.'));
    if (secondParts.size() != 2)
        return std::nullopt;
    bool ok[4] = {};
    const qint64 hours = parts.at(0).toLongLong(&ok[0]);
    const qint64 minutes = parts.at(1).toLongLong(&ok[1]);
    const qint64 seconds = secondParts.at(0).toLongLong(&ok[2]);
    const qint64 millis = secondParts.at(1).toLongLong(&ok[3]);
    for (bool good : ok)
        if (!good)
            return std::nullopt;
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || millis < 0 || millis > 999)
        return std::nullopt;
    // "01:02:03.004" gives (62 * 60 + 3) * 1000 + 4 = 3723004.
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
}
