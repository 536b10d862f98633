/*
 * Takes no arguments as a command; running any returns 2.
 */
#include "shell/commandline.h"

bool isCommandLineCall(const QStringList &)
{
    return false;
}

int runCommandLine(const QStringList &)
{
    return 2;
}
