// Windows reopen where they were left, under a window manager that draws
// title bars (openbox on a display of the test's own): the hotkey window and
// the encoder window, opened three times each from the Settings menu, keep
// one stored place, the frame's, and open exactly there; a picture of each.

#include "freshprogram.h"
#include "privatedisplay.h"
#include "screenshots.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QtTest>

namespace {
// The stored Left and Top of a window, or (-1, -1) before it was left
// somewhere (Position "poDesigned").
QPoint storedPlace(const QString &config, const QString &form)
{
    const QJsonObject entries =
        QJsonDocument::fromJson(fileContent(config))["TApplication"][form][form].toObject();
    if (entries["Position"].toString() != "poDesigned")
        return {-1, -1};
    return {entries["Left"].toString().toInt(), entries["Top"].toString().toInt()};
}

// Opens the Settings menu with the mouse and chooses the item by its access
// key: the window's id once it is up, or "".
QString openFromSettings(const QString &main, const QString &accessKey, const QString &title)
{
    QString opened;
    waitUntil(
        [&] {
            for (int x = 80; x <= 200 && opened.isEmpty(); x += 20) {
                run("xdotool", {"windowactivate", "--sync", main});
                run("xdotool", {"mousemove", "--window", main, QString::number(x), "12", "click", "1"});
                waitUntil([] { return !popupWindow().isEmpty(); }, 3000);
                pressKey(accessKey);
                opened = findWindow(title, 2000);
                if (opened.isEmpty())
                    pressKey("Escape");
            }
            return !opened.isEmpty();
        },
        patientMs);
    return opened;
}

// The frame's place once the window manager has framed the window and it
// has stopped moving.
QPoint settledFrame(const QString &window)
{
    QPoint last(-100000, -100000);
    QPoint now;
    waitUntil(
        [&] {
            const bool framed = run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).contains("=");
            now = frameTopLeft(window);
            const bool same = framed && now == last;
            last = now;
            return same;
        },
        patientMs);
    return now;
}
} // namespace

class TestE2ePlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reopensWhereLeft_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("accessKey");
        QTest::addColumn<QString>("form");
        QTest::newRow("hotkey window") << "Set global hotkeys" << "h" << "hotkeySettingsForm";
        QTest::newRow("encoder window") << "Encoder settings" << "l" << "LameSettingsForm";
    }
    void reopensWhereLeft()
    {
        QFETCH(QString, title);
        QFETCH(QString, accessKey);
        QFETCH(QString, form);
        if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("needs Xvfb and openbox (scripts/setup installs them)");
        PrivateDisplay display;
        QVERIFY(display.isValid());
        FreshProgram fresh;
        fresh.extraEnvironment.insert("DISPLAY", QString::fromLatin1(display.display()));
        const QString main = fresh.startToMainWindow();
        QVERIFY(!main.isEmpty());
        const QString config = fresh.user.configFile("appconfig.json");

        QList<QPoint> opened;
        QList<QPoint> left; // where the frame was when the window closed
        QList<QPoint> stored;
        for (int round = 0; round < 3; ++round) {
            const QString window = openFromSettings(main, accessKey, title);
            QVERIFY2(!window.isEmpty(), qPrintable("the Settings menu did not open " + title));
            opened << settledFrame(window);
            if (round == 0)
                QVERIFY(shoot(form + "-openbox.png"));
            // Once the user moves it elsewhere.
            if (round == 1)
                run("xdotool", {"windowmove", "--sync", window, "150", "120"});
            left << settledFrame(window);
            key(window, "Escape");
            QVERIFY(waitUntil([&] { return !windowVisible(title); }, patientMs));
            // Written when the window closes. The place of an earlier round
            // may still be there for a moment: wait for the one it was left
            // at (a wrong place shows in the comparisons below).
            waitUntil([&] { return storedPlace(config, form) == left.last(); }, patientMs);
            stored << storedPlace(config, form);
        }
        qInfo() << "frame when opened" << opened << "when closed" << left << "stored" << stored;
        // The place stored is the frame's where it was left, and the window
        // opens there again: no drift by the title bar's height.
        QCOMPARE(stored[0], opened[0]);
        QCOMPARE(opened[1], stored[0]);
        QVERIFY(left[1] != left[0]);
        QCOMPARE(stored[1], left[1]);
        QCOMPARE(opened[2], stored[1]);
        QCOMPARE(stored[2], stored[1]);
    }
};

QTEST_GUILESS_MAIN(TestE2ePlacement)
#include "tst_e2e_placement.moc"
