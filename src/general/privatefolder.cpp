/*
 * Checks the type, owner and mode of a path, and asks the kernel who is at the other end of a
 * connection. The path checks return at the first rule broken, with the reason in problem when the
 * caller passed one. On success problem is left untouched, so the return value alone decides.
 */
#include "general/privatefolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void say(QString *problem, const QString &text)
{
    if (problem)
        *problem = text;
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
} // namespace

bool isPrivateFolder(const QString &path, QString *problem)
{
    struct stat info;
    // lstat() looks at the name itself, so a link is seen as a link; stat() would report on its
    // target and hide it.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        // An empty path never reaches lstat(), so errno would be stale; ENOENT stands in for it.
        say(problem, QStringLiteral("%1: %2").arg(path, systemReason(path.isEmpty() ? ENOENT : errno)));
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        say(problem, QStringLiteral("%1 is a link, not a folder of its own.").arg(path));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        say(problem, QStringLiteral("%1 is not a folder.").arg(path));
        return false;
    }
    if (info.st_uid != ::getuid()) {
        say(problem, QStringLiteral("%1 belongs to another user.").arg(path));
        return false;
    }
    // The mask takes the group and other bits: 0700 gives 0, while 0750 leaves 050 and is refused.
    if ((info.st_mode & 077) != 0) {
        say(problem, QStringLiteral("%1 may be entered by other users.").arg(path));
        return false;
    }
    return true;
}

bool makePrivateFolder(const QString &path, QString *problem)
{
    if (!path.isEmpty() && ::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        say(problem, QStringLiteral("%1: %2").arg(path, systemReason(errno)));
        return false;
    }
    // Whatever was there already is checked as closely as what was just made.
    return isPrivateFolder(path, problem);
}

bool isFreeForOwnSocket(const QString &path, QString *problem)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        // Only ENOENT counts as free; after another error, such as a folder that may not be
        // searched, nothing is known about the name.
        if (errno == ENOENT)
            return true;
        say(problem, QStringLiteral("%1: %2").arg(path, systemReason(errno)));
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        say(problem, QStringLiteral("%1 is a link.").arg(path));
        return false;
    }
    if (info.st_uid != ::getuid()) {
        say(problem, QStringLiteral("%1 belongs to another user.").arg(path));
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        say(problem, QStringLiteral("%1 is not a socket.").arg(path));
        return false;
    }
    return true;
}

std::optional<uid_t> peerUserId(int socketDescriptor)
{
    struct ucred credentials;
    socklen_t size = sizeof credentials;
    // The kernel writes back the length it filled in; a different one means credentials is not
    // complete.
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}
