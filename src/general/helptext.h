#pragma once
// The help window's texts: the key table, built at run time from its one
// source text, and the re-flow of prose written with hard line breaks.

#include <QList>
#include <QString>
#include <utility>

// The keys, written once: a group heading in brackets, then one key per
// line with its description from column 21, an empty line between groups.
QString keyboardHelpSource();

// One row per source line: the key part (up to the first two spaces) + five
// spaces, and three spaces + the rest; both trimmed. Empty lines give blank
// rows; a heading's key starts with "[".
QList<std::pair<QString, QString>> keyTableRows(const QString &source);

// A heading row's text without its brackets; empty for other rows.
QString keyTableHeading(const QString &key);

// Single line breaks become spaces, blank lines stay paragraph breaks, "|"
// forces a line break. CR LF and CR count as line breaks.
QString reflowText(const QString &text);
