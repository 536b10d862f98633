#pragma once
// The program's version, set once in the build and embedded in the
// executable as a small table of named version texts that readVersionInfo
// finds again in the file.

#include <QString>
#include <optional>

// The requested version texts of an executable. keys: comma-separated names
// ("FileVersion", "ProductVersion", "ProductName"); each found value is
// followed by CR LF, in the order of the keys (keys are not trimmed). Empty
// keys: the bare "FileVersion". file: empty for this program's executable.
// Empty text when the file cannot be read or holds no version table.
QString readVersionInfo(const QString &keys = {}, const QString &file = {});

// This program's "FileVersion", trimmed (1.0.0.95).
QString programVersion();

// Compares dotted version numbers part by part as numbers; a missing part
// counts as 0. Negative, 0 or positive as a is older, equal or newer than b;
// nothing when either text is not a version (empty, a part that is not all
// digits).
std::optional<int> compareVersions(const QString &a, const QString &b);
