/*
 * Registers the program's actions with the desktop portal over D-Bus and turns the portal's
 * signals into the backend's own. bindActions stores the wishes and starts a chain of asynchronous
 * steps: registration the first time, then CreateSession, then BindShortcuts, each begun when the
 * one before has been answered. Both portal methods go through request, which gives the call a
 * PendingRequest to wait for its Response. m_session ties the steps together: it is empty while no
 * session is open, and answers or signals for another session are dropped. The answers arrive
 * through the Qt event loop; offeredOn alone blocks for its reply.
 */
#include "hotkeys/portalhotkeybackend.h"

#include "general/desktopentry.h"
#include "hotkeys/x11hotkeybackend.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>
#include <xkbcommon/xkbcommon.h>

// The field order here is the wire order, so operator>> has to read the fields in the same order.
// The begin and end calls make the two fields one D-Bus structure.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Receives one Request's Response and hands it on, then goes.
class PendingRequest : public QObject
{
    Q_OBJECT
public:
    PendingRequest(QDBusConnection bus, QString path, std::function<void(uint, const QVariantMap &)> done,
                   QObject *parent)
        : QObject(parent)
        , m_bus(std::move(bus))
        , m_path(std::move(path))
        , m_done(std::move(done))
    {
        m_bus.connect(portalService, m_path, requestInterface, QStringLiteral("Response"), this,
                      SLOT(response(uint, QVariantMap)));
    }
    ~PendingRequest() override
    {
        m_bus.disconnect(portalService, m_path, requestInterface, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
    }
    // The call itself failed: no Response will come.
    void fail() { finish(2, {}); }

public Q_SLOTS:
    void response(uint code, const QVariantMap &results) { finish(code, results); }

private:
    void finish(uint code, const QVariantMap &results)
    {
        // A failed call and a Response both end up here and the first one wins: m_done is emptied
        // before the callback runs, so it runs at most once.
        if (!m_done)
            return;
        const auto done = std::move(m_done);
        // A moved-from std::function is in an unspecified state, so the test above needs it set to
        // null explicitly.
        m_done = nullptr;
        done(code, results);
        // Deletion waits for the event loop because this may be running inside the object's own
        // slot.
        deleteLater();
    }

    QDBusConnection m_bus;
    QString m_path;
    std::function<void(uint, const QVariantMap &)> m_done;
};

// The portal sends object paths as strings in older versions.
QString pathOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

QList<PortalShortcut> shortcutsOf(const QVariant &value)
{
    // Nested structures come off the bus still marshalled as a QDBusArgument and are decoded here.
    // A missing entry takes the other way and gives an empty list.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QList<PortalShortcut>>(value.value<QDBusArgument>());
    return value.value<QList<PortalShortcut>>();
}
} // namespace

PortalHotkeyBackend::PortalHotkeyBackend(const QDBusConnection &bus, QObject *parent)
    : HotkeyBackend(parent)
    , m_bus(bus)
{
    // QtDBus has to know both types before sendBind can send the list inside a QVariant.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Taken as whole messages: typed slots do not match these signals'
    // object paths and structures reliably.
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(activated(QDBusMessage)));
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"), this,
                  SLOT(shortcutsChanged(QDBusMessage)));
}

PortalHotkeyBackend::~PortalHotkeyBackend()
{
    // Close is sent without waiting for a reply. Requests still open are children of this object,
    // so they are deleted with it and their callbacks do not run.
    closeSession();
}

bool PortalHotkeyBackend::offeredOn(const QDBusConnection &bus, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
    // The list is tested for emptiness before first() is called on it. An error, a timeout or a
    // version of 0 counts as not offered.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().first().value<QDBusVariant>().variant().toUInt() >= 1;
}

QString PortalHotkeyBackend::triggerText(HotkeyCode code)
{
    const std::uint32_t keysym = X11HotkeyBackend::keysymOf(hotkeyKey(code));
    // A key without a keysym, or a keysym without a name, gives an empty text, and sendBind then
    // leaves out the preferred trigger.
    if (!keysym)
        return {};
    char name[64] = {};
    if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return {};
    // The modifiers come in this fixed order: Alt, Control and the letter C give "CTRL+ALT+c", in
    // lower case because keysymOf returns the small letter.
    QStringList parts;
    const std::uint16_t flags = hotkeyFlags(code);
    if (flags & HotkeyModifier::Control)
        parts << QStringLiteral("CTRL");
    if (flags & HotkeyModifier::Alt)
        parts << QStringLiteral("ALT");
    if (flags & HotkeyModifier::Shift)
        parts << QStringLiteral("SHIFT");
    if (flags & HotkeyModifier::Win)
        parts << QStringLiteral("LOGO");
    parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

void PortalHotkeyBackend::request(const QString &method, QList<QVariant> arguments, const Response &onResponse)
{
    // The Request's path follows from our name and a token of ours, so its
    // Response is listened for before the call can produce it.
    const QString token = QStringLiteral("murmelbox%1_%2").arg(++m_token).arg(QRandomGenerator::global()->generate());
    // A bus name of ":1.42" becomes "1_42", so the first request listens on
    // /org/freedesktop/portal/desktop/request/1_42/murmelbox1_ followed by the random number.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    auto *pending = new PendingRequest(m_bus, path, onResponse, this);

    // The last argument must be the options map, because the token is added to it; callers pass an
    // empty map when they have no options.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, pending] {
        // Only an error ends the request here. After a successful call the result comes with the
        // Response signal, so pending goes on waiting.
        if (watcher->isError())
            pending->fail();
        watcher->deleteLater();
    });
}

