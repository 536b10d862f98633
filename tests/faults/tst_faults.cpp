// The command line on a careful user's worst day: every system call with
// which a command touches the note bank fails once (ENOSPC, EIO) or is the
// moment the program is killed, and a small disk fills up. After each run the
// bank must hold every note, every record as it was or as the command makes
// it, parseable text files, and the exit code must say when the command did
// not complete. A later run must leave no leftovers and no half-made change.

#include "scratchuser.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// The name of the i-th sample note, the number padded to four digits: n(1) is
// recording.20230001.120000.000.mp3. The template bank and the command rows both use it, so they
// name the same files.
QString n(int i)
{
    return QStringLiteral("recording.2023%1.120000.000.mp3").arg(i, 4, 10, QLatin1Char('0'));
}

// The bank as the user sees it.
struct State
{
    QMap<QString, QByteArray> notes;   // file name -> content
    QMap<QString, QString> records;    // file name -> caption TAB description TAB folder
    QStringList folders;
    QMap<QString, QByteArray> waiting; // files still in the import folder
    QStringList leftovers;             // files that are neither notes nor the bank's own
    QString damage;                    // why a text file does not parse; empty when fine

    // Compares content only. Leftovers and damage are left out, so a bank can equal the old or the
    // new one and still hold stray files; exercise() looks at leftovers separately.
    bool sameAs(const State &o) const
    {
        return notes == o.notes && records == o.records && folders == o.folders && waiting == o.waiting;
    }
};

// A record with an empty folder field and one that spells out "[ Unfiled ]" mean the same, so a
// command that rewrites one form as the other does not count as having changed the record.
QString normalisedFolder(const QString &folder)
{
    return folder.isEmpty() ? QStringLiteral("[ Unfiled ]") : folder;
}

// Splits text with any of the three line endings. "\r\n" has to be replaced before the lone '\r',
// or each Windows line end would become two breaks and add an empty line. The empty piece after a
// final line end is dropped: "a\r\nb\r\n" gives a and b, and empty input gives no lines.
QList<QByteArray> lines(const QByteArray &bytes)
{
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QList<QByteArray> result = text.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Reads the files straight from the disk without the program's help, so the verdict does not
// depend on the code under test. Problems are noted in damage rather than stopping the read. A
// missing details.txt just means no records, while a missing folders.txt is damage.
State readState(const QString &bank, const QString &importFolder)
{
    State s;
    const QDir dir(bank);
    const QSet<QString> own{QStringLiteral("details.txt"), QStringLiteral("folders.txt")};
    // Hidden and system files are listed too, so that a temporary file with a leading dot shows up
    // as a leftover. Folders are not listed.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = file.fileName();
        QFile f(file.filePath());
        if (name.startsWith(QLatin1String("recording.")) && name.endsWith(QLatin1String(".mp3"))) {
            f.open(QIODevice::ReadOnly);
            s.notes.insert(name, f.readAll());
        } else if (!own.contains(name)) {
            s.leftovers.append(name);
        }
    }
    QFile details(dir.filePath(QStringLiteral("details.txt")));
    if (details.exists()) {
        if (!details.open(QIODevice::ReadOnly))
            s.damage = QStringLiteral("details.txt cannot be read");
        for (const QByteArray &line : lines(details.readAll())) {
            if (line.trimmed().isEmpty())
                continue;
            // value() gives an empty field where a line is too short, so a record without a folder
            // column reads as unfiled instead of failing.
            const QList<QByteArray> f = line.split('\t');
            const QString name = QString::fromUtf8(f.value(0).trimmed());
            if (!name.startsWith(QLatin1String("recording.")) || !name.endsWith(QLatin1String(".mp3")))
                s.damage = QStringLiteral("details.txt holds a broken line: ") + QString::fromUtf8(line);
            // The map can hold one record per name, so a duplicate has to be noticed before the
            // insert below replaces the earlier one.
            if (s.records.contains(name))
                s.damage = QStringLiteral("details.txt holds two records for ") + name;
            s.records.insert(name, QString::fromUtf8(f.value(1).trimmed()) + u'\t' + QString::fromUtf8(f.value(2).trimmed())
                                       + u'\t' + normalisedFolder(QString::fromUtf8(f.value(3).trimmed())));
        }
    }
    QFile folders(dir.filePath(QStringLiteral("folders.txt")));
    if (folders.open(QIODevice::ReadOnly))
        for (const QByteArray &line : lines(folders.readAll()))
            s.folders.append(QString::fromUtf8(line));
    else
        s.damage = QStringLiteral("folders.txt is missing or cannot be read");
    for (const QFileInfo &file : QDir(importFolder).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        f.open(QIODevice::ReadOnly);
        s.waiting.insert(file.fileName(), f.readAll());
    }
    return s;
}

