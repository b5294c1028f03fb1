/*
 * Follows a simulated measuring cell from its option text to the values the host reads back.
 * parse() builds the sensor from the text and the shipped reference data, SensorSample() turns it
 * and the trims into one reading, and a TransmitterSimulator holding the sensor reports such
 * readings in its "M" answers. The trims are state of the simulator, so a written one shows in the
 * next answer, and they can be saved to a folder and loaded by another simulator. Expected values
 * start from 1273.03 µS/cm, the uncompensated conductivity of KCl-1413 at 20 °C.
 */
#include "sim/sim_test_support.h"

#include "calibration/reference_data.h"
#include "calibration/trim_formulas.h"
#include "link/measured_values.h"
#include "link/reply_frame.h"
#include "model/trim_value.h"
#include "sim/simulated_sensor.h"
#include "sim/simulated_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace simtest;

namespace {

// Takes the data straight from the source tree, so the tests depend neither on an installation nor
// on the environment.
QString shipped()
{
    return QDir(QStringLiteral(KONFIG_SOURCE_DIR)).filePath(QStringLiteral("standards"));
}

// A failed load is not reported here. It leaves an empty list or a default sensor, and the cases
// that name a solution then fail because the name is unknown.
struct Data
{
    QList<StandardSolution> solutions =
        ReferenceData::LoadShippedSolutions(shipped(), nullptr).value_or(QList<StandardSolution>());
    PlatinumSensor platinum =
        ReferenceData::LoadShippedPlatinumSensor(shipped(), nullptr).value_or(PlatinumSensor());
};

std::optional<SimulatedSensor> parse(const char* text, QString* error = nullptr)
{
    // Loaded by the first call and kept for the whole run, so the table tests do not read the
    // files again for every row.
    static const Data data;
    return ParseSimulatedSensor(QString::fromUtf8(text), data.solutions, data.platinum, error);
}

TEST(SimulatedSensor, OptionText)
{
    struct Case
    {
        const char* text;
        const char* errorPart; ///< nullptr: accepted
    };
    // The comma separates entries, so decimals need a point: "cell-error=3,5" falls apart into
    // "cell-error=3" and a stray "5", which the error quotes. A solution may be an id in any case
    // or a plain positive number, which is why "1.2" passes and "-4" does not.
    const Case cases[] = {
        {"cell-error=3,solution=KCl-1413,temperature=20", nullptr},
        {"cell-error=-1.5,solution=kcl-84,temperature=24.5,temperature-error=0.3,sensor=pt100,"
         "trim=inverse",
         nullptr},
        {"cell-error=0,solution=1.2,temperature=25", nullptr},
        {"cell-error=3,solution=KCl-99,temperature=20", "unknown solution \"KCl-99\""},
        {"cell-error=3,temperature=20", "needs"},
        {"cell-error=3,solution=KCl-1413", "needs"},
        {"cell-error=3,solution=-4,temperature=20", "no conductivity"},
        {"cell-error=3,solution=KCl-1413,temperature=20,trim=sideways", "trim=sideways"},
        {"cell-error=3,solution=KCl-1413,temperature=20,sensor=ni100", "sensor=ni100"},
        {"cell-error=3,5,solution=KCl-1413,temperature=20", "\"5\""},
        {"cell-error=x,solution=KCl-1413,temperature=20", "cell-error=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const std::optional<SimulatedSensor> sensor = parse(c.text, &error);
        EXPECT_EQ(sensor.has_value(), c.errorPart == nullptr);
        if (c.errorPart) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
        }
    }
    // Parses an accepted row again to check the values themselves. The id comes back in the
    // spelling of the shipped data, "KCl-84", although the text says "kcl-84".
    const SimulatedSensor s = *parse("cell-error=-1.5,solution=kcl-84,temperature=24.5,"
                                     "temperature-error=0.3,sensor=pt100,trim=inverse");
    EXPECT_DOUBLE_EQ(s.cellErrorPercent, -1.5);
    EXPECT_EQ(s.solution->id, QStringLiteral("KCl-84"));
    EXPECT_DOUBLE_EQ(s.temperatureC, 24.5);
    EXPECT_DOUBLE_EQ(s.temperatureErrorK, 0.3);
    EXPECT_DOUBLE_EQ(s.r0, 100.0);
    EXPECT_EQ(s.trimModel, SimulatedTrimModel::Inverse);
}

// Feeds one sensor and one pair of trims at a time into SensorSample(), without a simulator, and
// compares the result with factors worked out by hand.
TEST(SimulatedSensor, TrimsActOnTheReadingsAsTheModelSays)
{
    struct Case
    {
        const char* text;
        int cellTrim;
        int tempTrim;
        double kappaFactor; ///< shown / solution
        double temperatureC;
    };
    // Cell trims are tenths of a percent: -29 multiplies by 0.971, and 1.03 * 0.971 = 1.0001
    // cancels a cell error of 3 %. The inverse model divides instead, so it needs +30. Temperature
    // trims count from the factory value -35: moving to -4 is 31 steps of about 0.026 K, which
    // takes 20.8 °C back to 20.0 °C, and the inverse model needs the same 31 steps downwards, to
    // -66.
    const Case cases[] = {
        {"cell-error=3,solution=KCl-1413,temperature=20", 0, -35, 1.03, 20.0},
        {"cell-error=3,solution=KCl-1413,temperature=20", -29, -35, 1.03 * 0.971, 20.0},
        {"cell-error=3,solution=KCl-1413,temperature=20,trim=inverse", 30, -35, 1.03 / 1.03, 20.0},
        {"cell-error=0,solution=KCl-1413,temperature=20,temperature-error=0.8", 0, -35, 1.0, 20.8},
        {"cell-error=0,solution=KCl-1413,temperature=20,temperature-error=0.8", 0, -4, 1.0, 20.0},
        {"cell-error=0,solution=KCl-1413,temperature=20,temperature-error=0.8,trim=inverse", 0, -66,
         1.0, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(c.text))
                         .arg(c.cellTrim)
                         .arg(c.tempTrim)
                         .toStdString());
        const SimulatedSensor sensor = *parse(c.text);
        SensorConditions conditions;
        conditions.cellConstant = 1.0;
        conditions.cellTrimTenths = c.cellTrim;
        conditions.tempTrimTenths = c.tempTrim;
        // The neutral point of the temperature trim. Rows whose trim is also -35 therefore show
        // the sensor's temperature error unchanged.
        conditions.factoryTempTrimTenths = -35;
        conditions.hasCableTrim = true;
        const SimulatedSample s = SensorSample(sensor, conditions);
        EXPECT_NEAR(s.uncompensatedUs / 1273.03, c.kappaFactor, 2e-4);
        // The cell's resistance does not move with the trim: K / (1,03 kappa) for every trim.
        EXPECT_NEAR(s.resistanceOhm, 1e6 / (1273.03 * (1.0 + sensor.cellErrorPercent / 100.0)),
                    0.2);
        // A tenth of an ohm is about 0,026 K on a Pt1000.
        EXPECT_NEAR(s.temperatureC, c.temperatureC, 0.015 + 0.02);
    }
}

