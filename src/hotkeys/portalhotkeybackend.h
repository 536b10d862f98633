#pragma once
// Global shortcuts through the desktop portal (org.freedesktop.portal.
// GlobalShortcuts, version 1; KDE Plasma 5.27 and later, GNOME 48 and later,
// Hyprland): the program names its commands with a description and a wished
// combination, the desktop asks the user which keys to give them and reports
// presses as Activated. This is how a program reaches keys pressed in other
// programs on Wayland, where it may not grab them.

#include "hotkeys/hotkeybackend.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>
#include <functional>

// One shortcut as the portal passes it: (sa{sv}).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)
class QDBusArgument;
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

class PortalHotkeyBackend : public HotkeyBackend
{
    Q_OBJECT
public:
    explicit PortalHotkeyBackend(const QDBusConnection &bus, QObject *parent = nullptr);
    ~PortalHotkeyBackend() override;

    // Whether the bus offers the interface: asks for its version, waiting at
    // most timeoutMs (a portal that is started on demand takes a moment).
    static bool offeredOn(const QDBusConnection &bus, int timeoutMs);
    // The combination in the portal's trigger words ("CTRL+SHIFT+F9"), "" for none.
    static QString triggerText(HotkeyCode code);

    bool isAvailable() const override { return true; }
    // Combinations are not grabbed here; the desktop assigns keys to actions.
    GrabResult grab(HotkeyCode) override { return GrabResult::Unavailable; }
    void release(HotkeyCode) override {}
    bool assignsKeys() const override { return true; }
    void bindActions(const QList<ShortcutAction> &actions) override;

    // The session the shortcuts are bound in, "" before the desktop opened one.
    QString sessionHandle() const { return m_session; }

private Q_SLOTS:
    // Activated(o session, s id, t timestamp, a{sv} options)
    void activated(const QDBusMessage &message);
    // ShortcutsChanged(o session, a(sa{sv}) shortcuts)
    void shortcutsChanged(const QDBusMessage &message);

private:
    using Response = std::function<void(uint code, const QVariantMap &results)>;
    // Calls a method that answers through a Request object's Response.
    void request(const QString &method, QList<QVariant> arguments, const Response &onResponse);
    // Tells the portal our desktop entry once, then goes on with then.
    void registerApplication(const std::function<void()> &then);
    void openSession();
    void closeSession();
    void sendBind();
    void reportShortcuts(const QList<PortalShortcut> &shortcuts);

    QDBusConnection m_bus;
    QList<ShortcutAction> m_actions;
    QString m_session;
    bool m_opening = false;
    bool m_registered = false;
    int m_token = 0;
};
