// The import folders window in the real program: opened from the Settings
// menu by keyboard, a folder added through the folder dialog, the window
// closed with Esc; the list is in the settings file at once, and "Refresh
// lists" (F5) brings the folder's recording into the bank with its notice.
// Screenshots of the window before and after the folder was added.

#include "freshprogram.h"
#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {
QString configText(const FreshProgram &fresh)
{
    return QString::fromUtf8(fileContent(fresh.user.configFile("appconfig.json")));
}
}

class TestE2eImportFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addFolderInTheWindowAndImport()
    {
        if (!haveDisplay())
            QSKIP("needs the virtual display that scripts/test starts");
        FreshProgram fresh;
        const QString inbox = fresh.user.filePath("Phone sync");
        QVERIFY(QDir().mkpath(inbox));
        {
            QFile memo(inbox + "/voice memo.mp3");
            QVERIFY(memo.open(QIODevice::WriteOnly));
            memo.write("ID3");
        }
        const QString window = fresh.startToMainWindow();
        QVERIFY(!window.isEmpty());

        // Alt alone walks into the menu bar: File, Notes, Settings; F is
        // the access letter of "&Folders to import from ...".
        // The access letter once the Settings menu has popped up.
        QString form;
        QVERIFY2(waitUntil(
                     [&] {
                         for (const char *k : {"alt", "Right", "Right", "Down"})
                             key(window, k);
                         waitUntil([] { return !popupWindow().isEmpty(); }, 3000);
                         key(window, "f");
                         form = findWindow("Folders to import from", 3000);
                         if (form.isEmpty())
                             key(window, "Escape");
                         return !form.isEmpty();
                     },
                     patientMs),
                 "the import folders window did not open from the menu");
        QVERIFY(shoot("import-folders-window.png", form));

        // Insert asks for the folder; the path is typed into the dialog.
        const QImage withoutFolder = settledPicture(form);
        QVERIFY(!withoutFolder.isNull());
        const QString dialog = openWithKey(form, "Insert", "Add folder");
        QVERIFY(!dialog.isEmpty());
        QVERIFY(focusWindow(dialog));
        run("xdotool", {"key", "ctrl+a"});
        run("xdotool", {"type", "--delay", "20", inbox});
        // Return once the dialog has taken in the path (and whatever it offers to complete it).
        QVERIFY(!settledPicture().isNull());
        run("xdotool", {"key", "Return"});
        QVERIFY(waitUntil([&] { return !windowVisible("Add folder"); }, patientMs));
        QVERIFY(shoot("import-folders-window-with-folder.png", form, withoutFolder));

        // Esc closes it; the list is written at once.
        key(form, "Escape");
        QVERIFY(waitUntil([&] { return configText(fresh).contains("  " + inbox + "=  no"); }, patientMs));
        QVERIFY(waitUntil([] { return !windowVisible("Folders to import from"); }, patientMs));

        // F5 on the note list: the recording comes in and the notice says so.
        const QString notice = openWithKey(window, "F5", "Information");
        QVERIFY2(!notice.isEmpty(), "no import notice");
        QVERIFY(waitUntil([&] { return !QFileInfo::exists(inbox + "/voice memo.mp3"); }, patientMs));
        QVERIFY(waitForFile(fresh.bank() + "/details.txt", [](const QByteArray &details) {
            return details.contains("\timported: voice memo.mp3\t\t[ Unfiled ]");
        }));
        QVERIFY(shoot("import-notice.png"));
        key(notice, "Return");
    }
};

QTEST_MAIN(TestE2eImportFolders)
#include "tst_e2e_importfolders.moc"
