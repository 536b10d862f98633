#pragma once
// Folders and files that only this user may have made: where the running
// copy keeps its socket and its lock, a folder another user could have put in
// place (or a link to one) would hand the socket to that user.

#include <QString>
#include <optional>
#include <sys/types.h>

// Whether path is a folder (not a link to one) owned by this user that no one
// else may enter; problem (when given) says why not.
bool isPrivateFolder(const QString &path, QString *problem = nullptr);

// The same, making the folder with mode 0700 first when it is missing.
bool makePrivateFolder(const QString &path, QString *problem = nullptr);

// Whether this user may take the name path for a socket: nothing is there,
// or a socket this user made (left by a copy that died). Never a link, a
// plain file or anything of another user's.
bool isFreeForOwnSocket(const QString &path, QString *problem = nullptr);

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUserId(int socketDescriptor);
