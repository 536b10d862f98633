#pragma once
// The keyed question and notice texts; "|" is a line break.

#include <QString>
#include <QStringList>

// The text for key ("?" for an unknown key) with %1..%5 filled from
// arguments in one pass; without arguments the placeholders stay.
QString messageText(const QString &key, const QStringList &arguments = {});
