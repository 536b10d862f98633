// The command line: one more caller of the core's routines, for scripts.
// No window, no display, no questions; results on standard output, errors on
// standard error; exit 0 done, 1 refused or failed, 2 usage.

#include "app/commandline.h"

#include "general/desktopshell.h"
#include "general/filewrite.h"
#include "general/jsonpropstorage.h"
#include "general/paths.h"
#include "general/statusline.h"
#include "general/text.h"
#include "general/versioninfo.h"
#include "notebank/importer.h"
#include "notebank/importfoldersettings.h"
#include "notebank/notebank.h"
#include "notebank/notelistline.h"
#include "notebank/noteoperations.h"
#include "notebank/trasherasure.h"
#include "app/consoleprompter.h"
#include "audio/audiocommands.h"
#include "audio/encoderrunner.h"
#include "audio/lamesettings.h"
#include "audio/recorder.h"
#include "audio/recordingrecovery.h"
#include "audio/keptrecordings.h"
#include "app/mainsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <cstdio>

namespace {
// Printed to standard output for --help and to standard error after a wrong call. The options
// under "To the running Murmelbox" are not in the sets parse() knows: isCommandLineCall() answers
// false for them, so they never count as a command here. A new command needs its line here and its
// row in commandTable.
const char *usageText = R"(Usage: murmelbox [--bank DIR] COMMAND [ARGUMENTS]
Without a command Murmelbox starts its window. --version prints its version.

  notes [--folder F] [--search TEXT]      list notes: date TAB path TAB title
  folders                                 list folders: name TAB count
  retitle NOTE... --title TEXT            give the notes a title
  move NOTE... --to F                     file the notes in F ("Unfiled", "Trash" accepted)
  trash NOTE...                           move the notes to the Trash
  empty-trash                             erase the trashed notes; prints how many
  add-folder NAME
  rename-folder OLD NEW
  delete-folder NAME [--with-notes]       its notes go to Unfiled, or to the Trash
  move-folder NAME --before NAME          "_" for the end
  import [FOLDER [--deep]]                import FOLDER, or every import folder; prints how many
  export TARGET NOTE... [--with-title | --without-title]
                                          copy the notes' MP3 files; prints the written paths
  save-list FILE [--folder F] [--search TEXT]
  record --seconds N                      record a note; prints its path
  recover                                 file interrupted and kept recordings as notes; prints their paths
  play NOTE                               play a note to its end; prints its length in ms

To the running Murmelbox (exit 0 taken, 1 refused); when none runs, it starts
with the command (the toggles in the tray, or minimized without one):
  --toggle-record                         start a recording, or finish and save it
  --toggle-play                           play the selected note, or stop playing
  --toggle-pause                          pause the recording, or resume it (never starts Murmelbox)
  --toggle-window                         hide the window, or show it
  --show                                  show the window in front

NOTE is a note's file name or full path. F is a folder name as in folders.txt,
or "[ All notes ]", "[ Unfiled ]", "[ Trash ]". The bank is DIR, else the one
the window used last, else "Murmelbox recordings" in the documents folder.
)";

// The call as parse() splits it, before anything is checked against a command. Options are stored
// under their full spelling, dashes included, so lookups must use "--folder" and not "folder".
struct Arguments
{
    // Empty when no bare word was given; findCommand() then finds nothing and the call ends as a
    // usage error.
    QString command;
    QStringList positional;
    QHash<QString, QString> values; // --option value
    QSet<QString> flags;            // --option
    // Not empty when parse() gave up early. The other fields then hold only what stood before the
    // faulty argument.
    QString error;
};

// Options that take the next argument as their value. An option belongs in this set or in
// flagOptions, not both: parse() asks this one first.
const QSet<QString> valueOptions{QStringLiteral("--bank"),   QStringLiteral("--folder"), QStringLiteral("--search"),
                                 QStringLiteral("--title"),  QStringLiteral("--to"),     QStringLiteral("--before"),
                                 QStringLiteral("--seconds")};
// "-h" has to be listed because parse() treats other words with a single dash as ordinary
// arguments.
const QSet<QString> flagOptions{QStringLiteral("--deep"), QStringLiteral("--with-notes"), QStringLiteral("--with-title"),
                                QStringLiteral("--without-title"), QStringLiteral("--help"), QStringLiteral("-h"),
                                QStringLiteral("--version")};

