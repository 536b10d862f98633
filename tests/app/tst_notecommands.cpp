// The note commands' questions and notices around the core's operations.

#include "general/messagetext.h"
#include "scratchuser.h"
#include "recordingshell.h"
#include "recordingstatusline.h"
#include "scriptedprompter.h"
#include "app/maincontroller.h"
#include "app/notecommands.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates the parent folders first, since opening a QFile does not make them, and replaces earlier
// content. A failed QVERIFY leaves just this helper: the failure is recorded, but the caller runs
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Pads the number to four digits behind the year, so n(3) is "recording.20230003.120000.000.mp3".
// Different numbers give different names of equal length.
QString n(int i)
{
    return QStringLiteral("recording.2023%1.120000.000.mp3").arg(i, 4, 10, QLatin1Char('0'));
}
}

// A started program without windows, on a bank with two trashed notes.
struct Program
{
    // The order of these members matters. The controller is given the status line, prompter and
    // shell, and the commands are given the controller; members are destroyed in reverse, so each
    // user goes before what it uses.
    ScratchUser home;
    RecordingStatusLine status;
    ScriptedPrompter prompter;
    RecordingShell shell;
    std::unique_ptr<MainController> controller;
    std::unique_ptr<NoteCommands> commands;

    // Builds the bank and the settings file first and starts the controller last, because the
    // start has to find both. form1 adds stored properties for the main window; inbox, when not
    // empty, becomes the one import folder.
    explicit Program(const QJsonObject &form1 = {}, const QString &inbox = {})
    {
        home.become();
        for (int i = 1; i <= 3; ++i)
            writeFile(bank() + "/" + n(i), "ID3");
        // The fields are separated by tabs: file name, title, an empty field and the folder. The
        // empty field must stay, or the folder would move up one place. Notes 1 and 2 lie in the
        // trash, note 3 in "Later".
        writeFile(bank() + "/details.txt",
                  (n(1) + "\tOne\t\t[ Trash ]\n" + n(2) + "\tTwo\t\t[ Trash ]\n" + n(3) + "\tThree\t\tLater\n").toUtf8());
        QJsonObject form = form1;
        // insert() replaces an existing key, so these three settings win over whatever the caller
        // passed in form1.
        form.insert("storeFolderPath", QJsonObject{{"Text", bank()}});
        form.insert("cbFreshInstall", QJsonObject{{"Checked", "0"}});
        // With the import at the start switched off, the import tests count just the files they
        // bring in themselves.
        form.insert("mmImportOnStart", QJsonObject{{"Checked", "0"}});
        QJsonObject app{{"Form1", form}};
        if (!inbox.isEmpty())
            app.insert("importFoldersForm",
                       QJsonObject{{"importFolders",
                                    QJsonObject{{"Strings", QJsonObject{{"Count", "1"}, {"Item0", "  " + inbox + "=  no"}}}}}});
        writeFile(home.filePath("config/com.brisquel.murmelbox/appconfig.json"),
                  QJsonDocument(QJsonObject{{"TApplication", app}}).toJson());
        controller = std::make_unique<MainController>(status, prompter);
        controller->setProgramFolder(home.filePath("program"));
        controller->setDesktopShell(shell);
        commands = std::make_unique<NoteCommands>(*controller);
        // firstActivation() is called only if start() reported Running. The start then finishes in
        // the event loop, which the next check keeps turning for up to 20 seconds.
        const bool created = controller->start() == MainController::Start::Running;
        QVERIFY(created && controller->firstActivation());
        QTRY_VERIFY_WITH_TIMEOUT(controller->hasStarted(), 20000);
    }
    QString bank() const { return home.filePath("bank"); }
};

class TestNoteCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three calls in a row: refused, accepted, and nothing left to delete. One answer is queued,
    // so the second call relies on the prompter agreeing when its queue is empty. The third
    // reports an error without asking, which is why the count of questions stays at 2.
    void emptyTrash()
    {
        Program p;
        p.prompter.answers << false;
        p.commands->emptyTrash();
        QCOMPARE(p.prompter.questions, QStringList{messageText("confirm.empty.trash", {"2"})});
        QVERIFY(QFileInfo::exists(p.bank() + "/" + n(1)));
        p.commands->emptyTrash();
        QVERIFY(!QFileInfo::exists(p.bank() + "/" + n(1)));
        QVERIFY(!QFileInfo::exists(p.bank() + "/" + n(2)));
        p.commands->emptyTrash();
        QCOMPARE(p.prompter.errors, QStringList{"There seem to be no trashed notes right now."});
        QCOMPARE(p.prompter.questions.size(), 2);
    }

    // An empty notify column leaves the setting out of the file, so that row tests the built-in
    // value. "0" stores it as switched off.
    void import_data()
    {
        QTest::addColumn<QString>("notify");
        QTest::addColumn<QStringList>("infos");
        QTest::newRow("notify on (built in)") << "" << QStringList{"2 note(s) imported|(You can find them in Unfiled)"};
        QTest::newRow("notify off") << "0" << QStringList{};
    }
    void import()
    {
        QFETCH(QString, notify);
        QFETCH(QStringList, infos);
        QTemporaryDir inbox;
        QJsonObject form;
        if (!notify.isEmpty())
            form.insert("mmNotifyOnImport", QJsonObject{{"Checked", notify}});
        Program p(form, inbox.path());
        // Kept as a baseline, so the later comparisons show just what the imports themselves added
        // to the status line.
        const QStringList startStatus = p.status.statusHistory; // the start's "Loading ..."
        QCOMPARE(p.commands->importAndRefresh(), 0);
        QCOMPARE(p.status.statusHistory, startStatus); // nothing came in: nothing reloaded
        for (int i = 0; i < 2; ++i) {
            writeFile(inbox.filePath(QString("memo %1.mp3").arg(i)), "ID3");
            QFile f(inbox.filePath(QString("memo %1.mp3").arg(i)));
            // setFileTime() needs an open file. The two memos get 08:00:00 and 08:00:02, so they
            // do not share one time.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime(QDate(2022, 1, 1), QTime(8, 0, 2 * i)), QFileDevice::FileModificationTime);
        }
        QCOMPARE(p.commands->importAndRefresh(), 2);
        // Two imported files cause a single reload, not one for each file.
        QCOMPARE(p.status.statusHistory, startStatus + QStringList{"Loading ..."});
        QCOMPARE(p.controller->lists().folderCount(unfiledFolder), 2);
        QCOMPARE(p.prompter.infos, infos);
    }

    void fiveSecondImportQuestion_data()
    {
        QTest::addColumn<QString>("notify");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("notifyAfter");
        QTest::newRow("both on, keep") << "1" << true << 1 << true;
        QTest::newRow("both on, turn off") << "1" << false << 1 << false;
        QTest::newRow("notify off: no question") << "0" << false << 0 << false;
    }
    // The flag is set by hand before the handler is called, as if the menu item had just been
    // switched on. The question comes up only while notifications are on; answering no switches
    // them off and brings one notice, which is what the last comparison counts.
    void fiveSecondImportQuestion()
    {
        QFETCH(QString, notify);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(bool, notifyAfter);
        Program p(QJsonObject{{"mmNotifyOnImport", QJsonObject{{"Checked", notify}}}});
        p.controller->settings().setValue("mmImportAlways.Checked", true);
        p.prompter.answers << answer;
        p.commands->importAlwaysToggled();
        QCOMPARE(p.prompter.questions.size(), questions);
        QCOMPARE(p.controller->settings().flag("mmNotifyOnImport.Checked"), notifyAfter);
        QCOMPARE(p.prompter.infos.size(), questions == 1 && !answer ? 1 : 0);
    }

    void exportAndList()
    {
        Program p;
        // Nothing is selected explicitly. "Later" holds note 3 alone, so the commands act on that
        // note once its folder is shown and the list refreshed.
        p.controller->lists().showFolder("Later");
        p.controller->lists().refreshNoteList();
        QTemporaryDir out;
        p.commands->exportSelectedNotes(out.filePath("notes"));
        // The exported name drops the "recording." prefix and carries the title in front of the
        // extension. The target folder did not exist before, so the export has to create it.
        QCOMPARE(QDir(out.filePath("notes")).entryList(QDir::Files), QStringList{"20230003.120000.000.( Three ).mp3"});
        QCOMPARE(p.shell.explored, QStringList{out.filePath("notes")});
        p.commands->saveList(out.filePath("list.txt"));
        QFile list(out.filePath("list.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QVERIFY(list.readAll().endsWith("\tThree\r\n"));
    }

    void titleAndTrash()
    {
        Program p;
        p.controller->lists().showFolder("Later");
        p.controller->lists().refreshNoteList();
        // The new title is queued before the command runs, because the command asks for it while
        // it is running.
        p.prompter.inputs.enqueue(QStringLiteral("Renamed"));
        p.commands->retitleSelectedNotes();
        QCOMPARE(p.controller->bank().getNoteDetails(n(3)).caption, QStringLiteral("Renamed"));
        p.commands->trashSelectedNotes(); // asks, built-in setting
        QCOMPARE(p.controller->bank().getNoteDetails(n(3)).folder, trashFolder);
        QVERIFY(p.prompter.questions.last().endsWith("So, trash it?"));
    }
};

QTEST_MAIN(TestNoteCommands)
#include "tst_notecommands.moc"
