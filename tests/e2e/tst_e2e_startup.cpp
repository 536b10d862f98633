/*
 * Runs the real program once, from a fresh start to a confirmed quit, and checks both its windows
 * and what it leaves on disk. The note bank is checked while the program runs, the stored settings
 * only after it has exited. Each step builds on the one before, and a failed check ends the test
 * there.
 */
#include "freshprogram.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestE2eStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshStartAndQuit()
    {
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        // Has to be set before start(); the welcome window is waited for further down.
        fresh.welcome = true;
        QVERIFY(fresh.start());
        const QString &home = fresh.home;
        QProcess &program = fresh.program;

        const QString window = fresh.mainWindow();
        QVERIFY2(!window.isEmpty(), "no window titled Murmelbox 1.0");
        QCOMPARE(run("xdotool", {"getwindowname", window}), QStringLiteral("Murmelbox 1.0"));

        // The bank is made at the first activation, which may come well after
        // the window appears.
        const QString bank = fresh.bank();
        QVERIFY2(fresh.waitForBank(), "no bank with the samples");
        QVERIFY(QFileInfo(bank).isDir());
        // An exact comparison: CRLF between the names, and no line break after the last one.
        QCOMPARE(fileContent(bank + "/folders.txt"), QByteArray("Important\r\nActionable\r\nLater\r\nWhatever else"));
        const QStringList samples = QDir(QCoreApplication::applicationDirPath() + "/samples").entryList(QDir::Files);
        // With an empty list the loop below would pass without checking anything.
        QVERIFY(!samples.isEmpty());
        // A copy of each name, because replace() changes it in place: "sample.x" is looked for in
        // the bank as "recording.x".
        for (QString name : samples)
            QVERIFY2(QFileInfo::exists(bank + "/" + name.replace("sample.", "recording.")), qPrintable(name));

        // Let the first activation fill the panes; the welcome window follows
        // and Esc sends it away for good. Then keep a picture.
        QVERIFY(waitForWarmUp(10000, patientMs));
        const QString welcome = findWindow("Welcome to Murmelbox!", patientMs);
        QVERIFY2(!welcome.isEmpty(), "no welcome window");
        QVERIFY(pressUntil(welcome, "Escape", [] { return !windowVisible("Welcome to Murmelbox!"); }));
        QVERIFY(shoot("main-window.png"));

        // The close button, then Yes to "Quit Murmelbox|Are you sure?".
        const QString question = quitQuestion(window);
        QVERIFY2(!question.isEmpty(), "the quit question was not asked");
        // Closing the window only asks; the process must outlive the question until Return answers
        // it.
        QVERIFY(program.state() == QProcess::Running);
        key(question, "Return");
        QVERIFY(program.waitForFinished(patientMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        // Read after the process has ended, so the file is in its final state.
        QFile config(fresh.user.configFile("appconfig.json"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QJsonObject form1 = QJsonDocument::fromJson(config.readAll())
                                      .object().value("TApplication").toObject().value("Form1").toObject();
        // Values are expected as JSON strings. A missing component or property, or a bare number,
        // yields an empty string, so the comparison fails instead of crashing.
        auto stored = [&](const char *component, const char *property) {
            return form1.value(component).toObject().value(property).toString();
        };
        QCOMPARE(stored("storeFolderPath", "Text"), bank);
        QCOMPARE(stored("cbFreshInstall", "Checked"), QStringLiteral("0"));
        QCOMPARE(stored("Form1", "Position"), QStringLiteral("poDesigned"));
        QCOMPARE(stored("folders", "Tag"), QStringLiteral("3"));
        QCOMPARE(stored("mmAskQuit", "Checked"), QStringLiteral("1"));
        QCOMPARE(stored("mmShowSplash", "Checked"), QStringLiteral("0"));
        QCOMPARE(stored("exportTo", "InitialDir"), home + "/Desktop/");
        // toInt() gives 0 for a missing width, which fails here too.
        QVERIFY(stored("Form1", "Width").toInt() >= 800);
    }
};

QTEST_GUILESS_MAIN(TestE2eStartup)
#include "tst_e2e_startup.moc"
