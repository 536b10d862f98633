/*
 * Sends notifications over the session D-Bus and turns a click on one back into the path of the
 * note it was about. connectToBus has to succeed first, because send drops everything until
 * m_connected is set. The public calls only word the text and pass it to send, which files the
 * server's id with the note path in m_notes once the reply arrives. The two slots work on that
 * table: one looks up the path for noteChosen, the other forgets the id.
 */
#include "app/desktopnotifier.h"

#include "audio/mediacommand.h"
#include "general/desktopentry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString openAction = QStringLiteral("default");
} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent)
{
}

QString DesktopNotifier::serviceName()
{
    return notificationsInterface;
}

bool DesktopNotifier::connectToBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Any sender: the server's name may change hands while we run.
    bus.connect(QString(), notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(QDBusMessage)));
    bus.connect(QString(), notificationsPath, notificationsInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(QDBusMessage)));
    m_connected = true;
    return true;
}

QString DesktopNotifier::noteSavedBody(qint64 lengthMs, const QString &folderCaption)
{
    // "00:00:04.120" is more than a glance needs: hours only when there are some.
    QString length = msToTimeText(qMax<qint64>(0, lengthMs)).left(8);
    // The fraction is already cut off here, so 4120 ms is "00:00:04" and becomes "00:04", while
    // "01:00:04" keeps its hours.
    if (length.startsWith(QLatin1String("00:")))
        length = length.mid(3);
    return QStringLiteral("%1 in %2").arg(length, folderCaption);
}

void DesktopNotifier::noteSaved(const QString &notePath, qint64 lengthMs, const QString &folderCaption)
{
    send(QStringLiteral("Note saved"), noteSavedBody(lengthMs, folderCaption), notePath, false);
}

void DesktopNotifier::problem(const QString &message)
{
    QString body = message;
    // Message texts mark line breaks with '|'; the notification body needs real ones.
    body.replace(QLatin1Char('|'), QLatin1Char('\n'));
    send(QStringLiteral("Murmelbox"), body, QString(), true);
}

void DesktopNotifier::notice(const QString &message)
{
    send(QStringLiteral("Murmelbox"), message, QString(), false);
}

void DesktopNotifier::send(const QString &summary, const QString &body, const QString &notePath, bool urgent)
{
    if (!m_connected)
        return;
    QStringList actions;
    if (!notePath.isEmpty())
        actions << openAction << QStringLiteral("Open");
    // The protocol wants urgency as a byte, hence uchar: a plain int would travel as another D-Bus
    // type. 2 is critical, 1 normal.
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), desktopEntryName()},
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(urgent ? 2 : 1)},
    };
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), notificationsPath, notificationsInterface,
                                                       QStringLiteral("Notify"));
    // The 0 means that no earlier notification is replaced, and -1 leaves the display time to the
    // server.
    call << QStringLiteral("Murmelbox") << uint(0) << desktopEntryName() << summary << body << actions << hints
         << int(-1);
    // Asynchronous: a slow or absent server never holds up the program.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // The id is known only when the reply arrives, so the lambda carries the path until then. An
    // error reply stores nothing, and the watcher is freed either way.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notePath] {
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError() && !notePath.isEmpty())
            m_notes.insert(reply.value(), notePath);
        watcher->deleteLater();
    });
}

void DesktopNotifier::actionInvoked(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2)
        return;
    // Clicks on other programs' notifications can arrive here too; an id that is not in m_notes is
    // ignored.
    const auto it = m_notes.constFind(args[0].toUInt());
    if (it == m_notes.cend() || args[1].toString() != openAction)
        return;
    Q_EMIT noteChosen(it.value());
}

void DesktopNotifier::notificationClosed(const QDBusMessage &message)
{
    if (!message.arguments().isEmpty())
        m_notes.remove(message.arguments().first().toUInt());
}
