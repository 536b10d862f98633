// Titles, the Trash, moving, export and the list file.

#include "bankfixture.h"
#include "general/messagetext.h"
#include "general/paths.h"
#include "general/text.h"
#include "lists/selectednotes.h"
#include "notebank/noteoperations.h"
#include "recordingshell.h"

#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// A file even its owner cannot remove, where the file system and the user's
// rights allow the flag.
bool setImmutable(const QString &path, bool on)
{
    // Reading rights are enough for the ioctl calls, and they are needed: an immutable file cannot
    // be opened for writing, so the flag could never be taken off again.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first, so that only one bit changes and the others are written
    // back as they were.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // Skipped when the reading failed, since flags would then start from 0 and the call would
    // clear whatever else is set. A user without the right to set the flag gets false here, and
    // the test is skipped.
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

QString n(int i)
{
    return BankFixture::noteName(i);
}

// Five notes, newest first in the list: 5 (Trash), 4, 3 (untitled), 2, 1.
struct OpsFixture : BankFixture
{
    // The order of these members matters: ops takes a reference to shell and selected one to ops,
    // and members are constructed in the order of declaration.
    RecordingShell shell;
    NoteOperations ops{bank, prompter, status, shell};
    SelectedNotes selected{ops, lists, prompter};

    OpsFixture()
    {
        for (int i = 1; i <= 5; ++i)
            touch(n(i));
        // Fields are name, title, a third one that only note 1 fills, and folder. Note 3 has all
        // of them empty: it shows as "..." and counts as [ Unfiled ]. Files and records must both
        // exist before load() reads them.
        write("details.txt", (n(1) + "\tFirst\tD1\tLater\n" + n(2) + "\tSecond\t\tLater\n" + n(3) + "\t\t\t\n" + n(4)
                              + "\tFourth\t\t[ Unfiled ]\n" + n(5) + "\tOld\t\t[ Trash ]\n")
                                 .toUtf8());
        ops.settings.closing = true; // no pauses in tests
        load();
    }

    // Selects whole rows, both columns, in place of any earlier selection. The bottom row becomes
    // the current one, which matters to operations that take only the current note.
    void selectRows(int top, int bottom)
    {
        auto &model = lists.noteList();
        lists.noteSelection().select(QItemSelection(model.index(top, 0), model.index(bottom, 1)),
                                    QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row without touching the selection just made.
        lists.noteSelection().setCurrentIndex(model.index(bottom, 0), QItemSelectionModel::NoUpdate);
    }
    // The pattern leaves out details.before-cleanup.txt, the copy made when the Trash is emptied.
    // A missing backup folder lists nothing and so counts as no backup.
    bool backupTaken() const { return QDir(path("backup")).entryList({"details.2*"}).size() > 0; }
};
}

// The tests work through the list selection or call the operations directly, then check what the
// records, the files and the recorded questions, errors and shell calls say. Each builds its own
// fixture, so their order does not matter.
class TestNoteOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void retitleOne_data()
    {
        // Rows count from 0 in the list without the Trash: row 1 is note 3, untitled, and row 2 is
        // note 2, "Second".
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariant>("entered"); // null: cancelled
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("written");
        QTest::newRow("new title keeps folder") << 2 << QVariant("Renamed") << "Renamed" << true;
        QTest::newRow("same title writes nothing") << 2 << QVariant("Second") << "Second" << false;
        QTest::newRow("cancelled") << 2 << QVariant() << "Second" << false;
        // An empty text is not the same as spaces. Empty changes nothing, as if cancelled, while "
        // " is trimmed after it was accepted and really clears the title.
        QTest::newRow("empty text changes nothing") << 2 << QVariant("") << "Second" << false;
        QTest::newRow("spaces give an untitled note") << 2 << QVariant("   ") << "..." << true;
        QTest::newRow("untitled note gets a title") << 1 << QVariant("Now titled") << "Now titled" << true;
    }
    void retitleOne()
    {
        QFETCH(int, row);
        QFETCH(QVariant, entered);
        QFETCH(QString, caption);
        QFETCH(bool, written);
        OpsFixture f;
        f.lists.setCurrentNoteRow(row);
        // Taken before the operation, so that the checks look up this note whatever the list shows
        // afterwards.
        const QString path = f.lists.selectedNotePath();
        // A null QVariant becomes nullopt, a dismissed dialog; QVariant("") is not null and
        // becomes an empty text the user confirmed.
        f.prompter.inputs.enqueue(entered.isNull() ? std::nullopt : std::optional<QString>(entered.toString()));
        QCOMPARE(f.selected.retitleSelectedNotes(), written);
        QCOMPARE(f.prompter.questions.first(),
                 QStringLiteral("Edit title|Enter new title for this note:"));
        QCOMPARE(f.bank.getNoteDetails(bareFileName(path)).caption, caption);
        // A backup is made exactly when something is written; an unchanged title must not produce
        // one.
        QCOMPARE(f.backupTaken(), written);
        QCOMPARE(f.lists.currentNoteRow(), row);
        if (bareFileName(path) == n(2))
            QCOMPARE(f.bank.getNoteDetails(n(2)).folder, QStringLiteral("Later"));
    }

    void retitleMany()
    {
        OpsFixture f;
        // Rows 0 to 2 are notes 4, 3 and 2; note 1 stays outside and keeps "First".
        f.selectRows(0, 2);
        // Refusing the first question ends the operation, so the only question recorded is the
        // confirmation and no title is asked for.
        f.prompter.answers << false;
        QVERIFY(!f.selected.retitleSelectedNotes());
        QCOMPARE(f.prompter.questions, QStringList{messageText("confirm.rename.many")});

        // No answer is queued this time: the test relies on the prompter agreeing when it has none
        // left. The spaces around the title are trimmed.
        f.prompter.inputs.enqueue(QStringLiteral(" Shared "));
        QVERIFY(f.selected.retitleSelectedNotes());
        QCOMPARE(f.prompter.questions.last(),
                 QStringLiteral("Give them a title|Let this be the name of all selected notes:"));
        QCOMPARE(f.noteValues(), (QStringList{"Shared", "Shared", "Shared", "First"}));
        QCOMPARE(f.bank.getNoteDetails(n(4)).folder, QStringLiteral("[ Unfiled ]"));
    }

    void trashOne()
    {
        OpsFixture f;
        f.lists.setCurrentNoteRow(0); // note 4
        // The refusal serves the first call only. The second, a few lines down, is agreed to and
        // moves the note.
        f.prompter.answers << false;
        QVERIFY(!f.selected.trashSelectedNotes());
        QVERIFY(f.prompter.questions.first().startsWith("You're about to delete this note.\r\nIt will only be moved"));
        QVERIFY(f.prompter.questions.first().endsWith("\r\n\r\nSo, trash it?"));
        QCOMPARE(f.bank.getNoteDetails(n(4)).folder, QStringLiteral("[ Unfiled ]"));
        QVERIFY(f.selected.trashSelectedNotes());
        QCOMPARE(f.bank.getNoteDetails(n(4)).folder, trashFolder);
        // Trashing changes the folder in the record; the file and the title stay, so the note can
        // be moved back.
        QVERIFY(QFileInfo::exists(f.path(n(4))));
        QCOMPARE(f.bank.getNoteDetails(n(4)).caption, QStringLiteral("Fourth"));

        // With the question switched off, the next note is trashed at once. The number of
        // questions is compared because the earlier ones are still recorded.
        f.ops.settings.askNoteDeletion = false;
        const int asked = f.prompter.questions.size();
        QVERIFY(f.selected.trashSelectedNotes());
        QCOMPARE(f.prompter.questions.size(), asked);
    }

    void trashMany()
    {
        OpsFixture f;
        // These are all four notes in the list, which is therefore empty afterwards. One question
        // covers them all, and its wording gives the number.
        f.selectRows(0, 3);
        QVERIFY(f.selected.trashSelectedNotes());
        QCOMPARE(f.prompter.questions.size(), 1);
        QVERIFY(f.prompter.questions.first().startsWith("You're about to delete 4 notes.\r\n"));
        QVERIFY(f.prompter.questions.first().endsWith("until you empty it.\r\n\r\nProceed?"));
        QCOMPARE(f.lists.noteList().rowCount(), 0);
        QVERIFY(!f.lists.hasMultiSelection());
        f.lists.showFolder(trashFolder);
        f.lists.refreshNoteList();
        // The four just trashed and note 5, which was there from the start.
        QCOMPARE(f.lists.noteList().rowCount(), 5);
    }

    void nothingIsTrashedFromTheTrash()
    {
        OpsFixture f;
        f.load(trashFolder);
        // The call gives up before asking anything, so a note in the Trash is neither confirmed
        // nor moved a second time.
        QVERIFY(!f.selected.trashSelectedNotes());
        QVERIFY(f.prompter.questions.isEmpty());
        QCOMPARE(f.bank.getNoteDetails(n(5)).folder, trashFolder);
    }

    void typedFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder"); // empty: refused
        // Built-in folders may be typed without their brackets and with spaces around them, but in
        // the exact letter case: " Trash " is found and "trash" is refused.
        QTest::newRow("Trash") << " Trash " << "[ Trash ]";
        QTest::newRow("Unfiled") << "Unfiled" << "[ Unfiled ]";
        QTest::newRow("user folder") << "Important" << "Important";
        QTest::newRow("lower-case trash") << "trash" << "";
        QTest::newRow("unknown") << "Nowhere" << "";
        QTest::newRow("hidden and not listed") << "Actionable" << "";
        QTest::newRow("all notes row") << "[ All notes ]" << "[ All notes ]";
    }
    void typedFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        OpsFixture f;
        // "Actionable" holds no note, so once hidden it drops out of the folder list, and typing
        // its name is refused like an unknown one. The load after it rebuilds that list.
        f.bank.toggleFolderHidden(QStringLiteral("Actionable"));
        f.load();
        f.selectRows(1, 2);
        const bool moved = f.selected.moveSelectedNotesToTypedFolder(typed);
        QCOMPARE(moved, !folder.isEmpty());
        if (folder.isEmpty()) {
            QCOMPARE(f.prompter.errors, QStringList{"Folder does not exist."});
            QCOMPARE(f.bank.getNoteDetails(n(3)).folder, QString("[ Unfiled ]"));
            // A refused name leaves the selection in place, so another can be typed for the same
            // notes; a successful move ends it.
            QVERIFY(f.lists.hasMultiSelection());
        } else {
            QCOMPARE(f.bank.getNoteDetails(n(3)).folder, folder);
            QCOMPARE(f.bank.getNoteDetails(n(2)).folder, folder);
            QVERIFY(!f.lists.hasMultiSelection());
        }
    }

    void moveToFolderChoices()
    {
        OpsFixture f;
        // The built-in Unfiled is offered without brackets. The Trash and the row of all notes are
        // not among the choices.
        QCOMPARE(f.ops.moveToFolderChoices(),
                 (QStringList{"Unfiled", "Important", "Actionable", "Later", "Whatever else"}));
    }

    void dropMovesCurrentRowOnly()
    {
        OpsFixture f;
        f.selectRows(0, 1); // current row is 1 (note 3)
        // Row 0 is selected as well, yet note 4 must stay: unlike the move to a typed folder, this
        // one ignores the rest of the selection.
        QVERIFY(f.selected.moveSelectedNoteToFolder(QStringLiteral("Important")));
        QCOMPARE(f.bank.getNoteDetails(n(3)).folder, QStringLiteral("Important"));
        QCOMPARE(f.bank.getNoteDetails(n(4)).folder, QStringLiteral("[ Unfiled ]"));
        QCOMPARE(f.lists.folderCount(QStringLiteral("Important")), 1);
    }

    void emptyTrash()
    {
        OpsFixture f;
        f.touch(n(6));
        f.touch(n(7));
        // Adds a folder that differs from the Trash only in letter case, a second trashed note,
        // and a trashed record without a file.
        f.write("details.txt", f.details() + (n(6) + "\tAlmost\t\t[ trash ]\n" + n(7) + "\tGone\t\t[ Trash ]\n"
                                              + n(8) + "\tNo file\t\t[ Trash ]\n")
                                                 .toUtf8());
        QDir().mkpath(f.path("backup"));
        const QByteArray before = f.details();
        f.load();
        // Notes 5 and 7. Note 8 has no file to erase, so it is not counted, but its record goes
        // too.
        QCOMPARE(f.ops.emptyTrash(), 2);
        QVERIFY(!QFileInfo::exists(f.path(n(5))));
        QVERIFY(!QFileInfo::exists(f.path(n(7))));
        QVERIFY(QFileInfo::exists(f.path(n(6)))); // "[ trash ]" is another folder
        // The whole file is rewritten: the remaining records keep their order, and each now ends
        // in CR LF where the fixture wrote LF.
        QCOMPARE(f.details(), (n(1) + "\tFirst\tD1\tLater\r\n" + n(2) + "\tSecond\t\tLater\r\n" + n(3) + "\t\t\t\r\n"
                               + n(4) + "\tFourth\t\t[ Unfiled ]\r\n" + n(6) + "\tAlmost\t\t[ trash ]\r\n")
                                  .toUtf8());
        // The copy holds the records as they were before the cleanup, byte for byte, including
        // those that were removed.
        QCOMPARE(f.read("backup/details.before-cleanup.txt"), before);
        // Files 1, 2, 3, 4 and 6 are left.
        QCOMPARE(f.status.panels[0], QStringLiteral("5 notes"));
        QCOMPARE(f.lists.folderCount(trashFolder), 0);
        QCOMPARE(f.status.statusHistory, QStringList{"Emptying trash ..."});
    }

    // The folder is listed during the pause that shows the status; what the
    // Trash holds is decided by the records as they are after it.
    void emptyTrashTakesChangesMadeDuringThePause_data()
    {
        // The timer below turns this text into a change to the bank. The count and the remaining
        // files show whether the records were read again after the pause.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("erased");
        QTest::addColumn<QStringList>("existing"); // of notes 4, 5, 6
        QTest::newRow("nothing") << "" << 1 << QStringList{n(4)};
        QTest::newRow("taken out of the Trash") << "untrash 5" << 0 << QStringList{n(4), n(5)};
        QTest::newRow("put in the Trash") << "trash 4" << 2 << QStringList{};
        QTest::newRow("a new note with its record") << "new 6" << 1 << QStringList{n(4), n(6)};
        // Still counted as one, though the file is already gone when its turn comes, and no error
        // is expected. Compare note 8 in emptyTrash, which had no file from the start and is not
        // counted.
        QTest::newRow("the trashed file removed elsewhere") << "remove 5" << 1 << QStringList{n(4)};
    }
    void emptyTrashTakesChangesMadeDuringThePause()
    {
        QFETCH(QString, change);
        QFETCH(int, erased);
        QFETCH(QStringList, existing);
        OpsFixture f;
        // Brings the pauses back that the fixture switches off. Without one, no event loop would
        // run inside emptyTrash() and the timer could not fire before the erasing.
        f.ops.settings.closing = false;
        QByteArray records = f.details();
        bool changed = false;
        // Another copy of the program, or a sync, during the pause.
        QTimer::singleShot(100, [&] {
            if (change == "untrash 5")
                records.replace("Old\t\t[ Trash ]", "Old\t\tLater");
            else if (change == "trash 4")
                records.replace("Fourth\t\t[ Unfiled ]", "Fourth\t\t[ Trash ]");
            else if (change == "new 6") {
                f.touch(n(6));
                records += (n(6) + "\tNew\t\tLater\n").toUtf8();
            } else if (change == "remove 5")
                QFile::remove(f.path(n(5)));
            // Written in every row; for "nothing" and "remove 5" the content is the same as
            // before.
            f.write("details.txt", records);
            changed = true;
        });
        QCOMPARE(f.ops.emptyTrash(), erased);
        QVERIFY(changed); // the change came before the erasing
        QStringList there;
        for (int i : {4, 5, 6})
            if (QFileInfo::exists(f.path(n(i))))
                there.append(n(i));
        QCOMPARE(there, existing);
        QVERIFY(f.prompter.errors.isEmpty());
        // Cleaning up must not drop the record of a note that stays, least of all one added during
        // the pause.
        for (const QString &note : std::as_const(existing))
            QVERIFY2(f.details().contains(note.toUtf8()), qPrintable(note + " lost its record"));
        QCOMPARE(f.lists.folderCount(trashFolder), 0);
        // The bank as a fresh start finds it (a note made during the pause
        // is listed from the next scan on; its file and record stay).
        f.load();
        QCOMPARE(f.lists.folderCount(trashFolder), 0);
        // Notes 1 and 2 are in Later from the start; note 5 taken out of the Trash, or the new
        // note 6, makes three.
        QCOMPARE(f.lists.folderCount(QStringLiteral("Later")), change == "untrash 5" || change == "new 6" ? 3 : 2);
    }

    // A trashed note whose file cannot be erased keeps its record, while
    // the others' records go; the cleanup leaves no temporary file behind.
    void emptyTrashKeepsWhatCannotBeErased()
    {
        OpsFixture f;
        const QString stuck = n(6);
        f.touch(stuck);
        // The flag comes after touch(), since an immutable file could not be written. Where it is
        // not allowed, the test is skipped rather than failed.
        if (!setImmutable(f.path(stuck), true))
            QSKIP("this file system or user cannot make a file that resists removal");
        f.write("details.txt", f.details() + (stuck + "\tStuck\t\t[ Trash ]\n").toUtf8());
        f.load();
        const int erased = f.ops.emptyTrash();
        // Taken off before the first check, because a failing check returns at once, and the
        // temporary folder could not then be removed with this file in it.
        setImmutable(f.path(stuck), false);
        QCOMPARE(erased, 1);
        QVERIFY(!QFileInfo::exists(f.path(n(5))));
        QVERIFY(QFileInfo::exists(f.path(stuck)));
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.prompter.errors.first().contains(stuck));
        // The kept record has been rewritten with CR LF, which shows that the cleanup did run and
        // did not stop at the failure.
        QVERIFY(f.details().contains((stuck + "\tStuck\t\t[ Trash ]\r\n").toUtf8()));
        QVERIFY(!f.details().contains(n(5).toUtf8()));
        QCOMPARE(f.lists.folderCount(trashFolder), 1);
        // Matches names that continue after "details.txt.", so the details file itself is not
        // among them.
        const QStringList temporary = QDir(f.dir.path()).entryList({"details.txt.*"}, QDir::Files);
        QCOMPARE(temporary, QStringList());
    }

    void emptyTrashErasesNoteFilesOnly()
    {
        OpsFixture f;
        // This folder has to exist for the path below to resolve: recording.x/../../ climbs out of
        // the bank into its parent. Without it the file could not be reached, and the test would
        // prove nothing.
        QDir().mkpath(f.path("recording.x"));
        // A file beside the bank. Its name contains that of the bank's temporary folder, so runs
        // at the same time do not meet.
        const QString outside = QFileInfo(f.dir.path()).absolutePath() + "/outside-" + QFileInfo(f.dir.path()).fileName()
            + ".mp3";
        QFile victim(outside);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        // The first name begins with "recording." and ends in ".mp3" like a note, but leads
        // elsewhere; the second is a file of the bank that is no note. Both are marked as trash,
        // and neither may be erased.
        f.write("details.txt", f.details()
                                   + ("recording.x/../../" + QFileInfo(outside).fileName() + "\tEvil\t\t[ Trash ]\n"
                                      + "folders.txt\t\t\t[ Trash ]\n")
                                         .toUtf8());
        f.load();
        QCOMPARE(f.ops.emptyTrash(), 1); // note 5 only
        QVERIFY(QFileInfo::exists(outside));
        QVERIFY(QFileInfo::exists(f.path("folders.txt")));
        // It lies outside the temporary folder and would otherwise be left on the disk.
        QFile::remove(outside);
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<QString>("name");
        const QString stamp = QStringLiteral("20000101.142530.123");
        // Á becomes A through the accent table, while the apostrophe and the exclamation mark are
        // dropped. The stamp comes from the note's name, not from the file's time.
        QTest::newRow("with title") << "Áron's 1st idea!" << true << stamp + ".( Arons 1st idea ).mp3";
        QTest::newRow("without title") << "Áron's 1st idea!" << false << "recording." + stamp + ".mp3";
        QTest::newRow("untitled") << "" << true << stamp + ".(  ).mp3";
        QTest::newRow("cut to 50") << QString(80, u'x') << true << stamp + ".( " + QString(50, u'x') + " ).mp3";
        QTest::newRow("slashes and dots") << "../../etc/passwd" << true << stamp + ".( etcpasswd ).mp3";
        // Characters that are not allowed vanish without a substitute, so a, b and c close up; the
        // space before "$" is allowed and stays.
        QTest::newRow("quotes and backslashes") << "\"a\\b'c` $(x)" << true << stamp + ".( abc x ).mp3";
        // Letters without an entry are dropped, not approximated: Ç, ? and ñ go and their spaces
        // stay, which leaves two spaces before the bracket.
        QTest::newRow("letters the table lacks") << "Ça va? ñ" << true << stamp + ".( a va  ).mp3";
        QTest::newRow("allowed characters") << "A-z_0+9 Q" << true << stamp + ".( A-z_0+9 Q ).mp3";
    }
    void exportNames()
    {
        QFETCH(QString, title);
        QFETCH(bool, withTitle);
        QFETCH(QString, name);
        BankFixture f;
        // The capitals check that the stamp is found in any letter case; the exported name is
        // written in lower case all the same.
        const QString note = QStringLiteral("Recording.20000101.142530.123.MP3");
        f.touch(note);
        f.write("details.txt", (note + "\t" + title + "\n").toUtf8());
        f.load();
        RecordingShell shell;
        NoteOperations ops(f.bank, f.prompter, f.status, shell);
        ops.settings.exportWithTitle = withTitle;
        QTemporaryDir target;
        const QStringList written = ops.exportNotes(target.path(), {f.path(note)});
        QCOMPARE(written, QStringList{target.filePath(name)});
        // Exactly one file may be there. Hidden files are listed too, so a leftover under a dotted
        // name would show.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
        QFile copy(written.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("ID3"));
    }

    void exportFailures()
    {
        OpsFixture f;
        QTemporaryDir target;
        const QString nested = target.filePath("a/b/c");
        // A listed note deleted outside the program counts as a failed copy.
        QFile::remove(f.path(n(1)));
        // The missing folders a/b/c are created even though the only copy fails.
        QCOMPARE(f.ops.exportNotes(nested, {f.path(n(1))}).size(), 0);
        QVERIFY(QFileInfo(nested).isDir());
        QCOMPARE(f.prompter.errors.size(), 1);
        // The words the user knows, then which note and why.
        QVERIFY2(f.prompter.errors.first().startsWith("Could not export note|")
                     && f.prompter.errors.first().contains(n(1)) && f.prompter.errors.first().contains("No such file"),
                 qPrintable(f.prompter.errors.first()));
        // One call reports its failures in one message: note 1 and recording.x.mp3 have no file,
        // and note 2 is still copied after the first failure.
        QCOMPARE(f.ops.exportNotes(nested, {f.path(n(1)), f.path(n(2)), f.path("recording.x.mp3")}).size(), 1);
        QVERIFY2(f.prompter.errors.last().startsWith("Could not export 2 notes|"), qPrintable(f.prompter.errors.last()));
        // Exporting again replaces the copy.
        QCOMPARE(f.ops.exportNotes(nested, {f.path(n(2))}).size(), 1);
        QCOMPARE(QDir(nested).entryList(QDir::Files).size(), 1);

        // A plain file stands where a folder would be needed, so "file/sub" cannot be created; the
        // export ends with that error and copies nothing.
        QFile blocker(target.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(f.ops.exportNotes(target.filePath("file/sub"), {f.path(n(2))}).isEmpty());
        QCOMPARE(f.prompter.errors.last(), QStringLiteral("Could not create target folder|") + target.filePath("file/sub"));
    }

    void accentTable_data()
    {
        // The first line of the file lists letters, the second their replacements at the same
        // positions.
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("built in") << QByteArray() << "Árvíztűrő tükörfúrógép" << "Arvizturo tukorfurogep";
        // The table is exact about letter case: it has ç but not Ç, so the capital is dropped,
        // while ñ and ű become n and u.
        QTest::newRow("own table") << QByteArray("çñű\r\ncnu\r\n") << "Ça ñű" << "a nu";
        // The letter a stands twice, for x and for y; the first entry wins, and b and n pass
        // unchanged.
        QTest::newRow("own table, first position counts") << QByteArray("aa\nxy") << "banana" << "bxnxnx";
        // Two letters against three replacements cannot be paired, so the file is ignored as a
        // whole: Á is known to the built-in table, and ç is dropped.
        QTest::newRow("lines of unequal length use the built-in table")
            << QByteArray("çñ\ncnx") << "Áç" << "A";
        QTest::newRow("one line only") << QByteArray("ç") << "Ő" << "O";
    }
    void accentTable()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QFETCH(QString, cleaned);
        QTemporaryDir dir;
        AccentTable table;
        const QString path = dir.filePath("unaccent.txt");
        // An empty column leaves the path without a file, which must lead to the built-in table.
        if (!file.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        table.loadAccentTable(path);
        QCOMPARE(table.cleanedTitle(title), cleaned);
    }

    void listFile()
    {
        OpsFixture f;
        QTemporaryDir out;
        const QString file = out.filePath("notes.txt");
        QVERIFY(f.selected.saveWholeList(file));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // One line for each note in the list; the trashed note 5 is not among them.
        QCOMPARE(text.count("\r\n"), 4);
        QVERIFY(text.startsWith(("2023-00-04, 12:00:00\t" + f.path(n(4)) + "\tFourth\r\n").toUtf8()));
        QVERIFY(text.contains(("\t" + f.path(n(3)) + "\t...\r\n").toUtf8()));
        // After saving, the folder that contains the file is opened, not the file.
        QCOMPARE(f.shell.explored, QStringList{out.path()});

        // The paths select rows and do not order them: note 1 is given first, but note 4 stands
        // above it in the list. They also match in upper case.
        QVERIFY(f.selected.saveSelectedRows(file, {f.path(n(1)).toUpper(), f.path(n(4))}));
        // Closed and opened again so that reading starts at the beginning of what the second call
        // wrote.
        written.close();
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        // Every line ends in a line break, so splitting leaves an empty piece after the last one.
        QCOMPARE(lines.size(), 3); // two lines and the end
        QVERIFY(lines.at(0).contains("Fourth"));
        QVERIFY(lines.at(1).contains("First"));
    }

    void listFileInMissingFolder()
    {
        OpsFixture f;
        // Unlike an export, saving a list does not create missing folders: it reports one error
        // and opens no folder.
        QVERIFY(!f.selected.saveWholeList(f.path("no/such/folder/list.txt")));
        QCOMPARE(f.prompter.errors.size(), 1);
        QVERIFY(f.shell.explored.isEmpty());
    }

    void listLine_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("line");
        // A row of the list is padded text: date, tab, path, "=", title. The line drops the
        // padding around each part and puts a tab where the "=" was.
        QTest::newRow("note row") << "   2000-01-01, 14:25:30" + QString(23, u' ') + "\t/b/n.mp3=   My title "
                                  << "2000-01-01, 14:25:30\t/b/n.mp3\tMy title";
        QTest::newRow("unknown date") << "   ?" + QString(23, u' ') + "\t/b/x.mp3=   ..." << "?\t/b/x.mp3\t...";
    }
    void listLine()
    {
        QFETCH(QString, row);
        QFETCH(QString, line);
        QCOMPARE(NoteOperations::listLine(row), line);
    }

    void dialogStartFolder_data()
    {
        // The location counts only while no folder has been chosen. An "@" in the last column
        // names a special folder, whose real path depends on the machine and is looked up in the
        // test.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected");
        // This stored text is a placeholder and is treated like an empty one, not as a folder of
        // that name.
        QTest::newRow("placeholder gets desktop") << "filled by FormActivate" << "win::desktop" << "@desktop";
        QTest::newRow("empty gets appdata") << "" << "win::appdata" << "@appdata";
        QTest::newRow("chosen folder stays") << "/my/place" << "win::desktop" << "/my/place";
        QTest::newRow("plain location") << "" << "/else" << "/else";
        QTest::newRow("unknown keyword stays as written") << "" << "win::music" << "win::music";
    }
    void dialogStartFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        if (expected.startsWith(u'@'))
            expected = specialFolder(expected.mid(1));
        QCOMPARE(NoteOperations::dialogStartFolder(stored, location), expected);
    }
};

// No GUI application is needed even for the tests that select rows: item models and selection
// models belong to QtCore.
QTEST_GUILESS_MAIN(TestNoteOperations)
#include "tst_noteoperations.moc"
