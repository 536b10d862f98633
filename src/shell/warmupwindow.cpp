#include "shell/warmupwindow.h"
#include "shell/startframes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

WarmUpWindow::WarmUpWindow(std::function<void()> warmUp, QWidget *parent)
    : QDialog(parent)
    , m_warmUp(std::move(warmUp))
{
    setObjectName(QStringLiteral("soundInitForm"));
    setWindowTitle(QStringLiteral("Just a moment"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    setFixedSize(382, 114);
    auto *row = new QHBoxLayout(this);
    auto *picture = new QLabel(QStringLiteral("\u266A"), this);
    picture->setStyleSheet(QStringLiteral("font-size: 32pt; color: #0097DF;"));
    row->addWidget(picture);
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(QStringLiteral("Just a moment"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *notice = new QLabel(QStringLiteral("Initializing the sound system ...\nOn certain machines this may take\n"
                                             "up to 4-5 seconds on first start."),
                              this);
    notice->setObjectName(QStringLiteral("notice"));
    texts->addWidget(heading);
    texts->addWidget(notice);
    row->addLayout(texts, 1);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &WarmUpWindow::tick);
}

void WarmUpWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Counting from the show, not the creation: an early warm-up would leave
    // a shown window that never closes.
    if (!m_warmedUp)
        m_timer.start();
}

void WarmUpWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The start-up goes on at once and keeps the event loop busy a while:
    // the window below is painted over the notice's place now.
    if (parentWidget())
        paintNow(parentWidget()->window());
}

void WarmUpWindow::tick()
{
    if (m_countdown > 0)
        --m_countdown;
    if (m_countdown == 1 && !m_warmedUp) {
        m_warmedUp = true;
        m_timer.stop();
        if (m_warmUp)
            m_warmUp();
        accept();
    }
}
