/*
 * Feeds timed readings of conductivity and temperature into a StabilityWindow and checks when it
 * calls them stable. A run must cover the whole window with both quantities inside their bands; a
 * reading outside makes the run start again, which shows in the remaining time. Means and spreads
 * are taken over the window alone. Readings must arrive in order of time, and changing the
 * criterion empties the window.
 */
#include "calibration/stability.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Reading
{
    qint64 ms;
    double kappa;
    double t;
};

/// Readings once a second from `from` ms, all at `kappa` and `t`.
std::vector<Reading> steady(qint64 from, int count, double kappa, double t)
{
    std::vector<Reading> r;
    for (int i = 0; i < count; ++i)
        r.push_back({from + 1000 * i, kappa, t});
    return r;
}

TEST(StabilityWindow, NeedsTheWholeWindowWithinBothBands)
{
    struct Case
    {
        const char* label;
        std::vector<Reading> readings;
        bool stable;
        qint64 remaining;
    };
    // 31 readings, because 30 seconds between the first and the last need both ends.
    std::vector<Reading> jump = steady(0, 31, 1000.0, 20.0);
    jump[10].kappa = 1005.0; // +0,5 % (±0,25 %) at 10 s: the run starts again after it
    std::vector<Reading> warm = steady(0, 31, 1000.0, 20.0);
    warm[25].t = 20.25; // ±0,125 K over the window
    std::vector<Reading> edge = steady(0, 31, 1000.0, 20.0);
    for (std::size_t i = 0; i < edge.size(); i += 2)
        edge[i].kappa = 1004.0; // 1000 and 1004: exactly ±0,2 % of 1002
    std::vector<Reading> jitter;
    for (int i = 0; i < 31; ++i)
        jitter.push_back({1003 * i, 1000.0, 20.0 + (i % 2) * 0.1}); // flicker of one tenth
    // The readings at 900 end at 4 s. The steady ones run from 10 to 40 s and fill the window by
    // themselves.
    std::vector<Reading> longAgo = steady(0, 5, 900.0, 20.0);
    for (const Reading& r : steady(10000, 31, 1000.0, 20.0))
        longAgo.push_back(r);
    // The jump sits at 10 s, so the new run starts at 11 s and has lasted 19 s by the end, leaving
    // 11000 ms. The warm reading at 25 s leaves a run from 26 to 30 s and so 26000 ms.
    const Case cases[] = {
        {"no reading", {}, false, 30000},
        {"one reading", steady(0, 1, 1000, 20), false, 30000},
        {"30 s exactly", steady(0, 31, 1000, 20), true, 0},
        {"29 s", steady(0, 30, 1000, 20), false, 1000},
        {"a jump", jump, false, 11000},
        {"warming by a quarter kelvin", warm, false, 26000},
        {"on the edge of the band", edge, true, 0},
        {"tenths flickering, uneven ticks", jitter, true, 0},
        {"older readings fall out", longAgo, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StabilityWindow w;
        for (const Reading& r : c.readings)
            w.add(r.ms, r.kappa, r.t);
        EXPECT_EQ(w.isStable(), c.stable);
        EXPECT_EQ(w.remainingMs(), c.remaining);
    }
}

TEST(StabilityWindow, MeansAndSpreadsOverTheWindow)
{
    // Window in ms, band in percent, band in kelvin, and whether conductivity is judged at all.
    StabilityWindow w({10000, 0.2, 0.1, true});
    for (const Reading& r : steady(0, 5, 500.0, 10.0))
        w.add(r.ms, r.kappa, r.t); // left behind by the window
    for (int i = 0; i <= 10; ++i)
        w.add(10000 + 1000 * i, i % 2 ? 1001.0 : 999.0, i % 2 ? 20.05 : 19.95);
    EXPECT_TRUE(w.isStable());
    EXPECT_NEAR(w.meanConductivity(), (999.0 * 6 + 1001.0 * 5) / 11.0, 1e-9);
    // The spread is half the range: 999 to 1001 is ±1 around 1000, or 0.1 %.
    EXPECT_NEAR(w.conductivitySpreadPercent(), 0.1, 1e-9);
    EXPECT_NEAR(w.temperatureSpreadK(), 0.05, 1e-9);
}

TEST(StabilityWindow, TemperatureOnlyIgnoresTheConductivity)
{
    StabilityWindow w({5000, 0.2, 0.1, false});
    for (int i = 0; i <= 5; ++i)
        w.add(1000 * i, i % 2 ? 0.0 : 5000.0, 37.0); // a dry cell reads anything
    EXPECT_TRUE(w.isStable());
    // An older reading than the last is ignored, a new criterion starts afresh.
    w.add(2000, 1.0, 99.0);
    // The late reading of 99 °C would break the band had it been taken in.
    EXPECT_TRUE(w.isStable());
    w.setCriterion({5000, 0.2, 0.1, true});
    EXPECT_EQ(w.count(), 0);
}

} // namespace
