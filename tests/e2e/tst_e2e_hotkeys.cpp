// The global hotkeys in the real program on the virtual display: with the
// main window hidden and another X client focused, a real Ctrl+Shift+F9
// (xdotool, through XTest) shows the window again, and Ctrl+Shift+F10
// records a note from the virtual microphone while the window stays
// hidden; the focused client never sees the grabbed keys. The hotkeys come
// from the settings file as the hotkey window stores them.

#include "freshprogram.h"
#include "screenshots.h"
#include "x11close.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {
QJsonObject checked(bool on)
{
    return QJsonObject{{"Checked", on ? "1" : "0"}};
}
}

class TestE2eHotkeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hotkeysWithTheWindowHidden()
    {
        if (!haveDisplay() || !haveSoundServer())
            QSKIP("needs the virtual display and the sound server that scripts/test starts");
        FreshProgram fresh;
        // Show/hide on Ctrl+Shift+F9 (item 8), record on Ctrl+Shift+F10 (item 9).
        const QJsonObject form{{"k1c", checked(true)}, {"k1s", checked(true)},
                               {"k1key", QJsonObject{{"ItemIndex", "8"}}},
                               {"k2c", checked(true)}, {"k2s", checked(true)},
                               {"k2key", QJsonObject{{"ItemIndex", "9"}}}};
        const QString config = fresh.user.configFile("appconfig.json");
        QDir().mkpath(QFileInfo(config).path());
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // No welcome window: this file is the whole start-up configuration.
        const QJsonObject main{{"mmShowSplash", checked(false)}};
        file.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"Form1", main}, {"hotkeySettingsForm", form}}}})
                       .toJson());
        file.close();
        fresh.welcome = true; // keeps the file as written here

        const QString title = "Murmelbox 1.0";
        QVERIFY(!fresh.startToMainWindow().isEmpty());

        // Another program has the focus: it never sees the grabbed keys.
        QProcess other;
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start("xev", {"-name", "otherClient", "-event", "keyboard"});
        QVERIFY(other.waitForStarted());
        const QString otherWindow = findWindow("otherClient", patientMs);
        QVERIFY(!otherWindow.isEmpty());
        run("xdotool", {"windowactivate", "--sync", otherWindow});

        // Hide, then show with the same hotkey.
        QVERIFY2(pressUntil({}, "ctrl+shift+F9", [&] { return !windowVisible(title); }, 4000),
                 qPrintable("Ctrl+Shift+F9 did not hide the window; shown: "
                            + run("xdotool", {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"})));
        run("xdotool", {"windowactivate", "--sync", otherWindow});
        pressKey("ctrl+shift+F9");
        QVERIFY2(waitUntil([&] { return windowVisible(title); }, patientMs),
                 "Ctrl+Shift+F9 did not show the window");
        pressKey("ctrl+shift+F9");
        QVERIFY(waitUntil([&] { return !windowVisible(title); }, patientMs));
        run("xdotool", {"windowactivate", "--sync", otherWindow});

        // Record with the window hidden.
        const QString bank = fresh.bank();
        QVERIFY(fresh.waitForBank());
        const QStringList before = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        pressKey("ctrl+shift+F10");
        QVERIFY2(waitUntil([&] { return !captures().isEmpty(); }, patientMs),
                 "Ctrl+Shift+F10 started no recording");
        const QString capture = bank + "/" + captures().first();
        QProcess feed;
        feed.start("paplay", {"-d", "micfeed", qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")});
        QVERIFY(feed.waitForFinished(patientMs));
        QVERIFY(waitUntil([&] { return QFileInfo(capture).size() > 176400; }, patientMs));
        pressKey("ctrl+shift+F10");
        QStringList after;
        QVERIFY2(waitUntil(
                     [&] {
                         after = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
                         return after.size() > before.size();
                     },
                     patientMs),
                 "the second Ctrl+Shift+F10 filed no note");
        QVERIFY(!windowVisible(title));
        // The encoder may still be writing the note it has begun.
        QVERIFY(waitUntil([&] { return QFileInfo(bank + "/" + after.last()).size() > 1000; }, patientMs));

        // The focused program got ordinary keys but none of the hotkeys.
        run("xdotool", {"windowactivate", "--sync", otherWindow});
        pressKey("x");
        QByteArray otherSaw;
        QVERIFY(waitUntil(
            [&] {
                otherSaw += other.readAll();
                return otherSaw.contains("(keysym 0x78, x)");
            },
            patientMs));
        QVERIFY2(!otherSaw.contains("F9") && !otherSaw.contains("F10"), otherSaw.constData());
        other.terminate();
        other.waitForFinished(5000);

        // Shown again; the hotkey window from the Settings menu, pictured,
        // and closed with Esc, which applies what it shows.
        pressKey("ctrl+shift+F9");
        const QString window = findWindow(title, patientMs);
        QVERIFY(!window.isEmpty());
        QString hotkeyWindow;
        for (int x = 80; x <= 200 && hotkeyWindow.isEmpty(); x += 20) {
            run("xdotool", {"windowactivate", "--sync", window});
            run("xdotool", {"mousemove", "--window", window, QString::number(x), "12", "click", "1"});
            // Where the click opened a menu, "h" once it is up.
            waitUntil([] { return !popupWindow().isEmpty(); }, 3000);
            pressKey("h");
            hotkeyWindow = findWindow("Set global hotkeys", 2000);
            if (hotkeyWindow.isEmpty())
                pressKey("Escape");
        }
        QVERIFY2(!hotkeyWindow.isEmpty(), "the Settings menu did not open the hotkey window");
        QVERIFY(shoot("hotkey-window-x11.png"));
        run("xdotool", {"windowactivate", "--sync", hotkeyWindow});
        pressKey("Escape");
        QVERIFY(waitUntil([&] { return !windowVisible("Set global hotkeys"); }, patientMs));
        run("xdotool", {"windowactivate", "--sync", window});
        pressKey("ctrl+shift+F9");
        QVERIFY2(waitUntil([&] { return !windowVisible(title); }, patientMs), "the hotkeys were lost on closing");
        pressKey("ctrl+shift+F9");
        QVERIFY(waitUntil([&] { return windowVisible(title); }, patientMs));

        // Closed: the settings file still holds the rows.
        const QString question = quitQuestion(window, patientMs, &fresh.program);
        QVERIFY(!question.isEmpty() || fresh.program.state() == QProcess::NotRunning);
        if (!question.isEmpty()) {
            run("xdotool", {"windowactivate", "--sync", question});
            pressKey("Return");
        }
        QVERIFY(fresh.program.waitForFinished(patientMs));
        QCOMPARE(fresh.program.exitCode(), 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject stored =
            QJsonDocument::fromJson(file.readAll())["TApplication"]["hotkeySettingsForm"].toObject();
        QCOMPARE(stored["k2key"]["ItemIndex"].toString(), QString("9"));
        QCOMPARE(stored["k1s"]["Checked"].toString(), QString("1"));
    }
};

QTEST_GUILESS_MAIN(TestE2eHotkeys)
#include "tst_e2e_hotkeys.moc"
