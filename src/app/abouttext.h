#pragma once
// The About box's text ("|" breaks lines): version, a line about the
// program, and the thanks.

#include <QString>

QString aboutText(const QString &version);
// The same as rich text for the About box: lines broken where "|" stands,
// and each web address kept on one line, never broken inside.
QString aboutHtml(const QString &version);
