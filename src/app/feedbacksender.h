#pragma once
// Sends the feedback form to the maker's host without blocking the window;
// tells whether it was delivered and, if not, why.

#include "general/webclient.h"

#include <QObject>

class FeedbackSender : public QObject
{
    Q_OBJECT
public:
    explicit FeedbackSender(QObject *parent = nullptr);

    // False (and nothing sent) while a send runs. Otherwise finished follows.
    bool send(const QString &host, const QString &name, int overall, const QString &thoughts);
    bool isBusy() const { return m_busy; }
    WebClient &client() { return m_client; }

Q_SIGNALS:
    // delivered: the server took the form (a 2xx answer). error: what failed.
    void finished(bool delivered, const QString &error);

private:
    WebClient m_client;
    bool m_busy = false;
};

namespace FeedbackText {
inline const QString thanks = QStringLiteral("Thank you!|Your feedback has been sent successfully.");
inline const QString noHost = QStringLiteral("This build of Murmelbox has no web address to send feedback to.");
} // namespace FeedbackText
