/*
 * Tells whether the process at the other end of a connected local socket runs under this process's
 * effective user, by asking the kernel and not the peer. Linux and the other Unix systems use
 * different calls but compare the same way, and a failed query counts as a different user.
 */
#include "shell/peer_user.h"

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <unistd.h>
#elif defined(Q_OS_UNIX)
#include <sys/types.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

PeerUser CheckPeerUser(qintptr descriptor)
{
#if defined(Q_OS_LINUX)
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // Linux records these credentials when the connection is made, so they do not follow a later
    // change of user in the peer.
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return {false, QStringLiteral("the peer's credentials cannot be read: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    if (credentials.uid != geteuid())
        return {false, QStringLiteral("the peer (process %1) runs as user %2, not as user %3")
                           .arg(QString::number(credentials.pid), QString::number(credentials.uid),
                                QString::number(geteuid()))};
    return {true, {}};
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(static_cast<int>(descriptor), &uid, &gid) != 0)
        return {false, QStringLiteral("the peer's credentials cannot be read: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    if (uid != geteuid())
        return {false, QStringLiteral("the peer runs as user %1, not as user %2")
                           .arg(QString::number(uid), QString::number(geteuid()))};
    return {true, {}};
#else
#error "no way to learn a local socket peer's user on this platform"
#endif
}
