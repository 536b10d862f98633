/*
 * Turns each timer timeout into one pass: count, ticked signal, import check, then countdown.
 * Directly connected slots of ticked therefore finish before the import is considered.
 */
#include "app/ticker.h"

#include "general/shortpause.h"
#include "general/statusline.h"

#include <QCoreApplication>

Ticker::Ticker(StatusLine &status, QObject *parent)
    : QObject(parent)
    , m_status(status)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Ticker::tick);
}

void Ticker::tick()
{
    if (++m_tickCount > 999999)
        m_tickCount = 0;

    Q_EMIT ticked(m_tickCount);

    const bool blocked = m_importBlocked && m_importBlocked();
    if (m_importAlways && !blocked && m_lastImportCheck.msecsTo(QDateTime::currentDateTime()) / 1000 > 5) {
        // Stamped before processEvents, so a tick delivered from inside it finds the interval just
        // begun and starts no second import.
        m_lastImportCheck = QDateTime::currentDateTime();
        m_status.setStatusText(QStringLiteral("Checking for new notes ..."));
        QCoreApplication::processEvents();
        shortPause(50);
        Q_EMIT importDue();
        m_status.clearStatusText();
    }

    if (m_firstTimeCountdown > 0 && --m_firstTimeCountdown == 0)
        Q_EMIT firstTimeDue();
}
