/*
 * Plays the transmitter's end of the protocol at byte level: it sorts a raw host report into a
 * kind with its payload, and wraps reply bodies into 64-byte frames. Parsing tries the special
 * forms first, the old identification and the loop test, and only then the general command frame.
 * For current-format replies the header and body are filled in before ReplyFrame is asked for the
 * checksum's place and range. The functions share no state.
 */
#include "sim/reply_builder.h"

#include "base/crc.h"
#include "link/reply_frame.h"

namespace {

constexpr char kStartByte = 0x42;
constexpr int kReportSize = 64;
constexpr int kMaxPayload = 55;
// The length is given explicitly because the trailing NUL belongs to the payload.
constexpr QByteArrayView kLoopTestPayload("TEST\0", 5);

std::uint8_t at(QByteArrayView bytes, qsizetype pos)
{
    // Positions outside the view read as 0, so header bytes of a short or empty report can be
    // tested without a size check; slicing still needs one.
    return pos >= 0 && pos < bytes.size() ? static_cast<std::uint8_t>(bytes[pos]) : 0;
}

} // namespace

HostReport ParseHostReport(QByteArrayView report)
{
    HostReport parsed;
    if (at(report, 0) != kStartByte)
        return parsed;
    if (at(report, 1) == 0x01 && at(report, 2) == 0x4D) {
        parsed.kind = HostReportKind::IdentifyOld;
        return parsed;
    }
    // The loop-test frame has a header of its own: 42 0C 00 00 00 0A "TEST" 00, checksum
    // over bytes 3..10 in bytes 11 and 12.
    if (at(report, 1) == 12 && at(report, 2) == 0 && at(report, 3) == 0 && at(report, 4) == 0 &&
        at(report, 5) == 10 && report.size() >= 13) {
        parsed.payload = report.sliced(6, 5).toByteArray();
        const bool intact = CalcCrc16(report.sliced(3, 10)) == 0;
        // An intact frame with some other text keeps the initial kind, Garbage, although its
        // payload is filled in.
        if (!intact)
            parsed.kind = HostReportKind::BadChecksum;
        else if (parsed.payload == kLoopTestPayload)
            parsed.kind = HostReportKind::LoopTest;
        return parsed;
    }

    // Byte 1 names the last checksum byte, byte 5 the first: both follow from n.
    const int last = at(report, 1);
    // A one-byte payload has 8 in byte 1 and 7 in byte 5; the longest, n = 55, puts the last
    // checksum byte at 62.
    const int n = last - 7;
    if (n < 1 || n > kMaxPayload || at(report, 5) != last - 1 || last >= report.size() ||
        at(report, 3) != 0x03 || at(report, 4) != 0x02)
        return parsed;

    parsed.deviceType = at(report, 2);
    parsed.payload = report.sliced(6, n).toByteArray();
    // Covers bytes 3 to last, which is last - 2 bytes; with the checksum included, an intact frame
    // gives 0.
    parsed.kind = CalcCrc16(report.sliced(3, last - 2)) == 0 ? HostReportKind::Command
                                                             : HostReportKind::BadChecksum;
    return parsed;
}

QByteArray BuildReply(int deviceType, QByteArrayView body)
{
    if (body.isEmpty() || body.size() > kMaxReplyBody)
        return QByteArray();
    // The body ends at byte N + 1.
    const int n = ReplyFrame::kCodeByte - 2 + static_cast<int>(body.size());
    QByteArray reply(kReportSize, '\0');
    reply[0] = 0x43;
    reply[ReplyFrame::kLengthByte] = static_cast<char>(n + 1);
    reply[ReplyFrame::kTypeByte] = static_cast<char>(deviceType);
    // Bytes 4 and 5 mirror the command header: to the host, from the transmitter.
    reply[4] = 0x02;
    reply[5] = 0x03;
    // With the code at byte 7, a 3-byte body gives N = 8: the body fills bytes 7 to 9 and the
    // checksum bytes 10 and 11.
    reply[ReplyFrame::kCountByte] = static_cast<char>(n);
    // Replaces as many bytes as it inserts, so the reply keeps its 64 bytes.
    reply.replace(ReplyFrame::kCodeByte, body.size(), body.data(), body.size());
    const ReplyFrame frame(reply);
    PutLe16(reply, frame.checksumPos(), CalcCrc16(frame.checksummedRange()));
    return reply;
}

void CorruptReplyChecksum(QByteArray& reply)
{
    const int pos = ReplyFrame(reply).checksumPos();
    // XOR with a nonzero constant is certain to change the byte; a second call on the same reply
    // restores it.
    if (pos < reply.size())
        reply[pos] = static_cast<char>(reply[pos] ^ 0x5A);
}

QByteArray OldErrorAnswer()
{
    QByteArray reply(kReportSize, '\0');
    const char pattern[] = {0x43, 0x02, 0x00, 0x45, 0x07};
    for (int i = 0; i < 5; ++i)
        reply[i] = pattern[i];
    return reply;
}

QByteArray OldIdentificationAnswer(int family)
{
    QByteArray reply(kReportSize, '\0');
    reply[0] = kStartByte;
    reply[ReplyFrame::kLengthByte] = 0x03;
    reply[ReplyFrame::kFamilyByte] = static_cast<char>(family);
    reply[ReplyFrame::kOldMarkerByte] = 0x01;
    return reply;
}

void PutLe16(QByteArray& bytes, int pos, std::uint16_t value)
{
    // The array must already reach pos + 1.
    bytes[pos] = static_cast<char>(value & 0xFF);
    bytes[pos + 1] = static_cast<char>(value >> 8);
}

void PutLe32(QByteArray& bytes, int pos, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[pos + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint16_t Le16(QByteArrayView bytes, int pos)
{
    // If the view ends early, the missing bytes count as 0.
    return static_cast<std::uint16_t>(at(bytes, pos) | (at(bytes, pos + 1) << 8));
}
