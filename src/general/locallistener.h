#pragma once
// A listening local (Unix) socket that stays open whatever accept() meets.
// QLocalServer closes itself and removes its socket file when accept() fails,
// for instance when the process has run out of file handles; from then on
// nobody can reach the program. This one pauses, and tries again.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <sys/types.h>

class QSocketNotifier;

class LocalListener : public QObject
{
    Q_OBJECT
public:
    explicit LocalListener(QObject *parent = nullptr);
    ~LocalListener() override;

    // Makes the socket at path (mode 0600, nothing may be there); false with
    // the system's reason in error.
    bool listen(const QString &path, QString *error = nullptr);
    bool isListening() const { return m_fd >= 0; }
    // Stops listening and removes the socket file while it is still this one.
    void close();

    // How long accepting pauses after the process ran out of handles.
    static constexpr int retryMs = 200;

Q_SIGNALS:
    // A new connection; the receiver owns the descriptor and must close it.
    void accepted(int socketDescriptor);

private:
    void acceptPending();

    int m_fd = -1;
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
};
