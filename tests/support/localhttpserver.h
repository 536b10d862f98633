#pragma once
// A small HTTP server on 127.0.0.1 for tests of the web requests: each path
// gets a canned answer (status, body, headers), or no answer at all; every
// request is kept (method, path, headers, body) for the test to check.

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

class LocalHttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false; // accept the connection and never answer
        // After the head, a chunked body that never ends: as fast as the
        // client takes it (Flood), or one byte every 100 ms (Trickle).
        enum class Stream { None, Flood, Trickle } stream = Stream::None;
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LocalHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QUrl url(const QString &path) const { return QUrl(host() + path); }

    void answer(const QByteArray &path, const Answer &a) { m_answers.insert(path, a); }
    void answer(const QByteArray &path, int status, const QByteArray &body) { answer(path, Answer{status, body, {}, false}); }

    QList<Request> requests;
    // Connections the client closed while an endless answer was being sent.
    int streamsClosed = 0;
    qint64 streamedBytes = 0;

private:
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return; // the body is still coming
        request.body = buffer.mid(headEnd + 4, length);
        m_buffers.remove(socket);
        requests.append(request);

        const Answer a = m_answers.value(request.path, Answer{404, "not here", {}, false});
        if (a.silent)
            return;
        if (a.stream != Answer::Stream::None) {
            stream(socket, a.stream);
            return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " Status\r\n";
        for (const auto &[name, value] : a.headers)
            reply += name + ": " + value + "\r\n";
        reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    void stream(QTcpSocket *socket, Answer::Stream kind)
    {
        socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++streamsClosed; });
        if (kind == Answer::Stream::Flood) {
            const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, '9') + "\r\n";
            const auto more = [this, socket, chunk] {
                // Kept a few chunks ahead of the client, never further.
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size()) {
                    socket->write(chunk);
                    streamedBytes += chunk.size();
                }
            };
            connect(socket, &QTcpSocket::bytesWritten, this, more);
            more();
            return;
        }
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            socket->write("1\r\n9\r\n");
            ++streamedBytes;
        });
        timer->start(100);
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
