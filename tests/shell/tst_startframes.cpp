// The main window's frames while the program starts: the first one says
// "Loading ..." or shows the lists, never empty lists without a word; the
// filled lists are on screen before the audio warm-up; the warm-up window's
// place is painted over before the start-up goes on; an activation that
// comes before the first frame waits for it; while the bank is read the
// window answers, its menus' keys do nothing, and it may be closed.
#include "app/maincontroller.h"
#include "app/actionnames.h"
#include "app/mainsettings.h"
#include "app/transport.h"
#include "audio/recorder.h"
#include "audiotestenv.h"
#include "notebank/notebank.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"
#include "scratchuser.h"
#include "shell/mainactions.h"
#include "shell/mainwindow.h"
#include "shell/transportbinding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEvent>
#include <QSaveFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <QWindow>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What was on the window when one of its widgets painted, and the warm-up
// window's coming and going.
struct Frame
{
    // Paint entries come from the event filter. StartWentOn is added by a test through mark(), so
    // the start-up's own signal takes its place in the same sequence as the paints.
    enum Kind { Paint, WarmUpShown, WarmUpHidden, StartWentOn } kind = Paint;
    QWidget *widget = nullptr;
    QRegion region; // in the main window's coordinates
    // The row counts and the status are read from the models and the status line as the event
    // arrives, not from the pixels drawn.
    int noteRows = 0;
    int folderRows = 0;
    QString status;
    bool started = false;
};

class FrameLog : public QObject
{
public:
    explicit FrameLog(MainWindow *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    // The log is a local of the test and goes before cleanup() deletes the window, so the filter
    // does not run with a dangling m_window.
    ~FrameLog() override { qApp->removeEventFilter(this); }

    QList<Frame> frames;
    // Empty until the warm-up window hides. The geometry of a top-level window is in screen
    // coordinates, so it is mapped first and then clipped to the part lying over the main window.
    QRect warmUpRect; // in the main window's coordinates

    // Entries made here carry no widget and an empty region.
    void mark(Frame::Kind kind) { frames.append(state(kind)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application filter also gets the events of windows, timers and other plain objects.
        // The cast below is valid only for widgets.
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget->window() == m_window) {
            Frame f = state(Frame::Paint);
            f.widget = widget;
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            // A paint event's region is relative to its own widget. For a viewport at (10, 40) in
            // the window, a painted strip at (0, 20) is logged at (10, 60).
            f.region = region.translated(widget->mapTo(m_window, QPoint(0, 0)));
            frames.append(f);
        } else if (widget->objectName() == QLatin1String("soundInitForm")) {
            if (event->type() == QEvent::Show) {
                mark(Frame::WarmUpShown);
            } else if (event->type() == QEvent::Hide) {
                // The place it took, over the main window.
                warmUpRect = QRect(m_window->mapFromGlobal(widget->geometry().topLeft()), widget->size())
                                 .intersected(m_window->rect());
                mark(Frame::WarmUpHidden);
            }
        }
        // Events are watched and passed on; returning true would keep the widgets from painting.
        return false;
    }

private:
    Frame state(Frame::Kind kind) const
    {
        Frame f;
        f.kind = kind;
        BankLists &lists = m_window->controller().lists();
        f.noteRows = lists.noteList().rowCount();
        f.folderRows = lists.folders().rowCount();
        f.status = m_window->statusLine().panelText(1).trimmed();
        f.started = m_window->controller().hasStarted();
        return f;
    }

    MainWindow *m_window;
};

// Gives the first entry of the kind, or -1 when there is none, so callers check the result before
// they use it as an index.
int indexOf(const QList<Frame> &frames, Frame::Kind kind)
{
    for (int i = 0; i < frames.size(); ++i)
        if (frames[i].kind == kind)
            return i;
    return -1;
}
}

class TestStartFrames : public QObject
{
    Q_OBJECT
    ScratchUser *home = nullptr;
    MainWindow *window = nullptr;

