#pragma once
// Which transport controls a transport state enables. Pure, so the table can
// be checked without a window.

#include "audio/audioviews.h"

#include <QFlags>
#include <QList>
#include <QPair>
#include <QString>

enum class TransportCommand { Play = 0x1, Record = 0x2, Abort = 0x4, Save = 0x8, Stop = 0x10 };
Q_DECLARE_FLAGS(TransportCommands, TransportCommand)
Q_DECLARE_OPERATORS_FOR_FLAGS(TransportCommands)

// Play and record while stopped; abort and save while recording; play,
// record and stop while playing; nothing for a value outside the three.
TransportCommands allowedTransportCommands(TransportState state);
// The twelve controls in the order they are switched, each with its Enabled value.
QList<QPair<QString, bool>> transportEnabling(TransportState state);
// The controls of the skips, pause and speed, each with its Enabled value.
QList<QPair<QString, bool>> transportExtrasEnabling(TransportState state);
