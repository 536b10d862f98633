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
