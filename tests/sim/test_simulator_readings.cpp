// The measured values the simulated transmitter reports.

#include "sim/sim_test_support.h"

#include "link/measured_values.h"
#include "link/reply_frame.h"
#include "model/device_catalog.h"
#include "sim/default_block.h"
#include "sim/reply_builder.h"

#include <cmath>

using namespace simtest;

namespace {

/// Full scale of the simulator's stored range in µS, as the host displays it.
double fullScaleUs(const TransmitterSimulator& sim)
{
    const DeviceType* type = DeviceCatalog::byCode(sim.typeCode());
    const int multiplier =
        cellConstantOf(BlockCellConstantCode(sim.typeCode(), sim.block())).multiplier;
    // Stored values are tenths of a µS before the cell constant is applied. 100 with code 2 is 100
    // / 10 / 100 = 0.1 µS, and 10 with code 1 is 10 / 10 / 10 = 0.1 µS. The types with the 1000 mS
    // ranges have no such divisor.
    return BlockFullScale(sim.block()) / 10.0 / (type->is1000mS ? 1 : multiplier);
}

/// The displayed compensated conductivity in µS and the temperature in °C of a reply.
struct Shown
{
    double compensatedUs;
    double uncompensatedUs;
    double temperatureC;
    double ohm;
};

// Decodes the reply with the host's own reader, so the tests check what a user would see and not
// the simulator's internal numbers. The values in the braces must keep the order of the fields.
Shown shown(const QByteArray& reply, int code)
{
    EXPECT_EQ(ReplyFrame(reply).deviceType(), code);
    const MeasuredReading m = ReadMeasuredValues(ReplyFrame(reply));
    return {m.compensatedUs, m.uncompensatedUs, m.temperatureC, m.resistanceOhm};
}

} // namespace

TEST(SimulatorReadings, StayWithinTheRangeAndDriftSlowly)
{
    for (const DeviceType& type : DeviceCatalog::all()) {
        SCOPED_TRACE(type.code);
        qint64 now = 0;
        TransmitterSimulator sim(type.code, 7);
        // The clock reads the local variable by reference, so advancing it moves the simulated
        // time and nothing has to wait.
        sim.setClock([&now] { return now; });
        const double fs = fullScaleUs(sim);

        Shown previous{};
        // 900 readings 2 seconds apart cover 30 minutes of simulated time.
        for (int i = 0; i < 900; ++i, now += 2000) {
            const QByteArray r = ask(sim, "M");
            ASSERT_EQ(replyRuleViolation(r), QString());
            const Shown s = shown(r, type.code);
            EXPECT_GT(s.uncompensatedUs, 0.0);
            EXPECT_LE(s.uncompensatedUs, fs);
            EXPECT_GT(s.compensatedUs, 0.0);
            EXPECT_LE(s.compensatedUs, fs);
            EXPECT_GE(s.temperatureC, 15.0);
            EXPECT_LE(s.temperatureC, 30.0);
            // The first reading has no predecessor; compared with the zeros it would look like a
            // jump.
            if (i > 0) {
                // The limits apply to one step of 2 seconds: less than a fifth of the full scale
                // and less than 1 °C.
                EXPECT_LT(std::abs(s.uncompensatedUs - previous.uncompensatedUs), 0.2 * fs);
                EXPECT_LT(std::abs(s.temperatureC - previous.temperatureC), 1.0);
            }
            previous = s;
        }
    }
}

TEST(SimulatorReadings, StayWithinTheSmallestRangesAndAnyCompensation)
{
    // With full scales of only 2, 10 or 20 device units, a small rounding error could already push
    // a value past the end of the range or down to zero.
    const struct
    {
        int code;
        int zkBits;         // head byte 1 bits 0-1
        quint32 fullScale;  // device units at byte 4
        quint8 coefficient; // tenths of %/K at byte 2
        double fullScaleUs; // as the host shows it
    } cases[] = {
        {1, 2, 100, 20, 0.1}, // "100nS" with ZK 001
        {1, 1, 10, 20, 0.1},  // "100nS" with ZK 01
        {8, 0, 2, 20, 0.2},   // "200nS" with ZK 1
        {9, 0, 20, 255, 2.0}, // 25,5 %/K would lift the compensated value far above the range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1/%2/%3").arg(c.code).arg(c.zkBits).arg(c.fullScale).toStdString());
        qint64 now = 0;
        TransmitterSimulator sim(c.code, 11);
        sim.setClock([&now] { return now; });
        QByteArray block = sim.block();
        // Clears bits 0 and 1 before setting the new code, so that the factory code cannot mix
        // with it; the other flags stay as they are.
        block[1] = static_cast<char>((static_cast<quint8>(block[1]) & ~0x03) | c.zkBits);
        block[2] = static_cast<char>(c.coefficient);
        PutLe32(block, 4, c.fullScale);
        SealBlock(block);
        ASSERT_TRUE(sim.setBlock(block));
        // Checks the test's own setup: if the block did not give the range named in the row, the
        // limits below would prove nothing.
        ASSERT_DOUBLE_EQ(fullScaleUs(sim), c.fullScaleUs);
        for (int i = 0; i < 300; ++i, now += 2000) {
            const Shown s = shown(ask(sim, "M"), c.code);
            ASSERT_LE(s.uncompensatedUs, c.fullScaleUs) << i;
            ASSERT_LE(s.compensatedUs, c.fullScaleUs) << i;
            ASSERT_GT(s.uncompensatedUs, 0.0) << i;
        }
    }
}

