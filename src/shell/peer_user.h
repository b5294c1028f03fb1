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

/// Asks the system who the peer of the connected local socket `descriptor` is: SO_PEERCRED on
/// Linux, getpeereid on the BSDs; on Windows, where `descriptor` is a named pipe's handle, the
/// user of the process at the pipe's other end. A peer that cannot be examined is not the same.
PeerUser CheckPeerUser(qintptr descriptor);
