#pragma once

#include <QByteArray>
#include <QList>

/// A reply the simulated device puts on the wire: 64 bytes, after `delayMs`.
struct SimulatedReply
{
    QByteArray bytes;
    int delayMs = 0;
};

/// What sits behind SimulatedHidBackend: given each report the host writes (64 bytes, without
/// the report number), it returns the replies to deliver to the host's reads.
class SimulatedDevice
{
  public:
    virtual ~SimulatedDevice() = default;
    virtual QList<SimulatedReply> hostWrote(const QByteArray& report) = 0;
    /// The product string the device reports.
    virtual QString productString() const = 0;
};