TEST(SimulatorReadings, ResistanceAndCompensationMatchTheConductivity)
{
    const struct
    {
        int code;
        int zkBits;    // head byte 1 bits 0-1 for the standard types
        // Cell constants of 1, 0.1 and 0.01 per cm give 1e6, 1e5 and 1e4.
        double kOhmUs; // R x kappa = cell constant in 1/cm x 1e6
    } cases[] = {{1, 0, 1e6}, {1, 1, 1e5}, {8, 2, 1e4}, {7, 0, 1e6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.code).arg(c.zkBits).toStdString());
        TransmitterSimulator sim(c.code, 3);
        QByteArray block = sim.block();
        // Setting bits without clearing them is enough, since the factory code of the standard
        // types is 0. Type 7 adds nothing and so keeps its fixed flag 0x02, which must not show up
        // as a cell constant code in the reply.
        block[1] = static_cast<char>(static_cast<quint8>(block[1]) | c.zkBits);
        SealBlock(block);
        ASSERT_TRUE(sim.setBlock(block));
        sim.setClock([] { return 123456; });

        const QByteArray r = ask(sim, "M");
        EXPECT_EQ(MeasuredValues::decode(r).cellConstantCode, c.zkBits);
        const Shown s = shown(r, c.code);
        // Dividing by the expected product makes the target 1.0, so the same tolerance of 1 %
        // suits all three magnitudes.
        EXPECT_NEAR(s.ohm * s.uncompensatedUs / c.kOhmUs, 1.0, 0.01);
        // Warmer than 25 °C reads high uncompensated, so compensation lowers it, and vice versa.
        EXPECT_EQ(s.compensatedUs<s.uncompensatedUs, s.temperatureC> 25.0);
    }
}

TEST(SimulatorReadings, RepeatableForOneSeedAndTime)
{
    // Builds a new simulator for each call, so nothing but the seed and the time can make two
    // replies differ. Equality covers the whole frame, including the receive counter.
    auto replyAt = [](quint32 seed, qint64 ms) {
        TransmitterSimulator sim(1, seed);
        sim.setClock([ms] { return ms; });
        return ask(sim, "M");
    };
    EXPECT_EQ(replyAt(5, 60000), replyAt(5, 60000));
    EXPECT_NE(replyAt(5, 60000), replyAt(6, 60000));
    EXPECT_NE(replyAt(5, 60000), replyAt(5, 90000));
}

TEST(SimulatorReadings, HostShowsTheReplyAndTheReceiveCounter)
{
    TransmitterSimulator sim(9, 2);
    sim.setClock([] { return 5000; });
    // An extra command ahead of the reading brings the counter to 2, so a reply that always said 1
    // would be noticed. The reading's own command is already counted in its reply.
    ask(sim, "R");
    const QByteArray r = ask(sim, "M");
    EXPECT_EQ(MeasuredValues::decode(r).receiveCounter, sim.receiveCounter());

    HostSide host;
    host.receive(r);
    // The clock stands still, so the sample taken now belongs to the same moment as the reply. Its
    // conductivity is in µS and the host's in nS, hence the factor 1000; the tolerances allow for
    // rounding in the frame.
    const SimulatedSample sample = sim.currentSample();
    EXPECT_NEAR(host.readings.LatestTemperature, sample.temperatureC, 0.05);
    EXPECT_NEAR(host.readings.LatestConductivityNs, sample.compensatedUs * 1000.0, 1.0);
    EXPECT_EQ(host.readings.label(QStringLiteral("LabelRecCount")),
              QStringLiteral("Rec_OK Count: %1").arg(sim.receiveCounter()));
}
