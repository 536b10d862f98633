#pragma once
// Times as a screen reader says them: "1 minute 12 seconds", and a place in
// a recording as "1 minute 12 seconds of 3 minutes".

#include <QString>

#include <optional>

// A duration in whole seconds (rounded down), in words; "0 seconds" for none.
QString spokenDuration(qint64 ms);
// position of length, both in milliseconds; a position past the end counts as the end.
QString spokenPosition(qint64 positionMs, qint64 lengthMs);
// The milliseconds of a clock text "hh:mm:ss.zzz" (hours may pass 23);
// nothing for any other text, such as "--:--:--.---".
std::optional<qint64> clockTextMs(const QString &text);
