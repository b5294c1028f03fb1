// The simulated transmitter's configuration block, its write/read round trip, the checksum
// report and the two trim values.

#include "sim/sim_test_support.h"

#include "model/device_catalog.h"
#include "model/trim_value.h"
#include "sim/default_block.h"

#include <QRegularExpression>

using namespace simtest;

namespace {

// Reads four bytes, low byte first, by shifting them in from the highest down. The cast to quint8
// matters: a plain char of 0x80 or more could be negative, and its sign bits would overwrite the
// bytes already collected. Bytes A0 86 01 00 give 0x000186A0, which is 100000. The caller makes
// sure that pos + 3 lies inside the block.
qint32 int32At(const QByteArray& b, int pos)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(b.at(pos + i));
    return static_cast<qint32>(v);
}

/// Device units of a range's full scale, read from the range's list text ("5.000µS", "200mS").
qint32 fullScaleOfRangeText(const QString& text)
{
    const QRegularExpression re(QStringLiteral("^([0-9.]+)([mµn])S$"));
    const QRegularExpressionMatch m = re.match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    // The dot separates thousands and is no decimal point. Left in, "5.000" would be read as 5
    // instead of 5000.
    const double value = QString(m.captured(1)).remove(QLatin1Char('.')).toDouble();
    const double nsPerUnit = m.captured(2) == QStringLiteral("m")   ? 1e6
                             : m.captured(2) == QStringLiteral("n") ? 1.0
                                                                    : 1e3;
    // Goes through nanosiemens to device units of 0.1 µS. "5.000µS" gives 5000 x 10 x 1000 / 1000
    // = 50000, "200mS" gives 2000000, and "200nS" gives 2.
    return static_cast<qint32>(value * 10.0 * nsPerUnit / 1000.0);
}

// Group positions of every type's block, byte by byte.
struct LayoutRow
{
    int code;
    // Length of the whole block, including the head and the two checksum bytes at the end.
    int n;
    // True for the types with the 1000 mS range list, which also carry the fixed flag 0x02 in head
    // byte 1.
    bool head1000;
    int led, signaller, relay, analog1, analog2, opto1, opto2; // -1: not in the block
};

// The positions follow from the group sizes: 8 bytes of head, 16 for the LED values, 11 for each
// switching output, 5 for each analog output and 2 for the checksum. Type 1 is 8 + 16 + 11 + 11 +
// 5 + 2 = 53, and type 9 is 8 + 5 + 5 + 2 = 20. A changed group size therefore moves every
// position behind it as well as the length.
const LayoutRow kLayouts[] = {
    {1, 53, false, 8, 24, 35, 46, -1, -1, -1}, {11, 53, true, 8, 24, 35, 46, -1, -1, -1},
    {8, 36, false, 8, -1, -1, 24, 29, -1, -1}, {7, 36, true, 8, -1, -1, 24, 29, -1, -1},
    {3, 32, false, -1, -1, -1, -1, -1, 8, 19}, {9, 20, false, -1, -1, -1, 8, 13, -1, -1},
    {10, 20, true, -1, -1, -1, 8, 13, -1, -1},
};

// The group's first byte is not looked at; the two limits follow it as four-byte values. They must
// differ, because equal switch points would leave no hysteresis.
void expectSwitchPoints(const QByteArray& b, int pos, qint32 fs)
{
    const qint32 lower = int32At(b, pos + 1);
    const qint32 upper = int32At(b, pos + 5);
    EXPECT_GE(lower, 0);
    EXPECT_LT(lower, upper);
    EXPECT_LE(upper, fs);
}

// Bit 0 of the group's first byte selects what the output follows. With temperature the end value
// is the fixed 1000, and with conductivity it has to equal the full scale of the range.
void expectAnalogEnd(const QByteArray& b, int pos, qint32 fs)
{
    const bool temperature = (b.at(pos) & 0x01) != 0;
    EXPECT_EQ(int32At(b, pos + 1), temperature ? 1000 : fs);
}

// Works on its own copy, so the caller's block stays as it was. The index and the full scale are
// written independently and not checked against each other; the caller chooses values that suit
// the type.
QByteArray withRange(QByteArray block, int rangeIndex, qint32 fullScale)
{
    block[3] = static_cast<char>(rangeIndex);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = static_cast<char>((fullScale >> (8 * i)) & 0xFF);
    // The checksum covers the bytes just changed. Without sealing, the simulator would refuse the
    // block as broken.
    SealBlock(block);
    return block;
}

} // namespace