// Why state is not one the command may leave (empty when it may): between
// before and after, nothing lost, nothing changed that the command does not change.
QString checkBetween(const State &now, const State &before, const State &after)
{
    // Damage comes first, because the comparisons below mean little when a text file could not be
    // parsed.
    if (!now.damage.isEmpty())
        return now.damage;
    // The list must be wholly old or wholly new, order included. After "rename-folder Later Soon",
    // a list holding both names, or neither, is refused.
    if (now.folders != before.folders && now.folders != after.folders)
        return QStringLiteral("folders.txt is neither the old nor the new list: ") + now.folders.join(u'|');
    // Every note and every file to import is somewhere, unchanged.
    QMultiMap<QByteArray, QString> contents;
    // Files are looked up by content here because an import gives them a new name: a file counts
    // as kept whether it still waits in the import folder or is already a note.
    for (auto it = now.notes.cbegin(); it != now.notes.cend(); ++it)
        contents.insert(it.value(), it.key());
    for (auto it = now.waiting.cbegin(); it != now.waiting.cend(); ++it)
        contents.insert(it.value(), it.key());
    // Only notes that the finished command also keeps are required, under the same name and with
    // the same bytes. For empty-trash, note 3 is absent from after, so it may be present or gone.
    for (auto it = before.notes.cbegin(); it != before.notes.cend(); ++it)
        if (after.notes.contains(it.key()) && now.notes.value(it.key()) != it.value())
            return QStringLiteral("the note is lost or changed: ") + it.key();
    for (auto it = before.waiting.cbegin(); it != before.waiting.cend(); ++it)
        if (!contents.contains(it.value()))
            return QStringLiteral("a file to import is lost: ") + it.key();
    // Every record as it was or as the command makes it.
    for (auto it = now.records.cbegin(); it != now.records.cend(); ++it) {
        // "\1" stands for "no such record". A real value holds two tabs, so it cannot equal this
        // default, and a record unknown to both states is reported.
        const bool old = before.records.value(it.key(), QStringLiteral("\1")) == it.value();
        const bool made = after.records.value(it.key(), QStringLiteral("\1")) == it.value();
        if (!old && !made)
            return QStringLiteral("a record the command does not make: ") + it.key() + u' ' + it.value();
    }
    // The loop above judges the records that exist; this one finds those that vanished. A record
    // may go only if the finished command drops it as well.
    for (auto it = before.records.cbegin(); it != before.records.cend(); ++it)
        if (after.records.contains(it.key()) && !now.records.contains(it.key()))
            return QStringLiteral("a record is lost: ") + it.key();
    return {};
}

// The defaults describe a run that had to be stopped after the time limit: code -1, not crashed.
// Such a run is not taken for a success, but its bank is still checked.
struct Run
{
    int code = -1;
    bool crashed = false;
    QString err;
};

// One place to inject a fault, as strace addresses it: the name of the call and its position,
// counted from 1, among the calls of that name.
struct Point
{
    QString call;
    int when;
    bool changes; // a call that changes a file, a name or a folder
};