// Splits the arguments without judging whether they suit the command; fitsCall() does that later.
// Options may stand before, between or after the bare words. It stops at the first fault and
// leaves the reason in error.
Arguments parse(const QStringList &arguments)
{
    Arguments a;
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        if (valueOptions.contains(arg)) {
            if (i + 1 >= arguments.size()) {
                a.error = arg + QStringLiteral(" needs a value");
                return a;
            }
            // The value is taken as it stands, even when it looks like an option: "--title
            // --draft" gives the title "--draft". The increment keeps the loop from reading it
            // again. When an option is repeated, the last value replaces the earlier one.
            a.values.insert(arg, arguments.at(++i));
        } else if (flagOptions.contains(arg)) {
            a.flags.insert(arg);
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Only two dashes make an unknown option, so a note called "-x.mp3" still gets through
            // as an argument.
            a.error = QStringLiteral("unknown option ") + arg;
            return a;
        } else if (a.command.isEmpty()) {
            // The first bare word is the command and later ones are its arguments: "move a.mp3
            // b.mp3 --to Work" gives the command "move" and two positional arguments.
            a.command = arg;
        } else {
            a.positional.append(arg);
        }
    }
    return a;
}

// Returns the exit code for wrong usage, so that a caller can tell the reason and leave in one
// statement.
int usage(const QString &error)
{
    QTextStream err(stderr);
    err << "murmelbox: " << error << Qt::endl << Qt::endl << usageText;
    return 2;
}

// The settings a command reads: the window's, never moved or rewritten,
// and never taken for another bank when damaged. False after telling why
// the bank they name is not known.
bool readSettings(JsonPropStorage &settings, JsonPropStorage &importSettings, Prompter &prompter, bool bankGiven)
{
    // Both storages read the same file, each with its own window's entries. They are told to leave
    // a damaged file alone before anything is read.
    settings.setFileName(appConfigJson());
    importSettings.setFileName(appConfigJson());
    settings.setLeaveDamagedFile(true);
    importSettings.setLeaveDamagedFile(true);
    // No settings file is the normal state before the first start: the entries keep their defaults
    // and the command goes on.
    if (!QFileInfo::exists(appConfigJson()))
        return true;
    bool missing = false;
    // The bytes are read once beforehand to tell a file that cannot be opened from one with bad
    // content. A file that vanished since the check above counts as readable, since it is then
    // merely missing.
    const bool readable = readFileBytes(appConfigJson(), &missing).has_value() || missing;
    const bool damaged = !readable || settings.read() == JsonPropStorage::ReadResult::Damaged;
    if (!damaged)
        importSettings.read();
    // Damage stops only a command that depends on the settings for its bank. With --bank the
    // command goes on, and the import settings are left unread.
    if (damaged && !bankGiven) {
        prompter.showError(QStringLiteral("The settings file cannot be read, so the note bank it names is "
                                          "not known:|%1|Name the bank with --bank DIR.")
                               .arg(appConfigJson()));
        return false;
    }
    return true;
}

// Everything a command works with, set up as the program does at start. The
// bank is opened without reading anything: each command reads what it
// needs, since a large bank costs for every table made.
class Session
{
public:
    // The order of these members matters. The bank holds on to status and prompter, and ops to the
    // bank and the shell, so those must be constructed first and destroyed last.
    SilentStatusLine status;
    ConsolePrompter prompter;
    NoDesktopShell shell;
    NoteBank bank{status, prompter};
    NoteOperations ops{bank, prompter, status, shell};
    JsonPropStorage settings{mainWindowName, mainWindowEntries()};
    JsonPropStorage importSettings{importFoldersWindowName, importFoldersEntries()};

    // False after telling why the bank cannot be used.
    bool open(const QString &bankOption);

    // The note files; false after telling that the folder cannot be read
    // (every answer and every change would be wrong without them).
    bool readNotes(NoteBank::NameOrder order = NoteBank::NameOrder::NewestFirst)
    {
        bank.scanNoteFiles(order);
        if (!bank.noteFilesListed()) {
            prompter.showError(QStringLiteral("The note bank folder could not be read:|") + bank.noteBankPath());
            return false;
        }
        return true;
    }

    // The note files and their records.
    bool readRecords()
    {
        // Records are loaded only after the note files have been listed, so a failed scan ends
        // here with its error already told.
        if (!readNotes())
            return false;
        bank.loadRecords();
        return true;
    }

