// The command line: one more caller of the core's routines, for scripts.
// No window, no display, no questions; results on standard output, errors on
// standard error; exit 0 done, 1 refused or failed, 2 usage.

#include "app/commandline.h"

#include "general/desktopshell.h"
#include "general/jsonpropstorage.h"
#include "general/paths.h"
#include "general/statusline.h"
#include "general/text.h"
#include "notebank/importer.h"
#include "notebank/importfoldersettings.h"
#include "notebank/notebank.h"
#include "notebank/noteoperations.h"
#include "app/consoleprompter.h"
#include "audio/audiocommands.h"
#include "app/mainsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>


namespace {
const QStringList commands{
    QStringLiteral("notes"),         QStringLiteral("folders"),       QStringLiteral("retitle"),
    QStringLiteral("move"),          QStringLiteral("trash"),         QStringLiteral("empty-trash"),
    QStringLiteral("add-folder"),    QStringLiteral("rename-folder"), QStringLiteral("delete-folder"),
    QStringLiteral("move-folder"),   QStringLiteral("import"),        QStringLiteral("export"),
    QStringLiteral("save-list"),     QStringLiteral("record"),        QStringLiteral("play")};

const char *usageText = R"(Usage: murmelbox [--bank DIR] COMMAND [ARGUMENTS]
Without a command Murmelbox starts its window.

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
  play NOTE                               play a note to its end; prints its length in ms

NOTE is a note's file name or full path. F is a folder name as in folders.txt,
or "[ All notes ]", "[ Unfiled ]", "[ Trash ]". The bank is DIR, else the one
the window used last, else "Murmelbox recordings" in the documents folder.
)";

struct Arguments
{
    QString command;
    QStringList positional;
    QHash<QString, QString> values; // --option value
    QSet<QString> flags;            // --option
    QString error;
};

const QSet<QString> valueOptions{QStringLiteral("--bank"),   QStringLiteral("--folder"), QStringLiteral("--search"),
                                 QStringLiteral("--title"),  QStringLiteral("--to"),     QStringLiteral("--before"),
                                 QStringLiteral("--seconds")};
const QSet<QString> flagOptions{QStringLiteral("--deep"), QStringLiteral("--with-notes"), QStringLiteral("--with-title"),
                                QStringLiteral("--without-title"), QStringLiteral("--help"), QStringLiteral("-h")};

Arguments parse(const QStringList &arguments)
{
    Arguments a;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        if (valueOptions.contains(arg)) {
            if (i + 1 >= arguments.size()) {
                a.error = arg + QStringLiteral(" needs a value");
                return a;
            }
            a.values.insert(arg, arguments.at(++i));
        } else if (flagOptions.contains(arg)) {
            a.flags.insert(arg);
        } else if (arg.startsWith(QLatin1String("--"))) {
            a.error = QStringLiteral("unknown option ") + arg;
            return a;
        } else if (a.command.isEmpty()) {
            a.command = arg;
        } else {
            a.positional.append(arg);
        }
    }
    return a;
}

int usage(const QString &error)
{
    QTextStream err(stderr);
    err << "murmelbox: " << error << Qt::endl << Qt::endl << usageText;
    return 2;
}

// Everything a command works with, set up as the program does at start.
class Session
{
public:
    SilentStatusLine status;
    ConsolePrompter prompter;
    NoDesktopShell shell;
    NoteBank bank{status, prompter};
    NoteOperations ops{bank, prompter, status, shell};
    JsonPropStorage settings{mainWindowName, mainWindowEntries()};
    JsonPropStorage importSettings{importFoldersWindowName, importFoldersEntries()};

    // False after telling why the bank cannot be used.
    bool open(const QString &bankOption)
    {
        setAppName(QStringLiteral("murmelbox"));
        settings.setFileName(appConfigJson());
        importSettings.setFileName(appConfigJson());
        // Read only: a command never moves or rewrites the window's settings file.
        if (QFileInfo::exists(appConfigJson())) {
            settings.read();
            importSettings.read();
        }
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
        bank.setListHiddenFolders(settings.flag(MainEntry::fmListHiddenFolders));
        ops.settings = {false, false, settings.flag(MainEntry::mmExportWithTitle), true};
        ops.loadAccentTable(appConfigFile(QStringLiteral("unaccent.txt")));
        bank.setNoteBankPath(path);
        bank.scanNoteFiles();
        bank.reloadFolderList();
        bank.loadNoteDetails();
        return true;
    }

