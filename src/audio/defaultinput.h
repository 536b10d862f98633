#pragma once
// Which input the recording device captures. Qt 6.4 reports its own idea of
// the default input, not the sound server's default source, so the server is
// asked directly.

#include <QAudioDevice>
#include <QByteArray>

// The sound server's default source name ("pactl get-default-source", else
// the "Default Source:" line of "pactl info"); empty when the server cannot be
// asked.
QByteArray serverDefaultSource();

// The input whose id is preferredId; else the server's default source; else
// Qt's default input. A null device when there is no input at all.
QAudioDevice pickInputDevice(const QByteArray &preferredId = {});

// How long a recording or playback that finds no device waits for one: a
// sound server that has just started offers its devices a moment later.
inline constexpr int deviceWaitMs = 3000;

// pickInputDevice, looked up again for up to waitMs while there is no input.
QAudioDevice waitForInputDevice(const QByteArray &preferredId = {}, int waitMs = deviceWaitMs);
// The default output, looked up again for up to waitMs while there is none.
QAudioDevice waitForOutputDevice(int waitMs = deviceWaitMs);
