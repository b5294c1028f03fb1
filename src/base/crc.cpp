/*
 * Computes the 16-bit checksum and formats bytes and checksums as hexadecimal text. The plain
 * CalcCrc16 runs the data through a table built at compile time; the overload with Logs wraps it
 * and records input and result. Logs::appendHexDump calls HexDump here in turn, so the two sources
 * depend on each other.
 */
#include "base/crc.h"

#include "base/logs.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        // The bit shifted out at the low end decides the xor. For i = 1 the first round gives
        // 0xA001 and the eighth 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u)
                             : static_cast<std::uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

std::uint16_t CalcCrc16(QByteArrayView data)
{
    // Empty data returns this start value unchanged.
    std::uint16_t crc = 0xFFFF;
    for (char c : data) {
        const auto index = static_cast<std::uint8_t>(crc ^ static_cast<std::uint8_t>(c));
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[index]);
    }
    return crc;
}

std::uint16_t CalcCrc16(QByteArrayView data, Logs& logs)
{
    logs.clear(LogList::Memo_CRC_Debug);
    logs.appendHexDump(LogList::Memo_CRC_Debug, data);
    const std::uint16_t crc = CalcCrc16(data);
    logs.append(LogList::Memo_CRC_Debug, QStringLiteral("CRC: ") + Hex4(crc));
    return crc;
}

QStringList HexDump(QByteArrayView data)
{
    static const char digits[] = "0123456789ABCDEF";
    // Every line has the same width: eight " XX" positions, " : " and eight characters.
    constexpr qsizetype kWidth = 8 * 3 + 3 + 8;
    QStringList lines;
    // Rounds up, so 9 bytes reserve 2 lines.
    lines.reserve((data.size() + 7) / 8);
    for (qsizetype start = 0; start < data.size(); start += 8) {
        const QByteArrayView piece = data.sliced(start, qMin<qsizetype>(8, data.size() - start));
        QString line(kWidth, QLatin1Char(' '));
        QChar* hex = line.data();
        QChar* text = hex + 8 * 3 + 3;
        // Column 25; the blanks around the colon come from the fill.
        text[-2] = QLatin1Char(':');
        for (qsizetype pos = 0; pos < piece.size(); ++pos) {
            // Without the cast a signed char of 0x80 or more would give a negative index into
            // digits.
            const auto b = static_cast<std::uint8_t>(piece[pos]);
            hex[pos * 3 + 1] = QLatin1Char(digits[b >> 4]);
            hex[pos * 3 + 2] = QLatin1Char(digits[b & 0xF]);
            text[pos] =
                (b >= 0x20 && b <= 0x7E) ? QLatin1Char(static_cast<char>(b)) : QLatin1Char('.');
        }
        lines << line;
    }
    return lines;
}

QString Hex4(std::uint16_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}
