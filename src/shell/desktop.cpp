// Stand-in until the main window exists: opens the bank and prints its folders.
#include "shell/desktop.h"

#include "general/paths.h"
#include "general/statusline.h"
#include "notebank/notebank.h"
#include "shell/consoleprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int runDesktop(int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    setAppName(QStringLiteral("murmelbox"));
    const QString bank = specialFolder(QStringLiteral("userdoc")) + QStringLiteral("Murmelbox recordings");
    QDir().mkpath(bank);
    SilentStatusLine status;
    ConsolePrompter prompter;
    NoteBank noteBank(status, prompter);
    noteBank.openNoteBank(bank);
    QTextStream out(stdout);
    out << "Note bank: " << bank << Qt::endl;
    for (int row = 0; row < noteBank.folders().rowCount(); ++row)
        out << noteBank.folders().keyAt(row).trimmed() << '\t' << noteBank.folders().valueAt(row).trimmed()
            << Qt::endl;
    return 0;
}