    bool isFolder(const QString &folder) const
    {
        return folder == allNotesFolder || folder == unfiledFolder || folder == trashFolder
            || bank.readFolderNames().contains(folder);
    }

    bool isUserFolder(const QString &folder) const { return bank.readFolderNames().contains(folder); }

    bool showList(const Arguments &a)
    {
        const QString folder = a.values.value(QStringLiteral("--folder"), allNotesFolder);
        if (!isFolder(folder)) {
            prompter.showError(QStringLiteral("Folder does not exist."));
            return false;
        }
        bank.setSearchText(a.values.value(QStringLiteral("--search")));
        bank.showFolder(folder);
        bank.refreshNoteList();
        return true;
    }

    // Full paths of the given notes, or nothing (after an error) when one is not in the bank.
    std::optional<QStringList> notes(const QStringList &args)
    {
        QSet<QString> known;
        for (const QString &p : bank.noteFiles())
            known.insert(bareFileName(p));
        const QString bankDir = QFileInfo(bank.noteBankPath()).canonicalFilePath();
        QStringList paths;
        for (const QString &arg : args) {
            const QString name = bareFileName(arg);
            const bool inBank = known.contains(name)
                && (name == arg || QFileInfo(QFileInfo(arg).absolutePath()).canonicalFilePath() == bankDir);
            if (!inBank) {
                prompter.showError(QStringLiteral("This note is not in the note bank:|") + arg);
                return std::nullopt;
            }
            paths.append(bank.notePathInBank(name));
        }
        return paths;
    }
};

