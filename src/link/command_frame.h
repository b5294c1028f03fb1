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
