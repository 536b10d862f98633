// The import folders window in the real program: opened from the Settings
// menu by keyboard, a folder added through the folder dialog, the window
// closed with Esc; the list is in the settings file at once, and "Refresh
// lists" (F5) brings the folder's recording into the bank with its notice.
// Screenshots of the window before and after the folder was added.

#include "freshprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {
void keyClearingModifiers(const QString &window, const QString &name)
{
    run("xdotool", {"windowactivate", "--sync", window});
    run("xdotool", {"key", "--clearmodifiers", name});
}

void shoot(const QString &window, const QString &name)
{
    const QString artifacts = qEnvironmentVariable("MURMELBOX_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    const QString shot = artifacts + "/" + name;
    QProcess::execute("import", {"-window", window, shot});
    QVERIFY(QFileInfo(shot).size() > 0);
    qInfo("screenshot: %s", qPrintable(shot));
}

QString configText(const FreshProgram &fresh)
{
    QFile f(fresh.user.configFile("appconfig.json"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

class TestE2eImportFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addFolderInTheWindowAndImport()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        const QString inbox = fresh.user.filePath("Phone sync");
        QVERIFY(QDir().mkpath(inbox));
        {
            QFile memo(inbox + "/voice memo.mp3");
            QVERIFY(memo.open(QIODevice::WriteOnly));
            memo.write("ID3");
        }
        QVERIFY(fresh.start());
        const QString window = findWindow("Murmelbox 1.0", 20000);
        QVERIFY(!window.isEmpty());
        QVERIFY(waitForWarmUp(10000, 30000));

        // Alt alone walks into the menu bar: File, Notes, Settings; F is
        // the access letter of "&Folders to import from ...".
        QString form;
        QVERIFY2(waitUntil(
                     [&] {
                         for (const char *k : {"alt", "Right", "Right", "Down", "f"}) {
                             keyClearingModifiers(window, k);
                             QTest::qWait(300);
                         }
                         form = findWindow("Folders to import from", 3000);
                         if (form.isEmpty())
                             keyClearingModifiers(window, "Escape");
                         return !form.isEmpty();
                     },
                     60000),
                 "the import folders window did not open from the menu");
        QTest::qWait(500);
        shoot(form, "import-folders-window.png");

        // Insert asks for the folder; the path is typed into the dialog.
        QString dialog;
        QVERIFY(waitUntil(
            [&] {
                keyClearingModifiers(form, "Insert");
                dialog = findWindow("Add folder", 3000);
                return !dialog.isEmpty();
            },
            30000));
        run("xdotool", {"windowactivate", "--sync", dialog});
        QTest::qWait(300);
        run("xdotool", {"key", "ctrl+a"});
        run("xdotool", {"type", "--delay", "20", inbox});
        QTest::qWait(300);
        run("xdotool", {"key", "Return"});
        QVERIFY(waitUntil([&] { return run("xdotool", {"search", "--onlyvisible", "--name", "^Add folder$"}).isEmpty(); },
                          20000));
        QTest::qWait(500);
        shoot(form, "import-folders-window-with-folder.png");

        // Esc closes it; the list is written at once.
        keyClearingModifiers(form, "Escape");
        QVERIFY(waitUntil([&] { return configText(fresh).contains("  " + inbox + "=  no"); }, 20000));
        QVERIFY(run("xdotool", {"search", "--onlyvisible", "--name", "^Folders to import from$"}).isEmpty());

        // F5 on the note list: the recording comes in and the notice says so.
        QString notice;
        QVERIFY2(waitUntil(
                     [&] {
                         keyClearingModifiers(window, "F5");
                         notice = findWindow("Information", 3000);
                         return !notice.isEmpty();
                     },
                     30000),
                 "no import notice");
        QVERIFY(!QFileInfo::exists(inbox + "/voice memo.mp3"));
        QFile details(fresh.bank() + "/details.txt");
        QVERIFY(details.open(QIODevice::ReadOnly));
        QVERIFY(details.readAll().contains("\timported: voice memo.mp3\t\t[ Unfiled ]"));
        shoot("root", "import-notice.png");
        keyClearingModifiers(notice, "Return");
    }
};

QTEST_MAIN(TestE2eImportFolders)
#include "tst_e2e_importfolders.moc"
