#pragma once
// The key of a note's list row: its date, then (hidden behind a tab) its
// path. The note grid shows it, and the saved list is made from it, so
// whatever lists notes without a grid builds the same text here.

#include <QString>

QString noteRowKey(const QString &path);
// The same for a note named name in the bank folder bankPath, built in one piece.
QString noteRowKeyIn(const QString &bankPath, const QString &name);
