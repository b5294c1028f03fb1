#pragma once

#include "base/crc.h"
#include "link/command_frame.h"
#include "sim/transmitter_simulator.h"
#include "support/receive_path.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

namespace simtest {

/// Sends one command frame (as the host builds it) and returns the single reply, or an empty
/// array when the simulator stayed silent.
inline QByteArray ask(TransmitterSimulator& sim, QByteArrayView payload, int hostType = 0)
{
    const QList<SimulatedReply> replies =
        sim.hostWrote(BuildCommandFrame(hostType != 0 ? hostType : sim.typeCode(), payload));
    EXPECT_LE(replies.size(), 1);
    return replies.isEmpty() ? QByteArray() : replies.first().bytes;
}

inline int byteAt(const QByteArray& r, int i)
{
    return static_cast<quint8>(r.at(i));
}

/// The host's acceptance rules for a current-format reply; empty when the reply passes.
inline QString replyRuleViolation(const QByteArray& r)
{
    if (r.size() != 64)
        return QStringLiteral("size %1").arg(r.size());
    const int n = byteAt(r, 6);
    if (byteAt(r, 1) != n + 1)
        return QStringLiteral("L %1 for N %2").arg(byteAt(r, 1)).arg(n);
    if (n > 60)
        return QStringLiteral("N %1 beyond the report").arg(n);
    if (CalcCrc16(QByteArrayView(r).sliced(4, n)) != 0)
        return QStringLiteral("checksum");
    return QString();
}

/// The host's real receive path, to see what it makes of the simulator's replies.
struct HostSide : testsupport::DispatchPath
{
    bool logged(const QString& line) const { return logs.lines(LogList::MemoLog).contains(line); }
};

} // namespace simtest
