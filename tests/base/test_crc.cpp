/*
 * Pins down the CRC-16 calculation, its overload that also writes to a log list, and the hex dump
 * that the log shows. Checksums are compared with fixed values, and dump lines character by
 * character, so a change in padding or letter case fails here.
 */
#include "base/crc.h"
#include "base/logs.h"

#include <gtest/gtest.h>

namespace {

struct CrcCase
{
    QByteArray data;
    std::uint16_t crc;
};

TEST(CalcCrc16, KnownVectors)
{
    const std::vector<CrcCase> cases = {
        {"abc", 0x5749},
        {"123456789", 0x4B37},
        {"", 0xFFFF},
        {QByteArray::fromHex("0302074D"), 0xA563}, // ReadMeasurement's checksummed bytes
    };
    for (const CrcCase& c : cases)
        EXPECT_EQ(CalcCrc16(c.data), c.crc) << c.data.toHex().constData();
}

TEST(CalcCrc16, DataFollowedByItsChecksumGivesZero)
{
    QByteArray data("123456789");
    const std::uint16_t crc = CalcCrc16(data);
    // The low byte goes first: 0x4B37 is appended as 37 4B. With the two bytes swapped the result
    // would not be zero.
    data.append(static_cast<char>(crc & 0xFF));
    data.append(static_cast<char>(crc >> 8));
    EXPECT_EQ(CalcCrc16(data), 0);
}

TEST(CalcCrc16, LoggingOverloadShowsOnlyTheLatestComputation)
{
    Logs logs;
    // This line must be gone afterwards: each computation replaces the list's content.
    logs.append(LogList::Memo_CRC_Debug, QStringLiteral("older line"));
    CalcCrc16(QByteArray("123456789"), logs);
    EXPECT_EQ(CalcCrc16(QByteArray("abc"), logs), 0x5749);
    const QStringList expected = {QStringLiteral(" 61 62 63                : abc     "),
                                  QStringLiteral("CRC: 5749")};
    EXPECT_EQ(logs.lines(LogList::Memo_CRC_Debug), expected);
}

TEST(CalcCrc16, LoggingOverloadOfEmptyInputHasOnlyTheResultLine)
{
    Logs logs;
    EXPECT_EQ(CalcCrc16(QByteArrayView(), logs), 0xFFFF);
    EXPECT_EQ(logs.lines(LogList::Memo_CRC_Debug), QStringList{QStringLiteral("CRC: FFFF")});
}

TEST(HexDump, ThreeBytesPadToEightPositions)
{
    // A byte takes three characters, so the five missing ones leave 5 * 3 = 15 blanks, and five
    // more in the text column.
    const QString expected = QStringLiteral(" 61 62 63") + QString(15, QLatin1Char(' ')) +
                             QStringLiteral(" : ") + QStringLiteral("abc") +
                             QString(5, QLatin1Char(' '));
    EXPECT_EQ(HexDump(QByteArray("abc")), QStringList{expected});
}

TEST(HexDump, NonPrintableBytesShowAsDotsAndHexIsUpperCase)
{
    // 20 and 7E are the outermost printable codes; their neighbours 1F and 7F already show as
    // dots.
    const QByteArray data = QByteArray::fromHex("1F207E7FFFAB4142");
    EXPECT_EQ(HexDump(data), QStringList{QStringLiteral(" 1F 20 7E 7F FF AB 41 42 : . ~...AB")});
}

TEST(HexDump, SixtyFiveBytesGiveNineLinesTheLastWithOneByte)
{
    // 65 = 8 * 8 + 1, so the ninth line holds one byte and 7 * 3 = 21 blanks.
    QByteArray data(65, '\0');
    data[64] = 'Z';
    const QStringList lines = HexDump(data);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral(" 00 00 00 00 00 00 00 00 : ........"));
    EXPECT_EQ(lines[8], QStringLiteral(" 5A") + QString(21, QLatin1Char(' ')) +
                            QStringLiteral(" : Z       "));
}

TEST(HexDump, EmptyInputGivesNoLine)
{
    EXPECT_TRUE(HexDump(QByteArrayView()).isEmpty());
}

TEST(Hex4, FourUpperCaseDigits)
{
    EXPECT_EQ(Hex4(0x0A5F), QStringLiteral("0A5F"));
    EXPECT_EQ(Hex4(0), QStringLiteral("0000"));
}

} // namespace
