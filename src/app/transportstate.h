#pragma once
// Which transport controls a state word enables. Pure, so the table can be
// checked without a window.

#include <QList>
#include <QPair>
#include <QString>

// "play,record" for "stopped", "abort,save" for "recording",
// "play,record,stop" for "playing", empty for any other word.
QString allowedTransportCommands(const QString &stateWord);
// True when word occurs in the comma-separated set.
bool isTransportCommandAllowed(const QString &set, const QString &word);
// The twelve controls in the order they are switched, each with its Enabled value.
QList<QPair<QString, bool>> transportEnabling(const QString &stateWord);
