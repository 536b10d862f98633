// The portal backend against a stand-in of the documented GlobalShortcuts
// interface on a session bus of the test's own: registration under the
// desktop entry, a session, the commands bound with their wishes, the keys
// the desktop gives (at binding and when the user changes them later),
// presses of bound commands only, and a new session for new wishes where
// the old one's presses no longer count.

#include "hotkeys/portalhotkeybackend.h"
#include "sessionbus.h"
#include "standinportal.h"

#include <QSignalSpy>
#include <QtTest>
#include <future>

namespace {
constexpr int patientMs = 60000;

const QList<ShortcutAction> commands{
    {QStringLiteral("aToggleMainWindow"), QStringLiteral("Show/hide main window"), 0},
    {QStringLiteral("aToggleRecordNew"), QStringLiteral("Start/stop recording"), parseHotkey("ctrl+shift+f9")},
};

struct Fixture
{
    SessionBus bus;
    std::unique_ptr<StandInPortal> portal;
    QDBusConnection client{QString()};
    std::unique_ptr<PortalHotkeyBackend> backend;

    bool start()
    {
        if (!bus.start())
            return false;
        portal = std::make_unique<StandInPortal>(bus.address());
        if (!portal->start())
            return false;
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("program"));
        if (!client.isConnected())
            return false;
        backend = std::make_unique<PortalHotkeyBackend>(client);
        return true;
    }
    ~Fixture()
    {
        backend.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }
};
} // namespace

class TestPortalHotkeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!SessionBus::available())
            QSKIP("needs dbus-daemon (scripts/setup installs it)");
    }

    void offeredOnlyWhereServed()
    {
        Fixture f;
        QVERIFY(f.bus.start());
        const QDBusConnection client = QDBusConnection::connectToBus(f.bus.address(), QStringLiteral("asking"));
        QVERIFY(!PortalHotkeyBackend::offeredOn(client, 5000));
        StandInPortal portal(f.bus.address());
        QVERIFY(portal.start());
        // The question blocks its thread: asked from another one, as the
        // stand-in answers from this thread's event loop.
        auto asked = std::async(std::launch::async, [&] { return PortalHotkeyBackend::offeredOn(client, patientMs); });
        QVERIFY(QTest::qWaitFor([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                patientMs));
        QVERIFY(asked.get());
        QDBusConnection::disconnectFromBus(QStringLiteral("asking"));
        QVERIFY(!PortalHotkeyBackend::offeredOn(QDBusConnection(QString()), 1000));
    }

    void bindsAndReportsKeys()
    {
        Fixture f;
        QVERIFY(f.start());
        QSignalSpy keys(f.backend.get(), &HotkeyBackend::assignedKeysChanged);
        f.backend->bindActions(commands);
        QVERIFY(keys.wait(patientMs));
        QCOMPARE(f.portal->registeredAppId(), QStringLiteral("com.brisquel.murmelbox"));
        QCOMPARE(f.backend->sessionHandle(), f.portal->session());
        QCOMPARE(f.portal->bound().size(), 2);
        QCOMPARE(f.portal->boundProperties("aToggleRecordNew").value("description").toString(),
                 QStringLiteral("Start/stop recording"));
        QCOMPARE(f.portal->boundProperties("aToggleRecordNew").value("preferred_trigger").toString(),
                 QStringLiteral("CTRL+SHIFT+F9"));
        QVERIFY(!f.portal->boundProperties("aToggleMainWindow").contains("preferred_trigger"));
        auto given = keys.takeFirst().first().value<QHash<QString, QString>>();
        QCOMPARE(given.value("aToggleRecordNew"), QStringLiteral("CTRL+SHIFT+F9"));
        QCOMPARE(given.value("aToggleMainWindow"), QString());

        // The user gives other keys in the desktop's settings.
        f.portal->changeKeys("aToggleMainWindow", "Ctrl+Alt+M");
        QVERIFY(keys.wait(patientMs));
        given = keys.takeFirst().first().value<QHash<QString, QString>>();
        QCOMPARE(given.value("aToggleMainWindow"), QStringLiteral("Ctrl+Alt+M"));
        QCOMPARE(given.value("aToggleRecordNew"), QStringLiteral("CTRL+SHIFT+F9"));
    }

    void presses()
    {
        Fixture f;
        QVERIFY(f.start());
        QSignalSpy keys(f.backend.get(), &HotkeyBackend::assignedKeysChanged);
        QSignalSpy activated(f.backend.get(), &HotkeyBackend::actionActivated);
        f.backend->bindActions(commands);
        QVERIFY(keys.wait(patientMs));

        f.portal->activate("aToggleRecordNew");
        QVERIFY(activated.wait(patientMs));
        QCOMPARE(activated.takeFirst().first().toString(), QStringLiteral("aToggleRecordNew"));
        // Releases and commands never bound run nothing; the next press still does.
        f.portal->deactivate("aToggleRecordNew");
        f.portal->activate("aSomethingElse");
        f.portal->activate("aToggleMainWindow");
        QVERIFY(activated.wait(patientMs));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.takeFirst().first().toString(), QStringLiteral("aToggleMainWindow"));

        // New wishes: a new session; presses in the old one are stale.
        const QString oldSession = f.portal->session();
        f.backend->bindActions(commands.mid(1));
        QVERIFY(keys.wait(patientMs));
        QVERIFY(f.portal->session() != oldSession);
        QCOMPARE(f.backend->sessionHandle(), f.portal->session());
        QCOMPARE(f.portal->bound().size(), 1);
        f.portal->activate("aToggleMainWindow"); // no longer bound
        f.portal->activate("aToggleRecordNew");
        QVERIFY(activated.wait(patientMs));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.takeFirst().first().toString(), QStringLiteral("aToggleRecordNew"));
    }
};

QTEST_GUILESS_MAIN(TestPortalHotkeys)
#include "tst_portalhotkeys.moc"
