#include "app/commandline.h"
#include "app/runningcopy.h"
#include "shell/desktop.h"

#include <QStringList>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (isRunningCopyCall(arguments))
        return runRunningCopyCommand(arguments);
    if (isCommandLineCall(arguments))
        return runCommandLine(arguments);
    return runDesktop(argc, argv);
}
