#pragma once

#include "base/crc.h"
#include "support/receive_path.h"

#include <QByteArray>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

/// Readable failure output for Qt strings (and, element by element, string lists).
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

/// Builds a current-format reply in a zeroed 64-byte report:
///   byte 0      start byte (not examined)
///   byte 1      L = N + 1
///   byte 3      device-type code (0 in a loop-test echo)
///   bytes 4, 5  free data (old-hardware answers use them)
///   byte 6      N
///   byte 7      reply code
///   N+2, N+3    CRC-16 of bytes 4..N+1, low byte first
class DispatchReplyBuilder
{
  public:
    /// N = 33 leaves room for every measured-values field (bytes 11..34).
    DispatchReplyBuilder(int type, char code, int n = 33) : m_type(type), m_n(n)
    {
        m_bytes[0] = 0x42;
        m_bytes[7] = code;
    }

    DispatchReplyBuilder& u8(int pos, unsigned value) { return put(pos, value, 1); }
    DispatchReplyBuilder& u16(int pos, unsigned value) { return put(pos, value, 2); }
    DispatchReplyBuilder& u32(int pos, std::uint32_t value) { return put(pos, value, 4); }

    std::uint16_t crc() const { return CalcCrc16(QByteArrayView(seal(false)).sliced(4, m_n - 2)); }
    QByteArray build() const { return seal(true); }

  private:
    DispatchReplyBuilder& put(int pos, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes[pos + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }

    QByteArray seal(bool withCrc) const
    {
        QByteArray r = m_bytes;
        r[1] = static_cast<char>(m_n + 1);
        r[3] = static_cast<char>(m_type);
        r[6] = static_cast<char>(m_n);
        if (withCrc) {
            const std::uint16_t c = CalcCrc16(QByteArrayView(r).sliced(4, m_n - 2));
            r[m_n + 2] = static_cast<char>(c & 0xFF);
            r[m_n + 3] = static_cast<char>(c >> 8);
        }
        return r;
    }

    QByteArray m_bytes = QByteArray(64, '\0');
    int m_type;
    int m_n;
};

/// A checksum reply (N = 20) whose six words are A211, 00FF, 1234, BEEF, 0001, C0DE.
[[maybe_unused]] static QByteArray ChecksumReply(int type)
{
    DispatchReplyBuilder c(type, 'C', 20);
    c.u16(10, 0xA211)
        .u16(12, 0x00FF)
        .u16(14, 0x1234)
        .u16(16, 0xBEEF)
        .u16(18, 0x0001)
        .u16(20, 0xC0DE);
    return c.build();
}

/// A fresh receive path (the dispatcher and the presenter that shows its values) with a fixed
/// clock and a recorder that writes every
/// observable effect, in order, as one line ("log MemoLog: ...", "label TempLabel=...", "emit
/// ...").
class DispatchTest : public ::testing::Test, protected testsupport::DispatchPath
{
  protected:
    DispatchTest();

    /// Feeds one report and returns its effects after the "Recv.: " line and the 64-byte dump.
    QStringList feed(const QByteArray& data);
    /// Number of recorded effects equal to `line`.
    static int count(const QStringList& effects, const QString& line)
    {
        return static_cast<int>(effects.count(line));
    }

    QStringList events;
};
