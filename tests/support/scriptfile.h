#pragma once
// A small executable shell script that stands in for another program in tests.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QString writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

// A stand-in for lame that notes each run's input (its last argument but
// one: "-" when it reads a pipe) as a line of log, runs beforeLame with
// $input set, then the real lame with all its arguments.
inline QString writeLameNotingInputs(const QString &path, const QString &log, const QByteArray &beforeLame = {})
{
    return writeScript(path, "for a; do input=$last; last=$a; done\necho \"$input\" >> '" + log.toUtf8() + "'\n" +
                                 beforeLame + "\nexec lame \"$@\"\n");
}
