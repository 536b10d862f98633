#pragma once
// The encoder's long help: "lame --longhelp" run with an argument list, its
// output written to a text file, which is then opened with the desktop's
// default application.

#include <QString>

class DesktopShell;
class QObject;
class QProcess;

// Starts the run; the file is opened when the encoder has ended. The process
// belongs to parent and deletes itself when done. Null when it could not start.
QProcess *runLameLongHelp(const QString &encoder, const QString &textFile, DesktopShell &shell,
                          QObject *parent = nullptr);
