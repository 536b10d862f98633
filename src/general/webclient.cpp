#include "general/webclient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int maxRedirects = 5;

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QNetworkRequest requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    // Every hop of a redirect is checked before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Murmelbox"));
    return request;
}
} // namespace

WebClient::WebClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

WebClient::~WebClient()
{
    // Requests still running end quietly: nobody is left to hear of them.
    const QList<QNetworkReply *> replies = m_manager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        reply->disconnect();
        reply->abort();
    }
}

bool WebClient::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

void WebClient::failLater(const QString &error, Done done)
{
    ++m_pending;
    QTimer::singleShot(0, this, [this, error, done = std::move(done)] {
        --m_pending;
        WebResult result;
        result.error = error;
        done(result);
    });
}

void WebClient::get(const QUrl &url, Done done)
{
    if (!isAllowedUrl(url)) {
        failLater(QStringLiteral("Refused to connect to %1: only secure (https) addresses are used.")
                      .arg(url.toDisplayString()),
                  std::move(done));
        return;
    }
    watch(m_manager->get(requestFor(url)), std::move(done));
}

void WebClient::post(const QUrl &url, const QByteArray &formBody, Done done)
{
    if (!isAllowedUrl(url)) {
        failLater(QStringLiteral("Refused to connect to %1: only secure (https) addresses are used.")
                      .arg(url.toDisplayString()),
                  std::move(done));
        return;
    }
    QNetworkRequest request = requestFor(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Connection", "close");
    // A post is not repeated on another connection behind the user's back.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    watch(m_manager->post(request, formBody), std::move(done));
}

void WebClient::watch(QNetworkReply *reply, Done done)
{
    ++m_pending;
    // Shared by the handlers below; whichever ends the request first reports.
    struct State
    {
        Done done;
        QString failure; // set when we cut the request short
        bool reported = false;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);

    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, state, ms = m_timeoutMs] {
        state->failure = QStringLiteral("The server did not answer within %1 seconds.").arg((ms + 999) / 1000);
        reply->abort();
    });
    deadline->start(m_timeoutMs);

    connect(reply, &QNetworkReply::redirected, reply, [reply, state](const QUrl &target) {
        if (isAllowedUrl(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        state->failure = QStringLiteral("Refused a redirection to %1: only secure (https) addresses are used.")
                             .arg(target.toDisplayString());
        reply->abort();
    });

    const qint64 limit = m_sizeLimit;
    const auto checkSize = [reply, state, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > limit || (length.isValid() && length.toLongLong() > limit)) {
            state->failure = QStringLiteral("The server's answer is too long (more than %1 bytes).").arg(limit);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
    connect(reply, &QNetworkReply::readyRead, reply, checkSize);

    QPointer<WebClient> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply, state] {
        reply->deleteLater();
        if (state->reported)
            return;
        state->reported = true;
        if (self)
            --self->m_pending;
        WebResult result;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = status.isValid() ? status.toInt() : 0;
        if (!state->failure.isEmpty()) {
            result.error = state->failure;
            result.status = 0;
        } else if (reply->error() != QNetworkReply::NoError && result.status == 0) {
            result.error = reply->errorString();
        } else {
            // An HTTP error status is still an answer; the caller judges it.
            result.ok = true;
            result.body = reply->readAll();
        }
        state->done(result);
    });
}

QString httpGetText(const QUrl &url, int timeoutMs)
{
    WebClient client;
    client.setTimeoutMs(timeoutMs);
    QEventLoop loop;
    QString text;
    client.get(url, [&](const WebResult &result) {
        if (result.ok && result.status == 200)
            text = QString::fromUtf8(result.body);
        loop.quit();
    });
    loop.exec();
    return text;
}
