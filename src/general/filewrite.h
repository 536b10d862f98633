#pragma once
// Whole-file reads and writes that never leave a half-written file behind.

#include <QByteArray>
#include <QString>
#include <optional>

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> readFileBytes(const QString &path);

// Writes through a temporary file in the same folder and renames it over the
// target, so the target is either the old or the new content. On failure
// returns false and fills error with a readable reason.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Writes and flushes the file to the disk before returning.
bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Appends bytes; when the file's last byte is not a line end, an LF goes
// first so that the new line never joins the last one.
bool appendToFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