    // A bank of n notes, all listed under "[ All notes ]" at the start.
    void makeBank(int notes)
    {
        const QString bank = home->filePath(QStringLiteral("bank"));
        QDir().mkpath(bank);
        QByteArray details;
        for (int i = 0; i < notes; ++i) {
            // The counter is padded to six digits, which keeps the names unique and in order: note
            // 42 becomes recording.20230101.000042.000.mp3.
            const QString name = QStringLiteral("recording.20230101.%1.000.mp3").arg(i, 6, 10, QLatin1Char('0'));
            QFile f(QDir(bank).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ID3");
            // One line of tab-separated fields for a note: file name, label, an empty field, and
            // "Later" for odd numbers or nothing for even ones. Note 1 ends in "Note 1", two tabs
            // and "Later".
            details += name.toUtf8() + "\tNote " + QByteArray::number(i) + "\t\t" + (i % 2 ? "Later" : "") + "\n";
        }
        QFile d(QDir(bank).filePath(QStringLiteral("details.txt")));
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write(details);
        // Settings nest as application, form, component and property, and the values are strings
        // even for numbers and check marks.
        const QJsonObject form1{{"storeFolderPath", QJsonObject{{"Text", bank}}},
                                {"cbFreshInstall", QJsonObject{{"Checked", "0"}}},
                                {"mmShowSplash", QJsonObject{{"Checked", "0"}}},
                                {"folders", QJsonObject{{"Tag", "0"}}}};
        // The scratch user's configuration folder may not exist yet, and opening a file for
        // writing does not create it.
        QDir().mkpath(QFileInfo(home->configFile(QStringLiteral("appconfig.json"))).absolutePath());
        QFile config(home->configFile(QStringLiteral("appconfig.json")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QJsonDocument(QJsonObject{{"TApplication", QJsonObject{{"Form1", form1}}}}).toJson());
    }

    // details.txt as a pipe: reading it waits until releaseDetails() writes
    // the text into it, as a large or slow file keeps the reading busy.
    void holdDetails()
    {
        const QString path = detailsPath();
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        m_heldDetails = in.readAll();
        in.close();
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Writes the text into the pipe, once its reader has opened it, then
    // puts a plain file of the same text in its place for later readings.
    void releaseDetails()
    {
        const QByteArray path = QFile::encodeName(detailsPath());
        int fd = -1;
        // Without a reader yet, a writer that must not wait is refused.
        const bool opened = QTest::qWaitFor(
            [&] { return (fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) >= 0 || errno != ENXIO; }, 20000);
        QVERIFY(opened);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, m_heldDetails.constData(), size_t(m_heldDetails.size())), ssize_t(m_heldDetails.size()));
        ::close(fd);
        QSaveFile plain(detailsPath());
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write(m_heldDetails);
        QVERIFY(plain.commit());
    }
    QString detailsPath() const { return QDir(home->filePath(QStringLiteral("bank"))).filePath(QStringLiteral("details.txt")); }
    QByteArray m_heldDetails;

    void createWindow()
    {
        window = new MainWindow;
        window->controller().setProgramFolder(QCoreApplication::applicationDirPath());
        QVERIFY(window->create());
    }

private Q_SLOTS:
    void init()
    {
        home = new ScratchUser;
        home->become();
    }
    void cleanup()
    {
        // The window is still null when a test fails before createWindow(). It is deleted before
        // the scratch user, whose folder holds the bank it has open.
        if (window) {
            window->controller().setClosing();
            window->close();
            delete window;
            window = nullptr;
        }
        delete home;
    }

    void firstFramesSayLoadingOrShowTheLists_data()
    {
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("largeBank"); // from which the newest are shown first
        QTest::newRow("one note") << 1 << 250000;
        QTest::newRow("3,000 notes") << 3000 << 250000;
        QTest::newRow("3,000 notes, the newest first") << 3000 << 1000;
    }

    void firstFramesSayLoadingOrShowTheLists()
    {
        QFETCH(int, notes);
        QFETCH(int, largeBank);
        makeBank(notes);
        createWindow();
        window->controller().setLargeBank(largeBank);
        QCOMPARE(window->statusLine().panelText(1).trimmed(), MainController::loadingText());
        FrameLog log(window);
        window->show();
        window->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(log.frames, Frame::WarmUpHidden) >= 0, 20000);

        const QList<Frame> &frames = log.frames;
        const int firstPaint = indexOf(frames, Frame::Paint);
        QVERIFY(firstPaint >= 0);
        // The first frame comes before the bank is opened, and says so.
        QVERIFY(!frames[firstPaint].started);
        QCOMPARE(frames[firstPaint].status, MainController::loadingText());
        // No list is ever painted empty without the word.
        for (const Frame &f : frames) {
            if (f.kind != Frame::Paint)
                continue;
            const bool notesPane = f.widget == window->noteGrid()->viewport();
            const bool foldersPane = f.widget == window->folderGrid()->viewport();
            if ((notesPane && f.noteRows == 0) || (foldersPane && f.folderRows == 0))
                QCOMPARE(f.status, MainController::loadingText());
        }
        // Both lists are painted filled before the warm-up window shows.
        bool notesShown = false;
        bool foldersShown = false;
        const int warmUp = indexOf(frames, Frame::WarmUpShown);
        QVERIFY(warmUp >= 0);
        for (int i = 0; i < warmUp; ++i) {
            notesShown = notesShown || (frames[i].widget == window->noteGrid()->viewport() && frames[i].noteRows == notes);
            foldersShown = foldersShown || (frames[i].widget == window->folderGrid()->viewport() && frames[i].folderRows > 0);
        }
        QVERIFY(notesShown);
        QVERIFY(foldersShown);
        QVERIFY(frames[warmUp].status.isEmpty());
        QCOMPARE(window->controller().lists().noteList().rowCount(), notes);
        // A first screenful came before, the newest notes; the names are sorted after it.
        const int screenful = int(std::count_if(frames.cbegin(), frames.cend(), [&](const Frame &f) {
            return f.widget == window->noteGrid()->viewport() && f.noteRows > 0 && f.noteRows < notes;
        }));
        QCOMPARE(screenful > 0, notes >= largeBank);
        const BankLists &lists = window->controller().lists();
        QVERIFY(lists.noteList().rowText(0).endsWith(QStringLiteral("=   Note %1").arg(notes - 1)));
        NoteRecords &records = window->controller().bank().records();
        QCOMPARE(records.noteIndex(records.names().at(notes / 2)), notes / 2);
    }

