/*
 * Runs one feedback post at a time. send() raises a busy flag, and whichever way the attempt ends,
 * the shared report lambda lowers it and emits finished().
 */
#include "app/feedbacksender.h"

#include "general/feedbackform.h"
#include "general/webhost.h"

#include <QTimer>

FeedbackSender::FeedbackSender(QObject *parent)
    : QObject(parent)
{
}

bool FeedbackSender::send(const QString &host, const QString &name, int overall, const QString &thoughts)
{
    if (m_busy)
        return false;
    m_busy = true;
    // The flag drops before the signal goes out, so a slot on finished() may call send() again at
    // once.
    const auto report = [this](bool delivered, const QString &error) {
        m_busy = false;
        Q_EMIT finished(delivered, error);
    };
    if (host.isEmpty()) {
        // Reported from the event loop, so finished() cannot arrive before send() has returned
        // true.
        QTimer::singleShot(0, this, [report] { report(false, FeedbackText::noHost); });
        return true;
    }
    m_client.post(webAddress(host, WebPath::feedback), feedbackFormBody(name, overall, thoughts),
                  [report](const WebResult &result) {
                      if (!result.ok)
                          report(false, result.error);
                      else if (result.status < 200 || result.status > 299)
                          // An error page is no delivery, whatever came with it.
                          report(false, QStringLiteral("The server did not take the feedback (HTTP status %1).")
                                            .arg(result.status));
                      else
                          report(true, {});
                  });
    return true;
}
