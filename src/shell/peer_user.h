#pragma once

#include <QString>
#include <QtGlobal>

/// Whether the process at the other end of a connected local socket runs as this user. The
/// single-instance link talks only to such a peer.
struct PeerUser
{
    bool same = false;
    QString why; ///< when not the same: what was found, for the log
};

/// Asks the kernel for the peer's credentials of socket `descriptor` (SO_PEERCRED on Linux,
/// getpeereid on the BSDs). Where local sockets are named pipes (Windows), the pipe's access
/// rules already keep other users out and the peer counts as the same user.
PeerUser CheckPeerUser(qintptr descriptor);