TEST(SimulatorBlock, FactoryBlockHasTheTypesLayoutAndAValidChecksum)
{
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(row.code);
        const QByteArray b = TransmitterSimulator(row.code).block();
        // Ends the test on a wrong length, since all positions used below assume the length from
        // the table.
        ASSERT_EQ(b.size(), row.n);
        EXPECT_EQ(b.at(0), 0x57);
        const quint16 stored = static_cast<quint16>(static_cast<quint8>(b.at(row.n - 2)) |
                                                    static_cast<quint8>(b.at(row.n - 1)) << 8);
        // Covers byte 1 up to the last byte before the checksum; for 53 bytes that is bytes 1 to
        // 50, with the checksum in 51 and 52, low byte first. Leaving out byte 0 lets a read
        // answer carry 'R' where the stored block has 'W' (0x57) without a new checksum.
        EXPECT_EQ(stored, CalcCrc16(QByteArrayView(b).sliced(1, row.n - 3)));

        const int flags = static_cast<quint8>(b.at(1));
        const int rangeIndex = static_cast<quint8>(b.at(3));
        const QStringList& ranges =
            row.head1000 ? DeviceCatalog::ranges1000mS() : DeviceCatalog::standardRanges();
        // Guards the list access below, which would be out of range for an index that the type
        // does not have.
        ASSERT_LT(rangeIndex, ranges.size());
        if (row.head1000) {
            EXPECT_EQ(flags & 0x02, 0x02);
        } else {
            // The mask looks at bits 0, 1 and 3: bit 3 must be set and the cell constant code in
            // bits 0 and 1 must be 0. Bit 2 is left open.
            EXPECT_EQ(flags & 0x0B, 0x08); // the fixed bit, cell constant 1
            EXPECT_TRUE(ranges.at(rangeIndex).endsWith(QString::fromUtf8("µS")));
        }
        const qint32 fs = int32At(b, 4);
        EXPECT_EQ(fs, fullScaleOfRangeText(ranges.at(rangeIndex)));

        if (row.led >= 0) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_GE(int32At(b, row.led + 4 * i), 0);
                EXPECT_LE(int32At(b, row.led + 4 * i), fs);
            }
            // The four values form two pairs, each in ascending order, with equal values allowed.
            // The pairs are not compared with each other.
            EXPECT_LE(int32At(b, row.led), int32At(b, row.led + 4));
            EXPECT_LE(int32At(b, row.led + 8), int32At(b, row.led + 12));
        }
        for (int pos : {row.signaller, row.relay, row.opto1, row.opto2}) {
            // Skips the groups that this type lacks; -1 must not reach the byte access.
            if (pos >= 0)
                expectSwitchPoints(b, pos, fs);
        }
        for (int pos : {row.analog1, row.analog2}) {
            if (pos >= 0)
                expectAnalogEnd(b, pos, fs);
        }
    }
}

TEST(SimulatorBlock, WriteStoresTheBlockAndReadReturnsIt)
{
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(row.code);
        TransmitterSimulator sim(row.code);
        const QByteArray written = withRange(sim.block(), 4, row.head1000 ? 500000 : 100000);

        const QByteArray echo = ask(sim, written);
        EXPECT_EQ(replyRuleViolation(echo), QString());
        // The answer to a write is no mere "OK" but the complete block from byte 7 on, still
        // beginning with 'W'.
        EXPECT_EQ(echo.mid(7, row.n), written);
        EXPECT_EQ(sim.block(), written);

        const QByteArray read = ask(sim, "R");
        QByteArray expected = written;
        // The only difference between the stored block and the answer. The block's own checksum
        // still fits, because it leaves byte 0 out.
        expected[0] = 'R';
        EXPECT_EQ(read.mid(7, row.n), expected);
        EXPECT_EQ(replyRuleViolation(read), QString());

        // The host hands the read answer to its configuration receiver, unchanged.
        HostSide host;
        // The host has to be on the transmitter's type before the reply arrives, so that the
        // answer is not turned away as coming from the wrong hardware.
        host.state.setDeviceListIndex(DeviceCatalog::byCode(row.code)->listIndex);
        host.state.SelectDeviceTypeFromList();
        QByteArray received;
        QObject::connect(&host.dispatcher, &ReplyDispatcher::configReply,
                         [&](const QByteArray& r) { received = r; });
        host.receive(read);
        EXPECT_EQ(received, read);
    }
}

TEST(SimulatorBlock, WriteRefusesABrokenOrForeignBlock)
{
    TransmitterSimulator sim(1);
    const QByteArray original = sim.block();
    // Two separate reasons for a refusal: here one bit is changed without sealing, so the checksum
    // no longer fits, while the foreign block is intact but belongs to a type 9, with 20 bytes
    // instead of 53.
    QByteArray broken = original;
    broken[10] = static_cast<char>(broken[10] ^ 0x01);
    const QByteArray foreign = TransmitterSimulator(9).block();

    for (const QByteArray& payload : {broken, foreign}) {
        const QByteArray r = ask(sim, payload);
        EXPECT_EQ(replyRuleViolation(r), QString());
        EXPECT_EQ(r.at(7), 'E');
        EXPECT_EQ(sim.block(), original);
    }
    // The direct call has to refuse a foreign block just as the write command does, without
    // touching the stored one.
    EXPECT_FALSE(sim.setBlock(foreign));
    EXPECT_EQ(sim.block(), original);
}

