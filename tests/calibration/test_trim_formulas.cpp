/*
 * Checks the arithmetic behind trimming and water assessment against values worked out by hand.
 * The trim functions turn readings into a new cell trim, either directly or from two earlier
 * attempts, and test whether a transmitter multiplies by its trim. The platinum sensor converts
 * between temperature and resistance, and its slope sizes the cable compensation. The pure water
 * functions judge a reading against a stepped limit table and derive a temperature coefficient.
 */
#include "calibration/platinum_sensor.h"
#include "calibration/pure_water.h"
#include "calibration/trim_formulas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace F = TrimFormulas;

PlatinumSensor iec60751()
{
    PlatinumSensor pt;
    pt.a = 3.9083e-3;
    pt.b = -5.775e-7;
    pt.c = -4.183e-12;
    return pt;
}

TEST(TrimFormulas, CellTrimFromTheReadings)
{
    struct Case
    {
        double oldTrim;
        double reference;
        double measured;
        double expected;
    };
    // The old trim is taken out of the reading before the new one is worked out: (1 + old / 100) *
    // reference / measured - 1, in percent. In the third case 0.95 * 84 / (84 * 0.95) is 1, so the
    // trim becomes 0. In the last the reading is already right and the trim stays at 10.
    const Case cases[] = {
        {0.0, 1273.03, 1273.03 * 1.03, (1.0 / 1.03 - 1.0) * 100.0},
        {1.2, 1273.03, 1273.03 * 1.03 * 1.012, (1.0 / 1.03 - 1.0) * 100.0},
        {-5.0, 84.0, 84.0 * 0.95, 0.0},
        {10.0, 100.0, 100.0, 10.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(F::DirectCellTrim(c.oldTrim, c.reference, c.measured), c.expected, 1e-9)
            << c.oldTrim << " " << c.measured;
    // -2,913 % is kept as -2,9 %, halves go to the even tenth.
    EXPECT_DOUBLE_EQ(F::Tenths((1.0 / 1.03 - 1.0) * 100.0), -2.9);
    // 0.25 lies between 2 and 3 tenths and goes to 2; rounding halves away from zero would give
    // 0.3. -0.35 lies between 3 and 4 tenths and goes to 4.
    EXPECT_DOUBLE_EQ(F::Tenths(0.25), 0.2);
    EXPECT_DOUBLE_EQ(F::Tenths(-0.35), -0.4);
}

TEST(TrimFormulas, MultiplicationCheckOfTheLiveValues)
{
    // ZK 0,01: K = 0,01 / cm; 10 kOhm and a trim of 2 % show 1,02 µS/cm.
    const double k = F::CellConstant(false, 100);
    EXPECT_DOUBLE_EQ(k, 0.01);
    EXPECT_DOUBLE_EQ(F::CellConstant(true, 100), 1.0);
    // 0.01 / cm * 1.02 / 10000 Ohm is 1.02e-6 S/cm, or 1.02 µS/cm.
    EXPECT_NEAR(F::MultipliedConductivity(k, 2.0, 10000.0), 1.02, 1e-12);
    EXPECT_NEAR(F::MultiplicationDeviationPercent(k, 2.0, 10000.0, 1.02), 0.0, 1e-9);
    // A transmitter that divides instead is 4 % off.
    EXPECT_NEAR(F::MultiplicationDeviationPercent(k, 2.0, 10000.0, 1.0 / 1.02),
                (1.0 / 1.02 / 1.02 - 1.0) * 100.0, 1e-9);
}

TEST(TrimFormulas, SecantFindsTheTrimOfAnyLinearResponse)
{
    struct Case
    {
        double slope; ///< reading per trim unit
        double offset;
    };
    // A rising, a falling and a flat response. With slope 13 the readings 1315.6 and 1292.2 give
    // the line back, and 1273 is met at a trim of about -2.08. The third needs 2554, far beyond
    // any usual trim: the function returns it unlimited, so keeping within a range is up to the
    // caller.
    for (const Case& c : {Case{+13.0, 1300.0}, Case{-13.0, 1300.0}, Case{0.5, -4.0}}) {
        const auto reading = [&c](double trim) { return c.offset + c.slope * trim; };
        const std::optional<double> next =
            F::SecantTrim(1.2, reading(1.2), -0.6, reading(-0.6), 1273.0);
        ASSERT_TRUE(next);
        EXPECT_NEAR(reading(*next), 1273.0, 1e-9) << c.slope;
    }
    // A trim that changes nothing gives no next step.
    EXPECT_FALSE(F::SecantTrim(1.2, 1300.0, -0.6, 1300.0, 1273.0));
    // Two equal trims give no slope either, whatever the readings are.
    EXPECT_FALSE(F::SecantTrim(1.2, 1300.0, 1.2, 1310.0, 1273.0));
}

TEST(PlatinumSensor, Iec60751Curve)
{
    const PlatinumSensor pt = iec60751();
    struct Case
    {
        double r0;
        double t;
        double ohm; ///< IEC 60751 basic values
    };
    // At 100 °C: 100 * (1 + 0.39083 - 0.005775) = 138.5055. The c term counts only below 0 °C,
    // which the case at -50 °C covers.
    const Case cases[] = {{100, 0, 100.0},
                          {100, 100, 138.5055},
                          {100, -50, 80.3063},
                          {1000, 25, 1097.3466},
                          {1000, 200, 1758.5600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(pt.resistance(c.r0, c.t), c.ohm, 1e-3);
        // The way back starts from the unrounded resistance, hence the tight bound. It holds at
        // -50 °C too, where solving the quadratic without the c term would be off by about 0.02 K.
        EXPECT_NEAR(pt.temperature(c.r0, pt.resistance(c.r0, c.t)), c.t, 1e-9);
    }
    // Above 0 °C the slope is r0 * (a + 2 * b * t), so a Pt100 has a tenth of the slope of a
    // Pt1000.
    EXPECT_NEAR(pt.slope(1000, 25), 3.8794, 1e-4);
    EXPECT_NEAR(pt.slope(100, 25), 0.38794, 1e-5);
    // The cable compensation moving 25,8 °C to 25 °C on a Pt1000: about 0,8 K x 3,88 Ohm/K.
    EXPECT_NEAR(F::CableCompensationStep(pt, 1000, 25.8, 25.0), 3.1, 0.01);
}

UspStage1Limits uspLimits()
{
    UspStage1Limits l;
    const double limits[] = {0.6, 0.8, 0.9, 1.0, 1.1, 1.3, 1.4, 1.5, 1.7, 1.8, 1.9,
                             2.1, 2.2, 2.4, 2.5, 2.7, 2.7, 2.7, 2.7, 2.9, 3.1};
    // One row every 5 K, from 0 to 100 °C.
    for (int i = 0; i < 21; ++i)
        l.rows.append({5.0 * i, limits[i]});
    return l;
}

TEST(PureWater, UspStage1RoundsTheTemperatureDown)
{
    struct Case
    {
        double kappa;
        double t;
        std::optional<double> step;
        double limit;
        bool passes;
    };
    // The limit is that of the row at or below the temperature: 24.9 °C uses 20 °C and 1.1, not
    // the nearer 25 °C. A reading equal to its limit passes. The last row holds until just below
    // 105 °C; from there on, and below 0 °C, there is no verdict.
    const Case cases[] = {
        {1.0, 24.9, 20.0, 1.1, true},         {1.2, 25.0, 25.0, 1.3, true},
        {1.3, 25.0, 25.0, 1.3, true},         {1.31, 29.99, 25.0, 1.3, false},
        {0.5, 0.0, 0.0, 0.6, true},           {2.8, 77.0, 75.0, 2.7, false},
        {3.0, 100.0, 100.0, 3.1, true},       {3.0, 104.9, 100.0, 3.1, true},
        {1.0, 105.0, std::nullopt, 0, false}, {0.1, -0.1, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::optional<UspVerdict> v = UspStage1(uspLimits(), c.kappa, c.t);
        ASSERT_EQ(v.has_value(), c.step.has_value());
        if (!v)
            continue;
        EXPECT_DOUBLE_EQ(v->stepC, *c.step);
        EXPECT_DOUBLE_EQ(v->limitUs, c.limit);
        EXPECT_EQ(v->passes, c.passes);
        // Negative when the limit is exceeded: 1.3 - 1.31 = -0.01.
        EXPECT_NEAR(v->marginUs, c.limit - c.kappa, 1e-12);
        EXPECT_NEAR(v->marginPercent, 100.0 * (c.limit - c.kappa) / c.limit, 1e-9);
    }
}

TEST(PureWater, CoefficientSwitchPointAndTds)
{
    // Two readings of a water with 2,1 %/K.
    const auto kappa = [](double t) { return 1.0 * (1.0 + 0.021 * (t - 25.0)); };
    // The readings are 0.79 and 1.315, a slope of 0.021 per kelvin. The line gives 1.0 at 25 °C,
    // and the coefficient refers to that value, not to either reading.
    const std::optional<double> alpha = LinearCoefficient(kappa(15.0), 15.0, kappa(40.0), 40.0);
    ASSERT_TRUE(alpha);
    EXPECT_NEAR(*alpha, 2.1, 1e-9);
    EXPECT_NEAR(*LinearCoefficient(kappa(40.0), 40.0, kappa(15.0), 15.0), 2.1, 1e-9);
    EXPECT_FALSE(LinearCoefficient(1.0, 20.0, 1.1, 20.0));
    // A conductivity of zero is refused, as are two equal temperatures above, which give no slope.
    EXPECT_FALSE(LinearCoefficient(0.0, 20.0, 1.1, 30.0));
    // 80 % of the limit 1.3.
    EXPECT_DOUBLE_EQ(SwitchPointAt(1.3, 80.0), 1.04);
    EXPECT_DOUBLE_EQ(TotalDissolvedSolids(500.0, 0.64), 320.0);
}

} // namespace
