#pragma once
// Small one-line wrappers around processes, the environment and files. None
// of them shows a message or waits for a started program; a failure is a
// false or empty result that the caller interprets.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Starts program with its argument list (never through a shell) and returns
// at once; true when it was started.
bool runCommand(const QString &program, const QStringList &arguments);
// The variable's value; empty when it is not set.
QString getEnv(const QString &name);
// The whole file, byte for byte, opened for reading only (so read-only files
// and files another program writes to can be read); empty on any failure.
QByteArray readWholeFile(const QString &path);
// True when the file was deleted; false for a missing file or any failure.
bool deleteFileQuietly(const QString &path);
