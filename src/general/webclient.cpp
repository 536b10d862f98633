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

namespace {
// What one request has read so far; whether it has ended.
struct Transfer
{
    WebClient::Done done;
    QByteArray body;
    bool reported = false;
};
using Report = std::function<void(const WebResult &)>;

void endAfter(QTimer *deadline, int ms, const Report &report)
{
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, deadline, [report, seconds = (ms + 999) / 1000] {
        report(failure(WebFailure::TimedOut, QStringLiteral("The server did not send its answer within %1 %2.")
                                                 .arg(seconds)
                                                 .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"))));
    });
    deadline->start(ms);
}

// Every hop of a redirect is checked before it is followed.
void followSafeRedirects(QNetworkReply *reply, const Report &report)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, report](const QUrl &target) {
        if (WebClient::isAllowedUrl(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        report(failure(WebFailure::Refused,
                       QStringLiteral("Refused a redirection to %1: only secure (https) addresses are used.")
                           .arg(target.toDisplayString())));
    });
}

// Takes the answer as it comes, never more than limit bytes, and reports it
// whole when the reply ends.
void readWithin(QNetworkReply *reply, qint64 limit, const std::shared_ptr<Transfer> &transfer, const Report &report)
{
    // Qt holds no more of the answer than this between our reads, so an
    // endless answer costs no more memory than the limit.
    reply->setReadBufferSize(limit + 1);
    const auto tooLong = [report, limit] {
        report(failure(WebFailure::TooLong, QStringLiteral("The server's answer is too long (more than %1 bytes).").arg(limit)));
    };
    const auto take = [reply, transfer, limit] {
        transfer->body += reply->read(limit + 1 - transfer->body.size());
        return transfer->body.size() <= limit && reply->bytesAvailable() == 0;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLong, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            tooLong();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [transfer, take, tooLong] {
        // What still comes after the end goes with the reply.
        if (!transfer->reported && !take())
            tooLong();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer, take, tooLong, report] {
        if (transfer->reported)
            return; // an abort ends a reply as well
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (reply->error() != QNetworkReply::NoError && !status.isValid()) {
            report(transferFailure(*reply));
            return;
        }
        if (!take()) {
            tooLong();
            return;
        }
        // An HTTP error status is still an answer; the caller judges it.
        WebResult result;
        result.ok = true;
        result.status = status.toInt();
        result.body = std::exchange(transfer->body, QByteArray());
        report(result);
    });
}
} // namespace

void WebClient::watch(QNetworkReply *reply, Done done)
{
    ++m_pending;
    auto transfer = std::make_shared<Transfer>();
    transfer->done = std::move(done);
    auto *deadline = new QTimer(reply);

    // Ends the request once (every handler asks whether it has ended). The
    // transfer is stopped from the event loop: an abort from inside the
    // reply's own signals lets Qt go on reading. What was read is freed at
    // once, and done hears of the end later.
    QPointer<WebClient> self(this);
    const Report report = [self, reply, deadline, transfer](const WebResult &result) {
        if (transfer->reported)
            return;
        transfer->reported = true;
        deadline->stop();
        transfer->body = QByteArray();
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
        if (self)
            QTimer::singleShot(0, self, [self, transfer, result] {
                --self->m_pending;
                transfer->done(result);
            });
    };
    endAfter(deadline, m_timeoutMs, report);
    followSafeRedirects(reply, report);
    readWithin(reply, m_sizeLimit, transfer, report);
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
