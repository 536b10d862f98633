#pragma once
#include <QStringList>

// True when the arguments hold a command for the command line (no window).
bool isCommandLineCall(const QStringList &arguments);
// The DIR of "--bank DIR" among the arguments, or "" (the window opens that bank).
QString bankOption(const QStringList &arguments);
// Runs the command; returns the exit code (0 done, 1 refused or failed, 2 usage).
int runCommandLine(const QStringList &arguments);
