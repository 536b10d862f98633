#pragma once
// Small HTTP requests that never freeze the window: each runs in the event
// loop, ends after a time-out, reads at most a size limit (the transfer
// stops there and what was read is freed at once), and only leaves
// the machine over https (plain http only to the loopback addresses, which
// the tests use). A redirect must lead to an allowed address as well.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Why a request gave no answer to use.
enum class WebFailure {
    None,
    NoConnection, // the server could not be reached or the connection broke
    Refused,      // an address that is not a secure one, or a redirect to one
    Certificate,  // the secure connection could not be trusted
    TimedOut,
    TooLong,      // the answer passed the size limit
};

struct WebResult
{
    bool ok = false;   // an HTTP answer was read in full (any status)
    int status = 0;    // the HTTP status, 0 when none came
    QByteArray body;
    WebFailure failure = WebFailure::None;
    QString error;     // what failed, in words for the user; empty when ok
};

class WebClient : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const WebResult &)>;

    static constexpr int defaultTimeoutMs = 10000;
    static constexpr qint64 defaultSizeLimit = 64 * 1024;

    explicit WebClient(QObject *parent = nullptr);
    ~WebClient() override;

    // https anywhere, http only to 127.0.0.0/8, ::1 and localhost.
    static bool isAllowedUrl(const QUrl &url);

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }

    // Both call done exactly once, later, from the event loop (also for a
    // refused address), unless the client is destroyed first.
    void get(const QUrl &url, Done done);
    // A form post: Content-Type application/x-www-form-urlencoded, the
    // connection closed afterwards.
    void post(const QUrl &url, const QByteArray &formBody, Done done);

    bool isBusy() const { return m_pending > 0; }

private:
    void watch(QNetworkReply *reply, Done done);
    void failLater(WebFailure failure, const QString &error, Done done);

    QNetworkAccessManager *m_manager;
    int m_timeoutMs = defaultTimeoutMs;
    qint64 m_sizeLimit = defaultSizeLimit;
    int m_pending = 0;
};

// The body of a GET answered with status 200, trimmed of nothing; empty for
// any other status or failure. Waits in a local event loop, so the window
// stays painted.
QString httpGetText(const QUrl &url, int timeoutMs = WebClient::defaultTimeoutMs);
