#pragma once
// Starts the desktop program (windows, tray, hotkeys); returns the exit code.
int runDesktop(int &argc, char **argv);