    // For a listing: the note files and what their records say of folder
    // and caption, without the records themselves.
    enum class Captions { Wanted, NotWanted };
    bool readForListing(Captions captions)
    {
        // A count of the folders needs no order of the names; a list does,
        // and the per-note tables follow the order they are made in.
        if (!readNotes(captions == Captions::Wanted ? NoteBank::NameOrder::NewestFirst : NoteBank::NameOrder::AsListed))
            return false;
        bank.loadPerNoteRecords(captions == Captions::Wanted);
        return true;
    }

    // Accepts the three built-in lists as well as the user's folders, for commands that only show
    // notes. The folder names are read from the bank at the call, so this works before any records
    // are loaded.
    bool isFolder(const QString &folder) const
    {
        return folder == allNotesFolder || folder == unfiledFolder || folder == trashFolder
            || bank.readFolderNames().contains(folder);
    }

    // Leaves out the built-in lists: renaming, deleting or moving "[ Trash ]" is refused as a
    // missing folder.
    bool isUserFolder(const QString &folder) const { return bank.readFolderNames().contains(folder); }
};

bool Session::open(const QString &bankOption)
{
    setAppName(QStringLiteral("murmelbox"));
    if (!readSettings(settings, importSettings, prompter, !bankOption.isEmpty()))
        return false;
    QString path = bankOption;
    if (path.isEmpty())
        path = settings.text(MainEntry::storeFolderPath);
    if (path.isEmpty()) {
        path = specialFolder(QStringLiteral("userdoc")) + QStringLiteral("Murmelbox recordings");
        QDir().mkpath(path);
    }
    if (!QFileInfo(path).isDir()) {
        prompter.showError(QStringLiteral("The note bank folder does not exist:|") + path);
        return false;
    }
    bank.setFoldersToHide(settings.text(MainEntry::foldersToHide));
    bank.setListHiddenFolders(settings.flag(MainEntry::listHiddenFolders));
    ops.settings = {false, false, settings.flag(MainEntry::exportWithTitle), true};
    ops.loadAccentTable(appConfigFile(QStringLiteral("unaccent.txt")));
    bank.setNoteBankPath(path);
    // A change that waits for another writer says so where its caller looks.
    bank.setLockWaitNotice([] {
        std::fprintf(stderr, "Waiting for another program to finish changing the note bank ...\n");
        std::fflush(stderr);
    });
    bank.prepareFolders();
    return true;
}

// Full paths of the given notes, or nothing (after an error) when one is
// not in the bank. Without a scan each note is asked of the file system.
std::optional<QStringList> notePaths(Session &s, const QStringList &args)
{
    // The canonical form has symbolic links resolved, so a note given through a link to the bank
    // folder still matches.
    const QString bankDir = QFileInfo(s.bank.noteBankPath()).canonicalFilePath();
    // Commands such as play have scanned the folder and can ask the list in memory. Others, such
    // as trash, have not, and one look at the disk per note costs them less than scanning a large
    // bank.
    const bool scanned = s.bank.records().hasNames();
    QStringList paths;
    for (const QString &arg : args) {
        // Only the part after the last slash is checked: "a/b.mp3" gives "b.mp3". It is turned
        // into the bytes the file system uses, since those decide whether the name can be used.
        const QByteArray own = QFile::encodeName(arg.section(QLatin1Char('/'), -1));
        const QString unusable = isNoteFileNameBytes(own) ? unusableNoteNameReason(own) : QString();
        if (!unusable.isEmpty()) {
            s.prompter.showError(QStringLiteral("This note cannot be used: %1.|%2").arg(unusable, visibleNoteName(own)));
            return std::nullopt;
        }
        const QString name = bareFileName(arg);
        // A bare name is looked for in the bank, whatever the working directory. A path must also
        // lie in the bank folder itself; otherwise "/tmp/a.mp3" would be taken for the bank's own
        // "a.mp3".
        const bool inBank = (scanned ? s.bank.isNoteFile(name) : s.bank.isNoteFileOnDisk(name))
            && (name == arg || QFileInfo(QFileInfo(arg).absolutePath()).canonicalFilePath() == bankDir);
        if (!inBank) {
            s.prompter.showError(QStringLiteral("This note is not in the note bank:|") + arg);
            return std::nullopt;
        }
        // Paths are built anew from the bank's folder, so later steps see one spelling whether a
        // name, a relative path or a link was given. The order of the arguments is kept, and
        // nothing is returned unless all of them passed.
        paths.append(s.bank.notePathInBank(name));
    }
    return paths;
}

