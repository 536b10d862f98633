/*
 * Lets the program's start wait for the main window's first frame, and repaints the window when
 * the controller reports its first rows or its filled lists. A waiting activation hands in a
 * resume callback, which is kept until the window's expose event arrives. The event filter then
 * paints from a zero timer and runs the callback.
 */
#include "shell/startframes.h"

#include "shell/mainwindow.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

void paintNow(QWidget *window)
{
    if (window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed())
        window->repaint();
}

StartFrames::StartFrames(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
    connect(&window.controller(), &MainController::firstRowsListed, this, [this] { paintNow(&m_window); });
    connect(&window.controller(), &MainController::listsFilled, this, [this] { paintNow(&m_window); });
}

bool StartFrames::waitForFirstFrame(std::function<void()> resume)
{
    // The one chance is used up by the first call, even when that call finds nothing to wait for.
    if (m_asked)
        return false;
    m_asked = true;
    QWindow *handle = m_window.windowHandle();
    if (!m_window.isVisible() || !handle || handle->isExposed())
        return false;
    m_resume = std::move(resume);
    handle->installEventFilter(this);
    return true;
}

bool StartFrames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == m_window.windowHandle() && m_window.windowHandle()->isExposed()) {
        // Taken off at the first real expose, so later ones do not schedule the start again.
        watched->removeEventFilter(this);
        // Once the window has taken the expose: painted first, then the start goes on.
        QTimer::singleShot(0, this, [this] {
            paintNow(&m_window);
            // The member is emptied before the callback runs, so it runs once even if it leads
            // back here.
            if (m_resume)
                std::exchange(m_resume, {})();
        });
    }
    return QObject::eventFilter(watched, event);
}
