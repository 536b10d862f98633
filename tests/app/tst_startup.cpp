/*
 * Runs the program's start, work and exit without windows and checks the results on disk, in the
 * settings and in recorded messages. Most tests make a FreshUser, prepare its bank and settings
 * file, then let a Run start a MainController, look at the outcome and quit. Files must be
 * prepared before the start, because the controller reads them then. Other tests drive the ticker,
 * the recovery of interrupted recordings and the single-instance claim directly. The executable
 * can also act as a second running copy, which one test launches as a child process.
 */
#include "general/paths.h"
#include "general/text.h"
#include "scratchuser.h"
#include "recordingstatusline.h"
#include "scriptedprompter.h"
#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/wavfile.h"
#include "app/maincontroller.h"
#include "app/transport.h"
#include "audio/audioviews.h"
#include "audio/recordingrecovery.h"
#include "app/singleinstance.h"
#include "notebank/notebank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {
// Two names one minute apart. In the bank each is expected with "sample." replaced by
// "recording.", so the first becomes recording.20240101.090000.000.mp3.
const QStringList sampleNames{"sample.20240101.090000.000.mp3", "sample.20240101.090100.000.mp3"};
// Set as the modification time of both samples, so that a copy which keeps its time can be told
// from a file stamped at the moment of copying.
const QDateTime sampleTime(QDate(2024, 1, 1), QTime(9, 0));

// Creates missing parent folders and replaces earlier content. QVERIFY returns only from this
// helper: a failed open marks the test as failed, but the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that is missing or can't be opened reads as empty. form1() and store() rely on this,
// since empty bytes parse to an empty JSON object.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}

// A fresh user: own HOME, configuration, documents and runtime folder.
struct FreshUser
{
    ScratchUser home;
    QTemporaryDir program; // stands for the executable's folder, with samples/
    // The new user has sample recordings but neither a bank nor a settings file, so a Run on it
    // takes the path of a first start unless the test stores other settings beforehand.
    FreshUser()
    {
        home.become();
        for (const QString &name : sampleNames) {
            const QString path = program.filePath("samples/" + name);
            writeFile(path, "ID3 sample " + name.toUtf8());
            // setFileTime needs an open file, and ReadWrite opens without truncating. The time is
            // set after writeFile has closed the file, because writing would move it to the
            // present.
            QFile f(path);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(sampleTime, QFileDevice::FileModificationTime);
        }
    }
    // Where the bank is expected when no other usable path is stored or given.
    QString bank() const { return home.filePath("Documents/Murmelbox recordings"); }
    QString config() const { return home.filePath("config/com.brisquel.murmelbox/appconfig.json"); }
    // Settings are nested as TApplication, Form1, component, property. A missing level gives an
    // empty object, so a missing file needs no special case.
    QJsonObject form1() const
    {
        return QJsonDocument::fromJson(readFile(config())).object().value("TApplication").toObject().value("Form1").toObject();
    }
    // Gives an empty string for a missing value and also for one that isn't a JSON string.
    // Comparing with "0" or "3" therefore checks too that flags and numbers are stored as text.
    QString stored(const QString &component, const QString &property) const
    {
        return form1().value(component).toObject().value(property).toString();
    }
    // Changes one value and keeps the rest of the file. QJsonObject is a value type, so value()
    // hands out copies, and each level has to be inserted again into the one above, from the
    // inside out. With an empty file, store("folders", "Tag", "99") leaves
    // {"TApplication":{"Form1":{"folders":{"Tag":"99"}}}}.
    void store(const QString &component, const QString &property, const QString &value) const
    {
        QJsonObject root = QJsonDocument::fromJson(readFile(config())).object();
        QJsonObject app = root.value("TApplication").toObject();
        QJsonObject f1 = app.value("Form1").toObject();
        QJsonObject c = f1.value(component).toObject();
        c.insert(property, value);
        f1.insert(component, c);
        app.insert("Form1", f1);
        root.insert("TApplication", app);
        writeFile(config(), QJsonDocument(root).toJson());
    }
};

// One run of the program's life without windows.
struct Run
{
    RecordingStatusLine status;
    ScriptedPrompter prompter;
    // Declared last because it takes references to the two members above: they are constructed
    // before it and destroyed after it.
    MainController controller{status, prompter};
    explicit Run(const FreshUser &user) { controller.setProgramFolder(user.program.path()); }
    // Goes through the start in its required order and stops at the first step that fails. The
    // work after the first activation needs the event loop, so this waits up to 20 seconds for
    // hasStarted(). A refused start only gives false here; a test that wants the reason calls
    // controller.start() itself.
    bool start()
    {
        return controller.start() == MainController::Start::Running && controller.firstActivation()
            && QTest::qWaitFor([this] { return controller.hasStarted(); }, 20000);
    }
    // Leaves the way a user would: mayClose() can put the quit question to the scripted prompter,
    // and if it refuses, nothing is closed or written.
    void quit()
    {
        if (controller.mayClose())
            controller.close();
    }
};

