/*
 * Serves the shortcuts interface at one object path over its own bus connection and answers from
 * memory. After start, a client creates a session and binds shortcuts to it; each call gets a
 * request path at once and its results in a later signal, so the event loop must keep running.
 * Binding replaces the stored shortcuts and their triggers, listing reads them and changeKeys
 * edits a trigger. The signals a test sends carry the session created last.
 */
#pragma once
// The desktop portal's global shortcuts as documented
// (org.freedesktop.portal.GlobalShortcuts, version 1, as KDE Plasma 5.27+,
// GNOME 48+ and Hyprland serve it, with the host Registry of newer portals),
// served on a test's session bus where the installed portal lacks them:
// CreateSession, BindShortcuts and ListShortcuts answer through Request
// objects' Response; the test presses shortcuts (Activated, Deactivated)
// and gives keys (ShortcutsChanged) as the desktop would.

#include "hotkeys/portalhotkeybackend.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QTimer>

class StandInPortal : public QDBusVirtualObject
{
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

    // The connection name is process-wide, so keep to one portal at a time. The two types must be
    // registered before a message can carry them.
    explicit StandInPortal(const QString &busAddress)
        : m_bus(QDBusConnection::connectToBus(busAddress, QStringLiteral("standin-portal")))
    {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
    }
    ~StandInPortal() override
    {
        m_bus.unregisterObject(path);
        m_bus.unregisterService(service);
        // This only gives up the name; the connection itself lasts until the last copy, m_bus, is
        // destroyed.
        QDBusConnection::disconnectFromBus(QStringLiteral("standin-portal"));
    }

    bool start()
    {
        // The object is registered before the service name, so a client that sees the name appear
        // finds the object already there. The chain stops at the first failure.
        return m_bus.isConnected() && m_bus.registerVirtualObject(path, this) && m_bus.registerService(service);
    }

    QString registeredAppId() const { return m_appId; }
    QString session() const { return m_session; }
    // The shortcuts the program bound last, by id.
    QList<PortalShortcut> bound() const { return m_bound; }
    QVariantMap boundProperties(const QString &id) const
    {
        for (const PortalShortcut &s : m_bound)
            if (s.id == id)
                return s.properties;
        // An id that is not bound gives the same empty map as one bound without properties.
        return {};
    }

    void activate(const QString &id) { shortcutSignal(QStringLiteral("Activated"), id); }
    void deactivate(const QString &id) { shortcutSignal(QStringLiteral("Deactivated"), id); }
    // The user gave keys in the desktop's settings.
    void changeKeys(const QString &id, const QString &trigger)
    {
        // Stored before the signal is built, because withTriggers reads it. The signal lists every
        // bound shortcut, not just the changed one; an id that is not bound is left out.
        m_triggers.insert(id, trigger);
        QDBusMessage signal = QDBusMessage::createSignal(path, shortcutsInterface, QStringLiteral("ShortcutsChanged"));
        signal << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(withTriggers());
        m_bus.send(signal);
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == "Get"
            && args.value(0).toString() == shortcutsInterface && args.value(1).toString() == "version") {
            // A property Get must return a variant, hence the QDBusVariant; a bare uint would give
            // the reply another signature.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.host.portal.Registry") && member == "Register") {
            m_appId = args.value(0).toString();
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != shortcutsInterface)
            return false;
        // The options map is the last argument of all three methods and arrives still marshalled,
        // so it needs qdbus_cast.
        const QVariantMap options = qdbus_cast<QVariantMap>(args.last().value<QDBusArgument>());
        const QString request = objectPath(message.service(), QStringLiteral("request"),
                                           options.value(QStringLiteral("handle_token")).toString());
        QVariantMap results;
        if (member == "CreateSession") {
            m_session = objectPath(message.service(), QStringLiteral("session"),
                                   options.value(QStringLiteral("session_handle_token")).toString());
            // The handle goes out as a string here, while the signals carry it as an object path.
            results.insert(QStringLiteral("session_handle"), m_session);
        } else if (member == "BindShortcuts") {
            // Checked before anything is stored, so a call with an earlier session's handle leaves
            // the present bindings alone.
            if (args.value(0).value<QDBusObjectPath>().path() != m_session)
                return false;
            m_bound = qdbus_cast<QList<PortalShortcut>>(args.value(1).value<QDBusArgument>());
            // The stand-in's user takes every wish as it is.
            m_triggers.clear();
            for (const PortalShortcut &s : std::as_const(m_bound))
                m_triggers.insert(s.id, s.properties.value(QStringLiteral("preferred_trigger")).toString());
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(withTriggers()));
        } else if (member == "ListShortcuts") {
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(withTriggers()));
        } else {
            return false;
        }
        // The reply hands over the request path before the Response is queued. The lambda copies
        // request and results, which end with this call, and having this object as context drops
        // the timer if the portal is destroyed first.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // The answer comes later, as from a dialog the desktop showed.
        QTimer::singleShot(0, this, [this, request, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // Code 0 means success. The cast matters: a plain int would be sent with a different
            // D-Bus type.
            response << uint(0) << results;
            m_bus.send(response);
        });
        return true;
    }

private:
    static QString objectPath(QString sender, const QString &kind, const QString &token)
    {
        // The caller can work out this path from its own bus name and token and subscribe before
        // it calls, so the form must match exactly. Sender :1.42 with kind request and token t1
        // gives /org/freedesktop/portal/desktop/request/1_42/t1.
        sender = sender.mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        return path + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/') + token;
    }
    QList<PortalShortcut> withTriggers() const
    {
        QList<PortalShortcut> list;
        for (const PortalShortcut &s : m_bound) {
            // Only the description is carried over. A shortcut bound with preferred_trigger
            // CTRL+F9 comes back with trigger_description CTRL+F9, and after changeKeys to ALT+R
            // with ALT+R.
            QVariantMap p{{QStringLiteral("description"), s.properties.value(QStringLiteral("description"))}};
            p.insert(QStringLiteral("trigger_description"), m_triggers.value(s.id));
            list << PortalShortcut{s.id, p};
        }
        return list;
    }
    void shortcutSignal(const QString &name, const QString &id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, shortcutsInterface, name);
        // Argument order and types form the signal's signature: session path, id, timestamp,
        // options. The timestamp is cast because the clock returns a signed value.
        signal << QVariant::fromValue(QDBusObjectPath(m_session)) << id
               << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    QString m_appId;
    QString m_session;
    QList<PortalShortcut> m_bound;
    QHash<QString, QString> m_triggers;
};
