/*
 * Shows a fixed-size welcome dialog over a background picture and reports the user's choice as the
 * dialog result. The buttons end it through done() with Yes or Close, Escape gives Close through
 * the event filter, and the frame's close button takes QDialog's own way to Rejected, which is
 * Cancel. Labels and buttons are placed by hand on the 600 x 392 area that paintEvent fills, so
 * sizes and coordinates must change together.
 */
#include "shell/welcomewindow.h"

#include "app/startup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>

namespace {
// Sizes the font in pixels, not points, so the caption fits its fixed rectangle whatever the
// screen's DPI. The parent owns the label.
QLabel *text(const QString &caption, const QColor &colour, int pixels, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
} // namespace

WelcomeWindow::WelcomeWindow(const QString &programFolder, QWidget *parent)
    : QDialog(parent)
    , m_background(shippedPath(programFolder, QStringLiteral("pictures/welcome.png")))
{
    setObjectName(QStringLiteral("FirsttimeForm"));
    setWindowTitle(QStringLiteral("Welcome to Murmelbox!"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(600, 392);
    QFont base = font();
    base.setPixelSize(13);
    setFont(base);

    const QColor orange(255, 185, 106);
    auto *lines = text(QStringLiteral("Never lose a good idea again.\nNo more pauses when you're in the flow.\n"
                                      "Enjoy the easy way!"),
                       orange, 15, this);
    lines->setObjectName(QStringLiteral("taglines"));
    lines->setWordWrap(true);
    lines->setGeometry(28, 28, 330, 90);
    lines->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *welcome = text(QStringLiteral("Welcome to"), QColor(136, 136, 136), 27, this);
    welcome->setGeometry(28, 272, 300, 36);
    auto *name = text(QStringLiteral("Murmelbox"), Qt::white, 27, this);
    name->setGeometry(28, 308, 300, 40);

    m_tellMe = new QPushButton(QStringLiteral("Tell me about it"), this);
    m_tellMe->setObjectName(QStringLiteral("bTellMe"));
    m_tellMe->setGeometry(400, 272, 172, 34);
    m_letsDo = new QPushButton(QStringLiteral("Let's do this!"), this);
    m_letsDo->setObjectName(QStringLiteral("bLetsDo"));
    m_letsDo->setGeometry(400, 314, 172, 34);
    m_letsDo->setDefault(true);
    connect(m_tellMe, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(m_letsDo, &QPushButton::clicked, this, [this] { done(Close); });

    // The window sees the keys before its buttons do.
    installEventFilter(this);
    m_tellMe->installEventFilter(this);
    m_letsDo->installEventFilter(this);
}

// The isVisible() test keeps a window the user has moved where it is when it is shown again while
// open.
void WelcomeWindow::setVisible(bool visible)
{
    // Centred on the screen (not on the main window) each time it comes up.
    if (visible && !isVisible()) {
        // With an available area of 1920 x 1040 at the origin the centres are (959, 519) and (299,
        // 195), so the window moves to (660, 324).
        const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::setVisible(visible);
}

void WelcomeWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_letsDo->setFocus();
}

bool WelcomeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // QDialog itself would turn Escape into Rejected, that is Cancel. Returning true keeps the key
    // from getting that far.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        done(Close);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void WelcomeWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black shows through transparent parts of the picture and stands alone when the picture could
    // not be loaded.
    painter.fillRect(rect(), Qt::black);
    if (!m_background.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_background);
    }
}
