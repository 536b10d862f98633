#pragma once
#include <QString>
#include <QByteArrayList>
#include <QStringList>

// Names of the plain files (or links to them) directly inside folder, in
// directory order; accept filters by name before anything else is asked of
// the file system. Empty when the folder cannot be read; ok (when given)
// then is false, so a failed listing is never taken for an empty folder.
QStringList listFilesIn(const QString &folder, bool (*accept)(const QString &name) = nullptr, bool *ok = nullptr);

// The same names as the file system gives them (bytes, not decoded); accept
// sees the raw name.
QByteArrayList listFileNamesRaw(const QString &folder, bool (*accept)(QByteArrayView name) = nullptr,
                                bool *ok = nullptr);

// True when path is a plain file itself, not a link or anything else.
bool isPlainFile(const QString &path);
