// The one scaling of measured values that the window, the log and konfig-cli all show.

#include "test_dispatch_fixture.h"

#include "link/measured_values.h"
#include "link/reply_frame.h"

namespace {

// Ordinary types count resistance in tenths of an ohm, so 12345 reads 1234.5, while the 1000 mS
// types count thousandths and read 12.345.
constexpr std::uint32_t kOhmRaw = 12345;
constexpr unsigned kTempRaw = 235;
// Both conductivities count thousandths of a microsiemens: 2000000 reads 2000.0 before the cell
// constant is applied.
constexpr std::uint32_t kUncompensatedRaw = 2000000;
constexpr std::uint32_t kCompensatedRaw = 1234567;

// The first argument of each writer call is the byte offset in the reply. From 13 on the fields
// follow each other without gaps: four bytes, two, four and four.
QByteArray measuredReply(int type, unsigned cellBits)
{
    return DispatchReplyBuilder(type, 'M')
        .u8(11, cellBits)
        .u32(13, kOhmRaw)
        .u16(17, kTempRaw)
        .u32(19, kUncompensatedRaw)
        .u32(23, kCompensatedRaw)
        .build();
}

} // namespace

TEST(MeasuredValueScaling, CellConstantsAndThousandMilliSiemensTypes)
{
    struct Case
    {
        const char* what;
        int type;
        unsigned cellBits;
        bool is1000mS;
        int multiplier;
        const char* suffix;
        double ohm;
        double uncompensatedUs;
        double compensatedUs;
    };
    // The multiplier raises the resistance and lowers the conductivities: with 10, 1234.5 becomes
    // 12345 and 2000.0 becomes 200.0. Code 3 on an ordinary type falls back to multiplier 1 with
    // an empty suffix, while the 1000 mS types keep 1 and ": 1" for the codes tried here.
    const Case cases[] = {
        {"ZK 1", 1, 0, false, 1, ": 1", 1234.5, 2000.0, 1234.567},
        {"ZK 0,1", 1, 1, false, 10, ": 01", 12345.0, 200.0, 123.4567},
        {"ZK 0,01", 8, 2, false, 100, ": 001", 123450.0, 20.0, 12.34567},
        {"unassigned code 3", 9, 3, false, 1, "", 1234.5, 2000.0, 1234.567},
        {"unknown type, ZK 0,1", 5, 1, false, 10, ": 01", 12345.0, 200.0, 123.4567},
        {"type 7 ignores ZK 0,1", 7, 1, true, 1, ": 1", 12.345, 2000.0, 1234.567},
        {"type 10 ignores ZK 0,01", 10, 2, true, 1, ": 1", 12.345, 2000.0, 1234.567},
        {"type 11 ignores code 3", 11, 3, true, 1, ": 1", 12.345, 2000.0, 1234.567},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray reply = measuredReply(c.type, c.cellBits);
        const MeasuredReading m = ReadMeasuredValues(ReplyFrame(reply));
        EXPECT_EQ(m.is1000mS, c.is1000mS);
        EXPECT_EQ(m.cellConstant.multiplier, c.multiplier);
        EXPECT_EQ(m.cellConstant.suffix, QString::fromLatin1(c.suffix));
        EXPECT_NEAR(m.resistanceOhm, c.ohm, 1e-9);
        EXPECT_NEAR(m.uncompensatedUs, c.uncompensatedUs, 1e-9);
        EXPECT_NEAR(m.compensatedUs, c.compensatedUs, 1e-9);
        EXPECT_DOUBLE_EQ(m.temperatureC, 23.5);
        EXPECT_EQ(m.raw.compensatedRaw, kCompensatedRaw);
    }
}
