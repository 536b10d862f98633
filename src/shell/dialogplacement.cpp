/*
 * Saves a dialog's place and size and brings them back so that it fits the screen. Restoring
 * settles the size first, because centring and the limits on the position are both worked out from
 * it. Both functions accept null storage: restoring then uses the designed size, storing does
 * nothing.
 */
#include "shell/dialogplacement.h"

#include "general/jsonpropstorage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QRect availableArea(const QWidget &window)
{
    // The parent's screen is preferred, then the primary one; without any screen the empty
    // rectangle switches off the fitting below.
    const QWidget *parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
}

void restoreDialogPlacement(QWidget &window, const JsonPropStorage *placement, const QSize &designed)
{
    const QRect screen = availableArea(window);
    QSize size = designed;
    // The marker written by storeDialogPlacement tells a saved placement from entries never
    // stored.
    const bool stored = placement && placement->text(DialogEntry::position) == QLatin1String("poDesigned");
    if (stored) {
        const QSize kept(placement->integer(DialogEntry::width()), placement->integer(DialogEntry::height()));
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        // A kept size is taken whole or not at all: if one side is below the minimum or beyond the
        // screen, both fall back to the designed size.
        if (kept.width() >= least.width() && kept.height() >= least.height()
            && (screen.isEmpty() || (kept.width() <= screen.width() && kept.height() <= screen.height())))
            size = kept;
    }
    if (!screen.isEmpty())
        size = size.boundedTo(screen.size());
    window.resize(size);

    QPoint topLeft;
    if (stored) {
        topLeft = QPoint(placement->integer(DialogEntry::left), placement->integer(DialogEntry::top));
    } else if (const QWidget *parent = window.parentWidget()) {
        topLeft = parent->window()->geometry().center() - QPoint(size.width() / 2, size.height() / 2);
    } else if (!screen.isEmpty()) {
        topLeft = screen.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    if (!screen.isEmpty()) {
        // QRect's right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 an
        // 800 wide dialog may start at 1120 at most, so a stored 1500 becomes 1120. The inner max
        // keeps the upper limit from falling below the lower, which std::clamp requires.
        topLeft.setX(std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }
    window.move(topLeft);
}

void storeDialogPlacement(const QWidget &window, JsonPropStorage *placement)
{
    if (!placement)
        return;
    placement->setValue(DialogEntry::position, QStringLiteral("poDesigned"));
    // x() and y() include the window frame, as move() expects; width() and height() leave it out,
    // as resize() does.
    placement->setValue(DialogEntry::left, window.x());
    placement->setValue(DialogEntry::top, window.y());
    placement->setValue(DialogEntry::width(), window.width());
    placement->setValue(DialogEntry::height(), window.height());
}
