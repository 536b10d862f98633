// The tray in the real program under the virtual display with a window
// manager and the trayer tray host: the icon appears, Ctrl+M hides the
// window and a click on the icon brings it back, the menu's record item
// records (the icon turns into the recording picture, the item carries its
// check mark), "murmelbox --toggle-record" from a second process finishes
// and starts recordings, --show and --toggle-window show and hide the
// window, and "Quit Murmelbox" (with the window hidden) quits without the quit
// question, writes the settings and leaves no icon behind.

#include "freshprogram.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
// The tray host, ended by its process when the test ends.
class TrayHost
{
public:
    QProcess process;
    bool start()
    {
        process.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                                 "--SetDockType", "true"});
        return process.waitForStarted()
               && waitUntil([] { return run("xwininfo", {"-root", "-tree"}).contains("\"panel\""); }, patientMs);
    }
    ~TrayHost()
    {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
};

// Murmelbox's windows inside trayer's panel: the docked tray icon.
QStringList iconWindows()
{
    const QStringList lines = run("xwininfo", {"-root", "-tree"}).split('\n');
    QStringList icons;
    int panelIndent = -1;
    for (const QString &line : lines) {
        const int indent = int(line.indexOf(QRegularExpression("\\S")));
        if (line.contains("\"panel\"")) {
            panelIndent = indent;
            continue;
        }
        if (panelIndent >= 0 && indent >= 0 && indent <= panelIndent)
            panelIndent = -1;
        if (panelIndent >= 0 && line.contains("murmelbox", Qt::CaseInsensitive)) {
            const QRegularExpressionMatch m = QRegularExpression("(0x[0-9a-f]+)").match(line);
            if (m.hasMatch())
                icons << m.captured(1);
        }
    }
    return icons;
}

