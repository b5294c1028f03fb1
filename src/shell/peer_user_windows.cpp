/*
 * Decides whether the process at the other end of a named pipe runs under the same user as this
 * one. The path leads from the pipe handle to the peer's process id, its process handle, its
 * access token and the security identifier in that token, which is compared with this process's
 * own. A step that fails ends the check with `same` false and a reason.
 */
#include "shell/peer_user.h"

#include <QByteArray>

#include <windows.h>

namespace {

QString lastError()
{
    return qt_error_string(static_cast<int>(GetLastError()));
}

/// The security identifier of the user `process` runs as, empty when it cannot be read.
QByteArray processUser(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // This call has no buffer and only reports the size needed, as identifiers vary in length. If
    // the size stays 0, the second call is skipped.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray info(static_cast<qsizetype>(size), Qt::Uninitialized);
    const bool read =
        size > 0 && GetTokenInformation(token, TokenUser, info.data(), size, &size) != FALSE;
    CloseHandle(token);
    if (!read)
        return {};
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(info.constData())->User.Sid;
    // The identifier lies inside `info`, so its bytes are copied out before that buffer is
    // destroyed.
    return QByteArray(static_cast<const char*>(sid), static_cast<qsizetype>(GetLengthSid(sid)));
}

} // namespace

// A pipe's name is open to every session: another user may create it first, so a client checks
// its server as the server checks its clients.
PeerUser CheckPeerUser(qintptr descriptor)
{
    const auto pipe = reinterpret_cast<HANDLE>(descriptor);
    DWORD flags = 0;
    if (!GetNamedPipeInfo(pipe, &flags, nullptr, nullptr, nullptr))
        return {false, QStringLiteral("the handle is no named pipe: %1").arg(lastError())};
    ULONG pid = 0;
    // The flags tell which end this handle is; the id of the opposite end is then requested.
    const BOOL found = (flags & PIPE_SERVER_END) != 0 ? GetNamedPipeClientProcessId(pipe, &pid)
                                                      : GetNamedPipeServerProcessId(pipe, &pid);
    if (!found)
        return {false, QStringLiteral("the peer's process cannot be found: %1").arg(lastError())};
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return {false, QStringLiteral("the peer (process %1) cannot be examined: %2")
                           .arg(QString::number(pid), lastError())};
    QByteArray peer = processUser(process);
    CloseHandle(process);
    QByteArray own = processUser(GetCurrentProcess());
    // Must come before EqualSid, which needs two valid identifiers.
    if (peer.isEmpty() || own.isEmpty())
        return {false,
                QStringLiteral("the user of process %1 cannot be read").arg(QString::number(pid))};
    if (EqualSid(peer.data(), own.data()) == FALSE)
        return {
            false,
            QStringLiteral("the peer (process %1) runs as another user").arg(QString::number(pid))};
    return {true, {}};
}
