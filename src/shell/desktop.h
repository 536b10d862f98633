#pragma once
struct RunningCopyCommand;

// Starts the desktop program (windows, tray, hotkeys); returns the exit code.
// startedBy: the command to the running copy that found none and runs now.
int runDesktop(int &argc, char **argv, const RunningCopyCommand *startedBy = nullptr);