void PortalHotkeyBackend::registerApplication(const std::function<void()> &then)
{
    if (m_registered) {
        then();
        return;
    }
    // Set when the call goes out, not when it is answered, so a portal that refuses it is not
    // asked again by this object.
    m_registered = true;
    // Newer portals learn a program outside a sandbox by the id of its
    // desktop entry; older ones do not know the call, which is fine.
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                       QStringLiteral("org.freedesktop.host.portal.Registry"),
                                                       QStringLiteral("Register"));
    call << desktopEntryName() << QVariantMap();
    // It must come before the first session, whatever its answer.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 3000), this);
    // A reply, an error and the end of the 3000 ms all lead to then, so a portal without this call
    // only delays the session.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, then] {
        watcher->deleteLater();
        then();
    });
}

void PortalHotkeyBackend::bindActions(const QList<ShortcutAction> &actions)
{
    m_actions = actions;
    // A session takes one binding: new wishes go into a new session.
    closeSession();
    // While a session is being opened m_session is empty, so closeSession had nothing to close.
    // sendBind reads m_actions when the session arrives and so sees the list stored above.
    if (m_opening)
        return; // the session on its way binds the newest wishes
    // Set before registerApplication, which calls openSession at once when the registration has
    // already been sent.
    m_opening = true;
    registerApplication([this] { openSession(); });
}

void PortalHotkeyBackend::openSession()
{
    const QString sessionToken = QStringLiteral("murmelbox%1").arg(QRandomGenerator::global()->generate());
    request(QStringLiteral("CreateSession"), {QVariantMap{{QStringLiteral("session_handle_token"), sessionToken}}},
            [this](uint code, const QVariantMap &results) {
                // Cleared before the code is looked at, so that after a refusal the next
                // bindActions can try to open a session again.
                m_opening = false;
                if (code != 0)
                    return;
                m_session = pathOf(results.value(QStringLiteral("session_handle")));
                if (!m_session.isEmpty())
                    sendBind();
            });
}

void PortalHotkeyBackend::closeSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(
        portalService, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    // Forgotten without waiting for Close to be answered: from here on, signals and bind answers
    // for the old session no longer match.
    m_session.clear();
}

void PortalHotkeyBackend::sendBind()
{
    QList<PortalShortcut> shortcuts;
    for (const ShortcutAction &action : std::as_const(m_actions)) {
        QVariantMap properties{{QStringLiteral("description"), action.description}};
        const QString trigger = triggerText(action.preferred);
        if (!trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        shortcuts << PortalShortcut{action.id, properties};
    }
    // The copy tells the callback which session it asked for. If bindActions has closed that one
    // meanwhile, the late answer is ignored instead of being reported as the keys of the new
    // session.
    const QString session = m_session;
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(session)), QVariant::fromValue(shortcuts), QString(), QVariantMap()},
            [this, session](uint code, const QVariantMap &results) {
                if (code != 0 || session != m_session)
                    return;
                reportShortcuts(shortcutsOf(results.value(QStringLiteral("shortcuts"))));
            });
}

void PortalHotkeyBackend::reportShortcuts(const QList<PortalShortcut> &shortcuts)
{
    // A shortcut without a trigger_description is still reported, with an empty text. Of two
    // entries with the same id the later one stays.
    QHash<QString, QString> keys;
    for (const PortalShortcut &s : shortcuts)
        keys.insert(s.id, s.properties.value(QStringLiteral("trigger_description")).toString());
    Q_EMIT assignedKeysChanged(keys);
}

void PortalHotkeyBackend::activated(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    // The size is tested first because args[0] and args[1] are read after it. Ids that are not in
    // m_actions are dropped below.
    if (args.size() < 2 || m_session.isEmpty() || pathOf(args[0]) != m_session)
        return;
    const QString id = args[1].toString();
    for (const ShortcutAction &action : std::as_const(m_actions))
        if (action.id == id)
            Q_EMIT actionActivated(id);
}

void PortalHotkeyBackend::shortcutsChanged(const QDBusMessage &message)
{
    // The list has the same shape as in the answer to BindShortcuts, so a later change of keys is
    // reported the same way.
    const QList<QVariant> args = message.arguments();
    if (args.size() >= 2 && !m_session.isEmpty() && pathOf(args[0]) == m_session)
        reportShortcuts(shortcutsOf(args[1]));
}

#include "portalhotkeybackend.moc"
