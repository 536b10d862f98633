// The window beside other writers: the program's own command line and a sync
// tool change the bank while the window runs, and the window's grids show
// the changes a moment later without losing the user's place; its own
// writes cost no refresh. Offscreen, with the real command-line program.

#include "mainwindowfixture.h"
#include "notebank/notebank.h"
#include "panes/foldergrid.h"
#include "panes/notegrid.h"
#include "scratchuser.h"
#include "testfiles.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int patientMs = 60000;

// Every cell of a grid as it shows it.
QStringList cells(const QAbstractItemView *view)
{
    QStringList texts;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(model->data(model->index(row, column)).toString().trimmed());
    return texts;
}

bool showsAll(const QAbstractItemView *view, const QStringList &texts)
{
    const QStringList shown = cells(view);
    return std::all_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return shown.contains(t); });
}

// The note grid's current note: the file name inside the row's key.
QString currentNote(const NoteGrid *grid)
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return {};
    return QFileInfo(grid->model()->data(grid->model()->index(current.row(), 0)).toString().section('\t', 1))
        .fileName();
}
} // namespace

class TestWindowFollowsBank : public QObject
{
    Q_OBJECT
    ScratchUser *user = nullptr;
    QTemporaryDir *program = nullptr;
    MainWindow *window = nullptr;
    int followed = 0;

    NoteBank &bank() { return window->controller().bank(); }
    BankLists &lists() { return window->controller().lists(); }
    QString bankPath() { return bank().noteBankPath(); }

    // The command line on the window's bank, as the user would run it.
    void command(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = user->environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/murmelbox"),
                QStringList{QStringLiteral("--bank"), bankPath()} + arguments);
        // The window goes on meanwhile, as it would beside a script.
        QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, patientMs));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    // A first start with three sample notes.
    void open()
    {
        for (const char *name : {"sample.20240101.090000.000.mp3", "sample.20240102.090000.000.mp3",
                                 "sample.20240103.090000.000.mp3"})
            writeFile(program->filePath(QStringLiteral("samples/") + QLatin1String(name)), "ID3");
        openMainWindow(window, program->path());
        connect(&window->controller().bankWatcher(), &BankWatcher::followed, this, [this] { ++followed; });
    }

private Q_SLOTS:
    void init()
    {
        user = new ScratchUser;
        program = new QTemporaryDir;
        user->become();
        followed = 0;
        open();
    }
    void cleanup()
    {
        closeMainWindow(window);
        delete program;
        delete user;
    }

    void foldersAddedOutsideAppear()
    {
        const QString shownFolder = lists().selectedFolderName();
        QStringList names;
        for (int i = 1; i <= 40; ++i)
            names.append(QStringLiteral("Outside %1").arg(i, 2, 10, QLatin1Char('0')));
        for (const QString &name : std::as_const(names))
            command({QStringLiteral("add-folder"), name});
        QVERIFY2(QTest::qWaitFor([&] { return showsAll(window->folderGrid(), names); }, patientMs),
                 qPrintable(cells(window->folderGrid()).join(QLatin1Char('|'))));
        // One more after a quiet moment: how long a user waits for it.
        QElapsedTimer shown;
        command({QStringLiteral("add-folder"), QStringLiteral("One more")});
        shown.start();
        QVERIFY(QTest::qWaitFor([&] { return showsAll(window->folderGrid(), {QStringLiteral("One more")}); },
                                patientMs));
        qInfo("a folder added outside showed %lld ms after its command ended", shown.elapsed());
        QCOMPARE(lists().selectedFolderName(), shownFolder);

        // Renamed and deleted outside: the grid follows.
        command({QStringLiteral("rename-folder"), names.at(0), QStringLiteral("Renamed outside")});
        command({QStringLiteral("delete-folder"), names.at(1)});
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList shown = cells(window->folderGrid());
                return shown.contains(QStringLiteral("Renamed outside")) && !shown.contains(names.at(0))
                    && !shown.contains(names.at(1));
            },
            patientMs));
    }

    void notesChangedOutsideShow()
    {
        QVERIFY(lists().selectFolderRow(allNotesFolder));
        lists().showFolder(allNotesFolder);
        const QStringList notes = QDir(bankPath()).entryList({QStringLiteral("*.mp3")}, QDir::Files,
                                                            QDir::Name | QDir::Reversed);
        QVERIFY(notes.size() >= 2);
        command({QStringLiteral("retitle"), notes.at(0), QStringLiteral("--title"), QStringLiteral("First")});
        QVERIFY(QTest::qWaitFor([&] { return followed > 0; }, patientMs));
        NoteGrid *grid = window->noteGrid();
        QVERIFY(grid->model()->rowCount() >= 2);
        const QString kept = currentNote(grid);
        QVERIFY(!kept.isEmpty());

        // A title given outside, a note a sync tool brings, a note removed.
        command({QStringLiteral("retitle"), notes.at(1), QStringLiteral("--title"), QStringLiteral("Titled outside")});
        const QString brought = QStringLiteral("recording.29990101.120000.000.mp3");
        writeFile(bankPath() + QLatin1Char('/') + brought, "ID3");
        QVERIFY(QFile::remove(bankPath() + QLatin1Char('/') + notes.last()));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QStringList shown = cells(grid);
                         return shown.contains(QStringLiteral("Titled outside"))
                             && std::any_of(shown.cbegin(), shown.cend(),
                                            [&](const QString &c) { return c.endsWith(brought); })
                             && std::none_of(shown.cbegin(), shown.cend(),
                                             [&](const QString &c) { return c.endsWith(notes.last()); });
                     },
                     patientMs),
                 qPrintable(cells(grid).join(QLatin1Char('|'))));
        if (kept != notes.last())
            QCOMPARE(currentNote(grid), kept);
    }

    void ownChangesCostNoRefresh()
    {
        QVERIFY(bank().addFolder(QStringLiteral("Own")));
        const QStringList notes = QDir(bankPath()).entryList({QStringLiteral("*.mp3")}, QDir::Files);
        QVERIFY(!notes.isEmpty());
        QVERIFY(bank().writeOneNoteDetails(notes.first(), QStringLiteral("Own title"), QString(), QString()));
        // A change from outside after them is the first thing followed.
        command({QStringLiteral("add-folder"), QStringLiteral("Marker")});
        QVERIFY(QTest::qWaitFor([&] { return showsAll(window->folderGrid(), {QStringLiteral("Marker")}); },
                                patientMs));
        QCOMPARE(followed, 1);
    }
};

QTEST_MAIN(TestWindowFollowsBank)
#include "tst_windowfollowsbank.moc"
