#pragma once

#include <QString>

struct RunningCopyCommand;

// Starts the desktop program (windows, tray, hotkeys); returns the exit code.
// startedBy: the command to the running copy that found none and runs now.
// bank: "--bank DIR" without a command, the bank the window opens.
int runDesktop(int &argc, char **argv, const RunningCopyCommand *startedBy = nullptr, const QString &bank = {});