// Passed to strace as one comma-separated filter. A call that is not in this list gets no fault
// point, so a new way of writing to the bank needs its call added here.
const QStringList tracedCalls{
    QStringLiteral("openat"),   QStringLiteral("read"),      QStringLiteral("write"),    QStringLiteral("pwrite64"),
    QStringLiteral("fsync"),    QStringLiteral("fdatasync"), QStringLiteral("close"),    QStringLiteral("rename"),
    QStringLiteral("renameat"), QStringLiteral("renameat2"), QStringLiteral("link"),     QStringLiteral("linkat"),
    QStringLiteral("unlink"),   QStringLiteral("unlinkat"),  QStringLiteral("ftruncate"), QStringLiteral("mkdir"),
    QStringLiteral("mkdirat"),  QStringLiteral("fchmod"),    QStringLiteral("getdents64")};
// These calls leave the files as they are and get the EIO run alone. openat is absent because its
// flags decide whether it changes anything; see bankCalls().
const QSet<QString> readingCalls{QStringLiteral("read"), QStringLiteral("getdents64"), QStringLiteral("close")};
}

class TestFaults : public QObject
{
    Q_OBJECT
    ScratchUser home;
    QString exe;
    QString strace;
    QTemporaryDir work;
    // Totals over all rows of the test; faultsAtEveryCall() takes differences to report one row.
    int injected = 0;
    int kills = 0;

    // The bank and the import folder lie side by side under one root, so copying the root gives a
    // command everything it works on, and other files in the root are not mistaken for leftovers
    // in the bank.
    QString bankIn(const QString &root) const { return root + QStringLiteral("/bank"); }
    QString importIn(const QString &root) const { return root + QStringLiteral("/incoming"); }

