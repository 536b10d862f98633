#include "shell/dialogplacement.h"

#include "general/jsonpropstorage.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// How long after showing the frame is still put right: window managers
// frame a new window within a moment.
constexpr int framingMs = 5000;
constexpr int framingPollMs = 20;

// The frame's edges around the inside, asked of the window system each time
// (the widget's own copy can lag behind the window manager); none before
// the window manager has framed the window, and none without a frame.
QMargins frameMargins(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    return handle && window.isVisible() ? handle->frameMargins() : QMargins();
}

bool frameKnown(const QWidget &window)
{
    return !frameMargins(window).isNull();
}

QPoint frameCorner(const QWidget &window)
{
    const QMargins m = frameMargins(window);
    return window.geometry().topLeft() - QPoint(m.left(), m.top());
}

// A window placed before the window manager framed it has its inside, not
// its frame, where it was asked to be: as soon as the frame is there, the
// frame is moved to its place, once. Goes when that is done, the window
// hides, or time is up.
class FramePlacement : public QObject
{
public:
    FramePlacement(QWidget &window, const QPoint &frameTopLeft)
        : QObject(&window)
        , m_window(window)
        , m_wanted(frameTopLeft)
    {
        window.installEventFilter(this);
        auto *poll = new QTimer(this);
        poll->setInterval(framingPollMs);
        connect(poll, &QTimer::timeout, this, &FramePlacement::putRight);
        poll->start();
        QTimer::singleShot(framingMs, this, &QObject::deleteLater);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Hide)
            deleteLater();
        return false;
    }

private:
    void putRight()
    {
        if (!m_window.isVisible() || !frameKnown(m_window))
            return;
        if (frameCorner(m_window) != m_wanted) {
            const QMargins m = frameMargins(m_window);
            m_window.windowHandle()->setPosition(m_wanted + QPoint(m.left(), m.top()));
        }
        deleteLater();
    }

    QWidget &m_window;
    QPoint m_wanted;
};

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
    const bool stored = placement && placement->text(DialogEntry::position) == QLatin1String("poDesigned");
    if (stored) {
        const QSize kept(placement->integer(DialogEntry::width()), placement->integer(DialogEntry::height()));
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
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
        topLeft.setX(std::clamp(topLeft.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }
    placeFrame(window, topLeft);
}

void placeFrame(QWidget &window, const QPoint &frameTopLeft)
{
    // Until the window manager frames it, a window that exists is placed by
    // its inside: it goes where the main window's frame says the inside of a
    // frame at frameTopLeft would be, and is put right once framed.
    const QWidget *parent = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QPoint guess = frameTopLeft;
    if (window.testAttribute(Qt::WA_WState_Created) && !frameKnown(window) && parent && frameKnown(*parent))
        guess += parent->geometry().topLeft() - frameCorner(*parent);
    window.move(guess);
    if (!frameKnown(window))
        new FramePlacement(window, frameTopLeft);
}

void storeDialogPlacement(const QWidget &window, JsonPropStorage *placement)
{
    if (!placement)
        return;
    placement->setValue(DialogEntry::position, QStringLiteral("poDesigned"));
    // The frame's corner, where the window is put again.
    const QPoint frame = frameCorner(window);
    placement->setValue(DialogEntry::left, frame.x());
    placement->setValue(DialogEntry::top, frame.y());
    placement->setValue(DialogEntry::width(), window.width());
    placement->setValue(DialogEntry::height(), window.height());
}