int run(Session &s, const Arguments &a)
{
    QTextStream out(stdout);
    const QString &cmd = a.command;
    const QStringList &args = a.positional;
    auto needs = [&](qsizetype min, qsizetype max) { return args.size() >= min && (max < 0 || args.size() <= max); };
    auto done = [&](bool ok) { return ok && s.prompter.errorCount == 0 ? 0 : 1; };

    if (cmd == QLatin1String("notes") || cmd == QLatin1String("save-list")) {
        if (!needs(cmd == QLatin1String("notes") ? 0 : 1, cmd == QLatin1String("notes") ? 0 : 1))
            return usage(cmd + QStringLiteral(": wrong arguments"));
        if (!s.showList(a))
            return 1;
        if (cmd == QLatin1String("save-list"))
            return done(s.ops.saveWholeList(args.first()));
        for (const QString &row : s.bank.noteList().rowTexts())
            out << NoteOperations::listLine(row) << '\n';
        return 0;
    }
    if (cmd == QLatin1String("folders")) {
        if (!needs(0, 0))
            return usage(QStringLiteral("folders takes no arguments"));
        s.bank.recountFolders();
        const KeyValueModel &rows = s.bank.folders();
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.keyAt(r).mid(6) << '\t' << trimControl(rows.valueAt(r)) << '\n';
        return 0;
    }
    if (cmd == QLatin1String("retitle") || cmd == QLatin1String("move") || cmd == QLatin1String("trash")) {
        const QString option = cmd == QLatin1String("retitle") ? QStringLiteral("--title")
            : cmd == QLatin1String("move")                    ? QStringLiteral("--to")
                                                              : QString();
        if (!needs(1, -1) || (!option.isEmpty() && !a.values.contains(option)))
            return usage(cmd + QStringLiteral(": name the notes") + (option.isEmpty() ? QString() : QStringLiteral(" and ") + option));
        const std::optional<QStringList> paths = s.notes(args);
        if (!paths)
            return 1;
        if (cmd == QLatin1String("retitle")) {
            const QString title = a.values.value(option);
            if (title.isEmpty())
                return usage(QStringLiteral("retitle: the title is empty"));
            return done(s.bank.writeNoteDetails(*paths, title, QString(), QString()));
        }
        if (cmd == QLatin1String("move"))
            return done(s.ops.moveNotesToTypedFolder(*paths, a.values.value(option)));
        return done(s.ops.trashNotes(*paths));
    }
    if (cmd == QLatin1String("empty-trash")) {
        if (!needs(0, 0))
            return usage(QStringLiteral("empty-trash takes no arguments"));
        out << s.ops.emptyTrash() << '\n';
        return done(true);
    }
    if (cmd == QLatin1String("add-folder")) {
        if (!needs(1, 1) || args.first().isEmpty())
            return usage(QStringLiteral("add-folder NAME"));
        return done(s.bank.addFolder(args.first()));
    }
    if (cmd == QLatin1String("rename-folder") || cmd == QLatin1String("delete-folder")
        || cmd == QLatin1String("move-folder")) {
        const qsizetype count = cmd == QLatin1String("rename-folder") ? 2 : 1;
        if (!needs(count, count) || (cmd == QLatin1String("move-folder") && !a.values.contains(QStringLiteral("--before"))))
            return usage(cmd + QStringLiteral(": wrong arguments"));
        const QString name = args.first();
        if (!s.isUserFolder(name)) {
            s.prompter.showError(QStringLiteral("Folder does not exist."));
            return 1;
        }
        if (cmd == QLatin1String("rename-folder")) {
            if (trimControl(args.at(1)).isEmpty())
                return usage(QStringLiteral("rename-folder: the new name is empty"));
            return done(s.bank.renameUserFolder(name, args.at(1)));
        }
        if (cmd == QLatin1String("delete-folder"))
            return done(s.bank.deleteFolder(name, a.flags.contains(QStringLiteral("--with-notes")) ? trashFolder
                                                                                                    : unfiledFolder));
        const QString before = a.values.value(QStringLiteral("--before"));
        if (before != QLatin1String("_") && !s.isUserFolder(before)) {
            s.prompter.showError(QStringLiteral("Folder does not exist."));
            return 1;
        }
        return done(s.bank.moveFolder(name, before));
    }
    if (cmd == QLatin1String("import")) {
        if (!needs(0, 1))
            return usage(QStringLiteral("import [FOLDER [--deep]]"));
        Importer importer(s.bank, s.prompter);
        if (!args.isEmpty() && !QFileInfo(args.first()).isDir()) {
            s.prompter.showError(QStringLiteral("The import folder does not exist:|") + args.first());
            return 1;
        }
        const int count = args.isEmpty()
            ? importer.importFromAllFolders(s.importSettings.lines(importFoldersEntry))
            : importer.importFromFolder(args.first(), a.flags.contains(QStringLiteral("--deep")));
        out << count << '\n';
        return done(true);
    }
    if (cmd == QLatin1String("export")) {
        if (!needs(2, -1))
            return usage(QStringLiteral("export TARGET NOTE..."));
        if (a.flags.contains(QStringLiteral("--with-title")))
            s.ops.settings.exportWithTitle = true;
        if (a.flags.contains(QStringLiteral("--without-title")))
            s.ops.settings.exportWithTitle = false;
        const std::optional<QStringList> paths = s.notes(args.mid(1));
        if (!paths)
            return 1;
        for (const QString &written : s.ops.exportNotes(args.first(), *paths))
            out << written << '\n';
        return done(true);
    }
    if (cmd == QLatin1String("record")) {
        bool ok = false;
        const int seconds = a.values.value(QStringLiteral("--seconds")).toInt(&ok);
        if (!needs(0, 0) || !ok || seconds <= 0)
            return usage(QStringLiteral("record --seconds N"));
        QString notePath;
        const int code = recordNoteForSeconds(s.bank, s.status, s.prompter, seconds, &notePath);
        if (code == 0)
            out << notePath << '\n';
        return code == 0 ? done(true) : 1;
    }
    if (cmd == QLatin1String("play")) {
        if (!needs(1, 1))
            return usage(QStringLiteral("play NOTE"));
        const std::optional<QStringList> paths = s.notes(args);
        if (!paths)
            return 1;
        qint64 length = 0;
        const int code = playNoteToEnd(paths->first(), &length);
        if (code == 0)
            out << length << '\n';
        return code == 0 ? 0 : 1;
    }
    return usage(QStringLiteral("unknown command ") + cmd);
}
}

bool isCommandLineCall(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--bank")) {
            ++i;
            continue;
        }
        // Options of the window toolkit ("-platform ...") start the window.
        return arg == QLatin1String("--help") || arg == QLatin1String("-h") || !arg.startsWith(QLatin1Char('-'));
    }
    return false;
}

int runCommandLine(const QStringList &arguments)
{
    int argc = 1;
    char name[] = "murmelbox";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    const Arguments a = parse(arguments);
    if (a.flags.contains(QStringLiteral("--help")) || a.flags.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << usageText;
        return 0;
    }
    if (!a.error.isEmpty())
        return usage(a.error);
    if (!commands.contains(a.command))
        return usage(QStringLiteral("unknown command ") + a.command);

    Session session;
    if (!session.open(a.values.value(QStringLiteral("--bank"))))
        return 1;
    return run(session, a);
}