    // A bank with notes in user folders, unfiled, in the Trash, and two files waiting to be imported.
    void makeTemplate(const QString &root)
    {
        QDir().mkpath(bankIn(root));
        QDir().mkpath(importIn(root));
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(bytes), bytes.size());
        };
        // Six notes but only five records follow: note 6 has none, so retitling it has to create a
        // record, while retitling note 1 changes an existing one. Each content is different, which
        // lets checkBetween() tell the files apart.
        for (int i = 1; i <= 6; ++i)
            write(bankIn(root) + u'/' + n(i), "ID3 note " + QByteArray::number(i));
        write(bankIn(root) + QStringLiteral("/details.txt"),
              (n(1) + "\tFirst\tone\tLater\n" + n(2) + "\tSecond\t\tLater\n" + n(3) + "\tThird\t\t[ Trash ]\n" + n(4)
               + "\tFourth\t\tImportant\n" + n(5) + "\tFifth\t\t\n")
                  .toUtf8());
        // This file has Windows line ends and details.txt has plain ones, so both forms are read
        // in every run.
        write(bankIn(root) + QStringLiteral("/folders.txt"), "Important\r\nLater\r\nWhatever else\r\n");
        for (int i = 1; i <= 2; ++i) {
            const QString path = importIn(root) + QStringLiteral("/other%1.mp3").arg(i);
            write(path, "ID3 imported " + QByteArray::number(i));
            // The time is set last, on a file opened again without truncating, because writing the
            // content would renew it. Fixed and different times (1 and 2 May 2024, 10:00) give the
            // imported notes the same names in each run, which sameAs() relies on.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime(QDate(2024, 5, i), QTime(10, 0, 0)), QFileDevice::FileModificationTime));
        }
    }

    // A copy with the files' times, which name imported notes.
    void copyTree(const QString &from, const QString &to)
    {
        // The target is emptied first, so nothing from the previous fault, neither leftovers nor
        // the trace file, reaches the next run.
        QDir(to).removeRecursively();
        QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        QDir().mkpath(to);
        while (it.hasNext()) {
            const QFileInfo source(it.next());
            // Cutting off the length of from leaves the path with its leading slash: with from
            // "/w/template", the file "/w/template/bank/folders.txt" goes to to +
            // "/bank/folders.txt".
            const QString target = to + source.filePath().mid(from.size());
            if (source.isDir()) {
                QDir().mkpath(target);
                continue;
            }
            QVERIFY(QFile::copy(source.filePath(), target));
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(source.lastModified(), QFileDevice::FileModificationTime));
        }
    }

    // Puts the real paths in place of "@import" and "@bank", so that the rows can be written
    // before it is known which copy of the bank they will run on.
    QStringList commandArgs(const QString &root, QStringList args) const
    {
        for (QString &a : args)
            a.replace(QStringLiteral("@import"), importIn(root)).replace(QStringLiteral("@bank"), bankIn(root));
        return QStringList{QStringLiteral("--bank"), bankIn(root)} + args;
    }

    // Runs the program alone, or under the tool in prefix, whose first entry is started with the
    // rest, the program and its arguments behind it. Both display variables are removed, so the
    // command line has to work without a window system.
    Run run(const QStringList &prefix, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = home.environment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        if (prefix.isEmpty())
            p.start(exe, args);
        else
            p.start(prefix.first(), prefix.mid(1) + QStringList{exe} + args);
        Run r;
        // After a minute the process is killed and the default Run is returned, so a command that
        // hangs under a fault cannot stall the whole test.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.code = p.exitCode();
        r.crashed = p.exitStatus() == QProcess::CrashExit;
        r.err = QString::fromUtf8(p.readAllStandardError());
        // strace reports the traced program's own death by a signal with the same signal.
        if (r.code >= 128 || r.err.contains(QLatin1String("+++ killed by")))
            r.crashed = true;
        return r;
    }

    // The system calls with which the command touches the bank or the
    // import folder, in the main thread, each with its number among the
    // calls of its kind.
    QList<Point> bankCalls(const QString &root, const QStringList &args)
    {
        // The trace lies beside the bank, not in it. The run uses the same root as the later fault
        // runs, so that the command meets the same paths and its calls keep their numbers. The
        // option -y makes strace print the path behind each file descriptor; without it a write or
        // fsync would show a bare number and could not be matched to the bank.
        const QString trace = root + QStringLiteral("/trace.txt");
        const Run r = run({strace, QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-o"), trace,
                           QStringLiteral("-e"), QStringLiteral("trace=") + tracedCalls.join(u',')},
                          commandArgs(root, args));
        if (r.code != 0)
            qWarning("untroubled run failed: %s", qPrintable(r.err));
        QFile f(trace);
        f.open(QIODevice::ReadOnly);
        QList<Point> points;
        QHash<QString, int> seen;
        // Takes a trace line apart into the name of the call and all that follows the bracket;
        // lines of another form, such as strace's notes on signals and exits, are passed over.
        static const QRegularExpression line(QStringLiteral("^([a-z0-9_]+)\\((.*)$"));
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
            if (!m.hasMatch())
                continue;
            const QString call = m.captured(1);
            // Counted before the path is checked, because strace's when= counts every call of that
            // name. If two openat calls load libraries and the third opens details.txt, the point
            // must say 3, not 1.
            const int when = ++seen[call];
            const QString rest = m.captured(2);
            if (!rest.contains(bankIn(root)) && !rest.contains(importIn(root)))
                continue;
            // An openat that may create or write a file counts as a change, one that merely reads
            // does not. Every other call is judged by its name.
            const bool opensForWriting = call == QLatin1String("openat")
                && (rest.contains(QLatin1String("O_CREAT")) || rest.contains(QLatin1String("O_WRONLY"))
                    || rest.contains(QLatin1String("O_RDWR")));
            const bool changes = call == QLatin1String("openat") ? opensForWriting : !readingCalls.contains(call);
            points.append({call, when, changes});
        }
        return points;
    }

    // Runs the command once per fault and checks the bank after it and after the next run.
    void exercise(const QStringList &args, const QList<QByteArray> &faults)
    {
        const QString base = work.filePath(QStringLiteral("template"));
        const QString root = work.filePath(QStringLiteral("run"));
        makeTemplate(base);
        // The state before is read from the template, on which no command is run; the state after
        // comes from an undisturbed run on a copy. Each faulty run is then measured against these
        // two.
        const State before = readState(bankIn(base), importIn(base));
        QVERIFY2(before.damage.isEmpty(), qPrintable(before.damage));

        copyTree(base, root);
        const Run clean = run({}, commandArgs(root, args));
        QVERIFY2(clean.code == 0, qPrintable(clean.err));
        const State after = readState(bankIn(root), importIn(root));
        // If before and after were equal, a command that did nothing at all would pass every check
        // below.
        QVERIFY2(!after.sameAs(before), "the command changes nothing");

        copyTree(base, root);
        const QList<Point> points = bankCalls(root, args);
        QVERIFY(!points.isEmpty());

        for (const Point &p : points) {
            for (const QByteArray &fault : faults) {
                const bool kill = fault == "KILL";
                // A kill before a call that changes nothing is a kill after the
                // previous one; a reading call fails one way for the program.
                if (!p.changes && fault != "EIO")
                    continue;
                // A fresh copy for each fault, so that the numbers from the trace still fit and no
                // fault builds on the damage of another.
                copyTree(base, root);
                // For the first fsync this gives "inject=fsync:error=EIO:when=1", or
                // "inject=fsync:signal=KILL:when=1" for a kill. The same text opens the failure
                // message, so one fault can be repeated by hand.
                const QString inject = QStringLiteral("inject=%1:%2:when=%3")
                                           .arg(p.call, kill ? QStringLiteral("signal=KILL")
                                                             : QStringLiteral("error=") + QString::fromLatin1(fault))
                                           .arg(p.when);
                const Run r = run({strace, QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                   QStringLiteral("/dev/null"), QStringLiteral("-e"), inject},
                                  commandArgs(root, args));
                kill ? ++kills : ++injected;
                const QString where = inject + u' ' + args.join(u' ');
                const State now = readState(bankIn(root), importIn(root));
                const QString wrong = checkBetween(now, before, after);
                QVERIFY2(wrong.isEmpty(), qPrintable(where + QStringLiteral(": ") + wrong));
                // Exit code 0 is a promise that the change is complete. With any other code the
                // old bank, the new one or a permitted state between them will do.
                if (r.code == 0 && !r.crashed)
                    QVERIFY2(now.sameAs(after), qPrintable(where + QStringLiteral(": reported success, not done")));

                // The next run finds a bank it can work with and cleans up
                // (needed only where this run left more than the old or the new bank).
                QStringList left = now.leftovers;
                left.removeAll(QStringLiteral("backup"));
                // Most of the time is spent in starting processes, so the second run is left out
                // where the bank is exactly old or new and nothing lies about.
                if (left.isEmpty() && (now.sameAs(before) || now.sameAs(after)))
                    continue;
                // A different command is used on purpose: the cleaning up must not depend on the
                // user repeating the one that failed. It may finish the change or leave it undone,
                // but checkBetween() holds for its result as well.
                const Run next = run({}, commandArgs(root, {QStringLiteral("folders")}));
                const State later = readState(bankIn(root), importIn(root));
                const QString wrongLater = checkBetween(later, before, after);
                QVERIFY2(wrongLater.isEmpty(), qPrintable(where + QStringLiteral(", next run: ") + wrongLater));
                QStringList leftovers = later.leftovers;
                leftovers.removeAll(QStringLiteral("backup"));
                QVERIFY2(leftovers.isEmpty(), qPrintable(where + QStringLiteral(": left behind ") + leftovers.join(u' ')));
                // No record points at a user folder the list lost.
                for (const QString &record : later.records) {
                    // A record is caption, description and folder, so section 2 is the folder:
                    // "First, one, Later" with tabs gives Later.
                    const QString folder = record.section(u'\t', 2);
                    // This compares the two text files with each other, which checkBetween() does
                    // not. In a half-done rename of Later to Soon, records saying Soon beside a
                    // list still saying Later are each allowed alone, but together they leave
                    // notes in a folder that is not listed. Built-in folders start with '[' and
                    // are not in the list.
                    if (!folder.startsWith(u'[') && (before.folders.contains(folder) || after.folders.contains(folder)))
                        QVERIFY2(later.folders.contains(folder),
                                 qPrintable(where + QStringLiteral(": notes in a folder the list lost: ") + folder));
                }
                Q_UNUSED(next);
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        exe = QString::fromLocal8Bit(qgetenv("MURMELBOX_EXE"));
        QVERIFY2(QFileInfo(exe).isExecutable(), "MURMELBOX_EXE names no program");
        strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        // A skip in initTestCase() skips every test of the class, the full-disk test included.
        if (strace.isEmpty())
            QSKIP("strace is not installed (scripts/setup installs it)");
        // strace needs to trace its child; a container may forbid it.
        QProcess probe;
        // Traces the harmless program "true", since finding strace does not show that tracing is
        // permitted.
        probe.start(strace, {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                             QStringLiteral("true")});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            QSKIP("strace cannot trace programs here");
    }

    void faultsAtEveryCall_data()
    {
        QTest::addColumn<QStringList>("args");
        // The rows pick notes in different situations: 1 and 2 are in Later, 5 has an empty folder
        // field, 6 has no record, and 3 is already in the Trash for empty-trash to remove.
        QTest::newRow("retitle") << QStringList{"retitle", n(1), n(6), "--title", "New title"};
        QTest::newRow("move") << QStringList{"move", n(2), n(5), "--to", "Important"};
        QTest::newRow("trash") << QStringList{"trash", n(4)};
        QTest::newRow("empty-trash") << QStringList{"empty-trash"};
        QTest::newRow("add-folder") << QStringList{"add-folder", "New folder"};
        // Later is in use by notes 1 and 2, so renaming or deleting it also tests that the records
        // and the folder list stay in step.
        QTest::newRow("rename-folder") << QStringList{"rename-folder", "Later", "Soon"};
        QTest::newRow("delete-folder") << QStringList{"delete-folder", "Later"};
        // This changes nothing but the order, to Later, Important, Whatever else; the lists are
        // compared in order, so it still counts as a change.
        QTest::newRow("move-folder") << QStringList{"move-folder", "Later", "--before", "Important"};
        QTest::newRow("import") << QStringList{"import", "@import"};
    }

    void faultsAtEveryCall()
    {
        QFETCH(QStringList, args);
        QElapsedTimer clock;
        clock.start();
        const int injectedBefore = injected;
        const int killsBefore = kills;
        exercise(args, {"ENOSPC", "EIO", "KILL"});
        qInfo("%s: %d injected faults, %d kill points, %lld ms", qPrintable(args.first()), injected - injectedBefore,
              kills - killsBefore, clock.elapsed());
    }

    void faultMessages_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("inject");
        QTest::addColumn<QString>("told");
        // The faults here are fixed instead of traced: when=1 hits the first such call of the run.
        // Each row names the words that the user must find in the error output.
        QTest::newRow("listing") << QStringList{"folders"} << "getdents64:error=EIO:when=1"
                                 << "The note bank folder could not be read";
        QTest::newRow("flush of the records") << QStringList{"retitle", n(1), "--title", "X"} << "fsync:error=EIO:when=1"
                                              << "Input/output error";
        QTest::newRow("flush of the folder list") << QStringList{"add-folder", "X"} << "fsync:error=ENOSPC:when=1"
                                                  << "No space left on device";
    }
    void faultMessages()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, inject);
        QFETCH(QString, told);
        const QString root = work.filePath(QStringLiteral("messages"));
        // The rows share this folder, so what the previous one left is removed.
        QDir(root).removeRecursively();
        makeTemplate(root);
        const State before = readState(bankIn(root), importIn(root));
        const Run r = run({strace, QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                           QStringLiteral("/dev/null"), QStringLiteral("-e"), QStringLiteral("inject=") + inject},
                          commandArgs(root, args));
        // A refused command must end with exactly 1, give the cause and leave the bank as it was.
        // "Unknown error" is Qt's text when no cause was recorded, so it would mean that the
        // reason was lost on the way.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Unknown error")), qPrintable(r.err));
        QVERIFY(readState(bankIn(root), importIn(root)).sameAs(before));
    }

    void fullDisk()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small disk needs the super-user; the full-disk test was skipped");
        const QString mountPoint = work.filePath(QStringLiteral("small"));
        QDir().mkpath(mountPoint);
        QProcess mount;
        // A tmpfs of 256 KiB has room for the small bank and can be filled in a moment, without
        // touching the real disk.
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mountPoint});
        if (!mount.waitForFinished(30000) || mount.exitCode() != 0)
            QSKIP("a small disk could not be mounted here; the full-disk test was skipped");
        // A failing QVERIFY returns from the function at once; the guard unmounts then too, before
        // the temporary folder around the mount point is removed.
        auto unmount = qScopeGuard([&mountPoint] {
            QProcess::execute(QStringLiteral("umount"), {mountPoint});
        });

        const QList<QStringList> commands{
            {"retitle", n(1), "--title", "New title"}, {"move", n(2), "--to", "Important"},
            {"trash", n(4)},                             {"empty-trash"},
            {"add-folder", "New folder"},                {"rename-folder", "Later", "Soon"},
            {"delete-folder", "Later"},                  {"move-folder", "Later", "--before", "Important"}};
        int refused = 0;
        for (const QStringList &args : commands) {
            const QString base = work.filePath(QStringLiteral("template"));
            const QString reference = work.filePath(QStringLiteral("reference"));
            QDir(base).removeRecursively();
            makeTemplate(base);
            copyTree(base, reference);
            // The reference run has plenty of space and shows what the command makes when nothing
            // is in its way.
            QVERIFY(run({}, commandArgs(reference, args)).code == 0);
            const State before = readState(bankIn(base), importIn(base));
            const State after = readState(bankIn(reference), importIn(reference));

            const QString root = mountPoint + QStringLiteral("/r");
            QDir(root).removeRecursively();
            copyTree(base, root);
            // Fill the disk to its last byte.
            {
                QFile filler(mountPoint + QStringLiteral("/filler"));
                // Unbuffered, so that each write reaches the file system and its result tells
                // whether the space was there; a buffer could accept bytes that do not fit.
                QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size()) {
                }
                // Single bytes take up what is too small for a whole block. The file is closed at
                // the end of the braces but stays on the disk, so the command starts with no free
                // space.
                char one = 'f';
                while (filler.write(&one, 1) == 1) {
                }
            }
            const Run r = run({}, commandArgs(root, args));
            const State now = readState(bankIn(root), importIn(root));
            const QString wrong = checkBetween(now, before, after);
            QVERIFY2(wrong.isEmpty(), qPrintable(args.join(u' ') + QStringLiteral(": ") + wrong));
            // Both outcomes are allowed on a full disk: a command that manages without new space
            // may succeed, but then the change must be complete. Refusals are merely counted for
            // the summary.
            if (r.code == 0)
                QVERIFY2(now.sameAs(after), qPrintable(args.join(u' ') + QStringLiteral(": reported success, not done")));
            else
                ++refused;
            // Frees the space again, or the next command's copy of the bank would not fit.
            QVERIFY(QFile::remove(mountPoint + QStringLiteral("/filler")));
        }
        qInfo("full disk: %d of %lld commands refused, none lost anything", refused, qsizetype(commands.size()));
    }

    void cleanupTestCase()
    {
        qInfo("in all: %d injected faults, %d kill points", injected, kills);
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
