/*
 * Checks the arithmetic that turns a value on the screen into the qint32 the device works with,
 * and back again. The table tests pass a hand-built UnitScale, so the formula is exercised without
 * a window. The last test lets CurrentUnitScale derive the scale from an EditorModel and sends
 * values through both directions. Rounding has its own test because the ties in the first table
 * depend on it.
 */
#include "base/texts.h"
#include "config/device_units.h"
#include "model/editor_model.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Factors count nano units. The device value is v x factor x multiplier / 100, so 20 at kMicro
// with multiplier 10 gives 20 x 1000 x 10 / 100 = 2000.
constexpr int kMilli = 1000000;
constexpr int kMicro = 1000;
constexpr int kNano = 1;

// The scale is filled in the order factor, multiplier, page1000.
struct ToCase
{
    double v;
    UnitScale scale;
    qint32 expected;
};

TEST(DeviceUnits, ToDeviceUnitsFollowsRangeAndCellConstant)
{
    // Ties go to the even neighbour, and results beyond qint32 stop at its limits: 1e12 x 1000000
    // / 100 = 1e16 becomes max(), where a plain cast would be undefined.
    const std::vector<ToCase> cases = {
        {100, {kMicro, 1, false}, 1000},     // 100 µS, cell constant 1
        {200, {kMilli, 1, false}, 2000000},  // 200 mS
        {500, {kMilli, 100, true}, 5000000}, // 1000 mS page ignores the multiplier
        {20, {kMicro, 10, false}, 2000},     // 20 µS, cell constant 0.1
        {5, {kMicro, 100, false}, 5000},     // 5 µS, cell constant 0.01
        {95.5, {kMicro, 1, false}, 955},     // not rounded before conversion
        {0, {kMicro, 1, false}, 0},
        {-12.5, {kMicro, 1, false}, -125},
        {250, {kNano, 1, false}, 2},   // 2.5 -> 2
        {350, {kNano, 1, false}, 4},   // 3.5 -> 4
        {150, {kNano, 1, false}, 2},   // 1.5 -> 2
        {-250, {kNano, 1, false}, -2}, // -2.5 -> -2
        {251, {kNano, 1, false}, 3},   // 2.51 -> 3
        {249, {kNano, 1, false}, 2},   // 2.49 -> 2
        {250, {0, 1, false}, 2},       // no range applied yet: factor counts as 1
        {1e12, {kMilli, 1, false}, std::numeric_limits<qint32>::max()},
        {-1e12, {kMilli, 1, false}, std::numeric_limits<qint32>::min()},
    };
    for (const ToCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "v=" << c.v << " F=" << c.scale.factor << " M=" << c.scale.multiplier);
        EXPECT_EQ(ToDeviceUnits(c.v, c.scale), c.expected);
    }
}

struct FromCase
{
    qint32 r;
    UnitScale scale;
    double expected;
};

TEST(DeviceUnits, FromDeviceUnitsIsTheInverseDivision)
{
    // The way back is r x 100 / (factor x multiplier): 2000 x 100 / (1000 x 10) = 20. It cannot
    // restore what rounding dropped: 250 at kNano goes out as 2 and returns as 200.
    const std::vector<FromCase> cases = {
        {1000, {kMicro, 1, false}, 100.0},
        {2000, {kMicro, 10, false}, 20.0},
        {2000000, {kMilli, 1, false}, 200.0},
        {5000000, {kMilli, 100, true}, 500.0}, // 1000 mS page ignores the multiplier
        {955, {kMicro, 1, false}, 95.5},
        {-1000, {kMicro, 1, false}, -100.0},
        {2, {kNano, 1, false}, 200.0},
        {1000, {0, 1, false}, 100000.0}, // factor 0 counts as 1
        // r x 1000 must not overflow 32 bits
        {std::numeric_limits<qint32>::max(), {kNano, 1, false}, 214748364700.0},
    };
    for (const FromCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "r=" << c.r << " F=" << c.scale.factor << " M=" << c.scale.multiplier);
        EXPECT_DOUBLE_EQ(FromDeviceUnits(c.r, c.scale), c.expected);
    }
}

TEST(DeviceUnits, RoundHalfEvenIgnoresTheRoundingMode)
{
    // The result for -0.5 may be -0.0, which compares equal to 0, so the sign of that zero is left
    // open.
    const std::vector<std::pair<double, double>> cases = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {7, 7}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(RoundHalfEven(x), expected) << x;
}

TEST(DeviceUnits, ModelScaleComesFromRangePageAndCellConstant)
{
    Texts texts;
    EditorModel model(texts);
    EXPECT_EQ(CurrentUnitScale(model).factor, 1) << "factor 0 before the first range pass";

    model.setDeviceType(1);
    model.ShowDeviceTabs();
    model.setChecked("RB_ZK_001", true);
    // Setting the factor by hand keeps the range pass out of this half. The checked button
    // supplies the 100: 5 x 1000 x 100 / 100 = 5000.
    model.RangeFactor = kMicro;
    UnitScale scale = CurrentUnitScale(model);
    EXPECT_EQ(scale.factor, kMicro);
    EXPECT_EQ(scale.multiplier, 100);
    EXPECT_FALSE(scale.page1000);
    EXPECT_EQ(ToDeviceUnits(5.0, model), 5000);
    EXPECT_DOUBLE_EQ(FromDeviceUnits(5000, model), 5.0);

    model.setDeviceType(11);
    model.ShowDeviceTabs();
    // This pass has to replace the kMicro left from above.
    model.ApplyMeasuringRange();
    scale = CurrentUnitScale(model);
    EXPECT_EQ(scale.factor, kMilli);
    EXPECT_TRUE(scale.page1000);
    EXPECT_EQ(ToDeviceUnits(500.0, model), 5000000);
}

} // namespace
