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

void WebClient::failLater(WebFailure failure, const QString &error, Done done)
{
    ++m_pending;
    QTimer::singleShot(0, this, [this, failure, error, done = std::move(done)] {
        --m_pending;
        WebResult result;
        result.failure = failure;
        result.error = error;
        done(result);
    });
}

namespace {
QString refusedText(const QUrl &url)
{
    return QStringLiteral("Refused to connect to %1: only secure (https) addresses are used.").arg(url.toDisplayString());
}
} // namespace

void WebClient::get(const QUrl &url, Done done)
{
    if (!isAllowedUrl(url)) {
        failLater(WebFailure::Refused, refusedText(url), std::move(done));
        return;
    }
    watch(m_manager->get(requestFor(url)), std::move(done));
}

void WebClient::post(const QUrl &url, const QByteArray &formBody, Done done)
{
    if (!isAllowedUrl(url)) {
        failLater(WebFailure::Refused, refusedText(url), std::move(done));
        return;
    }
    QNetworkRequest request = requestFor(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Connection", "close");
    // A post is not repeated on another connection behind the user's back.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    watch(m_manager->post(request, formBody), std::move(done));
}

namespace {
// What a transfer that Qt ended with an error gives the user to read.
WebResult transferFailure(const QNetworkReply &reply)
{
    WebResult result;
    if (reply.error() == QNetworkReply::SslHandshakeFailedError) {
        result.failure = WebFailure::Certificate;
        result.error = QStringLiteral("The server's certificate could not be trusted: %1").arg(reply.errorString());
    } else {
        result.failure = WebFailure::NoConnection;
        result.error = QStringLiteral("The server could not be reached: %1").arg(reply.errorString());
    }
    return result;
}

WebResult failure(WebFailure kind, const QString &text)
{
    WebResult result;
    result.failure = kind;
    result.error = text;
    return result;
}
} // namespace

void WebClient::watch(QNetworkReply *reply, Done done)
{
    ++m_pending;
    const qint64 limit = m_sizeLimit;
    // Qt holds no more of the answer than this between our reads, so an
    // endless answer costs no more memory than the limit.
    reply->setReadBufferSize(limit + 1);
    struct State
    {
        Done done;
        QByteArray body;
        bool reported = false;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    auto *deadline = new QTimer(reply);

    // Ends the request once (every handler below asks whether it has ended).
    // The transfer is stopped from the event loop: an abort from inside the
    // reply's own signals lets Qt go on reading. What was read is freed at
    // once, and done hears of the end later.
    QPointer<WebClient> self(this);
    const auto report = [self, reply, deadline, state](WebResult result) {
        if (state->reported)
            return;
        state->reported = true;
        deadline->stop();
        state->body = QByteArray();
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
        if (self)
            QTimer::singleShot(0, self, [self, state, result] {
                --self->m_pending;
                state->done(result);
            });
    };

    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [report, seconds = (m_timeoutMs + 999) / 1000] {
        report(failure(WebFailure::TimedOut, QStringLiteral("The server did not send its answer within %1 %2.")
                                                 .arg(seconds)
                                                 .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"))));
    });
    deadline->start(m_timeoutMs);

    connect(reply, &QNetworkReply::redirected, reply, [reply, report](const QUrl &target) {
        if (isAllowedUrl(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        report(failure(WebFailure::Refused,
                       QStringLiteral("Refused a redirection to %1: only secure (https) addresses are used.")
                           .arg(target.toDisplayString())));
    });

    const auto tooLong = [report, limit] {
        report(failure(WebFailure::TooLong, QStringLiteral("The server's answer is too long (more than %1 bytes).").arg(limit)));
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLong, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            tooLong();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, state, tooLong, limit] {
        if (state->reported)
            return; // what still comes goes with the reply
        state->body += reply->read(limit + 1 - state->body.size());
        if (state->body.size() > limit)
            tooLong();
    });

    connect(reply, &QNetworkReply::finished, reply, [reply, state, report, tooLong, limit] {
        if (state->reported)
            return; // the abort above ends a reply as well
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->error() != QNetworkReply::NoError && !status.isValid()) {
            report(transferFailure(*reply));
            return;
        }
        state->body += reply->read(limit + 1 - state->body.size());
        if (state->body.size() > limit || reply->bytesAvailable() > 0) {
            tooLong();
            return;
        }
        // An HTTP error status is still an answer; the caller judges it.
        WebResult result;
        result.ok = true;
        result.status = status.toInt();
        result.body = std::exchange(state->body, QByteArray());
        report(result);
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
