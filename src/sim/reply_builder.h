#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

/// The transmitter's side of the wire: reading the host's reports and framing replies.

/// What a report from the host turned out to be.
enum class HostReportKind {
    Command,     ///< a command frame with a correct checksum
    LoopTest,    ///< the loop-test frame with a correct checksum
    IdentifyOld, ///< the raw identification request of older transmitters (42 01 4D)
    BadChecksum, ///< framed like a command, but the checksum does not match
    Garbage,     ///< not framed at all
};

/// One report from the host, taken apart.
struct HostReport
{
    HostReportKind kind = HostReportKind::Garbage;
    int deviceType = 0; ///< byte 2: the type the host has selected
    QByteArray payload; ///< bytes 6 .. n+5 of a framed report (code first)
};

/// Classifies and unpacks a 64-byte report as the host writes it (without the report number).
HostReport ParseHostReport(QByteArrayView report);

/// Longest reply body: N may not exceed 60, so the checksum still lies within byte 63.
inline constexpr int kMaxReplyBody = 55;

/// A current-format reply: byte 1 L = N + 1, byte 3 the device type, byte 6 N, and `body` from
/// byte 7 on (reply code first); the CRC-16 of bytes 4 .. N+1 follows low byte first. A body
/// longer than kMaxReplyBody gives an empty result.
QByteArray BuildReply(int deviceType, QByteArrayView body);

/// Flips the stored checksum of a reply built by BuildReply, so the host's CRC test fails.
void CorruptReplyChecksum(QByteArray& reply);

/// The answer of an older transmitter to anything in the current format: 43 02 00 45 07.
QByteArray OldErrorAnswer();
/// The answer of an older transmitter to the identification request: byte 4 the family,
/// byte 5 = 1; the length byte does not match N, so the host does not take it as a current reply.
QByteArray OldIdentificationAnswer(int family);

/// Little-endian helpers for filling reply bodies.
void PutLe16(QByteArray& bytes, int pos, std::uint16_t value);
void PutLe32(QByteArray& bytes, int pos, std::uint32_t value);
std::uint16_t Le16(QByteArrayView bytes, int pos);