// One command's call: the session, its arguments, standard output.
struct Call
{
    // These are references, so a Call must not outlive the session, arguments and stream that
    // runCommandLine() holds while the command runs.
    Session &s;
    const Arguments &a;
    QTextStream &out;
    const QStringList &args() const { return a.positional; }
    // An option that was not given and one given as "" both come back empty. Where the difference
    // matters, values must be asked directly.
    QString value(const char *option) const { return a.values.value(QString::fromLatin1(option)); }
    bool has(const char *option) const { return a.flags.contains(QString::fromLatin1(option)); }
    // 0 when the operation worked and reported no error, else 1.
    int done(bool ok) const { return ok && s.prompter.errorCount == 0 ? 0 : 1; }
    // Returns the exit code 1, so commands can return its result at once.
    int folderMissing() const
    {
        s.prompter.showError(QStringLiteral("Folder does not exist."));
        return 1;
    }
};

// The notes a folder's list shows for --search, each as its saved list's
// line, given to write a block at a time: a list of a large bank is never
// held whole. False after telling that the folder does not exist.
bool forEachListBlock(const Call &c, const std::function<void(QByteArray &block, bool last)> &write)
{
    // Without --folder all notes are meant. The default applies only when the option is absent: an
    // empty --folder value is looked up as a folder name.
    const QString folder = c.a.values.value(QStringLiteral("--folder"), allNotesFolder);
    if (!c.s.isFolder(folder)) {
        c.s.prompter.showError(QStringLiteral("Folder does not exist."));
        return false;
    }
    const NoteListLine lines(c.s.bank);
    QByteArray block;
    constexpr qsizetype blockSize = 1 << 16;
    // The room beyond the block size lets the line that crosses the limit fit, as a rule, without
    // the buffer growing.
    block.reserve(blockSize + 4096);
    // The writer is called after each line, with the line's text but no line ending. It adds the
    // ending and decides when to empty the block; if it never did, the whole list would pile up in
    // memory.
    c.s.bank.forEachShownNote(folder, c.value("--search"), [&](const QByteArray &name, const QByteArray &caption) {
        lines.appendLineUtf8(block, name, caption);
        write(block, false);
    });
    // The closing call adds no line. It lets the writer pass on what is left, which may be
    // nothing, so a writer must not add a line ending here.
    write(block, true);
    return true;
}

int listNotes(const Call &c)
{
    if (!c.s.readForListing(Session::Captions::Wanted))
        return 1;
    c.out.flush();
    const bool listed = forEachListBlock(c, [](QByteArray &block, bool last) {
        if (!last)
            block += '\n';
        if (last || block.size() >= (1 << 16)) {
            std::fwrite(block.constData(), 1, size_t(block.size()), stdout);
            block.truncate(0);
        }
    });
    std::fflush(stdout);
    // A list after an error (a record that stopped the load) is not the whole truth.
    return listed ? c.done(true) : 1;
}

int saveList(const Call &c)
{
    if (!c.s.readForListing(Session::Captions::Wanted))
        return 1;
    QByteArray text;
    const bool listed = forEachListBlock(c, [&text](QByteArray &block, bool last) {
        if (!last)
            block += "\r\n";
        text += block;
        block.truncate(0);
    });
    return listed ? c.done(c.s.ops.saveListFile(c.args().first(), text)) : 1;
}

int listFolders(const Call &c)
{
    if (!c.s.readForListing(Session::Captions::NotWanted))
        return 1;
    // The rows of the folder grid: a folder listed twice is one row.
    const QHash<QString, int> counts = c.s.bank.records().countsByFolder();
    QStringList folders = c.s.bank.catalogue().shownFolders();
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders))
        c.out << folder << '\t' << shownNoteCount(folder, counts) << '\n';
    return c.done(true);
}

// Reads no records: the notes are checked on disk, and the bank is handed their paths together
// with the title.
int retitle(const Call &c)
{
    const std::optional<QStringList> paths = notePaths(c.s, c.args());
    if (!paths)
        return 1;
    const QString title = c.value("--title");
    // fitsCall() only makes sure that --title is there, so an empty value arrives here. The notes
    // are checked first: with an unknown note the exit code is 1, even if the title is empty too.
    if (title.isEmpty())
        return usage(QStringLiteral("retitle: the title is empty"));
    return c.done(c.s.bank.writeNoteDetails(*paths, title, QString(), QString()));
}

