// A newcomer's first five minutes with a laptop keyboard, in the real
// program: the first start shows the welcome window, then offers a global
// recording hotkey; Yes takes it. With another program focused, the offered
// combination starts a recording, speech goes into the microphone, the same
// combination files the note, and the window shows it selected. Pictures of
// every step, on a display of the test's own with openbox, where windows
// overlap as on a desktop.

#include "freshprogram.h"
#include "privatedisplay.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {
// The record row as stored by the hotkey window, as xdotool names the keys;
// "" while none is stored.
QString storedRecordKeys(const QString &config)
{
    const QJsonObject form =
        QJsonDocument::fromJson(fileContent(config))["TApplication"]["hotkeySettingsForm"].toObject();
    bool ok = false;
    const int index = form["k2key"]["ItemIndex"].toString().toInt(&ok);
    if (!ok || index < 0)
        return {};
    // The order of the hotkey window's key list: F1...F12, then the others.
    static const QStringList items = [] {
        QStringList list;
        for (int i = 1; i <= 12; ++i)
            list << QString("F%1").arg(i);
        list << "Up" << "Down" << "Left" << "Right" << "Prior" << "Next" << "Home" << "End" << "Insert" << "Delete";
        for (int i = 0; i <= 9; ++i)
            list << QString("KP_%1").arg(i);
        list << "KP_Multiply" << "KP_Add" << "KP_Subtract" << "KP_Decimal" << "KP_Divide" << "space" << "BackSpace"
             << "Tab";
        for (char c = 'a'; c <= 'z'; ++c)
            list << QString(QChar(c));
        for (char c = '0'; c <= '9'; ++c)
            list << QString(QChar(c));
        return list;
    }();
    if (index >= items.size())
        return {};
    QString keys;
    const auto box = [&form](const char *name) { return form[name]["Checked"].toString() == "1"; };
    if (box("k2w"))
        keys += "super+";
    if (box("k2c"))
        keys += "ctrl+";
    if (box("k2s"))
        keys += "shift+";
    if (box("k2a"))
        keys += "alt+";
    return keys + items.at(index);
}

// The window's first note row as drawn: below the menu bar, the black
// header (69) and the grid's heading.
QImage firstRow(const QString &window)
{
    const QImage shot = picture(window);
    return shot.isNull() ? QImage() : shot.copy(QRect(0, 120, shot.width() * 2 / 3, 24));
}

// The row's date cell is drawn in the selection's blue (its title cell may
// hold the editor that a new note's title opens in).
bool selectedLook(const QImage &row)
{
    if (row.isNull() || row.width() < 310)
        return false;
    const QColor c = row.pixelColor(300, row.height() / 2);
    return c.blue() > c.red() + 60 && c.blue() > 150;
}
} // namespace

class TestE2eFirstStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneKeyCombinationFromTheFirstStart()
    {
        if (!haveSoundServer())
            QSKIP("needs the sound server that scripts/test starts");
        if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
            QSKIP("needs Xvfb and openbox (scripts/setup installs them)");
        PrivateDisplay display;
        QVERIFY(display.isValid());
        FreshProgram fresh;
        fresh.extraEnvironment.insert("DISPLAY", QString::fromLatin1(display.display()));
        fresh.welcome = true; // a first start as it comes
        fresh.hotkeyOffer = true;
        const QString main = fresh.startToMainWindow();
        QVERIFY(!main.isEmpty());
        QVERIFY(fresh.waitForBank());
        const QString config = fresh.user.configFile("appconfig.json");

        // The welcome window as it is, then sent away.
        const QString welcome = findWindow("Welcome to Murmelbox!", patientMs);
        QVERIFY2(!welcome.isEmpty(), "no welcome window at the first start");
        QVERIFY(shoot("first-start-1-welcome.png"));
        QVERIFY(pressUntil(welcome, "Escape", [] { return !windowVisible("Welcome to Murmelbox!"); }));

        // Right after it: the one question offering a recording hotkey.
        const QString question = findWindow("Confirm", patientMs);
        QVERIFY2(!question.isEmpty(), "no hotkey question after the welcome window");
        QVERIFY(shoot("first-start-2-hotkey-question.png"));
        QVERIFY(pressUntil(question, "Return", [] { return !windowVisible("Confirm"); }));
        QString keys;
        QVERIFY2(waitUntil([&] { return !(keys = storedRecordKeys(config)).isEmpty(); }, patientMs),
                 "Yes stored no record hotkey");
        QVERIFY(shoot("first-start-3-hotkey-taken.png"));

        // Another program has the focus.
        QProcess other;
        other.start("xmessage",
                    {"-title", "Another program", "-geometry", "+860+560", "Another program has the keyboard."});
        QVERIFY(other.waitForStarted());
        const QString otherWindow = findWindow("Another program", patientMs);
        QVERIFY(!otherWindow.isEmpty());
        QVERIFY(focusWindow(otherWindow));

        // The offered combination, speech, the combination again.
        const QString bank = fresh.bank();
        const QStringList before = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
        const QImage rowBefore = firstRow(main);
        QVERIFY(!rowBefore.isNull());
        const auto captures = [&] { return QDir(bank).entryList({"capture-*.wav.part"}); };
        pressKey(keys);
        QVERIFY2(waitUntil([&] { return !captures().isEmpty(); }, patientMs),
                 qPrintable(keys + " started no recording"));
        QCOMPARE(windowId(run("xdotool", {"getwindowfocus"})), windowId(otherWindow));
        // The clock and the level move while recording: one picture, not a settled one.
        QVERIFY(keep(screen(), "first-start-4-recording.png"));
        const QString capture = bank + "/" + captures().first();
        QProcess feed;
        feed.start("paplay", {"-d", "micfeed", qEnvironmentVariable("MURMELBOX_TEST_SPEECH_WAV")});
        QVERIFY(feed.waitForFinished(patientMs));
        QVERIFY(waitUntil([&] { return QFileInfo(capture).size() > 176400; }, patientMs));
        pressKey(keys);
        QStringList after;
        QVERIFY2(waitUntil(
                     [&] {
                         after = QDir(bank).entryList({"recording.*.mp3"}, QDir::Files, QDir::Name);
                         return after.size() > before.size();
                     },
                     patientMs),
                 qPrintable("the second " + keys + " filed no note"));
        QVERIFY(waitUntil([&] { return QFileInfo(bank + "/" + after.last()).size() > 1000; }, patientMs));

        // The window shows the new note on top, selected.
        // (A sample note was on top before, selected.)
        QVERIFY2(waitUntil(
                     [&] {
                         const QImage row = firstRow(main);
                         return selectedLook(row) && row != rowBefore;
                     },
                     patientMs),
                 "the new note is not on top and selected");
        QVERIFY(shoot("first-start-5-note-selected.png"));
        QVERIFY(fileContent(bank + "/details.txt").contains(after.last().toUtf8()));
        other.terminate();
        other.waitForFinished(5000);

        // Asked once: the answer is kept with the hotkey.
        const QJsonObject form =
            QJsonDocument::fromJson(fileContent(config))["TApplication"]["hotkeySettingsForm"].toObject();
        QCOMPARE(form["firstHotkeyOffer"]["Done"].toString(), QString("1"));
    }
};

QTEST_GUILESS_MAIN(TestE2eFirstStart)
#include "tst_e2e_firststart.moc"
