/*
 * Pins the exact bytes of the frames sent to a device and the rules for reading replies, with no
 * device involved. The command tests build 64-byte frames from a type code and a payload, compare
 * them with fixed bytes and run the CRC over the result again. The reply tests fill a buffer with
 * known bytes and check which positions each accessor picks. The remaining tests cover the
 * rounding of trim values and the command table, whose payload lengths also drive the frame test
 * that walks the whole device catalog.
 */
#include "base/crc.h"
#include "base/texts.h"
#include "link/command_frame.h"
#include "link/command_table.h"
#include "link/reply_frame.h"
#include "model/device_catalog.h"
#include "model/trim_value.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

// The head must not be longer than 64 bytes, because the fill count is 64 minus its size: nine
// bytes of head get 55 zeros.
QByteArray zerosTo64(QByteArray head)
{
    return head + QByteArray(64 - head.size(), '\0');
}

TEST(CommandFrame, ReadMeasurementForTypeOne)
{
    // With a payload of n = 1 byte, byte 1 is n + 7 = 8, the position of the last checksum byte,
    // and byte 5 is n + 6 = 7, the position of the first.
    EXPECT_EQ(BuildCommandFrame(1, "M"), zerosTo64(QByteArray::fromHex("420801030207"
                                                                       "4D"
                                                                       "63A5")));
}

TEST(CommandFrame, LongestPayloadInUsePutsTheChecksumAt59And60)
{
    const QByteArray payload = "W" + QByteArray(52, '\x5A');
    const QByteArray frame = BuildCommandFrame(11, payload);
    ASSERT_EQ(frame.size(), 64);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[1]), 60);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[2]), 11);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[5]), 59);
    EXPECT_EQ(frame.mid(6, 53), payload);
    // The checksum covers the n + 3 = 56 bytes from position 3 to 58, so the first three bytes are
    // outside it. It is stored low byte first.
    const std::uint16_t crc = CalcCrc16(frame.mid(3, 56));
    EXPECT_EQ(static_cast<std::uint8_t>(frame[59]), crc & 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(frame[60]), crc >> 8);
    EXPECT_EQ(frame.mid(61), QByteArray(3, '\0'));
}

TEST(CommandFrame, PayloadOutsideOneTo55IsRefused)
{
    EXPECT_TRUE(BuildCommandFrame(1, QByteArrayView()).isEmpty());
    // A payload of 56 would push the second checksum byte to 56 + 7 = 63, one beyond the 62
    // reached by the longest accepted payload. Refusal shows only as an empty array.
    EXPECT_TRUE(BuildCommandFrame(1, QByteArray(56, 'W')).isEmpty());
    const QByteArray longest = BuildCommandFrame(1, QByteArray(55, 'W'));
    ASSERT_EQ(longest.size(), 64);
    EXPECT_EQ(static_cast<std::uint8_t>(longest[1]), 62); // checksum ends in the last byte sent
    EXPECT_EQ(longest[63], '\0');
}

// Every command for every device type: header as laid out, checksum over 3..n+7 is zero.
TEST(CommandFrame, EveryCommandOfTheTableIsSealed)
{
    for (const DeviceType& type : DeviceCatalog::all()) {
        for (const CommandInfo& command : CommandTable::all()) {
            const int n = CommandTable::payloadLength(command, type.code);
            // Every type in the catalog needs a length for every command. The table answers 0 for
            // a type it has no WriteConfig length for, so a catalog entry added without one stops
            // here.
            ASSERT_GT(n, 0) << command.name;
            QByteArray payload = command.codeBytes();
            // Neighbouring filler bytes differ by 37 modulo 256 and depend on the type code, so a
            // shifted or swapped payload does not look like the right one.
            for (int i = payload.size(); i < n; ++i)
                payload.append(static_cast<char>(i * 37 + type.code));
            const QByteArray frame = BuildCommandFrame(type.code, payload);
            ASSERT_EQ(frame.size(), 64) << command.name;
            EXPECT_EQ(frame.left(6), QByteArray::fromHex("42") + char(n + 7) + char(type.code) +
                                         QByteArray::fromHex("0302") + char(n + 6))
                << command.name << " type " << type.code;
            // Running the CRC over the data and then its own checksum, low byte first, leaves
            // zero. The range is therefore n + 5 bytes: three of header, the payload and the two
            // checksum bytes.
            EXPECT_EQ(CalcCrc16(frame.mid(3, n + 5)), 0) << command.name << " type " << type.code;
            EXPECT_EQ(frame.mid(n + 8), QByteArray(64 - n - 8, '\0')) << command.name;
        }
    }
}

