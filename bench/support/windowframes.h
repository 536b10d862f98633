#pragma once
// What a window has put on screen: the paint events of its widgets, timed
// from a clock the benchmark started, with the state seen at each one. On
// the virtual display (DISPLAY set) these are the real window's frames; on
// the offscreen platform the same events without a screen.

#include "benchuser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <functional>

template<typename App>
int runOnDisplayAsScratchUser(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    return runAsScratchUser<App>(argc, argv, beforeExit, true);
}

// Paint events of one top-level window and its children.
class FrameWatch : public QObject
{
public:
    // onPaint sees the painted widget and the clock's milliseconds.
    FrameWatch(QWidget *top, const QElapsedTimer &clock, std::function<void(QWidget *, double)> onPaint = {})
        : m_top(top)
        , m_clock(clock)
        , m_onPaint(std::move(onPaint))
    {
        qApp->installEventFilter(this);
    }
    ~FrameWatch() override { qApp->removeEventFilter(this); }

    int paints() const { return m_paints; }
    double firstPaintMs() const { return m_first; }
    double lastPaintMs() const { return m_last; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->window() == m_top) {
                const double ms = m_clock.nsecsElapsed() / 1e6;
                if (m_paints++ == 0)
                    m_first = ms;
                m_last = ms;
                if (m_onPaint)
                    m_onPaint(w, ms);
            }
        }
        return false;
    }

private:
    QWidget *m_top;
    const QElapsedTimer &m_clock;
    std::function<void(QWidget *, double)> m_onPaint;
    int m_paints = 0;
    double m_first = -1;
    double m_last = -1;
};

// The longest time between two turns of the event loop while it lives: as
// long as that, a key press or a click waited for an answer.
class EventLoopHold
{
public:
    EventLoopHold()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.start();
        });
        m_since.start();
        m_timer.start();
    }
    double longestMs() const { return std::max(m_longest, m_since.nsecsElapsed() / 1e6); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// Runs events until done() or the time-out; false on the time-out.
inline bool processUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    // Waits for events rather than spinning: the work measured may run on
    // other threads, and a spinning loop would take a core from it.
    QTimer wake;
    wake.start(5);
    QEventLoop loop;
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs events until a whole quietMs passes without a paint of the watched
// window; the painting that follows a command has then ended.
inline void processUntilPaintsStop(const FrameWatch &watch, int quietMs = 250, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    QElapsedTimer quiet;
    quiet.start();
    int seen = watch.paints();
    while (quiet.elapsed() < quietMs && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (watch.paints() != seen) {
            seen = watch.paints();
            quiet.restart();
        }
    }
}

// The baseline of a window's start: the first frame of an empty main window
// of the given size with a status bar, from its creation.
inline double bareFirstFrameMs(QSize size)
{
    QElapsedTimer clock;
    clock.start();
    QMainWindow bare;
    bare.setStatusBar(new QStatusBar(&bare));
    bare.setCentralWidget(new QWidget(&bare));
    bare.resize(size);
    FrameWatch watch(&bare, clock);
    bare.show();
    processUntil([&] { return watch.paints() > 0; });
    return watch.firstPaintMs();
}
