#pragma once
// The About box's text ("|" breaks lines): version, a line about the
// program, and the thanks.

#include <QString>

QString aboutText(const QString &version);
