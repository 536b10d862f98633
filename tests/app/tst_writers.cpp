// Several writers on one bank at once: command-line processes in loops
// (retitle, move, trash, add and rename folders, record) and a window's bank
// in this process that changes notes too and follows the others. At the end
// every change that reported success is in the files and in the window's
// tables, every line of details.txt is whole, and every failure said why.
// MURMELBOX_WRITER_ROUNDS sets the length of the loops (scripts/soak runs long ones).

#include "app/bankwatcher.h"
#include "lists/banklists.h"
#include "notebank/notebank.h"
#include "recordingstatusline.h"
#include "scratchuser.h"
#include "scriptedprompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Pads the number to four digits, so n(7) is recording.20230007.120000.000.mp3 and each note
// number has one fixed file name.
QString n(int i)
{
    return QStringLiteral("recording.2023%1.120000.000.mp3").arg(i, 4, 10, QLatin1Char('0'));
}

// What the files must say at the end.
struct Expected
{
    // Keyed by the note's file name. All 45 notes are entered before the writers start, and a
    // later success overwrites the earlier value.
    QHash<QString, QString> titles;
    // An empty value means the note is in no folder. The file holds it as an empty field, while
    // the window shows unfiledFolder for it.
    QHash<QString, QString> folders;
    QSet<QString> folderNames;
    QSet<QString> goneFolderNames;
    // Recordings get names the test cannot know beforehand, so they are only counted.
    int recorded = 0;
};

// One command line without the program and bank, and the change to the expectations that its
// success brings. onSuccess runs only after exit code 0.
struct Step
{
    QStringList args;
    std::function<void(Expected &)> onSuccess;
};

// Shared by all loops and the window's timer, so the totals cover every writer.
struct Outcome
{
    int commands = 0;
    QStringList failures; // the command and what it said
};

// Runs its steps one after another, each as a process of the program.
class WriterLoop : public QObject
{
    Q_OBJECT
public:
    // expected and outcome are kept as references and must outlive the loop. Every loop writes to
    // the same two objects without a lock, because their handlers all run in the test's one event
    // loop.
    WriterLoop(const QProcessEnvironment &env, const QString &bank, QList<Step> steps, Expected &expected,
               Outcome &outcome)
        : m_env(env), m_bank(bank), m_steps(std::move(steps)), m_expected(expected), m_outcome(outcome)
    {
    }
    void start() { next(); }
    // A loop with no steps is finished at once, which is the case for the recordings when there is
    // no sound server.
    bool finished() const { return m_index >= m_steps.size() && !m_process; }

private:
    // Starts the step at m_index; the finished handler moves the index on and calls this again. So
    // a loop has at most one process at a time, and only different loops compete for the bank.
    void next()
    {
        if (m_index >= m_steps.size())
            return;
        m_process = new QProcess(this);
        m_process->setProcessEnvironment(m_env);
        connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            const Step &step = m_steps.at(m_index);
            ++m_outcome.commands;
            const QString err = QString::fromUtf8(m_process->readAllStandardError()).trimmed();
            if (status == QProcess::NormalExit && code == 0)
                step.onSuccess(m_expected);
            else
                m_outcome.failures.append(step.args.join(u' ') + QStringLiteral(" -> ") + err);
            // The handler runs inside a signal of this very process, so it must not be deleted
            // before the signal has returned.
            m_process->deleteLater();
            m_process = nullptr;
            // Only now, as step refers to the entry at the old index. It must also come before
            // next(), which would otherwise run the same command again.
            ++m_index;
            next();
        });
        m_process->start(QString::fromLocal8Bit(qgetenv("MURMELBOX_EXE")),
                         QStringList{QStringLiteral("--bank"), m_bank} + m_steps.at(m_index).args);
    }

    QProcessEnvironment m_env;
    QString m_bank;
    QList<Step> m_steps;
    Expected &m_expected;
    Outcome &m_outcome;
    qsizetype m_index = 0;
    QProcess *m_process = nullptr;
};

// Unset, not a number, zero or negative all give 15 rounds.
int rounds()
{
    bool set = false;
    const int r = qEnvironmentVariableIntValue("MURMELBOX_WRITER_ROUNDS", &set);
    return set && r > 0 ? r : 15;
}
} // namespace

