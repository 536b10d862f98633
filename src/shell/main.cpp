/*
 * Decides how the program runs: as a command for a running copy, as a plain command line call, or
 * as the desktop.
 */
#include "app/commandline.h"
#include "app/runningcopy.h"
#include "shell/desktop.h"

#include <QStringList>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (isRunningCopyCall(arguments)) {
        const RunningCopyCommand *startWith = nullptr;
        const int sent = runRunningCopyCommand(arguments, &startWith);
        // A command handed back in startWith means this process becomes the desktop and takes it
        // along.
        if (!startWith)
            return sent;
        return runDesktop(argc, argv, startWith);
    }
    if (isCommandLineCall(arguments))
        return runCommandLine(arguments);
    return runDesktop(argc, argv, nullptr, bankOption(arguments));
}
