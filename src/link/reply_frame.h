#pragma once

#include "link/command_frame.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstdint>

/// What the host makes of a received report. The dispatcher decides it; every reader of replies
/// takes its verdict.
enum class ReplyVerdict {
    Intact,            ///< L = N + 1, N within the report, and the checksum matches
    LengthMismatch,    ///< the length bytes disagree, or N would reach beyond the report
    ChecksumError,     ///< framed like a reply, but the checksum does not match
    OldIdentification, ///< an older transmitter named its family
    OldErrorAnswer,    ///< an older transmitter's answer to a current-format command
};

/// Read-only view of a received report in the current reply layout:
///   byte 0        prefix (not examined)
///   byte 1        L = N + 1
///   byte 3        device-type code of the answering transmitter (0 in a loop-test echo)
///   bytes 4, 5    free; an older transmitter puts its family and 1 there
///   byte 6        N
///   byte 7        reply code, then its data up to byte N + 1
///   N+2, N+3      CRC-16 of bytes 4..N+1, low byte first
/// Positions outside the bytes read as 0; ranges are cut to the bytes there are.
class ReplyFrame
{
  public:
    static constexpr int kLengthByte = 1;
    static constexpr int kTypeByte = 3;
    static constexpr int kFamilyByte = 4;
    static constexpr int kOldMarkerByte = 5;
    static constexpr int kCountByte = 6;
    static constexpr int kCodeByte = 7;
    /// The checksummed range starts here.
    static constexpr int kChecksumStart = 4;
    /// Largest N whose checksum still lies within the 64 bytes.
    static constexpr int kMaxDataCount = kFrameSize - 4;

    /// The first 64 bytes of `data`; a shorter buffer is padded with zeros.
    static QByteArray padded(QByteArrayView data);

    explicit ReplyFrame(QByteArrayView bytes) : m_bytes(bytes) {}

    /// Byte `index` as unsigned, 0 outside the report.
    std::uint8_t byte(qsizetype index) const
    {
        return index >= 0 && index < m_bytes.size() ? static_cast<std::uint8_t>(m_bytes[index]) : 0;
    }
    /// Little-endian word at `index`.
    std::uint16_t word(qsizetype index) const
    {
        return static_cast<std::uint16_t>(byte(index) | (byte(index + 1) << 8));
    }
    /// L, byte 1; a well-formed reply has L = N + 1.
    int length() const { return byte(kLengthByte); }
    /// Device-type code of the answering transmitter, byte 3 (0 in a loop-test echo).
    int deviceType() const { return byte(kTypeByte); }
    /// The family code of an older transmitter's identification answer, byte 4.
    int oldFamily() const { return byte(kFamilyByte); }
    /// N, byte 6.
    int dataCount() const { return byte(kCountByte); }
    /// Reply code, byte 7.
    char code() const { return static_cast<char>(byte(kCodeByte)); }
    /// The bytes from byte 7 (reply code first) to the end of the report.
    QByteArrayView payload() const { return range(kCodeByte, m_bytes.size() - 1); }
    /// The reply code and its data up to byte N + 1 (the code at least).
    QByteArrayView body() const { return range(kCodeByte, std::max(dataCount() + 1, kCodeByte)); }
    QByteArrayView bytes() const { return m_bytes; }

    /// L = N + 1, and N small enough that the checksum lies within the report.
    bool lengthMatches() const
    {
        return length() == dataCount() + 1 && dataCount() <= kMaxDataCount;
    }
    /// Byte 5 is 1, as in an older transmitter's identification answer.
    bool hasOldMarker() const { return byte(kOldMarkerByte) == 1; }
    /// Starts like an older transmitter's error answer, 43 02 00 45 07.
    bool startsLikeOldErrorAnswer() const;

    /// Bytes 4..N+3: the data with the checksum after it; its CRC-16 is 0 in an intact reply.
    QByteArrayView checkedRange() const { return range(kChecksumStart, dataCount() + 3); }
    /// Bytes 4..N+1, the range the transmitter's checksum covers.
    QByteArrayView checksummedRange() const { return range(kChecksumStart, dataCount() + 1); }
    /// Position of the checksum's low byte, N + 2.
    int checksumPos() const { return dataCount() + 2; }
    /// The two checksum bytes as received.
    QByteArrayView checksumBytes() const { return range(checksumPos(), checksumPos() + 1); }
    std::uint16_t receivedChecksum() const { return word(checksumPos()); }

  private:
    /// Bytes first..last inclusive, cut to the report; empty when last < first.
    QByteArrayView range(qsizetype first, qsizetype last) const;

    QByteArrayView m_bytes;
};