// The target is passed on as typed, without isFolder(), because --to also accepts short forms such
// as "Unfiled" that isFolder() does not know. One note that is not in the bank stops the move for
// all of them.
int move(const Call &c)
{
    const std::optional<QStringList> paths = notePaths(c.s, c.args());
    return paths ? c.done(c.s.ops.moveNotesToTypedFolder(*paths, c.value("--to"))) : 1;
}

int trash(const Call &c)
{
    const std::optional<QStringList> paths = notePaths(c.s, c.args());
    return paths ? c.done(c.s.ops.trashNotes(*paths)) : 1;
}

int emptyTrash(const Call &c)
{
    // The count is printed even after an error, since some notes may be gone by then; done() still
    // turns a reported error into exit code 1.
    c.out << eraseTrashedNotes(c.s.bank, c.s.prompter) << '\n';
    return c.done(true);
}

int addFolder(const Call &c)
{
    // An argument "" satisfies the argument count in fitsCall(), so it is caught here, as wrong
    // usage and not as a refusal.
    if (c.args().first().isEmpty())
        return usage(QStringLiteral("add-folder NAME"));
    return c.done(c.s.bank.addFolder(c.args().first()));
}

int renameFolder(const Call &c)
{
    // The old name must match a listed folder exactly, whereas the new one is judged below by what
    // trimControl() leaves of it.
    if (!c.s.isUserFolder(c.args().first()))
        return c.folderMissing();
    if (trimControl(c.args().at(1)).isEmpty())
        return usage(QStringLiteral("rename-folder: the new name is empty"));
    if (trimControl(c.args().at(1)) == c.args().first())
        return 0; // its own name: nothing to do
    return c.done(c.s.bank.renameUserFolder(c.args().first(), c.args().at(1)));
}

int deleteFolder(const Call &c)
{
    if (!c.s.isUserFolder(c.args().first()))
        return c.folderMissing();
    // Without the flag the notes are kept and only lose their folder; with it they go to the
    // Trash, from where empty-trash erases them.
    return c.done(c.s.bank.deleteFolder(c.args().first(), c.has("--with-notes") ? trashFolder : unfiledFolder));
}

int moveFolder(const Call &c)
{
    const QString before = c.value("--before");
    // "_" stands for the end and is let through without a lookup. Other values must name a user
    // folder, so nothing can be placed before a built-in list.
    if (!c.s.isUserFolder(c.args().first()) || (before != QLatin1String("_") && !c.s.isUserFolder(before)))
        return c.folderMissing();
    return c.done(c.s.bank.moveFolder(c.args().first(), before));
}

int import(const Call &c)
{
    // The bank is neither listed nor loaded: the notes are moved in and
    // their records appended, and only the records of their names are looked for.
    Importer importer(c.s.bank, c.s.prompter);
    if (!c.args().isEmpty() && !QFileInfo(c.args().first()).isDir()) {
        c.s.prompter.showError(QStringLiteral("The import folder does not exist:|") + c.args().first());
        return 1;
    }
    const int count = c.args().isEmpty()
        ? importer.importFromAllFolders(c.s.importSettings.lines(importFoldersEntry))
        : importer.importFromFolder(c.args().first(), c.has("--deep"));
    c.out << count << '\n';
    return c.done(true);
}

int exportNotes(const Call &c)
{
    if (!c.s.readRecords())
        return 1;
    // The flags change the setting for this session only. When both are given --without-title
    // wins, because it is looked at last.
    if (c.has("--with-title"))
        c.s.ops.settings.exportWithTitle = true;
    if (c.has("--without-title"))
        c.s.ops.settings.exportWithTitle = false;
    // The first argument is the target folder, so the notes start at the second: "export /tmp/out
    // a.mp3 b.mp3" copies two notes.
    const std::optional<QStringList> paths = notePaths(c.s, c.args().mid(1));
    if (!paths)
        return 1;
    // Prints the paths the export reports as written. If another note failed with an error, those
    // lines still appear and the exit code is 1.
    for (const QString &written : c.s.ops.exportNotes(c.args().first(), *paths))
        c.out << written << '\n';
    return c.done(true);
}