// The 45 notes are divided so that no two writers change the same one: 1 to 10 are retitled, 11 to
// 20 retitled beside new folders, 21 to 30 moved, 31 to 35 carried along by folder renames, 36 to
// 40 trashed, and 41 to 45 belong to the window. A new loop needs notes of its own, or the
// expected values depend on who came last.
class TestWriters : public QObject
{
    Q_OBJECT
    ScratchUser user;

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // The loops: each works on notes and folders of its own, so that the
    // last change that succeeded is what the files must hold.
    static QList<QList<Step>> loops(int rounds, bool record)
    {
        QList<Step> titles, titlesAndFolders, moves, trashAndRename, recordings;
        for (int r = 0; r < rounds; ++r) {
            // Ten notes in turn: round 2 and round 12 both retitle note 3, first to A2 and then to
            // A12, and A12 must remain.
            const QString a = n(1 + r % 10), aTitle = QStringLiteral("A%1").arg(r);
            titles.append({{"retitle", a, "--title", aTitle}, [a, aTitle](Expected &e) { e.titles[a] = aTitle; }});
            const QString b = n(11 + r % 10), bTitle = QStringLiteral("B%1").arg(r);
            titlesAndFolders.append({{"retitle", b, "--title", bTitle}, [b, bTitle](Expected &e) { e.titles[b] = bTitle; }});
            // Every third round, so 15 rounds add F0, F3, F6, F9 and F12.
            if (r % 3 == 0) {
                const QString folder = QStringLiteral("F%1").arg(r);
                titlesAndFolders.append({{"add-folder", folder}, [folder](Expected &e) { e.folderNames.insert(folder); }});
            }
            // Rounds ten apart have the same parity, so a note gets the same target each time:
            // rounds 1 and 11 both move note 22 to Alpha. The repeated move must succeed too.
            const QString c = n(21 + r % 10), target = r % 2 ? QStringLiteral("Alpha") : QStringLiteral("Beta");
            moves.append({{"move", c, "--to", target}, [c, target](Expected &e) { e.folders[c] = target; }});
            // Each of the notes 36 to 40 is trashed just once, however many rounds there are.
            if (r < 5) {
                const QString t = n(36 + r);
                trashAndRename.append({{"trash", t}, [t](Expected &e) { e.folders[t] = QStringLiteral("[ Trash ]"); }});
            }
            // Renamed along a chain; every step names the folder as the files have it then.
            const QString from = QStringLiteral("R%1").arg(r), to = QStringLiteral("R%1").arg(r + 1);
            trashAndRename.append({{"rename-folder", from, to}, [from, to](Expected &e) {
                                       e.folderNames.remove(from);
                                       e.goneFolderNames.insert(from);
                                       e.folderNames.insert(to);
                                       // These five start in R0 and no command moves them by name,
                                       // so their records must follow each rename. After 15 rounds
                                       // they are in R15.
                                       for (int i = 31; i <= 35; ++i)
                                           e.folders[n(i)] = to;
                                   }});
            if (record && r < 2)
                recordings.append({{"record", "--seconds", "1"}, [](Expected &e) { ++e.recorded; }});
        }
        return {titles, titlesAndFolders, moves, trashAndRename, recordings};
    }

private Q_SLOTS:
    void writersLoseNothing()
    {
        QVERIFY(!qgetenv("MURMELBOX_EXE").isEmpty());
        user.clear();
        const QString bankPath = user.filePath("bank");
        QDir().mkpath(bankPath);
        Expected expected;
        QByteArray details;
        // The fields of a line are file name, title, one left empty, and folder. The same values
        // go into expected, so notes that no writer reaches are checked as well.
        for (int i = 1; i <= 45; ++i) {
            write(bankPath + "/" + n(i), "ID3");
            const QString folder = i >= 31 && i <= 35 ? QStringLiteral("R0") : QString();
            details += (n(i) + "\tNote " + QString::number(i) + "\t\t" + folder + "\r\n").toUtf8();
            expected.titles[n(i)] = QStringLiteral("Note %1").arg(i);
            expected.folders[n(i)] = folder;
        }
        write(bankPath + "/details.txt", details);
        write(bankPath + "/folders.txt", "Alpha\r\nBeta\r\nR0\r\n");
        expected.folderNames = {"Alpha", "Beta", "R0"};

        // The window's bank, in this process, as the program has it.
        RecordingStatusLine status;
        // Collects the errors the window's bank reports. It is declared before the bank that uses
        // it and so is destroyed after it.
        ScriptedPrompter prompter;
        NoteBank bank(status, prompter);
        BankLists lists(bank);
        lists.openNoteBank(bankPath);
        BankWatcher watcher(bank);
        watcher.watch(bankPath);

        const int r = rounds();
        Outcome outcome;
        QList<WriterLoop *> writers;
        // Without PULSE_SERVER the fifth list stays empty, and its loop counts as finished from
        // the start.
        for (const QList<Step> &steps : loops(r, !qgetenv("PULSE_SERVER").isEmpty()))
            writers.append(new WriterLoop(user.environment(), bankPath, steps, expected, outcome));
        QElapsedTimer clock;
        clock.start();
        for (WriterLoop *w : writers)
            w->start();
        // Meanwhile the window retitles notes of its own.
        int windowRound = 0;
        // Fires in the same event loop as the finished handlers, so a window change and the
        // bookkeeping of a command never run at the same moment.
        QTimer windowChanges;
        connect(&windowChanges, &QTimer::timeout, this, [&] {
            // Round 7 gives note 43 the title W7. The folder of these notes is expected to stay
            // empty.
            const QString note = n(41 + windowRound % 5), title = QStringLiteral("W%1").arg(windowRound);
            ++outcome.commands;
            if (bank.writeOneNoteDetails(note, title, QString(), QString()))
                expected.titles[note] = title;
            else
                outcome.failures.append(QStringLiteral("window: retitle ") + note + QStringLiteral(" -> ")
                                        + prompter.errors.join(u' '));
            ++windowRound;
        });
        windowChanges.start(20);
        // Waiting here runs the event loop, without which neither the timer nor the finished
        // handlers would be called. Ten minutes is the limit for all loops together.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(writers.cbegin(), writers.cend(), [](WriterLoop *w) { return w->finished(); }),
                                 600000);
        // Must stop before the checks: the wait further down runs events again, and another
        // retitle would change the expectations after the files were read.
        windowChanges.stop();
        qInfo("%d commands in %.1f s, %lld failed", outcome.commands, clock.elapsed() / 1000.0,
              qlonglong(outcome.failures.size()));
        // Takes what follows the arrow as the reason. This comes before the check for no failures
        // at all, so that a silent failure is reported as such.
        for (const QString &failure : std::as_const(outcome.failures))
            QVERIFY2(failure.section(" -> ", 1).size() > 10, qPrintable("failed without a reason: " + failure));
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(u'\n')));

        // The files: every line whole, one record per note, each change there.
        QFile file(bankPath + "/details.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QSet<QString> seen;
        QHash<QString, NoteDetails> records;
        // Kept in a variable because the loop goes over views of its lines.
        const QByteArray text = file.readAll();
        for (QByteArrayView line : splitDetailsLines(text)) {
            QVERIFY2(!isBlankLine(line), qPrintable("a blank or tab-only line in\n" + QString::fromUtf8(text)));
            const NoteDetails d = parseDetailsLine(line);
            // Has to be asked before the insert into records, where a second record would silently
            // replace the first.
            QVERIFY2(!seen.contains(d.fileName), qPrintable("a second record of " + d.fileName));
            seen.insert(d.fileName);
            records.insert(d.fileName, d);
        }
        // A note without a record gives an empty caption here and fails, as no expected title is
        // empty. The folder check below could not tell that for an unfiled note.
        for (auto it = expected.titles.cbegin(); it != expected.titles.cend(); ++it)
            QCOMPARE(records.value(it.key()).caption, it.value());
        for (auto it = expected.folders.cbegin(); it != expected.folders.cend(); ++it)
            QCOMPARE(records.value(it.key()).folder, it.value());
        QFile foldersFile(bankPath + "/folders.txt");
        QVERIFY(foldersFile.open(QIODevice::ReadOnly));
        QSet<QString> folderNames;
        const QByteArray folderText = foldersFile.readAll();
        for (QByteArrayView line : splitDetailsLines(folderText))
            folderNames.insert(QString::fromUtf8(line));
        QCOMPARE(folderNames, expected.folderNames);
        const QStringList notes = QDir(bankPath).entryList({"*.mp3"}, QDir::Files);
        // Trashing only changes the folder in the record, so the five trashed notes still count
        // among the 45 files.
        QCOMPARE(notes.size(), 45 + expected.recorded);
        for (const QString &note : notes)
            QVERIFY2(records.contains(note), qPrintable("no record of " + note));

        // The window followed everything the others did.
        const auto windowDiffers = [&]() -> QString {
            // Returns the first difference as text, or an empty string when the window agrees. The
            // text serves both as the condition to wait for and as the failure message.
            for (auto it = expected.titles.cbegin(); it != expected.titles.cend(); ++it)
                if (bank.getNoteDetails(it.key()).caption != it.value())
                    return it.key() + " shows title " + bank.getNoteDetails(it.key()).caption;
            for (auto it = expected.folders.cbegin(); it != expected.folders.cend(); ++it)
                if (bank.getNoteDetails(it.key()).folder != (it.value().isEmpty() ? unfiledFolder : it.value()))
                    return it.key() + " shows folder " + bank.getNoteDetails(it.key()).folder;
            // Compares the list on show with the window's own catalogue, so a catalogue that
            // changed without its list being refreshed is noticed.
            if (lists.folderList().listedFolders() != bank.catalogue().shownFolders())
                return "folders listed: " + lists.folderList().listedFolders().join(u',');
            if (bank.noteFiles().size() != notes.size())
                return QStringLiteral("%1 notes listed").arg(bank.noteFiles().size());
            return {};
        };
        (void)QTest::qWaitFor([&] { return windowDiffers().isEmpty(); }, 30000);
        QVERIFY2(windowDiffers().isEmpty(), qPrintable(windowDiffers()));
        // Asked last, so it also covers errors told while the window was catching up with the
        // other writers.
        QVERIFY2(prompter.errors.isEmpty(), qPrintable(prompter.errors.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestWriters)
#include "tst_writers.moc"
