// The global hotkeys in the real program on the virtual display: with the
// main window hidden and another X client focused, a real Ctrl+Shift+F9
// (xdotool, through XTest) shows the window again, and Ctrl+Shift+F10
// records a note from the virtual microphone while the window stays
// hidden; the focused client never sees the grabbed keys. The hotkeys come
// from the settings file as the hotkey window stores them.

#include "freshprogram.h"
#include "x11close.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {
bool visible(const QString &title)
{
    return !run("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
}

void press(const QString &keys)
{
    QProcess::execute("xdotool", {"key", keys});
}

// Presses keys until done() holds within perPressMs: a press made before the
// hotkeys are registered is lost, one made after it works.
bool pressUntil(const QString &keys, const std::function<bool()> &done, int perPressMs, int totalMs)
{
    return waitUntil(
        [&] {
            press(keys);
            return waitUntil(done, perPressMs);
        },
        totalMs);
}

void shoot(const QString &name)
{
    const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    QProcess::execute("import", {"-window", "root", artifacts + "/" + name});
    qInfo("screenshot: %s/%s", qPrintable(artifacts), qPrintable(name));
}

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
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("PULSE_SERVER")
            || qEnvironmentVariableIsEmpty("MURMELBOX_TEST_SPEECH_WAV"))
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
        file.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"hotkeySettingsForm", form}}}}).toJson());
        file.close();

        QVERIFY(fresh.start());
        const QString title = "Murmelbox 1.0";
        QVERIFY(!findWindow(title, 20000).isEmpty());
        QVERIFY(waitForWarmUp(10000, 30000));

        // Another program has the focus: it never sees the grabbed keys.
        QProcess other;
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start("xev", {"-name", "otherClient", "-event", "keyboard"});
        QVERIFY(other.waitForStarted());
        const QString otherWindow = findWindow("otherClient", 10000);
        QVERIFY(!otherWindow.isEmpty());
        run("xdotool", {"windowactivate", "--sync", otherWindow});

        // Hide, then show with the same hotkey.
        QVERIFY2(pressUntil("ctrl+shift+F9", [&] { return !visible(title); }, 4000, 60000),
                 "Ctrl+Shift+F9 did not hide the window");
        run("xdotool", {"windowactivate", "--sync", otherWindow});
        press("ctrl+shift+F9");
        QVERIFY2(waitUntil([&] { return visible(title); }, 10000), "Ctrl+Shift+F9 did not show the window");
        press("ctrl+shift+F9");
        QVERIFY(waitUntil([&] { return !visible(title); }, 10000));
        run("xdotool", {"windowactivate", "--sync", otherWindow});

        // Record with the window hidden.
        const QString bank = fresh.bank();
        const QStringList before = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        press("ctrl+shift+F10");
        QVERIFY2(waitUntil([&] { return !captures().isEmpty(); }, 10000), "Ctrl+Shift+F10 started no recording");
        const QString capture = bank + "/" + captures().first();
        QProcess feed;
        feed.start("paplay", {"-d", "micfeed", qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")});
        QVERIFY(feed.waitForFinished(30000));
        QVERIFY(waitUntil([&] { return QFileInfo(capture).size() > 176400; }, 20000));
        press("ctrl+shift+F10");
        QStringList after;
        QVERIFY2(waitUntil(
                     [&] {
                         after = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
                         return after.size() > before.size();
                     },
                     60000),
                 "the second Ctrl+Shift+F10 filed no note");
        QVERIFY(!visible(title));
        QVERIFY(QFileInfo(bank + "/" + after.last()).size() > 1000);

        // The focused program got ordinary keys but none of the hotkeys.
        run("xdotool", {"windowactivate", "--sync", otherWindow});
        press("x");
        QByteArray otherSaw;
        QVERIFY(waitUntil(
            [&] {
                otherSaw += other.readAll();
                return otherSaw.contains("(keysym 0x78, x)");
            },
            10000));
        QVERIFY2(!otherSaw.contains("F9") && !otherSaw.contains("F10"), otherSaw.constData());
        other.terminate();
        other.waitForFinished(5000);

        // Shown again; the hotkey window from the Settings menu, pictured,
        // and closed with Esc, which applies what it shows.
        press("ctrl+shift+F9");
        const QString window = findWindow(title, 10000);
        QVERIFY(!window.isEmpty());
        QString hotkeyWindow;
        for (int x = 80; x <= 200 && hotkeyWindow.isEmpty(); x += 20) {
            run("xdotool", {"windowactivate", "--sync", window});
            run("xdotool", {"mousemove", "--window", window, QString::number(x), "12", "click", "1"});
            QTest::qWait(300);
            press("h");
            hotkeyWindow = findWindow("Set global hotkeys", 2000);
            if (hotkeyWindow.isEmpty())
                press("Escape");
        }
        QVERIFY2(!hotkeyWindow.isEmpty(), "the Settings menu did not open the hotkey window");
        shoot("hotkey-window-x11.png");
        run("xdotool", {"windowactivate", "--sync", hotkeyWindow});
        press("Escape");
        QVERIFY(waitUntil([&] { return !visible("Set global hotkeys"); }, 10000));
        run("xdotool", {"windowactivate", "--sync", window});
        press("ctrl+shift+F9");
        QVERIFY2(waitUntil([&] { return !visible(title); }, 10000), "the hotkeys were lost on closing");
        press("ctrl+shift+F9");
        QVERIFY(waitUntil([&] { return visible(title); }, 10000));

        // Closed: the settings file still holds the rows.
        QString question;
        QVERIFY(waitUntil(
            [&] {
                requestWindowClose(window.toULong());
                return waitUntil(
                    [&] {
                        question = run("xdotool", {"search", "--onlyvisible", "--name", "^Confirm$"});
                        return !question.isEmpty() || fresh.program.state() == QProcess::NotRunning;
                    },
                    5000);
            },
            60000));
        if (!question.isEmpty()) {
            run("xdotool", {"windowactivate", "--sync", question.split('\n').first()});
            press("Return");
        }
        QVERIFY(fresh.program.waitForFinished(30000));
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
