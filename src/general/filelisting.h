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

// How a packed listing takes a file name: packed among the names, set aside
// in a list of its own (a few that want a closer look), or among the others.
enum class NameTaken { Packed, SetAside, Other };

// The names that take() packs, one after another in buffer (one allocation
// for the whole listing rather than one per name): each name in the list
// points into buffer, which must outlive the list and its copies (keep a copy
// of it with them). Two listings of the same names in the same order give
// equal buffers. setAside and others (when given) get the files take() put
// there, from the same listing. take() sees each name as the folder is read,
// so that its work overlaps the system's; without it every file is packed.
QByteArrayList listFileNamesPacked(const QString &folder, QByteArray &buffer, NameTaken (*take)(QByteArrayView name),
                                   bool *ok = nullptr, QByteArrayList *setAside = nullptr,
                                   QByteArrayList *others = nullptr);

// True when a listing of its folder takes path for a file: a plain file or
// a link to one.
bool isListedAsFile(const QString &path);

// True when path is a plain file itself, not a link or anything else.
bool isPlainFile(const QString &path);

// Names of the folders directly inside folder (links to folders are not
// followed); ok as for listFilesIn.
QStringList listFoldersIn(const QString &folder, bool *ok = nullptr);
