/*
 * Covers the value of a standard solution at a given temperature and the text form of its table. A
 * TemperatureTable interpolates between its rows and gives nothing outside them, or when problem()
 * has something to report. A StandardSolution asks its table first and otherwise follows a linear
 * coefficient around 25 °C. ParseTableText and TableText turn a table into editable text and back.
 */
#include "calibration/standard_solution.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TemperatureTable tableOf(std::initializer_list<TablePoint> points)
{
    return TemperatureTable(QList<TablePoint>(points));
}

const TemperatureTable kKcl = tableOf({{0, 772.92},
                                       {5, 890.96},
                                       {10, 1013.95},
                                       {15, 1141.45},
                                       {20, 1273.03},
                                       {25, 1408.23},
                                       {30, 1546.63},
                                       {35, 1687.79}});

TEST(TemperatureTable, InterpolatesBetweenRowsAndNeverBeyondThem)
{
    struct Case
    {
        double t;
        std::optional<double> expected;
    };
    // 21 °C is one fifth of the way from 20 to 25 °C: 1273.03 + 135.20 / 5 = 1300.07. NaN has its
    // own case because every ordered comparison with it is false, so a check for \"below the first
    // or above the last row\" would let it through.
    const Case cases[] = {
        {0.0, 772.92},
        {20.0, 1273.03},
        {35.0, 1687.79},
        {22.5, (1273.03 + 1408.23) / 2.0},
        {21.0, 1273.03 + (1408.23 - 1273.03) / 5.0},
        {0.1, 772.92 + (890.96 - 772.92) / 50.0},
        {-0.01, std::nullopt},
        {35.01, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const std::optional<double> v = kKcl.valueAt(c.t);
        // Presence is compared first, so the expected value is read only where there is one.
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_NEAR(*v, *c.expected, 1e-9);
        }
    }
}

TEST(TemperatureTable, RefusesATableThatDoesNotRiseSteadily)
{
    struct Case
    {
        const char* label;
        TemperatureTable table;
        const char* problemPart; ///< nullptr: usable
    };
    // Rows are counted from 1, and the row named is the one that breaks the rule: with 776, 896,
    // 880 that is row 3. Equal neighbours are refused as falling ones are, for temperatures and
    // values alike.
    const Case cases[] = {
        {"shipped", kKcl, nullptr},
        {"one row", tableOf({{25, 1413}}), "mindestens zwei"},
        {"falls at row 3", tableOf({{0, 776}, {5, 896}, {10, 880}}), "Zeile 3"},
        {"flat at row 2", tableOf({{0, 776}, {5, 776}}), "Zeile 2"},
        {"temperatures back", tableOf({{5, 776}, {0, 896}}), "Temperaturen"},
        {"same temperature twice", tableOf({{5, 776}, {5, 896}}), "Temperaturen"},
        {"zero value", tableOf({{0, 0}, {5, 896}}), "Zeile 1"},
        {"not a number", tableOf({{0, 776}, {5, std::nan("")}}), "Zeile 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString problem = c.table.problem();
        if (!c.problemPart) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            continue;
        }
        // The lookup below uses the table's own lowest temperature, which a usable table covers,
        // so the missing value comes from the problem and not from the range.
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problemPart))) << problem.toStdString();
        // A table with a problem is never looked up.
        EXPECT_FALSE(c.table.valueAt(c.table.lowestC()).has_value());
    }
}

TEST(StandardSolution, OwnStandardWithACoefficientFollowsItNear25Degrees)
{
    StandardSolution own;
    own.nominalUs = 1413.0;
    own.coefficientPercentPerK = 2.0;
    EXPECT_NEAR(*own.valueAt(25.0), 1413.0, 1e-9);
    // 5 K at 2 %/K is 10 %, so 1413 becomes 1271.7 here and 1554.3 at 30 °C.
    EXPECT_NEAR(*own.valueAt(20.0), 1413.0 * 0.9, 1e-9);
    EXPECT_NEAR(*own.valueAt(30.0), 1413.0 * 1.1, 1e-9);
    EXPECT_FALSE(own.valueAt(25.0 + StandardSolution::kCoefficientSpanK + 0.1).has_value());

    // A table, where there is one, wins over the coefficient.
    own.table = tableOf({{20, 1278}, {25, 1413}});
    // The coefficient alone would give 1271.7, so 1278 can only come from the table.
    EXPECT_NEAR(*own.valueAt(20.0), 1278.0, 1e-9);

    // Zero, negative, too large and not a number. At 25 °C the temperature term vanishes, and the
    // first three would still give 100 if the coefficient were not checked before the calculation.
    for (const double bad : {0.0, -1.0, 10.5, std::nan("")}) {
        StandardSolution s;
        s.nominalUs = 100.0;
        s.coefficientPercentPerK = bad;
        EXPECT_FALSE(s.problem().isEmpty()) << bad;
        EXPECT_FALSE(s.valueAt(25.0).has_value()) << bad;
    }
    // Neither a table nor a coefficient, so there is nothing to calculate a value from.
    StandardSolution none;
    none.nominalUs = 100.0;
    EXPECT_FALSE(none.problem().isEmpty());
}

} // namespace

namespace {

TEST(TableText, ReadsRowsAndNamesTheLineItCannotRead)
{
    QString error;
    // Semicolon, tab and blanks all separate the columns, and the empty line is skipped. Numbers
    // are read the German way: the dot in 1.278 groups thousands, the comma in 1413,0 marks the
    // decimals.
    const std::optional<TemperatureTable> table =
        ParseTableText(QStringLiteral("15; 1147\n\n20\t1.278\n25  1413,0\n"), &error);
    ASSERT_TRUE(table) << error.toStdString();
    ASSERT_EQ(table->points().size(), 3);
    EXPECT_DOUBLE_EQ(table->points().at(1).value, 1278.0);
    EXPECT_TRUE(table->problem().isEmpty());
    // Written back in the program's format, it reads the same.
    const std::optional<TemperatureTable> again = ParseTableText(TableText(*table), &error);
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->points().at(2).value, 1413.0);

    // One column, three columns and a word for a number.
    for (const char* bad : {"15; 1147\n20", "15; 1147; 3", "warm; 1147"}) {
        EXPECT_FALSE(ParseTableText(QString::fromLatin1(bad), &error)) << bad;
        EXPECT_TRUE(error.contains(QStringLiteral("Zeile"))) << error.toStdString();
    }
}

} // namespace