TEST(CommandFrame, LoopTestFrame)
{
    const QByteArray frame = BuildLoopTestFrame();
    // The payload is "TEST" with a closing zero byte. Bytes 2 to 4 are zero, and byte 5 is 10
    // where a command frame with five payload bytes would carry 11, so BuildCommandFrame cannot
    // produce this frame.
    EXPECT_EQ(frame, zerosTo64(QByteArray::fromHex("420C0000000A"
                                                   "5445535400"
                                                   "AAB0")));
    EXPECT_EQ(CalcCrc16(frame.mid(3, 10)), 0);
}

TEST(CommandFrame, IdentifyOldIsReportNumberAndThreeBytes)
{
    const QByteArray report = IdentifyOldReport();
    // These are 65 bytes: the report number 0 in front, then 64 bytes of report. The frames from
    // BuildCommandFrame start at 0x42 without that number.
    EXPECT_EQ(report, QByteArray::fromHex("0042014D") + QByteArray(61, '\0'));
}

TEST(ReplyFrame, ReadsTheHeaderPositions)
{
    const QByteArray bytes = zerosTo64(QByteArray::fromHex("42"      // 0: not examined
                                                           "05"      // 1: L
                                                           "00"      // 2: not examined
                                                           "09"      // 3: device type
                                                           "0301"    // 4, 5: family code, 1
                                                           "04"      // 6: N
                                                           "4F4B")); // 7, 8: "OK"
    const ReplyFrame reply(bytes);
    EXPECT_EQ(reply.length(), 5);
    EXPECT_EQ(reply.deviceType(), 9);
    EXPECT_EQ(reply.dataCount(), 4);
    EXPECT_EQ(reply.code(), 'O');
    EXPECT_EQ(reply.byte(4), 3);
    // The payload starts at the reply code in byte 7 and runs to the end of the buffer whatever N
    // says: 64 - 7 = 57 bytes.
    EXPECT_EQ(reply.payload().size(), 57);
    EXPECT_EQ(reply.payload().first(2), QByteArrayView("OK"));
    EXPECT_EQ(reply.byte(64), 0);
    EXPECT_EQ(reply.byte(-1), 0);
}

TEST(ReplyFrame, ShortBufferReadsZerosBeyondIt)
{
    const QByteArray bytes = QByteArray::fromHex("42FF");
    const ReplyFrame reply(bytes);
    // The length byte is read as unsigned; through a signed char 0xFF would come out as -1.
    EXPECT_EQ(reply.length(), 255);
    EXPECT_EQ(reply.dataCount(), 0);
    EXPECT_EQ(reply.code(), '\0');
    EXPECT_TRUE(reply.payload().isEmpty());
}

