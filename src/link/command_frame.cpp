/*
 * Lays out the 64-byte reports and their checksums. The Unsealed functions fill in header and
 * payload; the Build functions then compute the CRC over FrameChecksumRange and store it with
 * SealFrame. Both of these locate the checksum through byte 1, so that byte must be set first.
 */
#include "link/command_frame.h"

#include "base/crc.h"

namespace {

constexpr char kStartByte = 0x42;

/// Index of the last checksum byte (the length byte 1), or -1 where the frame cannot hold it.
int lastChecksumIndex(const QByteArray& frame)
{
    const int last = frame.size() > 1 ? static_cast<std::uint8_t>(frame[1]) : 0;
    // The lower limit of 4 keeps the length of the checksum range, last - 4, from going negative.
    return last >= 4 && last < frame.size() ? last : -1;
}

} // namespace

QByteArray UnsealedCommandFrame(int deviceType, QByteArrayView payload)
{
    const qsizetype n = payload.size();
    if (n < 1 || n > kMaxCommandPayload)
        return QByteArray();
    QByteArray frame(kFrameSize, '\0');
    frame[0] = kStartByte;
    // Byte 1 is the index of the last checksum byte: a payload of 1 byte lies in byte 6, its
    // checksum in 7 and 8, and n + 7 = 8.
    frame[1] = static_cast<char>(n + 7);
    frame[2] = static_cast<char>(deviceType);
    frame[3] = 0x03;
    frame[4] = 0x02;
    frame[5] = static_cast<char>(n + 6);
    frame.replace(6, n, payload.data(), n);
    return frame;
}

QByteArray BuildCommandFrame(int deviceType, QByteArrayView payload)
{
    QByteArray frame = UnsealedCommandFrame(deviceType, payload);
    if (!frame.isEmpty())
        SealFrame(frame, CalcCrc16(FrameChecksumRange(frame)));
    return frame;
}

QByteArray UnsealedLoopTestFrame()
{
    // n = 5, but no device type and no constant header; byte 5 is 10, not n + 6.
    QByteArray frame(kFrameSize, '\0');
    frame[0] = kStartByte;
    frame[1] = 12;
    frame[5] = 10;
    frame.replace(6, 4, "TEST", 4);
    return frame;
}

QByteArray BuildLoopTestFrame()
{
    QByteArray frame = UnsealedLoopTestFrame();
    SealFrame(frame, CalcCrc16(FrameChecksumRange(frame)));
    return frame;
}

QByteArrayView FrameChecksumRange(const QByteArray& frame)
{
    const int last = lastChecksumIndex(frame);
    if (last < 0)
        return QByteArrayView();
    // With byte 1 = 8 this is 4 bytes, 3 to 6. The view points into `frame`, which must outlive
    // it.
    return QByteArrayView(frame).sliced(3, last - 4);
}

void SealFrame(QByteArray& frame, std::uint16_t crc)
{
    const int last = lastChecksumIndex(frame);
    if (last < 0)
        return;
    frame[last - 1] = static_cast<char>(crc & 0xFF);
    frame[last] = static_cast<char>(crc >> 8);
}

QByteArray IdentifyOldReport()
{
    // Index 0 is the report number, so each frame byte sits one place further on.
    QByteArray report(kFrameSize + 1, '\0');
    report[1] = kStartByte;
    report[2] = 0x01;
    report[3] = 0x4D;
    return report;
}