// Qt Test calls each private slot as a test. A slot ending in _data fills the rows for the test of
// the same name, which then runs once per row with its own temporary folders, so rows don't depend
// on each other.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tickerImportAndWelcome()
    {
        RecordingStatusLine status;
        Ticker ticker(status);
        QList<int> counts;
        connect(&ticker, &Ticker::ticked, this, [&](int n) { counts.append(n); });
        for (int i = 0; i < 3; ++i)
            ticker.tick();
        QCOMPARE(counts, (QList<int>{1, 2, 3}));

        // The import once more than five whole seconds have passed, with the
        // status line saying so meanwhile.
        int imports = 0;
        connect(&ticker, &Ticker::importDue, this, [&] { ++imports; });
        ticker.setImportAlways(true);
        // 5900 ms hold five whole seconds, which is not more than five, so this tick must not
        // import. The 6100 ms below hold six and must.
        ticker.setLastImportCheck(QDateTime::currentDateTime().addMSecs(-5900));
        ticker.tick();
        QCOMPARE(imports, 0);
        ticker.setLastImportCheck(QDateTime::currentDateTime().addMSecs(-6100));
        // Two ticks but one import: the tick that imports has to begin a new interval, or the next
        // one would import again at once.
        ticker.tick();
        ticker.tick();
        QCOMPARE(imports, 1);
        QCOMPARE(status.statusHistory, QStringList{"Checking for new notes ..."});
        // The message is gone from its panel after the import; only the history still has it.
        QCOMPARE(status.panels[1], QStringLiteral("  "));
        // Not while a recording is being filed, and not when switched off.
        bool filing = true;
        // The last check is set a minute back, so the block is the only thing holding the import
        // up.
        ticker.setImportBlocked([&] { return filing; });
        ticker.setLastImportCheck(QDateTime::currentDateTime().addSecs(-60));
        ticker.tick();
        QCOMPARE(imports, 1);
        // Lifted before the switch goes off, so that the block can't be what prevents the import
        // in the next check.
        filing = false;
        ticker.setImportAlways(false);
        ticker.tick();
        QCOMPARE(imports, 1);

        // The welcome countdown: due on the third tick after it is set, once.
        int welcomes = 0;
        connect(&ticker, &Ticker::firstTimeDue, this, [&] { ++welcomes; });
        ticker.setFirstTimeCountdown(3);
        ticker.tick();
        ticker.tick();
        QCOMPARE(welcomes, 0);
        ticker.tick();
        QCOMPARE(welcomes, 1);
        // Further ticks show that the countdown neither starts again nor fires once it has run
        // past its end.
        for (int i = 0; i < 5; ++i)
            ticker.tick();
        QCOMPARE(welcomes, 1);
    }

    void tickerImportPauseKeepsTimersRunning()
    {
        // The window stays painted through the pause before the import:
        // timers fire while it lasts.
        RecordingStatusLine status;
        Ticker ticker(status);
        int imports = 0;
        int firedInPause = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, this, [&] {
            // Counts only timeouts between the announcement and the import: the message must be
            // the latest one and no import may have been signalled yet. Timeouts outside the pause
            // would prove nothing.
            if (!status.statusHistory.isEmpty() && status.statusHistory.last() == QLatin1String("Checking for new notes ...")
                && imports == 0)
                ++firedInPause;
        });
        connect(&ticker, &Ticker::importDue, this, [&] { ++imports; });
        ticker.setImportAlways(true);
        ticker.setLastImportCheck(QDateTime::currentDateTime().addSecs(-60));
        probe.start();
        // Returns only after the import was signalled. The probe can fire in the meantime only if
        // the pause runs an event loop instead of blocking the thread.
        ticker.tick();
        probe.stop();
        QCOMPARE(imports, 1);
        QVERIFY2(firedInPause >= 2, qPrintable(QString::number(firedInPause)));
    }

    // The controller isn't started here: the link from the setting to the ticker has to work from
    // construction on, in both directions.
    void importAlwaysFollowsTheSetting()
    {
        FreshUser user;
        Run run(user);
        QVERIFY(!run.controller.ticker().importAlways());
        run.controller.settings().setValue("mmImportAlways.Checked", true);
        QVERIFY(run.controller.ticker().importAlways());
        run.controller.settings().setValue("mmImportAlways.Checked", false);
        QVERIFY(!run.controller.ticker().importAlways());
    }

    void freshInstall()
    {
        FreshUser user;
        Run run(user);
        QVERIFY(run.start());
        QCOMPARE(run.controller.bank().noteBankPath(), user.bank());
        QVERIFY(QFileInfo(user.bank()).isDir());
        for (const QString &name : sampleNames) {
            const QFileInfo copy(user.bank() + "/" + QString(name).replace("sample.", "recording."));
            QVERIFY2(copy.exists(), qPrintable(copy.filePath()));
            // The copy must carry the sample's own time, not the time of installation.
            QCOMPARE(copy.lastModified(), sampleTime);
        }
        QVERIFY(QFileInfo::exists(user.bank() + "/folders.txt"));
        // Both samples are counted although neither has a title here, as this user's program
        // folder has no sample-titles.txt.
        QCOMPARE(run.status.panels[0], QStringLiteral("2 notes"));
        // Row 3: the first user folder after the three system folders.
        QCOMPARE(run.controller.lists().folderSelection().currentIndex().row(), 3);
        QCOMPARE(run.controller.lists().selectedFolderName(), QStringLiteral("Important"));
        QCOMPARE(run.controller.settings().text("Form1.Position"), QStringLiteral("poDesigned"));
        QCOMPARE(run.controller.settings().text("exportTo.InitialDir"), user.home.filePath("Desktop/"));
        // Written at once when the bank was chosen and the samples installed.
        QCOMPARE(user.stored("cbFreshInstall", "Checked"), QStringLiteral("0"));
        QCOMPARE(user.stored("folders", "Tag"), QStringLiteral("3"));
        QCOMPARE(user.stored("storeFolderPath", "Text"), user.bank());
        // The file still holds the value from when it was written during the start, while the
        // settings in memory already say poDesigned, as checked above. The newer value reaches the
        // file with the close below.
        QCOMPARE(user.stored("Form1", "Position"), QStringLiteral("poScreenCenter"));
        QVERIFY(run.prompter.errors.isEmpty());
        run.quit();
        // The prompter records title and text joined by a bar. One entry means that the whole run
        // from start to exit asked nothing else.
        QCOMPARE(run.prompter.questions, QStringList{"Quit Murmelbox|Are you sure?"});
        QCOMPARE(user.stored("Form1", "Position"), QStringLiteral("poDesigned"));
        QCOMPARE(run.status.statusHistory.last(), QStringLiteral("Closing application ..."));
    }

    // The copied samples get the shipped titles and the folder the first
    // start shows; a sample without a title, or whose note has a record
    // already, gets none.
    void samplesFiledTitled_data()
    {
        QTest::addColumn<QByteArray>("detailsBefore");
        QTest::addColumn<QByteArray>("detailsAfter");
        const QByteArray first = "recording.20240101.090000.000.mp3";
        // Fields are separated by tabs: file name, title, an empty field, folder. Only one line is
        // expected, because the second sample has no title and so gets no record.
        QTest::newRow("fresh bank") << QByteArray() << first + "\tWelcome, this is a sample\t\tImportant\n";
        // The record exists before its file does. It must come out byte for byte the same, with
        // neither the title nor the folder filled in.
        QTest::newRow("a record kept from before") << first + "\tOld\t\t\n" << first + "\tOld\t\t\n";
    }
    void samplesFiledTitled()
    {
        QFETCH(QByteArray, detailsBefore);
        QFETCH(QByteArray, detailsAfter);
        FreshUser user;
        // One usable entry between a comment line and a line without a tab; both of those have to
        // be skipped without an error.
        writeFile(user.program.filePath("sample-titles.txt"),
                  "# titles\nsample.20240101.090000.000.mp3\tWelcome, this is a sample\nnot a line\n");
        if (!detailsBefore.isEmpty())
            writeFile(user.bank() + "/details.txt", detailsBefore);
        Run run(user);
        QVERIFY(run.start());
        QCOMPARE(readFile(user.bank() + "/details.txt"), detailsAfter);
        if (detailsBefore.isEmpty()) {
            // One row although the bank holds two files: only the titled sample was filed in the
            // folder shown.
            QCOMPARE(run.controller.lists().noteList().rowCount(), 1);
            QCOMPARE(run.controller.lists().noteList().valueAt(0).trimmed(), QStringLiteral("Welcome, this is a sample"));
        }
        QVERIFY(run.prompter.errors.isEmpty());
    }

    // "murmelbox --bank DIR" opens that bank and remembers it as the one used last.
    void bankNamedOnTheCommandLine()
    {
        FreshUser user;
        const QString named = user.home.filePath("Elsewhere/bank");
        QVERIFY(QDir().mkpath(named));
        {
            Run run(user);
            // Has to be set before start(), which chooses and opens the bank.
            run.controller.setStartBank(named);
            QVERIFY(run.start());
            QCOMPARE(run.controller.bank().noteBankPath(), named);
            QCOMPARE(user.stored("storeFolderPath", "Text"), named);
            run.quit();
        }
        // The default bank isn't even created when another one is named.
        QVERIFY(!QFileInfo::exists(user.bank()));
    }

    // The first start stores cbFreshInstall as "0", and the second must respect that: a sample the
    // user has deleted stays deleted.
    void secondStartInstallsNothing()
    {
        FreshUser user;
        {
            // The inner block destroys the first Run before the second starts, as two controllers
            // may not have the same bank open.
            Run first(user);
            QVERIFY(first.start());
            first.quit();
        }
        const QString copy = user.bank() + "/recording.20240101.090000.000.mp3";
        QVERIFY(QFile::remove(copy));
        Run second(user);
        QVERIFY(second.start());
        QVERIFY(!QFileInfo::exists(copy));
        // One of the two installed samples is left after the removal above.
        QCOMPARE(second.status.panels[0], QStringLiteral("1 notes"));
    }

    void storedBankPath_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("usesStored");
        QTest::newRow("blank") << "   " << false;
        // HOME stands for the scratch home folder, whose path is known only at run time; the test
        // puts it in.
        QTest::newRow("missing, can be made") << "HOME/elsewhere/my bank" << true;
        // afile is an ordinary file, so no folder can be made below it, nor in its place in the
        // next row.
        QTest::newRow("below a file") << "HOME/afile/bank" << false;
        QTest::newRow("a file") << "HOME/afile" << false;
    }
    void storedBankPath()
    {
        QFETCH(QString, stored);
        QFETCH(bool, usesStored);
        FreshUser user;
        writeFile(user.home.filePath("afile"), "not a folder");
        const QString path = QString(stored).replace("HOME", user.home.path());
        writeFile(user.config(), "{}");
        user.store("storeFolderPath", "Text", path);
        // Marks the program as installed already, so that the start works from the stored path and
        // adds no samples.
        user.store("cbFreshInstall", "Checked", "0");
        Run run(user);
        QVERIFY(run.start());
        const QString expected = usesStored ? path : user.bank();
        QCOMPARE(run.controller.bank().noteBankPath(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        // The path really in use is written back during the start. After a fallback, the unusable
        // one is therefore gone from the settings file.
        QCOMPARE(user.stored("storeFolderPath", "Text"), expected);
        QCOMPARE(readFile(user.home.filePath("afile")), QByteArray("not a folder"));
    }

    void importOnStart_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("imported");
        // An empty flag means that nothing is stored, so the row tests the built-in value instead
        // of an explicit one.
        QTest::newRow("on (built in)") << "" << true;
        QTest::newRow("off") << "0" << false;
    }
    void importOnStart()
    {
        QFETCH(QString, flag);
        QFETCH(bool, imported);
        FreshUser user;
        const QString inbox = user.home.filePath("phone");
        writeFile(inbox + "/memo.mp3", "ID3");
        writeFile(user.config(), "{}");
        user.store("cbFreshInstall", "Checked", "0");
        if (!flag.isEmpty())
            user.store("mmImportOnStart", "Checked", flag);
        // Built by hand because importFoldersForm lies beside Form1, which store() can't reach.
        QJsonObject root = QJsonDocument::fromJson(readFile(user.config())).object();
        QJsonObject app = root.value("TApplication").toObject();
        // The entry has spaces before the path and "=  no" after it. The import must still find
        // the folder in it.
        app.insert("importFoldersForm",
                   QJsonObject{{"importFolders", QJsonObject{{"Strings", QJsonObject{{"Count", "1"},
                                                                                      {"Item0", "  " + inbox + "=  no"}}}}}});
        root.insert("TApplication", app);
        writeFile(user.config(), QJsonDocument(root).toJson());

        Run run(user);
        QVERIFY(run.start());
        // The memo has to leave the inbox when imported: it is moved, not copied. With the flag
        // off it stays there and the unfiled folder stays empty.
        QCOMPARE(!QFileInfo::exists(inbox + "/memo.mp3"), imported);
        QCOMPARE(run.controller.lists().folderCount(unfiledFolder), imported ? 1 : 0);
        QVERIFY(run.prompter.infos.isEmpty()); // no notice for the import on start
        run.quit();
        // The import folders window's entries stay in the file.
        QVERIFY(readFile(user.config()).contains("importFoldersForm"));
    }

    void emptyTrashOnExit_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("erased");
        QTest::newRow("off (built in)") << "" << false;
        QTest::newRow("on") << "1" << true;
    }
    void emptyTrashOnExit()
    {
        QFETCH(QString, flag);
        QFETCH(bool, erased);
        FreshUser user;
        const QString note = user.bank() + "/recording.20230101.100000.000.mp3";
        writeFile(note, "ID3");
        // The record's folder field alone puts the note in the trash; the file itself lies in the
        // bank like the others.
        writeFile(user.bank() + "/details.txt", "recording.20230101.100000.000.mp3\tOld\t\t[ Trash ]\n");
        writeFile(user.config(), "{}");
        user.store("cbFreshInstall", "Checked", "0");
        // With the quit question off, a recorded question could only come from emptying the trash,
        // which the check on questions below rules out.
        user.store("mmAskQuit", "Checked", "0");
        if (!flag.isEmpty())
            user.store("mmAutoEmptyTrash", "Checked", flag);
        Run run(user);
        QVERIFY(run.start());
        run.quit();
        QCOMPARE(!QFileInfo::exists(note), erased);
        QVERIFY(run.prompter.questions.isEmpty()); // on the way out nothing is asked
        QVERIFY(run.prompter.errors.isEmpty());
    }

    void accentTableAtStart()
    {
        FreshUser user;
        // The table is a pair of lines, the accented letter in UTF-8 and then its replacement. It
        // has to be in place before the controller starts.
        writeFile(user.home.filePath("config/com.brisquel.murmelbox/unaccent.txt"), "\xc3\xa7\nc\n");
        Run run(user);
        QVERIFY(run.start());
        QCOMPARE(run.controller.operations().accents.cleanedTitle("ça va"), QStringLiteral("ca va"));
    }

    void samplesNeverOverwrite()
    {
        FreshUser user;
        // The same name the first sample would get in the bank, so installing it would collide
        // with the user's own note.
        const QString mine = user.bank() + "/recording.20240101.090000.000.mp3";
        writeFile(mine, "my own note");
        writeFile(user.bank() + "/details.txt", "recording.20240101.090000.000.mp3\tMine\t\tImportant\n");
        Run run(user);
        QVERIFY(run.start());
        QCOMPARE(readFile(mine), QByteArray("my own note"));
        QCOMPARE(readFile(user.bank() + "/details.txt"),
                 QByteArray("recording.20240101.090000.000.mp3\tMine\t\tImportant\n"));
        // The collision affects only the one file: the second sample is still installed.
        QVERIFY(QFileInfo::exists(user.bank() + "/recording.20240101.090100.000.mp3"));
        QCOMPARE(run.controller.bank().getNoteDetails("recording.20240101.090000.000.mp3").caption,
                 QStringLiteral("Mine"));
    }

    void damagedSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"TApplication\": {");
        QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
        // The length is given because the content begins with a zero byte, where the constructor
        // without one would stop. 12 covers the literal's 11 bytes and its closing zero.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    }
    void damagedSettingsFile()
    {
        QFETCH(QByteArray, content);
        FreshUser user;
        writeFile(user.config(), content);
        Run run(user);
        QVERIFY(run.start());
        // The unreadable file is put aside under a new name instead of being overwritten. Exactly
        // one such file may appear, with the same bytes, and the status line names it once.
        const QStringList kept = QDir(QFileInfo(user.config()).path()).entryList({"appconfig.damaged.*.json"});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(QFileInfo(user.config()).path() + "/" + kept.first()), content);
        const QStringList said = run.status.statusHistory.filter("damaged");
        QCOMPARE(said.size(), 1);
        QVERIFY(said.first().contains(kept.first()));
        QCOMPARE(run.controller.settings().flag("mmAskQuit.Checked"), true); // built-in
        run.quit();
        // After the exit the usual name holds a valid file again, with the bank chosen in this
        // run.
        QVERIFY(QJsonDocument::fromJson(readFile(user.config())).isObject());
        QCOMPARE(user.stored("storeFolderPath", "Text"), user.bank());
    }

    void quitQuestion_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("questions");
        QTest::newRow("asked, yes") << true << false << true << true << 1;
        QTest::newRow("asked, no") << true << false << false << false << 1;
        QTest::newRow("not asked when off") << false << false << false << true << 0;
        // The scripted answer would be No, yet the close is allowed: without a question the answer
        // plays no part. The row before it works the same way.
        QTest::newRow("not asked when closing") << true << true << false << true << 0;
    }
    void quitQuestion()
    {
        QFETCH(bool, ask);
        QFETCH(bool, closing);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        QFETCH(int, questions);
        FreshUser user;
        Run run(user);
        QVERIFY(run.start());
        run.controller.settings().setValue("mmAskQuit.Checked", ask);
        if (closing)
            run.controller.setClosing();
        // Queued even for rows that ask nothing; there it simply stays in the queue.
        run.prompter.answers.enqueue(answer);
        QCOMPARE(run.controller.mayClose(), closes);
        QCOMPARE(run.prompter.questions.size(), questions);
    }

    void quitGuardAndCloseHook()
    {
        FreshUser user;
        Run run(user);
        QVERIFY(run.start());
        bool guardSays = false;
        // The guard is asked before the user is. While it refuses, mayClose() gives false without
        // a question, which the empty list below confirms.
        run.controller.setQuitGuard([&] { return guardSays; });
        QVERIFY(!run.controller.mayClose());
        QVERIFY(run.prompter.questions.isEmpty());
        guardSays = true;
        QVERIFY(run.controller.mayClose());
        bool closingSeen = false;
        QString storedAtHook;
        // Checks the order within close(): the closing state is set first, then this signal is
        // sent, and only then are the settings written. So the file still has "1" here, and a
        // change made in the slot is saved.
        connect(&run.controller, &MainController::aboutToClose, this, [&] {
            closingSeen = run.controller.isClosing();
            storedAtHook = user.stored("mmAskQuit", "Checked");
            run.controller.settings().setValue("mmAskQuit.Checked", false);
        });
        run.controller.close();
        QVERIFY(closingSeen);
        QCOMPARE(storedAtHook, QStringLiteral("1"));
        QCOMPARE(user.stored("mmAskQuit", "Checked"), QStringLiteral("0")); // written after the hook
    }

    void closeWaitsForTheGuardAndRunsOnce()
    {
        FreshUser user;
        Run run(user);
        QVERIFY(run.start());
        // On the way out (the tray's quit) the guard still has its say.
        run.controller.setClosing();
        // setClosing() drops the quit question but not the guard, so both answers of the guard are
        // tried again.
        bool guardSays = false;
        run.controller.setQuitGuard([&] { return guardSays; });
        QVERIFY(!run.controller.mayClose());
        guardSays = true;
        QVERIFY(run.controller.mayClose());
        QVERIFY(run.prompter.questions.isEmpty());

        int exits = 0;
        // Calls close() from within its own signal. Unless the state changes before the signal is
        // sent, this would recurse without end; the calls below cover the plain sequence, in which
        // the second must do nothing.
        connect(&run.controller, &MainController::aboutToClose, this, [&] {
            ++exits;
            // A second close arriving while the exit actions run.
            run.controller.close();
        });
        run.controller.close();
        run.controller.close();
        QCOMPARE(exits, 1);
    }

    void recoveryKeepsWhatTheEncoderDidNotFinish_data()
    {
        QTest::addColumn<QByteArray>("encoder");
        // Each row is the end of a fake encoder script, with the output path in $last. Two rows
        // write output but exit with an error or die by a signal; the third exits with 0 and
        // leaves an empty file. So neither the exit status nor the presence of output is enough to
        // count as success.
        QTest::newRow("exit code 1 after writing") << QByteArray("printf frames > \"$last\"\nexit 1\n");
        QTest::newRow("crash after writing") << QByteArray("printf frames > \"$last\"\nkill -SEGV $$\n");
        QTest::newRow("empty MP3") << QByteArray(": > \"$last\"\n");
    }
    void recoveryKeepsWhatTheEncoderDidNotFinish()
    {
        QFETCH(QByteArray, encoder);
        QTemporaryDir bankDir;
        const QString fake = bankDir.filePath("tools/lame");
        // The loop walks through the arguments and leaves the last one in $last, which is the
        // output file. The script lies in tools, outside the bank, so it doesn't appear in the
        // bank's listings.
        writeFile(fake, "#!/bin/sh\nfor a; do last=$a; done\n" + encoder);
        // writeFile doesn't set the execute bit, without which the runner couldn't start the
        // script.
        QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
        const QString bankPath = bankDir.filePath("bank");
        const QString capture = bankPath + "/capture-AbCdEf.wav.part";
        const QByteArray pcm(44100 * 4, '\x10');
        // The header announces 0 data bytes although 176400 follow, like a recording cut off
        // before its sizes were filled in.
        writeFile(capture, wavHeader(recordingFormat, 0) + pcm);

        RecordingStatusLine status;
        ScriptedPrompter prompter;
        NoteBank bank(status, prompter);
        bank.setNoteBankPath(bankPath);
        LameSettings lame;
        EncoderRunner runner;
        runner.setEncoderPath(fake);
        const RecoveryResult result = recoverInterruptedRecordings(bank, lame, runner, unfiledFolder, 0);

        QVERIFY(result.notes.isEmpty());
        QCOMPARE(result.keptWavs.size(), 1);
        QVERIFY(result.keptWavs.first().endsWith(".failed.wav"));
        const auto info = readWavInfo(result.keptWavs.first());
        QVERIFY(info);
        // All 176400 bytes must be reported for the kept WAV, not the 0 its header began with.
        QCOMPARE(info->dataBytes, qint64(pcm.size()));
        // Output of the failed encoder may not remain as an MP3, and no record may point to a note
        // that wasn't made.
        QVERIFY(QDir(bankPath).entryList({"*.mp3"}, QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(bankPath + "/details.txt"));
    }

    void abandonedLiveEncodingsGo_data()
    {
        // Ages in seconds at the moment asked about, -1 for no such file.
        QTest::addColumn<int>("mp3Age");
        QTest::addColumn<int>("captureAge");
        QTest::addColumn<bool>("goes");
        // The test passes 5000 ms as the limit: 60 seconds are past it, while 2 seconds in the
        // next row are not.
        QTest::newRow("old, alone") << 60 << -1 << true;
        QTest::newRow("young, alone") << 2 << -1 << false;
        // The capture has the same stem, capture-AbCdEf, and is only 1 second old, so the
        // recording is taken as still running and its MP3 must stay.
        QTest::newRow("old, beside a capture still written") << 60 << 1 << false;
        QTest::newRow("old, beside an old capture") << 60 << 60 << true;
    }
    void abandonedLiveEncodingsGo()
    {
        QFETCH(int, mp3Age);
        QFETCH(int, captureAge);
        QFETCH(bool, goes);
        QTemporaryDir bank;
        // An hour ahead of the real clock, so the function has to use the time it is given. A file
        // of age 60 is stamped 3540 seconds in the future and would not count as old by the system
        // clock.
        const QDateTime now = QDateTime::currentDateTime().addSecs(3600);
        auto put = [&](const QString &name, int age) {
            QFile f(bank.filePath(name));
            // Flushed before the time is set; otherwise the buffered bytes would be written on
            // closing and change the time again.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("frames") == 6 && f.flush());
            QVERIFY(f.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        };
        put("capture-AbCdEf.mp3.part", mp3Age);
        if (captureAge >= 0)
            put("capture-AbCdEf.wav.part", captureAge);
        // Never a link, nor a name that is not the encoder's.
        QVERIFY(QFile::link(bank.filePath("capture-AbCdEf.mp3.part"), bank.filePath("capture-LiNkEd.mp3.part")));
        // Old enough and with the right ending, but it doesn't begin with "capture-", so it may
        // not be listed.
        put("recording.20240101.100000.000.mp3.part", 60);

        const QStringList expected = goes ? QStringList{bank.filePath("capture-AbCdEf.mp3.part")} : QStringList();
        QCOMPARE(abandonedLiveEncodings(bank.path(), 5000, now), expected);
    }

    void recoveryFilesUnencodedRecordings()
    {
        // A kill while encoding leaves the saved WAV: it becomes a note, and a
        // link named like a capture is never followed.
        QTemporaryDir bankDir;
        const QString fake = bankDir.filePath("tools/lame");
        writeFile(fake, "#!/bin/sh\nfor a; do last=$a; done\nprintf frames > \"$last\"\n");
        QFile::setPermissions(fake, QFile::permissions(fake) | QFile::ExeOwner);
        const QString bankPath = bankDir.filePath("bank");
        const QByteArray pcm(44100 * 4, '\x10');
        // Complete WAVs with true sizes in their headers, under the plain name and under one with
        // a time. Both have to become notes.
        writeFile(bankPath + "/newRecording.wav", wavHeader(recordingFormat, quint32(pcm.size())) + pcm);
        writeFile(bankPath + "/newRecording.20240101.100000.000.wav", wavHeader(recordingFormat, quint32(pcm.size())) + pcm);
        const QString elsewhere = bankDir.filePath("elsewhere.wav");
        // The header says 0 data bytes, as in a cut-off capture. Recovery that followed a link
        // might change this file, and the byte comparison at the end would show it.
        const QByteArray foreign = wavHeader(recordingFormat, 0) + QByteArray(1000, 'x');
        writeFile(elsewhere, foreign);
        QVERIFY(QFile::link(elsewhere, bankPath + "/capture-LiNkEd.wav.part"));
        QVERIFY(QFile::link(elsewhere, bankPath + "/newRecording.linked.wav"));
        // An MP3 begun by an encoder, with no capture beside it. Nothing can be made of it, and
        // recovery must remove it.
        writeFile(bankPath + "/capture-GoNe.mp3.part", "frames");

        RecordingStatusLine status;
        ScriptedPrompter prompter;
        NoteBank bank(status, prompter);
        bank.setNoteBankPath(bankPath);
        LameSettings lame;
        EncoderRunner runner;
        runner.setEncoderPath(fake);
        const RecoveryResult result = recoverInterruptedRecordings(bank, lame, runner, unfiledFolder, 0);

        // One note for each of the two real WAVs; neither of the two links adds one.
        QCOMPARE(result.notes.size(), 2);
        QVERIFY(result.keptWavs.isEmpty());
        QCOMPARE(QDir(bankPath).entryList({"recording.*.mp3"}, QDir::Files).size(), 2);
        QVERIFY(!QFileInfo::exists(bankPath + "/newRecording.wav"));
        QVERIFY(bank.getNoteDetails(bareFileName(result.notes.first())).caption == recoveredCaption);
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), foreign);
        QVERIFY(QFileInfo(bankPath + "/capture-LiNkEd.wav.part").isSymLink());
        QVERIFY(QFileInfo(bankPath + "/newRecording.linked.wav").isSymLink());
        QVERIFY(!QFileInfo::exists(bankPath + "/capture-GoNe.mp3.part"));
    }

    void windowStartOffersKeptRecordingsOnce()
    {
        // This test runs the real encoder instead of a script, so it can't work on a system
        // without it.
        if (QStandardPaths::findExecutable("lame").isEmpty())
            QSKIP("the encoder lame is not installed");
        FreshUser user;
        const QByteArray pcm(44100 * 4 / 2, '\x10');
        // The note takes the WAV's name with ".failed.wav" replaced by ".mp3", and so keeps the
        // time of the recording.
        const QString kept = user.bank() + "/recording.20240101.100000.000.failed.wav";
        const QString note = user.bank() + "/recording.20240101.100000.000.mp3";
        writeFile(kept, wavHeader(recordingFormat, quint32(pcm.size())) + pcm);
        // The first round turns the kept WAV into a note. The second round starts on the same bank
        // and must find nothing left to offer. Questions are counted before quit(), which asks one
        // of its own.
        for (int start = 0; start < 2; ++start) {
            Run run(user);
            QVERIFY(run.start());
            TransportView transportView;
            RecorderView recorderView;
            PlayerView playerView;
            // Declared after the views and the controller it refers to, so it is destroyed before
            // them.
            Transport transport(run.controller, run.status, run.prompter, transportView, recorderView, playerView);
            transport.startUp();
            // Asked at the first start only (Yes by the script): the note is made and listed.
            QCOMPARE(run.prompter.questions.size(), start == 0 ? 1 : 0);
            QVERIFY(run.prompter.errors.isEmpty());
            QVERIFY(!QFileInfo::exists(kept));
            QVERIFY(QFileInfo(note).size() > 0);
            QVERIFY(run.controller.bank().noteFiles().contains(note));
            run.quit();
        }
    }

    void unencodedRecordingIsKeptAside()
    {
        QTemporaryDir bankDir;
        const QString wav = bankDir.filePath("newRecording.wav");
        writeFile(wav, "first recording");
        const QString kept = keepUnencodedRecording(wav);
        QVERIFY(!kept.isEmpty());
        QVERIFY(!QFileInfo::exists(wav));
        // The new name must be one that recovery recognises at a later start, or the recording
        // would lie in the bank unnoticed.
        QVERIFY(isUnencodedRecordingName(QFile::encodeName(QFileInfo(kept).fileName())));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("first recording"));
        // A second one of the same moment gets a name of its own.
        writeFile(wav, "second recording");
        QFile w(wav);
        QVERIFY(w.open(QIODevice::ReadWrite));
        // Gives the second recording the same time as the first, which is what would lead both to
        // the same name. ReadWrite above keeps the content just written.
        QVERIFY(w.setFileTime(QFileInfo(kept).lastModified(), QFileDevice::FileModificationTime));
        w.close();
        const QString second = keepUnencodedRecording(wav);
        QVERIFY(!second.isEmpty() && second != kept);
        // Two files in all: neither recording replaced the other, and the plain name is free
        // again.
        QCOMPARE(QDir(bankDir.path()).entryList(QDir::Files).size(), 2);
    }

    void claimNeedsTheLock()
    {
        // A copy that holds the lock is claiming the socket right now.
        QTemporaryDir runtime;
        const QString path = runtime.filePath("murmelbox.instance");
        // The same lock path that claim() uses. QLockFile works through the file, so the lock also
        // holds against another object in this process.
        QLockFile other(path + ".lock");
        QVERIFY(other.tryLock(0));
        SingleInstance instance(path);
        QVERIFY(!instance.claim());
        QVERIFY(!instance.isClaimed());
        other.unlock();
        // The earlier refusal leaves no lasting state: the same object can claim once the lock is
        // free.
        QVERIFY(instance.claim());
    }

    void askQuitOffSurvivesRestart()
    {
        FreshUser user;
        {
            Run first(user);
            QVERIFY(first.start());
            first.controller.settings().setValue("mmAskQuit.Checked", false);
            // The change applies to this very exit, which asks nothing, and is written by it for
            // the second start to read.
            first.quit();
            QVERIFY(first.prompter.questions.isEmpty());
        }
        Run second(user);
        QVERIFY(second.start());
        QCOMPARE(second.controller.settings().flag("mmAskQuit.Checked"), false);
        second.quit();
        QVERIFY(second.prompter.questions.isEmpty());
    }

    // Settings changed after the start are saved by close(), not by setValue(). The block ends
    // without quit(), so destroying the controller must not save them either, and the file still
    // has the "0" written during the start.
    void changesLostWithoutClose()
    {
        FreshUser user;
        {
            Run first(user);
            QVERIFY(first.start());
            first.controller.settings().setValue("mmStrikeThru.Checked", true);
            // Killed: neither closed nor destroyed.
        }
        QCOMPARE(user.stored("mmStrikeThru", "Checked"), QStringLiteral("0"));
    }

    void folderTagBeyondRows()
    {
        FreshUser user;
        writeFile(user.config(), "{}");
        // No list has a row 99, so the start has to fall back to row 0 instead of leaving nothing
        // selected.
        user.store("folders", "Tag", "99");
        user.store("cbFreshInstall", "Checked", "0");
        Run run(user);
        QVERIFY(run.start());
        QCOMPARE(run.controller.lists().folderSelection().currentIndex().row(), 0);
        QCOMPARE(run.controller.lists().currentFolderName(), QStringLiteral("[ All notes ]"));
    }

    void welcomeDueOnThirdTick()
    {
        FreshUser user;
        Run run(user);
        int due = 0;
        int ticks = 0;
        int tickAtDue = -1;
        // Connected before the start, because its event loop may already deliver ticks.
        connect(&run.controller.ticker(), &Ticker::ticked, this, [&] { ++ticks; });
        connect(&run.controller, &MainController::firstTimeWindowDue, this, [&] {
            ++due;
            tickAtDue = ticks;
        });
        QVERIFY(run.start());
        // Waits three ticks beyond the expected one, so that a repeated welcome would be counted.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 6, 60000);
        QCOMPARE(due, 1);
        // The value 3 also needs the ticked signal to be sent before the welcome within the same
        // tick; the other way round it would be 2.
        QCOMPARE(tickAtDue, 3);
        QVERIFY(!run.controller.firstActivation()); // once per run
    }

    void openedBanksBecomeRecent()
    {
        FreshUser user;
        Run run(user);
        QVERIFY(run.start());
        QCOMPARE(run.controller.recent().slot(0).hint, QString()); // the start does not list the bank
        const QString other = user.home.filePath("other bank");
        QDir().mkpath(other);
        run.controller.openNoteBank(other);
        QCOMPARE(run.controller.recent().slot(0).hint, other);
        QCOMPARE(run.controller.settings().text("storeFolderPath.Text"), other);
        // The stored folder row belongs to the previous bank, where it was 3 after the fresh
        // install, so opening another bank resets it.
        QCOMPARE(run.controller.settings().integer("folders.Tag"), 0);
        run.controller.openNoteBank(user.bank());
        // The list now has the user's bank in slot 0 and the other bank in slot 1. Opening slot 1
        // switches to the other bank but doesn't move it to the front.
        run.controller.openRecentNoteBank(1);
        QCOMPARE(run.controller.bank().noteBankPath(), other);
        QCOMPARE(run.controller.recent().slot(0).hint, user.bank()); // order kept
    }

    void secondCopyRefused()
    {
        FreshUser user;
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Started after FreshUser, so that both copies use the same runtime folder. Otherwise they
        // wouldn't meet.
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-instance"});
        // The whole line, however long the other copy takes to claim the instance.
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine() || holder.state() == QProcess::NotRunning, 60000);
        // The wait above also ends if the child exits early; then the line is missing and the test
        // stops here.
        QCOMPARE(holder.readLine().trimmed(), QByteArray("holding"));

        Run run(user);
        QCOMPARE(run.controller.start(), MainController::Start::Refused);
        QCOMPARE(run.prompter.errors, QStringList{"Murmelbox is already running."});
        QVERIFY(run.controller.isClosing());
        QVERIFY(!run.controller.firstActivation());
        // A refused copy must leave no trace: no bank, no settings file, and none from shutDown()
        // either.
        QVERIFY(!QFileInfo::exists(user.bank()));
        QVERIFY(!QFileInfo::exists(user.config()));
        run.controller.shutDown();
        QVERIFY(!QFileInfo::exists(user.config()));

        // "Multiple instances" lets it start beside the other copy.
        writeFile(user.config(), "{}");
        user.store("mmAllowMulti", "Checked", "1");
        {
            Run multi(user);
            QVERIFY(multi.start());
            QVERIFY(multi.prompter.errors.isEmpty());
            // But one window per bank: two would both write it.
            Run sameBank(user);
            // The first controller is still alive and has the bank open. Allowing several copies
            // lifts the limit on the program, not the one on the bank.
            QCOMPARE(sameBank.controller.start(), MainController::Start::Refused);
            QCOMPARE(sameBank.prompter.errors.size(), 1);
            QVERIFY2(sameBank.prompter.errors.first().startsWith("This note bank is open in another copy of Murmelbox"),
                     qPrintable(sameBank.prompter.errors.first()));
        }

        // Killed, the holder can't tidy up after itself, and the wait makes sure it is gone. The
        // controllers in the block above are destroyed by now, so the bank is free for the next
        // start.
        holder.kill();
        holder.waitForFinished();
        Run afterwards(user);
        QVERIFY(afterwards.start()); // a socket left by a killed copy does not refuse
    }
};

// Either runs the tests or, with --hold-instance, plays the other running copy for
// secondCopyRefused. The switch is handled first, because the test runner would otherwise take it
// as one of its own arguments.
int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--hold-instance") == 0) {
        QCoreApplication app(argc, argv);
        SingleInstance instance;
        // Exiting here ends the parent's wait early, since it also watches for a child that is no
        // longer running.
        if (!instance.claim())
            return 1;
        // Printed only once the claim is held, as the parent goes on when it reads this line.
        // Qt::endl flushes; without that the line could stay in the buffer.
        QTextStream(stdout) << "holding" << Qt::endl;
        // Ends the helper after a minute even if the parent is gone and can't kill it. Until then
        // the event loop keeps the process, and with it the claim, alive.
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