    void warmUpPlaceIsPaintedOverBeforeTheStartGoesOn()
    {
        makeBank(10);
        createWindow();
        FrameLog log(window);
        // Connected last: runs after the warm-up, as the start-up goes on.
        connect(&window->controller(), &MainController::started, this, [&log] { log.mark(Frame::StartWentOn); });
        window->show();
        window->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(log.frames, Frame::StartWentOn) >= 0, 20000);

        const int hidden = indexOf(log.frames, Frame::WarmUpHidden);
        const int wentOn = indexOf(log.frames, Frame::StartWentOn);
        QVERIFY(hidden >= 0);
        // An empty rectangle would mean the warm-up window did not lie over the main window,
        // leaving nothing to compare.
        QVERIFY(!log.warmUpRect.isEmpty());
        // Only paints from the hiding up to the start-up's signal are gathered. Earlier ones
        // happened while the warm-up window still covered its place.
        QRegion painted;
        for (int i = hidden; i < wentOn; ++i)
            if (log.frames[i].kind == Frame::Paint)
                painted += log.frames[i].region;
        QVERIFY2(painted.contains(log.warmUpRect),
                 "the warm-up window's place was not painted before the start-up went on");
    }

    void activationBeforeTheFirstFrameWaitsForIt()
    {
        makeBank(200);
        createWindow();
        FrameLog log(window);
        window->show();
        if (window->windowHandle()->isExposed())
            QSKIP("this platform exposes a window as it is shown");
        // The activation as the window system may send it, ahead of the expose.
        QApplication::setActiveWindow(window);
        QVERIFY(!window->controller().hasStarted());
        QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
        const int firstPaint = indexOf(log.frames, Frame::Paint);
        QVERIFY(firstPaint >= 0);
        QVERIFY(!log.frames[firstPaint].started);
        QCOMPARE(log.frames[firstPaint].status, MainController::loadingText());
        QCOMPARE(window->controller().lists().noteList().rowCount(), 200);
    }

    void windowAnswersWhileTheBankIsRead()
    {
        makeBank(30);
        holdDetails();
        createWindow();
        QAction *minimize = window->actions()[MainMenu::minimizeToTray];
        QSignalSpy minimized(minimize, &QAction::triggered);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE_WITH_TIMEOUT(window->controller().startState(), MainController::StartState::LoadingBank, 20000);

        // The window's events go on while the records are read.
        bool answered = false;
        QTimer::singleShot(0, this, [&answered] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        FrameLog log(window);
        window->update();
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(log.frames, Frame::Paint) >= 0, 20000);
        QCOMPARE(log.frames.first().status, MainController::loadingText());
        QCOMPARE(window->controller().lists().noteList().rowCount(), 0);
        // A menu's key is not taken while the bank is half read.
        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(minimized.count(), 0);
        QVERIFY(!window->controller().hasStarted());

        releaseDetails();
        QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
        QCOMPARE(window->controller().lists().noteList().rowCount(), 30);
        QCOMPARE(window->controller().bank().shownCaption("recording.20230101.000007.000.mp3"), QStringLiteral("Note 7"));
        QVERIFY(window->statusLine().panelText(1).trimmed().isEmpty());
        // The same key once the start is over (the warm-up window gave the
        // activation back), so the refusal above was the start's.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(minimized.count(), 1);
    }

    void recordKeyWhileTheBankIsReadRecordsOnceItIsIn()
    {
        if (!audiotest::haveSoundServer())
            QSKIP("needs the private sound server of scripts/test");
        makeBank(30);
        holdDetails();
        createWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE_WITH_TIMEOUT(window->controller().startState(), MainController::StartState::LoadingBank, 20000);
        Transport &transport = window->transport().transport();
        window->actions()[Action::recordNew]->trigger();
        window->actions()[Action::recordNew]->trigger(); // twice: still one recording
        QVERIFY(!transport.recorder().isBusy());

        releaseDetails();
        QTRY_VERIFY_WITH_TIMEOUT(window->controller().hasStarted(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(transport.recorder().isRecording(), 20000);
        transport.abortRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!transport.recorder().isBusy(), 20000);
    }

    void closeWhileTheBankIsRead()
    {
        makeBank(30);
        holdDetails();
        createWindow();
        window->show();
        window->activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(window->controller().startState(), MainController::StartState::LoadingBank, 20000);
        window->controller().setClosing(); // no question
        QVERIFY(window->close());
        delete window;
        window = nullptr;
        // The reading ends after the window went, and takes nothing into it.
        releaseDetails();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QCoreApplication::processEvents();
        QFile details(detailsPath());
        QVERIFY(details.open(QIODevice::ReadOnly));
        QCOMPARE(details.readAll(), m_heldDetails);
    }
};

QTEST_MAIN(TestStartFrames)
#include "tst_startframes.moc"
