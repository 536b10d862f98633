#include "app/placement.h"

#include <algorithm>

namespace {
int clampSide(int stored, int minimum, int designed, int screen)
{
    // Unreadable or absurd sizes fall back to the designed one.
    int side = stored > 0 ? stored : designed;
    if (screen > 0)
        side = std::min(side, std::max(screen, minimum));
    return std::max(side, minimum);
}
}

QRect placeMainWindow(const QRect &stored, const QString &placement, const QRect &screen)
{
    const QSize size(clampSide(stored.width(), mainWindowMinimum.width(), mainWindowDesigned.width(), screen.width()),
                     clampSide(stored.height(), mainWindowMinimum.height(), mainWindowDesigned.height(),
                               screen.height()));
    QRect r(stored.topLeft(), size);
    const bool designed = placement.compare(QLatin1String("poDesigned"), Qt::CaseInsensitive) == 0;
    // A window left on a screen that is gone would open out of reach: centre it.
    const QRect grip(r.left(), r.top(), r.width(), 40);
    if (!designed || (screen.isValid() && grip.intersected(screen).width() < 100))
        r.moveCenter(screen.center());
    if (screen.isValid()) {
        r.moveLeft(std::clamp(r.left(), screen.left() - r.width() + 100, screen.right() - 100));
        r.moveTop(std::clamp(r.top(), screen.top(), std::max(screen.top(), screen.bottom() - 40)));
    }
    return r;
}
