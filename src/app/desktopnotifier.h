#pragma once
// Notifications through the desktop's notification server
// (org.freedesktop.Notifications): what happened while the window was out
// of sight. A notification may carry a note; choosing it on the desktop asks
// for the window on that note. Without a server nothing is shown and
// nothing waits.

#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>

class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    static QString serviceName();
    // Listens for the server's answers; false without a session bus.
    bool connectToBus();

    // "Note saved" with the note's length and folder.
    void noteSaved(const QString &notePath, qint64 lengthMs, const QString &folderCaption);
    // A fault the user would otherwise miss, with the message as it was shown.
    void problem(const QString &message);
    // A notice the window's status line could not show in full.
    void notice(const QString &message);

    // The body of "Note saved": "0:00:04 in Unfiled".
    static QString noteSavedBody(qint64 lengthMs, const QString &folderCaption);

Q_SIGNALS:
    // The notification's action was chosen for the note.
    void noteChosen(const QString &notePath);

private Q_SLOTS:
    // ActionInvoked(u id, s action_key)
    void actionInvoked(const QDBusMessage &message);
    // NotificationClosed(u id, u reason)
    void notificationClosed(const QDBusMessage &message);

private:
    void send(const QString &summary, const QString &body, const QString &notePath, bool urgent);

    bool m_connected = false;
    // Notification ids the server gave, with the note each one is about.
    QHash<uint, QString> m_notes;
};
