// The real program read as a screen reader reads it: a private session bus
// with the accessibility bus on it, the program with Qt's accessibility on,
// and the tree of the main window, the hotkey window and the encoder window
// walked through pyatspi. Fails on a showing control without a name, a note
// row that reads out its file, and a Tab that cannot leave a grid or a text
// box. The trees are kept beside the screenshots.

#include "freshprogram.h"
#include "screenshots.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString busLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
// Debian's Python with its pyatspi, whatever comes first on the PATH.
const QString python = QStringLiteral("/usr/bin/python3");

QString treeScript()
{
    return QStringLiteral(MURMELBOX_TESTS_DIR "/e2e/accessibilitytree.py");
}

// A session bus of the test's own with the accessibility bus launched on
// it; both end with the object.
class AccessibilityBus
{
public:
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        const QString socket = m_dir.filePath("bus");
        m_address = "unix:path=" + socket;
        m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_bus.start("dbus-daemon", {"--session", "--address=" + m_address, "--nofork", "--nopidfile"});
        if (!m_bus.waitForStarted() || !waitUntil([&] { return QFileInfo::exists(socket); }, patientMs))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
        m_launcher.setProcessEnvironment(env);
        m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_launcher.start(busLauncher, {"--launch-immediately"});
        return m_launcher.waitForStarted();
    }

    QString address() const { return m_address; }

    ~AccessibilityBus()
    {
        for (QProcess *p : {&m_launcher, &m_bus}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_address;
    QProcess m_bus;
    QProcess m_launcher;
};

struct TreeRun
{
    int exitCode = -1;
    QString output;
};

// The tree script on the program's window: its exit code and what it said.
TreeRun readTree(const QString &busAddress, qint64 pid, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(python, QStringList{treeScript(), QString::number(pid)} + arguments);
    TreeRun run;
    if (!p.waitForFinished(3 * patientMs)) {
        p.kill();
        p.waitForFinished();
        run.output = "the tree script did not end";
        return run;
    }
    run.output = QString::fromUtf8(p.readAll());
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    for (const QString &line : run.output.split('\n', Qt::SkipEmptyParts))
        qInfo("%s", qPrintable(line));
    return run;
}

bool pyatspiThere()
{
    QProcess p;
    p.start(python, {"-c", "import pyatspi"});
    return p.waitForFinished(patientMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Opens the Settings menu with its access key, then the item with its own;
// the window titled title once it shows, or "".
QString openFromSettings(const QString &main, const QString &itemKey, const QString &title)
{
    QString opened;
    waitUntil(
        [&] {
            key(main, "alt+s");
            if (waitUntil([] { return !popupWindow().isEmpty(); }, 5000))
                pressKey(itemKey);
            return !(opened = findWindow(title, 5000)).isEmpty();
        },
        patientMs);
    return opened;
}
} // namespace

class TestE2eAccessibility : public QObject
{
    Q_OBJECT

private:
    // Checks the window's tree, keeping it among the artifacts; the tree's text.
    QString checkTree(const QString &title, const QString &artifact)
    {
        const QString dump = artifactPath(artifact);
        const TreeRun run = readTree(m_bus->address(), m_pid, {"check", title, dump});
        if (run.exitCode != 0)
            qWarning("tree of \"%s\": %s", qPrintable(title), qPrintable(run.output));
        return run.exitCode == 0 ? QString::fromUtf8(fileContent(dump)) : QString();
    }

    std::unique_ptr<AccessibilityBus> m_bus;
    qint64 m_pid = 0;

private Q_SLOTS:
    void windowsReadAsAScreenReaderDoes()
    {
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/test starts");
        if (!QFileInfo::exists(busLauncher) || QStandardPaths::findExecutable("dbus-daemon").isEmpty()
            || !pyatspiThere())
            QSKIP("needs at-spi2-core, dbus-daemon and python3-pyatspi");
        m_bus = std::make_unique<AccessibilityBus>();
        QVERIFY(m_bus->start());

        FreshProgram fresh;
        fresh.extraEnvironment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
        fresh.extraEnvironment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        const QString main = fresh.startToMainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(fresh.waitForBank());
        m_pid = fresh.program.processId();
        QVERIFY(focusWindow(main));

        // "[ All notes ]" from the folder grid, so that note rows are listed.
        key(main, "Left");
        key(main, "ctrl+Home");
        key(main, "Right");
        QString tree;
        QVERIFY(waitUntil(
            [&] {
                tree = checkTree("Murmelbox 1.0", "accessibility-main-window.txt");
                return tree.contains("table \"All notes\"");
            },
            patientMs));
        QVERIFY(shoot("accessibility-main-window.png"));
        // A note row reads as its date and title.
        static const QRegularExpression dateCell(R"(table cell "\d{4}-\d\d-\d\d, \d\d:\d\d:\d\d")");
        QVERIFY2(tree.count(dateCell) >= 3, qPrintable(tree));
        QVERIFY(tree.contains("table \"Folders\""));
        QVERIFY(tree.contains("slider \"Position\""));

        // Moving in the note grid is heard as the row moved to; only the
        // grid with the focus has a focused cell.
        QVERIFY(focusWindow(main));
        const TreeRun moved = readTree(m_bus->address(), m_pid, {"cells", "Murmelbox 1.0", "Down,Up"});
        QVERIFY2(moved.exitCode == 0, qPrintable(moved.output));
        static const QRegularExpression heardDate(R"(heard: \d{4}-\d\d-\d\d, \d\d:\d\d:\d\d)");
        QVERIFY2(moved.output.contains(heardDate), qPrintable(moved.output));

        // Tab leads out of both grids and round the window, Shift+Tab back.
        QVERIFY(focusWindow(main));
        const TreeRun forward = readTree(m_bus->address(), m_pid, {"tab", "Murmelbox 1.0", "8", "Tab"});
        QCOMPARE(forward.exitCode, 0);
        for (const char *stop : {"table \"Folders\"", "table \"All notes\"", "push button \"Record new\""})
            QVERIFY2(forward.output.contains(stop), stop);
        QCOMPARE(readTree(m_bus->address(), m_pid, {"tab", "Murmelbox 1.0", "4", "shift+Tab"}).exitCode, 0);

        // The hotkey window.
        const QString hotkeys = openFromSettings(main, "h", "Set global hotkeys");
        QVERIFY(!hotkeys.isEmpty());
        tree = checkTree("Set global hotkeys", "accessibility-hotkey-window.txt");
        QVERIFY(tree.contains("check box \"Ctrl for Start/stop recording\""));
        QVERIFY(tree.contains("combo box \"Key for Play last recorded note\""));
        QVERIFY(shoot("accessibility-hotkey-window.png"));
        QVERIFY(focusWindow(hotkeys));
        QCOMPARE(readTree(m_bus->address(), m_pid, {"tab", "Set global hotkeys", "16", "Tab"}).exitCode, 0);
        QVERIFY(pressUntil(hotkeys, "Escape", [] { return !windowVisible("Set global hotkeys"); }));

        // The encoder window: Tab runs through the "Geek way" box and out of it.
        const QString encoder = openFromSettings(main, "l", "Encoder settings");
        QVERIFY(!encoder.isEmpty());
        tree = checkTree("Encoder settings", "accessibility-encoder-window.txt");
        // A list reads as the item it shows, never the encoder's option.
        QVERIFY(tree.contains("combo box \"Compression\""));
        for (const QString &line : tree.split('\n'))
            if (line.contains("combo box") || line.contains("list item"))
                QVERIFY2(!line.contains("--"), qPrintable(line));
        QVERIFY(tree.contains("check box \"Geek way\""));
        QVERIFY(shoot("accessibility-encoder-window.png"));
        QVERIFY(focusWindow(encoder));
        const TreeRun encoderTabs = readTree(m_bus->address(), m_pid, {"tab", "Encoder settings", "12", "Tab"});
        QCOMPARE(encoderTabs.exitCode, 0);
        QVERIFY(encoderTabs.output.contains("text \"Geek way options\""));
        QVERIFY(pressUntil(encoder, "Escape", [] { return !windowVisible("Encoder settings"); }));
    }

    void cleanupTestCase() { m_bus.reset(); }
};

QTEST_GUILESS_MAIN(TestE2eAccessibility)
#include "tst_e2e_accessibility.moc"