TEST(ReplyFrame, ChecksumPositionsFollowN)
{
    struct Case
    {
        int n;
        int length;
        bool matches;
        int bodySize; ///< reply code and data, bytes 7..N+1
    };
    // A length matches when L is N + 1 and the checksum still fits. N = 61 with L = 62 meets the
    // first condition but fails, since the high checksum byte would sit at 61 + 3 = 64, past the
    // buffer.
    const Case cases[] = {
        {0, 1, true, 1},     {11, 12, true, 6},  {60, 61, true, 55},
        {61, 62, false, 56}, {11, 11, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        QByteArray bytes(64, '\0');
        // Each byte holds its own position, so a value read back tells where it came from. Only
        // the length and count bytes are overwritten, and no case has its checksum there.
        for (int i = 0; i < 64; ++i)
            bytes[i] = static_cast<char>(i);
        bytes[ReplyFrame::kLengthByte] = static_cast<char>(c.length);
        bytes[ReplyFrame::kCountByte] = static_cast<char>(c.n);
        const ReplyFrame reply(bytes);
        EXPECT_EQ(reply.lengthMatches(), c.matches);
        EXPECT_EQ(reply.checksumPos(), c.n + 2);
        // The checked range includes the two checksum bytes and is cut at the buffer's end; the
        // checksummed range below stops before them. For N = 11 they are bytes 4 to 14 and 4 to
        // 12.
        EXPECT_EQ(reply.checkedRange(), QByteArrayView(bytes).sliced(4, std::min(c.n, 60)));
        EXPECT_EQ(reply.checksummedRange(), QByteArrayView(bytes).sliced(4, std::max(c.n - 2, 0)));
        EXPECT_EQ(reply.body(), QByteArrayView(bytes).sliced(7, c.bodySize));
        if (c.n + 3 < 64) {
            EXPECT_EQ(reply.receivedChecksum(), (c.n + 2) | ((c.n + 3) << 8));
        }
    }
}

TEST(ReplyFrame, PaddedTakesSixtyFourBytes)
{
    EXPECT_EQ(ReplyFrame::padded(QByteArray("\x42\x05", 2)),
              QByteArray("\x42\x05", 2) + QByteArray(62, '\0'));
    const QByteArray long70(70, '\x01');
    EXPECT_EQ(ReplyFrame::padded(long70), QByteArray(64, '\x01'));
}

struct TrimCase
{
    double value;
    qint16 tenths;
    QByteArray wire; // low byte first
};

TEST(TrimValue, RoundsToNearestTiesToEven)
{
    // The value is scaled by ten and rounded, ties going to the even neighbour: 0.25 gives 2.5 and
    // then 2, 0.75 gives 7.5 and then 8. Negative results are two's complement, so -123 is FF85
    // and travels as 85 FF.
    const std::vector<TrimCase> cases = {
        {-12.3, -123, QByteArray::fromHex("85FF")},   {20.0, 200, QByteArray::fromHex("C800")},
        {-0.25, -2, QByteArray::fromHex("FEFF")},     {0.25, 2, QByteArray::fromHex("0200")},
        {0.75, 8, QByteArray::fromHex("0800")},       {1.25, 12, QByteArray::fromHex("0C00")},
        {-100.0, -1000, QByteArray::fromHex("18FC")}, {0.0, 0, QByteArray::fromHex("0000")},
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(TrimValue(c.value), c.tenths) << c.value;
        EXPECT_EQ(TrimPayload('Z', c.value), "TZ" + c.wire) << c.value;
    }
}

TEST(TrimValue, IgnoresTheCurrentRoundingMode)
{
    const int previous = std::fegetround();
    std::fesetround(FE_UPWARD);
    const qint16 value = TrimValue(-0.25);
    const int after = std::fegetround();
    // The rounding mode is state of the whole thread, so it is restored before the checks run. The
    // mode read just before shows that TrimValue leaves its caller's setting alone.
    std::fesetround(previous);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(after, FE_UPWARD);
}

struct WriteLengthCase
{
    int code;
    int n;
};

TEST(CommandTable, WriteConfigLengthFollowsTheDeviceType)
{
    const CommandInfo* write = CommandTable::byName(u"WriteConfig");
    ASSERT_NE(write, nullptr);
    // The lengths count the command code, so 53 is "W" and 52 bytes of configuration. A type
    // without an entry gets 0.
    const std::vector<WriteLengthCase> cases = {{1, 53}, {11, 53}, {7, 36},  {8, 36},
                                                {3, 32}, {9, 20},  {10, 20}, {2, 0}};
    for (const WriteLengthCase& c : cases)
        EXPECT_EQ(CommandTable::payloadLength(*write, c.code), c.n) << c.code;
}

struct CommandCase
{
    const char* name;
    const char* code;
    int n;
    QString progress;
};

TEST(CommandTable, RowsByNameAndCode)
{
    const Texts texts;
    const std::vector<CommandCase> cases = {
        {"ReadMeasurement", "M", 1, QString()},
        {"ReadConfig", "R", 1, QStringLiteral("Lese Konfiguration")},
        {"WriteConfig", "W", 53, QStringLiteral("Schreibe Konfiguration")},
        {"ReadChecksums", "C", 1, QStringLiteral("Frage CRC Summen ab")},
        {"ReadTempTrim", "Tg", 2, QStringLiteral("Lese Abgleichdaten")},
        {"WriteTempTrim", "TK", 4, QStringLiteral("Schreibe Abgleichdaten")},
        {"ReadCellTrim", "Tz", 2, QStringLiteral("Lese Abgleichdaten")},
        {"WriteCellTrim", "TZ", 4, QStringLiteral("Schreibe Abgleichdaten")},
        {"TestAnalogOutput", "TA", 4, QStringLiteral("Schreibe Testparameter")},
        {"TestFrequencyOutput", "TO", 4, QStringLiteral("Schreibe Testparameter")},
    };
    for (const CommandCase& c : cases) {
        const CommandInfo* byName = CommandTable::byName(QString::fromLatin1(c.name));
        ASSERT_NE(byName, nullptr) << c.name;
        // Both lookups must yield the same row, not an equal one. Codes differ by case alone in
        // places: "Tz" reads the cell trim and "TZ" writes it.
        EXPECT_EQ(CommandTable::byCode(c.code), byName) << c.name;
        EXPECT_EQ(byName->codeBytes(), QByteArray(c.code));
        EXPECT_EQ(CommandTable::payloadLength(*byName, 1), c.n) << c.name;
        EXPECT_EQ(CommandTable::progressText(*byName, texts), c.progress) << c.name;
        EXPECT_EQ(byName->hasProgress(), !c.progress.isEmpty()) << c.name;
    }
    EXPECT_EQ(CommandTable::all().size(), 10u);
    EXPECT_EQ(CommandTable::byName(u"ReadSomething"), nullptr);
    EXPECT_EQ(CommandTable::byCode("Tx"), nullptr);
}

} // namespace
