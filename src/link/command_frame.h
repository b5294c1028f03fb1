#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

/// Size of one HID report without the report number.
inline constexpr int kFrameSize = 64;
/// Longest command payload: its checksum must still lie within frame byte 62, the last byte
/// that reaches the device (the write length 64 counts the report number).
inline constexpr int kMaxCommandPayload = 55;

/// The 64-byte command report: 42, n+7, device type, 03, 02, n+6, payload, CRC low, CRC high,
/// zeros. `payload` must be 1..55 bytes; otherwise the result is empty.
QByteArray BuildCommandFrame(int deviceType, QByteArrayView payload);

/// The same frame with its two checksum bytes still zero (the sender computes the checksum
/// itself, with the diagnostic log).
QByteArray UnsealedCommandFrame(int deviceType, QByteArrayView payload);

/// The loop-test report: 42 0C 00 00 00 0A "TEST" 00 and its checksum (AA B0).
QByteArray BuildLoopTestFrame();
/// The loop-test frame before its checksum is stored.
QByteArray UnsealedLoopTestFrame();

/// The bytes a frame's checksum covers: from byte 3 up to the byte before the checksum, whose
/// position the length byte 1 gives (checksum in bytes L-1 and L).
QByteArrayView FrameChecksumRange(const QByteArray& frame);
/// Stores `crc` low byte first in bytes L-1 and L of the frame.
void SealFrame(QByteArray& frame, std::uint16_t crc);

/// The raw identification request of older transmitters, ready for WriteReport: report number
/// 0, then 42 01 4D, zeros up to 65 bytes; no checksum.
QByteArray IdentifyOldReport();

/// Read-only view of a received 64-byte report. Positions outside the bytes read as 0.
class ReplyFrame
{
  public:
    explicit ReplyFrame(QByteArrayView bytes) : m_bytes(bytes) {}

    /// Byte `index` as unsigned, 0 outside the report.
    std::uint8_t byte(qsizetype index) const
    {
        return index >= 0 && index < m_bytes.size() ? static_cast<std::uint8_t>(m_bytes[index]) : 0;
    }
    /// L, byte 1; a well-formed reply has L = N + 1.
    int length() const { return byte(1); }
    /// Device-type code of the answering transmitter, byte 3 (0 in a loop-test echo).
    int deviceType() const { return byte(3); }
    /// N, byte 6.
    int dataCount() const { return byte(6); }
    /// Reply code, byte 7.
    char code() const { return static_cast<char>(byte(7)); }
    /// The bytes from byte 7 (reply code first) to the end of the report.
    QByteArrayView payload() const
    {
        return m_bytes.size() > 7 ? m_bytes.sliced(7) : QByteArrayView();
    }
    QByteArrayView bytes() const { return m_bytes; }

  private:
    QByteArrayView m_bytes;
};
