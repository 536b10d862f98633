/*
 * Waits in a nested event loop that a single-shot timer ends, so other slots can run before the
 * call returns.
 */
#include "general/shortpause.h"

#include <QEventLoop>
#include <QTimer>

void shortPause(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