// Files recordings cut off by a kill or a power loss as notes. For recover
// (printNotes), recordings kept earlier because they could not be encoded are
// encoded too and every new note's path is printed; before a recording they
// are only mentioned, once.
int recoverRecordings(const Call &c, bool printNotes)
{
    LameSettings lame;
    EncoderRunner encoder;
    // No folder is shown here: notes are filed as from "[ All notes ]".
    const QString folder = Recorder::filingFolder(allNotesFolder, c.s.settings.flag(MainEntry::recordToUnfiled));
    const RecoveryResult result = recoverInterruptedRecordings(c.s.bank, lame, encoder, folder);
    if (printNotes) {
        for (const QString &note : result.notes)
            c.out << note << '\n';
        const KeptWavOutcome kept = encodeKeptWavs(c.s.bank, lame, encoder, folder, result.keptWavs);
        for (const QString &note : kept.notes)
            c.out << note << '\n';
        c.out.flush();
        if (!kept.failed.isEmpty())
            c.s.prompter.showError(QStringLiteral("These kept recordings could not be encoded and stay as they are:|")
                                   + kept.failed.join(QLatin1Char('|')));
    } else {
        QStringList unoffered;
        for (const QString &wav : unofferedFailedWavs(c.s.bank.noteBankPath()))
            if (!result.keptWavs.contains(wav))
                unoffered.append(wav);
        if (!unoffered.isEmpty()) {
            // Said once, like the window's question; a list that cannot be
            // written only means it is said again.
            markWavsOffered(c.s.bank.noteBankPath(), unoffered);
            QTextStream(stderr) << messageLines(QStringLiteral("Recordings that could not be encoded are kept as:|")
                                                + unoffered.join(QLatin1Char('|'))
                                                + QStringLiteral("|\"murmelbox recover\" encodes them."))
                                << Qt::endl;
        }
    }
    c.out.flush();
    if (!result.keptWavs.isEmpty())
        c.s.prompter.showError(QStringLiteral("These interrupted recordings could not be encoded and were kept:|")
                               + result.keptWavs.join(QLatin1Char('|')));
    return c.done(true);
}

int recover(const Call &c)
{
    if (!c.s.readRecords())
        return 1;
    return recoverRecordings(c, true);
}

int record(const Call &c)
{
    bool ok = false;
    // The whole value must be a number: "5s", a missing --seconds, 0 and negative numbers all end
    // as wrong usage. It is checked before the bank is read, so such a call returns quickly and
    // changes nothing.
    const int seconds = c.value("--seconds").toInt(&ok);
    if (!ok || seconds <= 0)
        return usage(QStringLiteral("record --seconds N"));
    if (!c.s.readRecords())
        return 1;
    // An earlier recording that never became a note goes first.
    if (recoverRecordings(c, false) != 0)
        return 1;
    QString notePath;
    const int code = recordNoteForSeconds(c.s.bank, c.s.status, c.s.prompter, seconds, &notePath);
    // The path is printed only for a finished note, so a script can take a line on standard output
    // as the new file.
    if (code == 0)
        c.out << notePath << '\n';
    return code == 0 ? c.done(true) : 1;
}

int play(const Call &c)
{
    // The file list is enough to find the note; loading the records of a large bank would only
    // delay the sound.
    if (!c.s.readNotes())
        return 1;
    const std::optional<QStringList> paths = notePaths(c.s, c.args());
    if (!paths)
        return 1;
    qint64 length = 0;
    // Returns once the note has ended and leaves its length in length, which is printed only on
    // success.
    const int code = playNoteToEnd(paths->first(), &length);
    if (code == 0)
        c.out << length << '\n';
    // Other codes are folded into 1, because 2 is kept for wrong usage.
    return code == 0 ? 0 : 1;
}

// One row of commandTable: the name, what fitsCall() checks and the function to run. An option
// that a command does not read has no effect on it.
struct Command
{
    const char *name;
    // Both limits count positional arguments only, not the command or its options, and both are
    // inclusive.
    qsizetype minArgs;
    qsizetype maxArgs; // -1: no limit
    const char *required; // an option the command cannot do without, or null
    const char *usage;    // what a wrong call is told
    int (*run)(const Call &);
};