// Repeats the check through the command frames and the host's own decoding of the reply, so an
// error in packing the values would show here.
TEST(SimulatedSensor, TheTransmitterShowsItInItsMeasuredValues)
{
    TransmitterSimulator sim(9);
    // Time stands still, so the two readings below differ only by the trim written between them.
    sim.setClock([] { return 0; });
    sim.setSensor(parse("cell-error=3,solution=KCl-1413,temperature=20"));
    // Set explicitly so that the first reading shows the bare cell error: 1273.03 * 1.03 =
    // 1311.22.
    sim.setCellTrim(0);
    const MeasuredReading m = ReadMeasuredValues(ReplyFrame(ask(sim, "M")));
    EXPECT_NEAR(m.uncompensatedUs, 1273.03 * 1.03, 0.2);
    EXPECT_NEAR(m.temperatureC, 20.0, 0.051);
    // The live values follow K (1 + c / 100) / R, which the assistant checks.
    EXPECT_NEAR(TrimFormulas::MultiplicationDeviationPercent(
                    TrimFormulas::CellConstant(m.is1000mS, m.cellConstant.multiplier), 0.0,
                    m.resistanceOhm, m.uncompensatedUs),
                0.0, 0.02);
    // The trim written with TZ is applied to the next reading.
    ASSERT_EQ(byteAt(ask(sim, TrimPayload('Z', -2.9)), 7), 'O');
    const MeasuredReading after = ReadMeasuredValues(ReplyFrame(ask(sim, "M")));
    // The written -2.9 % brings 1311.22 down to about 1273.20, close to the solution's own value.
    EXPECT_NEAR(after.uncompensatedUs, 1273.03 * 1.03 * 0.971, 0.2);
    // The trim corrects the displayed conductivity and not the cell, so the resistance must stay
    // where it was.
    EXPECT_NEAR(after.resistanceOhm, m.resistanceOhm, 0.1);
}

TEST(SimulatedState, TrimsAreKeptBetweenRuns)
{
    QTemporaryDir dir;
    {
        // This simulator is gone before the next one is created, so the values found later can
        // only have come from the folder.
        TransmitterSimulator sim(9);
        sim.setCellTrim(-29);
        sim.setTempTrim(17);
        SaveSimulatedTrims(dir.path(), 0, sim);
    }
    TransmitterSimulator next(9);
    LoadSimulatedTrims(dir.path(), 0, next);
    EXPECT_EQ(next.cellTrim(), -29);
    EXPECT_EQ(next.tempTrim(), 17);

    // A line that is no trim within the limits leaves the factory value.
    QFile file(QDir(dir.path()).filePath(SimulatedSerialNumber(1) + QStringLiteral(".trims")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One line for each way to be refused: a number beyond the limit, a value that is not a
    // number, and a line without a key. They must be skipped without stopping the load.
    file.write("cell=201\ntemp=x\nnoise\n");
    file.close();
    TransmitterSimulator other(9);
    // Index 1 selects the file written above, whose name comes from the serial number of the same
    // index; the trims saved under index 0 must not appear here.
    LoadSimulatedTrims(dir.path(), 1, other);
    EXPECT_EQ(other.cellTrim(), TransmitterSimulator::kFactoryCellTrim);
    EXPECT_EQ(other.tempTrim(), TransmitterSimulator::kFactoryTempTrim);
}

} // namespace
