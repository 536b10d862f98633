// Whole-file writes when the disk refuses part of the data: the old file stays
// as it was and the caller hears why. Removing many files of one folder.

#include "general/changereports.h"
#include "general/filelisting.h"
#include "general/fileremoval.h"
#include "general/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// While it lives, no file of this process may grow beyond limit bytes: a
// larger write fails with EFBIG, as a full disk fails with ENOSPC.
class FileSizeLimit
{
public:
    // The limit is set for the whole process, not for one file, so the object should live only
    // around the write under test. Anything else this process writes meanwhile, a test log sent to
    // a file included, meets the same limit.
    explicit FileSizeLimit(rlim_t limit)
    {
        // By default SIGXFSZ ends the process. Once it is ignored, the write returns with EFBIG
        // instead, so this has to come before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Only the soft limit is lowered. The hard limit keeps its old value, because an
        // unprivileged process that lowered it could not raise it again and the destructor could
        // not restore it.
        rlimit small = m_old;
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undoes the constructor in reverse: the old limit returns while the signal is still ignored,
    // so no write can meet the small limit with the default handler in place.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // Both the soft and the hard limit as they were before, given back unchanged by the
    // destructor.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The marker keeps a file that is missing or cannot be opened apart from an empty one. moveFile()
// relies on it to check that no target came into being.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Names every file directly in the folder except the one to keep, so an empty list means that no
// temporary file was left. Hidden files count, since a temporary file may have a dot name; files
// in subfolders are not seen.
QStringList leftovers(const QString &folder, const QString &keep)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(keep);
    return names;
}
}

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name, which then runs once per row. Tests that write files make their own
// temporary folder, so they share no state and may run in any order.
class TestFileWrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both sizes are above the 1000 bytes the test allows. With 4000 bytes a buffered write can
    // seem to succeed and fail only at the flush, while 200000 bytes already fail during the
    // write, so both places must report the error.
    void failedWriteLeavesOldFile_data()
    {
        QTest::addColumn<int>("size");
        // Below and above the size a buffered writer keeps before it writes.
        QTest::newRow("small") << 4000;
        QTest::newRow("large") << 200000;
    }

    void failedWriteLeavesOldFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("folders.txt"));
        const QByteArray old = "Important\r\nLater\r\n";
        QVERIFY(writeFileSafely(path, old));

        QString error;
        bool written = true;
        {
            // The inner block ends the limit before the checks, so that reading back and reporting
            // run under normal conditions.
            FileSizeLimit limit(1000);
            written = writeFileSafely(path, QByteArray(size, 'x'), &error);
        }
        QVERIFY(!written);
        // "Unknown error" is what a Qt file object says when no error was recorded. Getting it
        // here would mean that the reason was lost on the way to the caller.
        QVERIFY2(!error.isEmpty() && error != QLatin1String("Unknown error"), qPrintable(error));
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(leftovers(dir.path(), QStringLiteral("folders.txt")), QStringList());
    }

    // A staged replacement changes the target only when committed, and
    // leaves no temporary file in any case.
    void stagedReplacement_data()
    {
        QTest::addColumn<QString>("ending"); // commit, discard, drop, full disk
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("staged");
        QTest::newRow("committed") << "commit" << QByteArray("new\r\n") << true;
        QTest::newRow("discarded") << "discard" << QByteArray("old\r\n") << true;
        QTest::newRow("dropped uncommitted") << "drop" << QByteArray("old\r\n") << true;
        QTest::newRow("disk full while staging") << "full disk" << QByteArray("old\r\n") << false;
    }
    // Each row goes through stage(), then through its own ending, and the target is read both
    // before and after that ending. "drop" has no branch of its own: the replacement is simply
    // left to its destructor while still staged.
    void stagedReplacement()
    {
        QFETCH(QString, ending);
        QFETCH(QByteArray, target);
        QFETCH(bool, staged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.txt"));
        QVERIFY(writeFileSafely(path, "old\r\n"));
        {
            // Declared in an inner block so that its destructor has run before the last checks
            // look at the target and at leftover files.
            StagedFileReplacement replacement;
            QString error;
            if (ending == "full disk") {
                FileSizeLimit limit(1000);
                // 5000 bytes against a limit of 1000: staged is false in this row, so the call has
                // to fail here and not as late as the commit.
                QCOMPARE(replacement.stage(path, QByteArray(5000, 'x'), &error), staged);
                QVERIFY2(!error.isEmpty(), "a failed stage says why");
            } else {
                QCOMPARE(replacement.stage(path, "new\r\n", &error), staged);
            }
            QCOMPARE(replacement.isStaged(), staged);
            QCOMPARE(fileBytes(path), QByteArray("old\r\n")); // staging alone changes nothing
            if (ending == "commit")
                QVERIFY(replacement.commit(&error));
            else if (ending == "discard")
                replacement.discard();
            // True after a commit, after a discard and after a failed stage. In the "drop" row the
            // replacement is still staged, and committing it here would spoil what that row tests.
            if (!replacement.isStaged())
                QVERIFY(!replacement.commit(&error)); // nothing (more) to commit
        }
        QCOMPARE(fileBytes(path), target);
        QCOMPARE(leftovers(dir.path(), QStringLiteral("details.txt")), QStringList());
    }

    // The new content given as pieces, or made a block at a time, is written
    // whole or not at all: on a full disk, or when the maker stops, the old
    // file stays and nothing is left beside it.
    void contentInParts_data()
    {
        QTest::addColumn<QString>("form"); // pieces, blocks
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<bool>("makerStops");
        QTest::newRow("pieces") << "pieces" << 300 << false << false;
        // Four parts of 3000 bytes make 12000 against the limit of 5000. The first part fits and
        // the second crosses the limit at 6000, so the failure comes after some content was
        // already accepted.
        QTest::newRow("pieces, disk full") << "pieces" << 3000 << true << false;
        QTest::newRow("blocks") << "blocks" << 300 << false << false;
        QTest::newRow("blocks, disk full") << "blocks" << 3000 << true << false;
        QTest::newRow("blocks, maker stops") << "blocks" << 300 << false << true;
    }
    // Both forms must give the same bytes, a to d in order, so one expected value serves for the
    // pieces and for the blocks.
    void contentInParts()
    {
        QFETCH(QString, form);
        QFETCH(int, blockSize);
        QFETCH(bool, diskFull);
        QFETCH(bool, makerStops);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.txt"));
        const QByteArray old = "old\r\n";
        QVERIFY(writeFileSafely(path, old));
        QByteArray expected;
        QList<QByteArray> parts;
        for (char c : {'a', 'b', 'c', 'd'}) {
            parts.append(QByteArray(blockSize, c));
            expected += parts.last();
        }
        QString error;
        bool written = false;
        {
            // An optional lets the limit be set in some rows only and still end with this block.
            // emplace() builds it in place, so there is no temporary whose destructor would lift
            // the limit too early.
            std::optional<FileSizeLimit> limit;
            if (diskFull)
                limit.emplace(5000);
            if (form == "pieces") {
                StagedFileReplacement replacement;
                // The views point into the arrays held by parts, which must stay alive and
                // unchanged while stage() reads them. The commit is tried only after a successful
                // stage.
                written = replacement.stage(path, QList<QByteArrayView>(parts.cbegin(), parts.cend()), &error)
                    && replacement.commit(&error);
            } else {
                // The maker hands over its blocks through write and answers whether the content is
                // complete. A false answer has to drop everything, even the blocks that were
                // written without error.
                written = writeFileSafely(
                    path,
                    [&](const BlockWrite &write) {
                        for (qsizetype i = 0; i < parts.size(); ++i) {
                            // Stops after two of the four blocks, so 600 good bytes have been
                            // handed over when the maker gives up. They must not reach the target.
                            if (makerStops && i == 2)
                                return false;
                            // A refused block is passed on as the maker's own failure. Going on
                            // after it would leave a gap in the content.
                            if (!write(parts.at(i)))
                                return false;
                        }
                        return true;
                    },
                    &error);
            }
        }
        const bool whole = !diskFull && !makerStops;
        QCOMPARE(written, whole);
        // An error text is required only for the full disk. When the maker stops, no write has
        // failed, and the test makes no demand on the text.
        if (diskFull)
            QVERIFY2(!error.isEmpty(), "a failed write says why");
        QCOMPARE(fileBytes(path), whole ? expected : old);
        QCOMPARE(leftovers(dir.path(), QStringLiteral("details.txt")), QStringList());
    }

    // A staged replacement under a name a recovery looks for: the content is
    // there before the commit, and the name is gone after it either way.
    void namedTemporary_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("leftLink"); // an earlier run left a link under the name, else a file
        QTest::addColumn<bool>("staged");
        QTest::newRow("written and committed") << 20 << false << true;
        QTest::newRow("over a link, written and committed") << 20 << true << true;
        QTest::newRow("disk full while staging") << 5000 << false << false;
    }
    // The limit of 1000 bytes is set in every row: 20 bytes fit below it and 5000 do not. The name
    // for the temporary file is taken in all rows, by a file or by a link, so stage() must cope
    // with what it finds there.
    void namedTemporary()
    {
        QFETCH(int, size);
        QFETCH(bool, leftLink);
        QFETCH(bool, staged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.txt"));
        const QString pending = dir.filePath(QStringLiteral("details.new.txt"));
        // Kept in a subfolder so that leftovers(), which looks at one folder only, does not count
        // it.
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/notes.txt"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
        QVERIFY(writeFileSafely(elsewhere, "not to be touched"));
        QVERIFY(writeFileSafely(path, "old\r\n"));
        if (leftLink)
            QVERIFY(QFile::link(elsewhere, pending));
        else
            QVERIFY(writeFileSafely(pending, "left by an earlier run"));
        const QByteArray bytes(size, 'n');
        StagedFileReplacement replacement;
        // Set before stage(), because that is the call that puts the bytes under this name.
        replacement.setTemporaryPath(pending);
        QString error;
        {
            FileSizeLimit limit(1000);
            QCOMPARE(replacement.stage(path, bytes, &error), staged);
        }
        // failedStep() tells at which step things went wrong. The full disk must show up as
        // Writing, before there is anything to rename.
        QCOMPARE(replacement.failedStep(), staged ? StagedFileReplacement::Step::None
                                                  : StagedFileReplacement::Step::Writing);
        QCOMPARE(fileBytes(path), QByteArray("old\r\n"));
        if (staged) {
            // The complete content is readable under the temporary name while the target still
            // holds the old bytes. A recovery after a break at this point would find both.
            QCOMPARE(fileBytes(pending), bytes);
            QVERIFY(replacement.commit(&error));
            QCOMPARE(fileBytes(path), bytes);
        } else {
            QVERIFY2(!error.isEmpty() && !error.contains(QLatin1String("Unknown")), qPrintable(error));
        }
        // exists() follows links and answers false for one whose target is gone, so isSymLink() is
        // asked as well to be sure that the name itself has disappeared.
        QVERIFY(!QFileInfo(pending).isSymLink() && !QFileInfo::exists(pending));
        // Writing through the link instead of replacing it would have changed this file.
        QCOMPARE(fileBytes(elsewhere), QByteArray("not to be touched"));
        QCOMPARE(leftovers(dir.path(), QStringLiteral("details.txt")), QStringList());
    }

    // A commit that keeps the old content under a second name: both names
    // or neither, and the step that failed is told.
    void commitKeepingTheOldFile_data()
    {
        QTest::addColumn<bool>("oldExists");
        QTest::addColumn<QString>("backupFolder");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<int>("failedStep");
        using Step = StagedFileReplacement::Step;
        QTest::newRow("old file kept") << true << "backup" << true << int(Step::None);
        QTest::newRow("no old file to keep") << false << "backup" << true << int(Step::None);
        // Only the folder "backup" is made by the test, so the old file cannot get its second
        // name. The commit must stop there, with the target still holding the old content.
        QTest::newRow("backup folder missing") << true << "missing" << true << int(Step::KeepingOld);
        // Here the backup folder is usable and the failure comes at the rename, because the target
        // exists and may not be replaced. A second name already given to the old file has to be
        // taken away again, as the checks on the backup demand.
        QTest::newRow("existing file not replaced") << true << "backup" << false << int(Step::Renaming);
        QTest::newRow("new name, not replacing") << false << "backup" << false << int(Step::None);
    }
    void commitKeepingTheOldFile()
    {
        QFETCH(bool, oldExists);
        QFETCH(QString, backupFolder);
        QFETCH(bool, replace);
        QFETCH(int, failedStep);
        // Success is derived from the expected step, so a row cannot name a failed step and expect
        // a commit at the same time.
        const bool committed = failedStep == int(StagedFileReplacement::Step::None);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backup")));
        const QString path = dir.filePath(QStringLiteral("details.txt"));
        const QString backup = dir.filePath(backupFolder + QStringLiteral("/details.1.txt"));
        if (oldExists)
            QVERIFY(writeFileSafely(path, "old\r\n"));

        StagedFileReplacement replacement;
        QString error;
        QVERIFY(replacement.stage(path, "new\r\n", &error));
        QCOMPARE(replacement.commit({.keepOldAs = backup, .replace = replace, .durable = true}, &error), committed);
        QCOMPARE(int(replacement.failedStep()), failedStep);
        // The same string went through stage() and commit(), so it is empty only if neither of
        // them wrote to it on success.
        QCOMPARE(error.isEmpty(), committed);
        QCOMPARE(fileBytes(path), committed ? QByteArray("new\r\n") : QByteArray("old\r\n"));
        // The second name holds the old content only where the new one took its place.
        QCOMPARE(QFileInfo::exists(backup), committed && oldExists);
        if (committed && oldExists)
            QCOMPARE(fileBytes(backup), QByteArray("old\r\n"));
        // Holds after a failed commit too: the replacement is used up either way, and its
        // temporary file must be gone. Another try needs a new stage().
        QVERIFY(!replacement.isStaged());
        QCOMPARE(leftovers(dir.path(), QStringLiteral("details.txt")), QStringList());
        const QStringList backups = QDir(dir.filePath(QStringLiteral("backup"))).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(backups, committed && oldExists ? QStringList{QStringLiteral("details.1.txt")} : QStringList());
    }

    // A finished file takes its new name, or both stay as they were.
    void moveFile_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("flushed");
        QTest::addColumn<bool>("moved");
        QTest::newRow("over an older file") << "old.wav" << true << true << false << true;
        QTest::newRow("over an older file, flushed") << "old.wav" << true << true << true << true;
        QTest::newRow("older file kept") << "old.wav" << true << false << true << false;
        QTest::newRow("new name, older files kept") << "new.wav" << false << false << true << true;
        QTest::newRow("into a missing folder") << "missing/new.wav" << false << true << false << false;
    }
    // Either the target holds the source's bytes and the source is gone, or the source is whole
    // and the target is as it was, missing included. The flushed flag must make no difference to
    // this result.
    void moveFile()
    {
        QFETCH(QString, to);
        QFETCH(bool, targetExists);
        QFETCH(bool, replace);
        QFETCH(bool, flushed);
        QFETCH(bool, moved);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("capture.wav.part"));
        const QString target = dir.filePath(to);
        QVERIFY(writeFileSafely(from, "captured"));
        if (targetExists)
            QVERIFY(writeFileSafely(target, "older"));
        QString error;
        QCOMPARE(moveFileSafely(from, target, replace ? ExistingTarget::Replace : ExistingTarget::Keep,
                                flushed ? MoveDurability::Flushed : MoveDurability::Unflushed, &error),
                 moved);
        QCOMPARE(error.isEmpty(), moved);
        QCOMPARE(QFileInfo::exists(from), !moved);
        if (!moved)
            QCOMPARE(fileBytes(from), QByteArray("captured"));
        QCOMPARE(fileBytes(target), moved ? QByteArray("captured")
                                    : targetExists ? QByteArray("older") : QByteArray("<unreadable>"));
    }

    // From another file system a rename cannot serve: a complete copy takes
    // the name, and only then the file goes.
    void moveAcrossFileSystemsCopies()
    {
        QTemporaryDir here;
        QTemporaryDir there(QStringLiteral("/dev/shm/filewrite-XXXXXX"));
        struct stat a {}, b {};
        // The order matters: the device numbers are compared only when both folders exist and both
        // stat() calls have filled their structures. Equal numbers mean one file system, where a
        // plain rename would work and the copy would not be tested.
        if (!there.isValid() || ::stat(QFile::encodeName(here.path()).constData(), &a) != 0
            || ::stat(QFile::encodeName(there.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
            QSKIP("needs a second file system in /dev/shm");
        const QString from = there.filePath(QStringLiteral("capture.wav.part"));
        const QString target = here.filePath(QStringLiteral("old.wav"));
        QVERIFY(writeFileSafely(from, QByteArray(100000, 'c')));
        QVERIFY(writeFileSafely(target, "older"));
        // An existing target that is to be kept must stop the move across file systems as well,
        // and the source has to survive the refusal because the next move uses it.
        QVERIFY(!moveFileSafely(from, target, ExistingTarget::Keep, MoveDurability::Flushed));
        QCOMPARE(fileBytes(target), QByteArray("older"));
        QVERIFY(QFileInfo::exists(from));
        QVERIFY(moveFileSafely(from, target, ExistingTarget::Replace, MoveDurability::Unflushed));
        QCOMPARE(fileBytes(target), QByteArray(100000, 'c'));
        QVERIFY(!QFileInfo::exists(from));
        QCOMPARE(leftovers(here.path(), QStringLiteral("old.wav")), QStringList());
    }

    // Checks only that the failure is told with its reason. Unlike the tests of writeFileSafely(),
    // it says nothing about what remains under the name.
    void failedDurableWriteSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.new.txt"));
        QString error;
        bool written = true;
        {
            FileSizeLimit limit(1000);
            written = writeFileDurably(path, QByteArray(5000, 'x'), &error);
        }
        QVERIFY(!written);
        QVERIFY2(!error.isEmpty() && error != QLatin1String("Unknown error"), qPrintable(error));
    }

    // The old record takes 44 bytes, so a write may still place 956 bytes before it reaches the
    // limit of 1000. Those must be taken back, or a torn record would follow the old one.
    void failedAppendLeavesFileAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.txt"));
        const QByteArray old = "recording.20000101.000000.000.mp3\tOne\t\tLater";
        QVERIFY(writeFileSafely(path, old));
        QString error;
        bool appended = true;
        {
            FileSizeLimit limit(1000);
            appended = appendToFile(path, QByteArray(5000, 'x') + '\n', &error);
        }
        QVERIFY(!appended);
        QVERIFY(!error.isEmpty());
        // No half record joins the file.
        QCOMPARE(fileBytes(path), old);
    }

    void writeKeepsPermissionsAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("appconfig.json"));
        QVERIFY(writeFileSafely(path, "{}"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(writeFileSafely(path, "{\"a\": 1}"));
        QCOMPARE(fileBytes(path), QByteArray("{\"a\": 1}"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // st_mode also carries the file type, so the mask leaves the permission bits alone. 0600
        // is the read and write for the owner that was set before the second write.
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QCOMPARE(leftovers(dir.path(), QStringLiteral("appconfig.json")), QStringList());
    }

    // The missing folder is not created on the way; the caller gets a failure and a reason.
    void writeIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writeFileSafely(dir.filePath(QStringLiteral("gone/folders.txt")), "x", &error));
        QVERIFY(!error.isEmpty());
    }

    // The flag starts as false, has to become true for the missing file, and then has to be set
    // back to false for the folder. A call that leaves it untouched would fail one of the checks.
    void readTellsMissingFromUnreadable()
    {
        QTemporaryDir dir;
        bool missing = false;
        QVERIFY(!readFileBytes(dir.filePath(QStringLiteral("none.txt")), &missing));
        QVERIFY(missing);
        // A folder exists but cannot be read as a file.
        QVERIFY(!readFileBytes(dir.path(), &missing));
        QVERIFY(!missing);
        const QString path = dir.filePath(QStringLiteral("some.txt"));
        QVERIFY(writeFileSafely(path, "abc"));
        QCOMPARE(readFileBytes(path, &missing).value_or(QByteArray()), QByteArray("abc"));
        QVERIFY(!missing);
    }

    // The bytes the caller holds come back shared where the file holds them;
    // anything else is the file as it is, read whole.
    void readExpectingGivesTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("known");
        const QByteArray big(200000, 'r'); // more than one piece of the comparison
        QByteArray bigChangedLate = big;
        // Byte 150000 of 200000 lies well behind the start, so a comparison that stops after its
        // first piece would take the file for unchanged.
        bigChangedLate[150000] = 'x';
        QTest::newRow("same") << QByteArray("abc\r\n") << QByteArray("abc\r\n");
        QTest::newRow("same, in several pieces") << big << big;
        QTest::newRow("changed, same size") << QByteArray("abd\r\n") << QByteArray("abc\r\n");
        QTest::newRow("changed late in a large file") << bigChangedLate << big;
        QTest::newRow("grown") << QByteArray("abc\r\nmore") << QByteArray("abc\r\n");
        QTest::newRow("shrunk") << QByteArray("ab") << QByteArray("abc\r\n");
        QTest::newRow("both empty") << QByteArray() << QByteArray();
        QTest::newRow("emptied") << QByteArray() << QByteArray("abc");
    }
    void readExpectingGivesTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, known);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("details.txt"));
        QVERIFY(writeFileSafely(path, file));
        // Starts as true, so a successful read has to clear it.
        bool missing = true;
        const std::optional<QByteArray> read = readFileBytesExpecting(path, known, &missing);
        // An empty file is a successful read with an empty value. The rows "both empty" and
        // "emptied" would fail here if empty content were taken for a failure.
        QVERIFY(read);
        QVERIFY(!missing);
        QCOMPARE(*read, file);
        if (file == known && !known.isEmpty())
            QCOMPARE(read->constData(), known.constData());
    }

    void readExpectingTellsMissingFromUnreadable()
    {
        QTemporaryDir dir;
        bool missing = false;
        QVERIFY(!readFileBytesExpecting(dir.filePath(QStringLiteral("none.txt")), "abc", &missing));
        QVERIFY(missing);
        // Expecting no bytes must not make an unreadable folder pass as an empty file.
        QVERIFY(!readFileBytesExpecting(dir.path(), QByteArray(), &missing));
        QVERIFY(!missing);
    }

    void copyFailsWithoutTouchingTarget()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.mp3"));
        const QString target = dir.filePath(QStringLiteral("b.mp3"));
        QVERIFY(writeFileSafely(source, QByteArray(5000, 's')));
        QVERIFY(writeFileSafely(target, "old"));
        QString error;
        bool copied = true;
        {
            FileSizeLimit limit(1000);
            copied = copyFileSafely(source, target, &error);
        }
        QVERIFY(!copied);
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(target), QByteArray("old"));
        // The same call succeeds once the limit is lifted, so the earlier failure came from the
        // limit and left nothing that blocks a second try.
        QVERIFY(copyFileSafely(source, target, &error));
        QCOMPARE(fileBytes(target), QByteArray(5000, 's'));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // The message has to begin with the path, so that the user learns which file is meant. The
    // text is cleared between the calls because the first one filled it and a success need not
    // empty it.
    void syncFileTellsFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.mp3"));
        QString error;
        QVERIFY(!syncFile(path, &error));
        QVERIFY2(error.startsWith(path + QStringLiteral(": ")), qPrintable(error));
        QVERIFY(writeFileSafely(path, "ID3"));
        error.clear();
        QVERIFY(syncFile(path, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(fileBytes(path), QByteArray("ID3"));
    }

    // An empty list alone could also be an empty folder; only the flag tells a failed listing. It
    // is expected to change to false and back to true, so both outcomes must set it.
    void listingFailureIsTold()
    {
        QTemporaryDir dir;
        bool ok = true;
        QVERIFY(listFilesIn(dir.filePath(QStringLiteral("missing")), nullptr, &ok).isEmpty());
        QVERIFY(!ok);
        QVERIFY(writeFileSafely(dir.filePath(QStringLiteral("x.txt")), "x"));
        QCOMPARE(listFilesIn(dir.path(), nullptr, &ok), QStringList{QStringLiteral("x.txt")});
        QVERIFY(ok);
    }

    // A folder of many names is read in many blocks, a few of them ahead:
    // every name comes once, whichever way it is listed. A packed listing
    // takes its room from the folder's size, which on tmpfs is less than
    // the names take: the names must not point into a buffer that moved.
    void listingOfManyFiles_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::newRow("temporary folder") << QDir::tempPath();
        QTest::newRow("tmpfs") << QStringLiteral("/dev/shm");
    }
    void listingOfManyFiles()
    {
        QFETCH(QString, parent);
        if (!QFileInfo(parent).isWritable())
            QSKIP("no such folder to write in");
        QTemporaryDir dir(parent + QStringLiteral("/listing-XXXXXX"));
        QVERIFY(dir.isValid());
        QSet<QByteArray> made;
        for (int i = 0; i < 30000; ++i) {
            // The number is padded to eight digits, so all names have the same length and the last
            // digits can be used for sorting further down.
            const QByteArray name = "recording.20240101.100000." + QByteArray::number(i).rightJustified(8, '0') + ".mp3";
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            made.insert(name);
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a folder"))); // never listed as a file
        bool ok = false;
        const QByteArrayList raw = listFileNamesRaw(dir.path(), nullptr, &ok);
        QVERIFY(ok);
        // The count is needed beside the set comparison, since a set would hide a name that was
        // listed twice.
        QCOMPARE(raw.size(), made.size());
        QCOMPARE(QSet<QByteArray>(raw.cbegin(), raw.cend()), made);
        // The packed names point into this array, so they are good only while it lives unchanged.
        // The second packed listing below reuses it and may overwrite the names from the first,
        // which are not read after that.
        QByteArray buffer;
        const QByteArrayList packed = listFileNamesPacked(dir.path(), buffer, nullptr, &ok);
        QVERIFY(ok);
        QCOMPARE(packed, raw); // the same order too
        // Each name must lie within the buffer as it is now. The strict comparison at the end also
        // asks for at least one more byte behind the name inside the buffer.
        for (const QByteArray &name : packed)
            QVERIFY(name.constData() >= buffer.constData() && name.constData() + name.size() < buffer.constEnd());

        // Sorted as the listing goes: a few set aside, the rest among the others.
        QByteArrayList aside;
        QByteArrayList others;
        // No name fits two cases: one ending in 01 does not end in 0. Of the numbers 0 to 29999
        // every tenth is packed, which gives 3000, every hundredth is set aside, which gives 300,
        // and the other 26700 go to the third list.
        const auto takeEveryTenth = [](QByteArrayView name) {
            if (name.endsWith("0.mp3"))
                return NameTaken::Packed;
            return name.endsWith("01.mp3") ? NameTaken::SetAside : NameTaken::Other;
        };
        const QByteArrayList tenth = listFileNamesPacked(dir.path(), buffer, takeEveryTenth, &ok, &aside, &others);
        QVERIFY(ok);
        QCOMPARE(tenth.size(), 3000);
        QCOMPARE(aside.size(), 300);
        QCOMPARE(tenth.size() + aside.size() + others.size(), raw.size());
        QSet<QByteArray> seen(tenth.cbegin(), tenth.cend());
        // The three sizes already add up to the whole, so if the union also equals the names made,
        // no name is missing and none is in two lists.
        seen.unite(QSet<QByteArray>(aside.cbegin(), aside.cend())).unite(QSet<QByteArray>(others.cbegin(), others.cend()));
        QCOMPARE(seen, made);
    }

    // A folder on a local disk is watched and not looked at again when the
    // user comes back; one where that is not known always is.
    void changesAreReportedOnLocalDisks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("reported");
        QTest::newRow("temporary folder") << QDir::tempPath() << true;
        // This folder exists but is no local disk, so existing alone must not be enough for a yes.
        QTest::newRow("the system's process folder") << QStringLiteral("/proc") << false;
        QTest::newRow("a missing folder") << QDir::tempPath() + QStringLiteral("/no/such/folder") << false;
    }
    void changesAreReportedOnLocalDisks()
    {
        QFETCH(QString, path);
        QFETCH(bool, reported);
        QCOMPARE(fileSystemReportsChanges(path), reported);
    }

    // Few files go in one loop, many side by side: both must give each name its own answer.
    void removeFilesInFolder_data()
    {
        QTest::addColumn<int>("plainFiles");
        QTest::newRow("a few") << 3;
        QTest::newRow("many") << 300;
    }
    void removeFilesInFolder()
    {
        QFETCH(int, plainFiles);
        QTemporaryDir dir;
        QTemporaryDir outside;
        // Lies outside the folder being emptied, so that its survival shows that the link was
        // removed and not followed.
        const QString kept = outside.filePath(QStringLiteral("target.mp3"));
        QVERIFY(writeFileSafely(kept, "ID3"));
        QStringList names;
        std::vector<bool> expected;
        for (int i = 0; i < plainFiles; ++i) {
            names.append(QStringLiteral("note%1.mp3").arg(i));
            QVERIFY(writeFileSafely(dir.filePath(names.last()), "ID3"));
            expected.push_back(true);
        }
        // Interleaved, so the odd cases meet every remover.
        auto insertAt = [&](int at, const QString &name, bool gone) {
            names.insert(at, name);
            expected.insert(expected.begin() + at, gone);
        };
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.mp3/inner")));
        QVERIFY(writeFileSafely(dir.filePath(QStringLiteral("folder.mp3/inner.mp3")), "ID3"));
        QVERIFY(QFile::link(kept, dir.filePath(QStringLiteral("link.mp3"))));
        // The answer tells whether the name is gone, not whether this call removed it, so a file
        // that was never there counts as true.
        insertAt(0, QStringLiteral("never-there.mp3"), true);
        insertAt(int(names.size()) / 2, QStringLiteral("folder.mp3"), false);
        // A name with a folder part is refused although the file exists: only entries directly in
        // the given folder may go. With three plain files this position is 4, between the last two
        // of them.
        insertAt(int(names.size()) - 1, QStringLiteral("folder.mp3/inner.mp3"), false);
        insertAt(1, QStringLiteral("link.mp3"), true);
        // An empty name would stand for the folder itself, so it must be answered with false. With
        // three plain files the list now has eight names, and the expected answers run true, true,
        // false, true, false, true, false, true.
        insertAt(2, QString(), false);

        // The leading colons are needed: this slot has the same name as the free function and
        // would hide it inside the class.
        QCOMPARE(::removeFilesInFolder(dir.path(), names), expected);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QStringLiteral("folder.mp3")});
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("folder.mp3/inner.mp3"))));
        QVERIFY(QFileInfo::exists(kept)); // the link went, not what it named

        // Without the folder nothing is gone.
        QCOMPARE(::removeFilesInFolder(dir.filePath(QStringLiteral("missing")), {QStringLiteral("a.mp3")}),
                 std::vector<bool>{false});
    }
};

// Runs the tests with a core application only, so no display is needed. The moc include below it
// is required because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