QString iconWindow(int timeoutMs)
{
    QString id;
    waitUntil(
        [&] {
            const QStringList icons = iconWindows();
            id = icons.isEmpty() ? QString() : icons.first();
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

// The icon as the screen shows it: the square in the middle of its window
// (the tray host may give the window the panel's whole length).
QImage iconPixels(const QString &id)
{
    const QImage all = picture(id).convertToFormat(QImage::Format_RGB32);
    if (all.isNull())
        return all;
    const int side = std::min(all.width(), all.height());
    return all.copy((all.width() - side) / 2, (all.height() - side) / 2, side, side);
}

double redShare(const QImage &image)
{
    if (image.isNull())
        return 0;
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    return double(red) / (image.width() * image.height());
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

void clickIcon(const QString &id, int button)
{
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", id});
    const int x = QRegularExpression("X=(\\d+)").match(geometry).captured(1).toInt();
    const int y = QRegularExpression("Y=(\\d+)").match(geometry).captured(1).toInt();
    const int w = QRegularExpression("WIDTH=(\\d+)").match(geometry).captured(1).toInt();
    const int h = QRegularExpression("HEIGHT=(\\d+)").match(geometry).captured(1).toInt();
    run("xdotool", {"mousemove", QString::number(x + w / 2), QString::number(y + h / 2), "click",
                    QString::number(button)});
}

// Murmelbox's menu window, once it has popped up: a visible window of the
// program that is neither the tray icon nor the main window.
bool menuShown(const QString &icon)
{
    return !popupWindow(icon).isEmpty();
}

// Opens the tray menu and picks the n-th item (separators do not count).
bool chooseFromTrayMenu(const QString &icon, int n, const QString &screenshot = {})
{
    clickIcon(icon, 3);
    if (!waitUntil([&] { return menuShown(icon); }, patientMs))
        return false;
    if (!screenshot.isEmpty() && !shoot(screenshot))
        return false;
    QStringList keys;
    for (int i = 0; i < n; ++i)
        keys << "Down";
    run("xdotool", QStringList{"key", "--delay", "80"} + keys + QStringList{n > 0 ? "Return" : "Escape"});
    return waitUntil([&] { return !menuShown(icon); }, patientMs);
}
}

class TestE2eTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trayRecordsAndQuits()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            QSKIP("needs the virtual display and the sound server that scripts/test starts");
        if (QStandardPaths::findExecutable("trayer").isEmpty())
            QSKIP("needs the trayer tray host (scripts/setup installs it)");
        TrayHost host;
        QVERIFY(host.start());
        QVERIFY(iconWindows().isEmpty());

        FreshProgram fresh;
        const QString window = fresh.startToMainWindow();
        QVERIFY(!window.isEmpty());
        const QString icon = iconWindow(patientMs);
        QVERIFY2(!icon.isEmpty(), "no tray icon docked in the tray host");

        QImage idle;
        QVERIFY(waitUntil(
            [&] {
                idle = iconPixels(icon);
                return !idle.isNull();
            },
            patientMs));
        // The idle picture is the program's icon: hardly any of the recording red.
        QVERIFY2(redShare(idle) < 0.05, qPrintable(QString::number(redShare(idle))));
        QVERIFY(keep(idle, "tray-icon-idle.png"));

        // Ctrl+M hides the window (no taskbar entry); a click on the icon brings it back.
        run("xdotool", {"windowactivate", "--sync", window});
        run("xdotool", {"key", "ctrl+m"});
        QVERIFY(waitUntil([] { return !windowVisible("Murmelbox 1.0"); }, patientMs));
        clickIcon(icon, 1);
        QVERIFY(waitUntil([] { return windowVisible("Murmelbox 1.0"); }, patientMs));

        // Hidden again, "Record new note" from the tray menu records.
        run("xdotool", {"windowactivate", "--sync", window});
        run("xdotool", {"key", "ctrl+m"});
        QVERIFY(waitUntil([] { return !windowVisible("Murmelbox 1.0"); }, patientMs));
        const QString bank = fresh.bank();
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        const auto notes = [&] { return QDir(bank).entryList({"recording.*.mp3"}, QDir::Files).size(); };
        QVERIFY(fresh.waitForBank());
        const qsizetype notesBefore = notes();
        QVERIFY(chooseFromTrayMenu(icon, 3));
        QVERIFY2(waitUntil([&] { return !captures().isEmpty(); }, patientMs), "the tray menu started no recording");
        QImage recording;
        QVERIFY2(waitUntil(
                     [&] {
                         recording = iconPixels(icon);
                         return redShare(recording) > 0.3;
                     },
                     patientMs),
                 qPrintable(QString::number(redShare(recording))));
        QVERIFY(differingPixels(idle, recording) > idle.width() * idle.height() / 3);
        QVERIFY(keep(recording, "tray-icon-recording.png"));
        QVERIFY(!windowVisible("Murmelbox 1.0"));
        // The menu while recording, its record item checked.
        QVERIFY(chooseFromTrayMenu(icon, 0, "tray-menu.png"));

        // A second process finishes the recording, and starts another.
        QString errors;
        QCOMPARE(fresh.command("--toggle-record", &errors), 0);
        QCOMPARE(errors, QString());
        QVERIFY(waitUntil([&] { return notes() == notesBefore + 1 && captures().isEmpty(); }, patientMs));
        QVERIFY(waitUntil([&] { return differingPixels(iconPixels(icon), idle) == 0; }, patientMs));
        QCOMPARE(fresh.command("--toggle-record"), 0);
        QVERIFY(waitUntil([&] { return !captures().isEmpty(); }, patientMs));
        QVERIFY(waitUntil([&] { return redShare(iconPixels(icon)) > 0.3; }, patientMs));
        QCOMPARE(fresh.command("--toggle-record"), 0);
        QVERIFY(waitUntil([&] { return notes() == notesBefore + 2 && captures().isEmpty(); }, patientMs));
        // --show brings the hidden window forward.
        QCOMPARE(fresh.command("--show"), 0);
        QVERIFY(waitUntil([] { return windowVisible("Murmelbox 1.0"); }, patientMs));
        // --toggle-window hides it again; the quit below comes from the tray
        // with no window on screen.
        QCOMPARE(fresh.command("--toggle-window"), 0);
        QVERIFY(waitUntil([] { return !windowVisible("Murmelbox 1.0"); }, patientMs));

        // "Quit Murmelbox": no quit question although "Ask on quit" is on;
        // the settings are written and the icon goes.
        const QString config = fresh.user.configFile("appconfig.json");
        QFile::remove(config);
        QVERIFY(chooseFromTrayMenu(icon, 5));
        QVERIFY2(fresh.program.waitForFinished(patientMs), "the program did not end (a question?)");
        QCOMPARE(fresh.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(fresh.program.exitCode(), 0);
        QFile written(config);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QJsonObject form1 = QJsonDocument::fromJson(written.readAll())["TApplication"]["Form1"].toObject();
        QCOMPARE(form1["mmAskQuit"]["Checked"].toString(), QStringLiteral("1"));
        QVERIFY(waitUntil([] { return iconWindows().isEmpty(); }, patientMs));
    }
};

QTEST_GUILESS_MAIN(TestE2eTray)
#include "tst_e2e_tray.moc"