TEST(SimulatorBlock, ChecksumReportFollowsTheStoredBlock)
{
    TransmitterSimulator sim(8);
    // Taken before the write, because the report keeps showing the checksum from the start next to
    // the current one.
    const quint16 atStart = StoredBlockChecksum(sim.block());
    const QByteArray written = withRange(sim.block(), 9, 2000);
    ask(sim, written);
    const quint16 now = StoredBlockChecksum(written);
    // If both checksums happened to be equal, the log lines below could not show which of the two
    // values was reported.
    ASSERT_NE(now, atStart);

    const QByteArray r = ask(sim, "C");
    EXPECT_EQ(replyRuleViolation(r), QString());
    HostSide host;
    host.receive(r);
    // The expected and the current checksum follow the write, while the one from the start keeps
    // its old value.
    EXPECT_TRUE(host.logged("Konfig CRC soll: " + Hex4(now)));
    EXPECT_TRUE(host.logged("Konfig CRC beim start: " + Hex4(atStart)));
    EXPECT_TRUE(host.logged("Konfig CRC aktuel: " + Hex4(now)));
    const QStringList& log = host.logs.lines(LogList::MemoLog);
    EXPECT_EQ(log.filter(QStringLiteral("Flash CRC")).size(), 3);
}

TEST(SimulatorBlock, TrimValuesAreStoredAndReadBack)
{
    // 20.0 and -100.0 lie exactly on the limits and must still be accepted; the next test goes 0.1
    // beyond them. Writing uses a capital letter and reading the small one of the other command.
    // The cell value starts at frame byte 9, right behind "Tz", and the temperature value at byte
    // 13.
    const struct
    {
        int code;
        char writeSub;
        const char* read;
        double value;
        int valuePos; // frame byte of the value's low byte in the read answer
        // A pointer to the getter, so that one loop can check the cell trim and the temperature
        // trim.
        qint16 (TransmitterSimulator::*stored)() const;
    } cases[] = {
        {1, 'Z', "Tz", -12.3, 9, &TransmitterSimulator::cellTrim},
        {3, 'Z', "Tz", 20.0, 9, &TransmitterSimulator::cellTrim},
        {9, 'K', "Tg", -100.0, 13, &TransmitterSimulator::tempTrim},
        {10, 'K', "Tg", 42.5, 13, &TransmitterSimulator::tempTrim},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TransmitterSimulator sim(c.code);
        const QByteArray ack = ask(sim, TrimPayload(c.writeSub, c.value));
        EXPECT_EQ(ack.mid(7, 2), QByteArray("OK"));
        EXPECT_EQ((sim.*c.stored)(), TrimValue(c.value));

        const QByteArray r = ask(sim, c.read);
        EXPECT_EQ(replyRuleViolation(r), QString());
        EXPECT_EQ(r.mid(7, 2), QByteArray(c.read));
        // Joins the two bytes, low byte first, as unsigned values; the final cast to qint16 brings
        // back the sign of a negative trim.
        const qint16 got = static_cast<qint16>(static_cast<quint8>(r.at(c.valuePos)) |
                                               static_cast<quint8>(r.at(c.valuePos + 1)) << 8);
        EXPECT_EQ(got, TrimValue(c.value));
    }
}

TEST(SimulatorBlock, TrimValuesBeyondTheDialogLimitsAreRefused)
{
    TransmitterSimulator sim(9);
    // Both values are read beforehand and compared afterwards, since a refusal must not leave a
    // half-made change.
    const qint16 cell = sim.cellTrim();
    const qint16 temp = sim.tempTrim();
    EXPECT_EQ(ask(sim, TrimPayload('Z', 20.1)).at(7), 'E');
    EXPECT_EQ(ask(sim, TrimPayload('K', -100.1)).at(7), 'E');
    EXPECT_EQ(sim.cellTrim(), cell);
    EXPECT_EQ(sim.tempTrim(), temp);
}

TEST(SimulatorBlock, OutputTestsAreRemembered)
{
    TransmitterSimulator sim(1);
    // The last byte is the value: 0x64 is level 100 and 0x03 is frequency setting 3. The second
    // analog test, 0xFA or 250, replaces the remembered level instead of adding to it.
    ask(sim, QByteArray("TA\x01\x64", 4));
    ask(sim, QByteArray("TO\x01\x03", 4));
    EXPECT_EQ(sim.analogTestLevel(1), 100);
    EXPECT_EQ(sim.frequencyTest(), 3);
    ask(sim, QByteArray("TA\x01\xFA", 4));
    EXPECT_EQ(sim.analogTestLevel(1), 250);
}
