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

// The same names, packed one after another in buffer (one allocation for the
// whole listing rather than one per name): each name in the list points into
// buffer, which must outlive the list and its copies (keep a copy of it with them).
// Two listings of the same names in the same order give equal buffers.
// others: the names of the files accept turned down, from the same listing.
QByteArrayList listFileNamesPacked(const QString &folder, QByteArray &buffer, bool (*accept)(QByteArrayView name) = nullptr,
                                   bool *ok = nullptr, QByteArrayList *others = nullptr);

// True when a listing of its folder takes path for a file: a plain file or
// a link to one.
bool isListedAsFile(const QString &path);

// True when path is a plain file itself, not a link or anything else.
bool isPlainFile(const QString &path);

// Names of the folders directly inside folder (links to folders are not
// followed); ok as for listFilesIn.
QStringList listFoldersIn(const QString &folder, bool *ok = nullptr);
