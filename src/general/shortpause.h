#pragma once
// A short pause on the user-interface thread that keeps the windows painted
// and the timers running but leaves key presses and clicks queued until it
// is over, so the pause cannot start another command.

// Returns after about ms milliseconds, or at once while the program quits.
void shortPause(int ms);
