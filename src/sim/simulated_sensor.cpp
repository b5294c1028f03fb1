/*
 * Turns the text of the sensor option into a SimulatedSensor and works out from it what a
 * transmitter shows at a given moment. ParseSimulatedSensor either returns a complete sensor or
 * refuses the text with a message. SensorSample then goes from the true temperature and
 * conductivity to the shown ones, putting in the cell and temperature errors first and the trims
 * after them. No state is kept between calls, so the same sensor and conditions give the same
 * sample.
 */
#include "sim/simulated_sensor.h"

#include "calibration/reference_data.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Reads in the C locale, so the decimal sign is a point whatever the user's language. Empty text,
// trailing letters, "inf" and "nan" all give no value.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = QStringLiteral("--simulate-sensor: ") + message;
    return false;
}

} // namespace

double SimulatedSensor::solutionUs(double t) const
{
    if (!solution)
        return fixedUs;
    // With a table from 5 to 50 °C, a temperature of 60 is looked up at 50. The nominal value
    // stands in where the table still gives nothing.
    const double held = std::clamp(t, solution->lowestC(), solution->highestC());
    return solution->valueAt(held).value_or(solution->nominalUs);
}

std::optional<SimulatedSensor> ParseSimulatedSensor(const QString& text,
                                                    const QList<StandardSolution>& solutions,
                                                    const PlatinumSensor& platinum, QString* error)
{
    SimulatedSensor sensor;
    sensor.platinum = platinum;
    bool haveCellError = false;
    bool haveSolution = false;
    bool haveTemperature = false;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
        // Takes everything after the first "=", so a value may itself contain that sign.
        const QString value = item.section(QLatin1Char('='), 1).trimmed();
        const std::optional<double> v = number(value);
        // A known key whose value misses its condition falls through to the last branch:
        // cell-error=60 is reported as not understood, just like an unknown key.
        if (key == QLatin1String("cell-error") && v && std::abs(*v) < 50.0) {
            sensor.cellErrorPercent = *v;
            haveCellError = true;
        } else if (key == QLatin1String("solution") && !value.isEmpty()) {
            sensor.solutionName = value;
            // A value that reads as a number is a conductivity and is never looked up as a name.
            if (v) {
                if (*v <= 0.0 || *v > 2e6) {
                    fail(error, QStringLiteral("solution=%1 is no conductivity").arg(value));
                    return std::nullopt;
                }
                sensor.fixedUs = *v;
            } else if (const StandardSolution* s = ReferenceData::FindSolution(solutions, value)) {
                sensor.solution = *s;
            } else {
                QStringList ids;
                for (const StandardSolution& known : solutions)
                    ids << known.id;
                fail(error, QStringLiteral("unknown solution \"%1\" (known: %2, or a value in "
                                           "µS/cm)")
                                .arg(value, ids.join(QStringLiteral(", "))));
                return std::nullopt;
            }
            haveSolution = true;
        } else if (key == QLatin1String("temperature") && v && *v > -20.0 && *v < 150.0) {
            sensor.temperatureC = *v;
            haveTemperature = true;
        } else if (key == QLatin1String("temperature-error") && v && std::abs(*v) < 50.0) {
            sensor.temperatureErrorK = *v;
        } else if (key == QLatin1String("sensor") && platinum.sensor(value)) {
            sensor.r0 = platinum.sensor(value)->r0;
        } else if (key == QLatin1String("trim") &&
                   (value == QLatin1String("multiply") || value == QLatin1String("inverse"))) {
            sensor.trimModel = value == QLatin1String("inverse") ? SimulatedTrimModel::Inverse
                                                                 : SimulatedTrimModel::Multiply;
        } else {
            fail(error, QStringLiteral("\"%1\" is not understood").arg(item));
            return std::nullopt;
        }
    }
    // The other keys are optional and keep the struct's defaults: no temperature error, r0 of 1000
    // and the Multiply model.
    if (!haveCellError || !haveSolution || !haveTemperature) {
        fail(error, QStringLiteral("needs cell-error=PCT,solution=NAME|µS,temperature=°C"));
        return std::nullopt;
    }
    return sensor;
}

SimulatedSample SensorSample(const SimulatedSensor& sensor, const SensorConditions& c)
{
    constexpr double kTwoPi = 6.283185307179586;
    const double s = static_cast<double>(c.ms) / 1000.0;
    // The ripple is ±0.01 K here and ±0.01 % on the conductivity below, which is taken at the
    // already rippled temperature.
    const double trueC = sensor.temperatureC + 0.01 * std::sin(kTwoPi * s / 13.0);
    const double trueUs = sensor.solutionUs(trueC) * (1.0 + 0.0001 * std::sin(kTwoPi * s / 9.0));
    const bool multiply = sensor.trimModel == SimulatedTrimModel::Multiply;

    SimulatedSample sample;
    // The cell reads cell-error % high: its true constant is that much below the selected one.
    const double untrimmedUs = std::max(1e-6, trueUs * (1.0 + sensor.cellErrorPercent / 100.0));
    // The factor 1e6 turns µS into S: with a cell constant of 1, 1000 µS/cm and a cell error of 2
    // %, 1020 is read and R is about 980.4 ohms. The trim has no part in it, and the floor of 1e-6
    // above keeps the division finite.
    sample.resistanceOhm = 1e6 * c.cellConstant / untrimmedUs;
    const double trim = 1.0 + c.cellTrimTenths / 1000.0;
    // The simulated cell reads the solution whatever range is selected.
    sample.uncompensatedUs = multiply ? untrimmedUs * trim : untrimmedUs / std::max(trim, 0.01);

    if (c.hasCableTrim && sensor.r0 > 0.0 && sensor.platinum.a != 0.0) {
        // The cable is such that with the compensation the transmitter came with, the sensor
        // reads temperature-error kelvin high.
        const double factory = c.factoryTempTrimTenths / 10.0;
        // Under Multiply, with a factory trim of 20 tenths and 25 now set, the cable adds R(t +
        // error) - R(t) + 2.0 ohms. Taking off 2.5 leaves R(t + error) - 0.5, so with the factory
        // trim itself exactly the temperature error remains. Inverse flips both signs to the same
        // effect.
        const double cable =
            sensor.platinum.resistance(sensor.r0, trueC + sensor.temperatureErrorK) -
            sensor.platinum.resistance(sensor.r0, trueC) + (multiply ? factory : -factory);
        const double compensation = c.tempTrimTenths / 10.0;
        const double measured = sensor.platinum.resistance(sensor.r0, trueC) + cable;
        sample.temperatureC = sensor.platinum.temperature(
            sensor.r0, multiply ? measured - compensation : measured + compensation);
    } else {
        sample.temperatureC = trueC + sensor.temperatureErrorK;
    }
    // Uses the shown temperature, so its error carries over into the compensated value. At 2 %/K
    // and 30 °C the divisor is 1.10; the floor of 0.1 limits the result to ten times the
    // uncompensated reading.
    const double divisor =
        std::max(0.1, 1.0 + c.percentPerKelvin / 100.0 * (sample.temperatureC - 25.0));
    sample.compensatedUs = sample.uncompensatedUs / divisor;
    return sample;
}