// The order matters only for the search, which takes the first match. Rules a row cannot express
// are checked in the functions themselves, such as the number record needs in --seconds.
const Command commandTable[] = {
    {"notes", 0, 0, nullptr, "notes: wrong arguments", listNotes},
    {"folders", 0, 0, nullptr, "folders takes no arguments", listFolders},
    {"retitle", 1, -1, "--title", "retitle: name the notes and --title", retitle},
    {"move", 1, -1, "--to", "move: name the notes and --to", move},
    {"trash", 1, -1, nullptr, "trash: name the notes", trash},
    {"empty-trash", 0, 0, nullptr, "empty-trash takes no arguments", emptyTrash},
    {"add-folder", 1, 1, nullptr, "add-folder NAME", addFolder},
    {"rename-folder", 2, 2, nullptr, "rename-folder: wrong arguments", renameFolder},
    {"delete-folder", 1, 1, nullptr, "delete-folder: wrong arguments", deleteFolder},
    {"move-folder", 1, 1, "--before", "move-folder: wrong arguments", moveFolder},
    {"import", 0, 1, nullptr, "import [FOLDER [--deep]]", import},
    {"export", 2, -1, nullptr, "export TARGET NOTE...", exportNotes},
    {"save-list", 1, 1, nullptr, "save-list: wrong arguments", saveList},
    {"record", 0, 0, nullptr, "record --seconds N", record},
    {"recover", 0, 0, nullptr, "recover takes no arguments", recover},
    {"play", 1, 1, nullptr, "play NOTE", play},
};

// Matches the full name, upper and lower case apart. The pointer leads into the constant table, so
// it stays valid and must not be freed; null means there is no such command.
const Command *findCommand(const QString &name)
{
    for (const Command &c : commandTable)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// For rename-folder exactly two arguments fit; for retitle one or more do, provided --title was
// given. Whether the values make sense is left to the command.
bool fitsCall(const Command &c, const Arguments &a)
{
    const qsizetype n = a.positional.size();
    return n >= c.minArgs && (c.maxArgs < 0 || n <= c.maxArgs)
        && (!c.required || a.values.contains(QString::fromLatin1(c.required)));
}
} // namespace

// The first argument other than --bank and its value decides. "--bank DIR notes" is a command,
// while "--bank DIR" alone and "--toggle-record" go to the window. A command must therefore stand
// before its other options: "--folder Work notes" is not recognised.
bool isCommandLineCall(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // The folder's name is skipped along with the option, or it would be taken for a command.
        if (arg == QLatin1String("--bank")) {
            ++i;
            continue;
        }
        // Options of the window toolkit ("-platform ...") start the window.
        return arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("--version")
            || !arg.startsWith(QLatin1Char('-'));
    }
    return false;
}

QString bankOption(const QStringList &arguments)
{
    // The search starts after the program name and gives -1 when nothing is found. A "--bank" at
    // the very end has no value and yields an empty string.
    const qsizetype at = arguments.indexOf(QStringLiteral("--bank"), 1);
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// Goes from the cheap checks to the costly ones: help and version, then the form of the call, and
// only then the session and its bank. A wrong call therefore never touches the bank.
int runCommandLine(const QStringList &arguments)
{
    // Qt is given the program name alone, so it cannot take any of the command's arguments for
    // itself. It keeps references to argc and argv, so both are declared before app and outlive
    // it.
    int argc = 1;
    char name[] = "murmelbox";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    const Arguments a = parse(arguments);
    // Asked before the error, so "--help --bogus" still prints the help. With "--bogus --help"
    // parse() stopped before it saw the flag, and the error is told.
    if (a.flags.contains(QStringLiteral("--help")) || a.flags.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << usageText;
        return 0;
    }
    // Needs neither a display nor the note bank.
    if (a.flags.contains(QStringLiteral("--version"))) {
        QTextStream(stdout) << "Murmelbox " << programVersion() << Qt::endl;
        return 0;
    }
    if (!a.error.isEmpty())
        return usage(a.error);
    const Command *command = findCommand(a.command);
    if (!command)
        return usage(QStringLiteral("unknown command ") + a.command);
    if (!fitsCall(*command, a))
        return usage(QString::fromLatin1(command->usage));

    Session session;
    if (!session.open(a.values.value(QStringLiteral("--bank"))))
        return 1;
    // Declared after the session, so it is destroyed first; lines still in its buffer are written
    // out then, after the command has returned.
    QTextStream out(stdout);
    return command->run({session, a, out});
}
