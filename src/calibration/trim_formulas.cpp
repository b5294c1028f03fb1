/*
 * Holds the arithmetic for cell-constant trims, cable compensation and deviations as functions
 * without state. Those that divide by an argument settle beforehand what an unusable divisor
 * gives, so callers must know these fallback results.
 */
#include "calibration/trim_formulas.h"

#include "calibration/platinum_sensor.h"
#include "model/trim_value.h"

#include <cmath>

namespace TrimFormulas {

double CellConstant(bool is1000mS, int multiplier)
{
    // A multiplier of 10 gives 0.1; zero or less counts as 1.
    return is1000mS || multiplier <= 0 ? 1.0 : 1.0 / multiplier;
}

double MultipliedConductivity(double cellConstant, double trimPercent, double ohm)
{
    if (ohm <= 0.0)
        return 0.0;
    // 1/(Ω cm) is 10^6 µS/cm.
    return 1e6 * cellConstant * (1.0 + trimPercent / 100.0) / ohm;
}

double MultiplicationDeviationPercent(double cellConstant, double trimPercent, double ohm,
                                      double uncompensatedUs)
{
    const double expected = MultipliedConductivity(cellConstant, trimPercent, ohm);
    // Without a positive expected value the result is 100, so such a case does not look like a
    // match.
    return expected > 0.0 ? 100.0 * (uncompensatedUs - expected) / expected : 100.0;
}

double DirectCellTrim(double oldTrimPercent, double referenceUs, double measuredUs)
{
    if (measuredUs <= 0.0)
        return oldTrimPercent;
    // An old trim of 2 %, a reference of 1413 and a reading of 1400 give about 2.95 %.
    return ((1.0 + oldTrimPercent / 100.0) * referenceUs / measuredUs - 1.0) * 100.0;
}

std::optional<double> SecantTrim(double trim0, double reading0, double trim1, double reading1,
                                 double target)
{
    const double dTrim = trim1 - trim0;
    const double dReading = reading1 - reading0;
    // The threshold scales with the reading but never falls below 1e-12.
    if (dTrim == 0.0 || std::abs(dReading) <= 1e-12 * std::max(1.0, std::abs(reading1)))
        return std::nullopt;
    // Trims 0 and 1 reading 1400 and 1414 give 1.5 for a target of 1421.
    return trim1 + (target - reading1) * dTrim / dReading;
}

double CableCompensationStep(const PlatinumSensor& table, double r0, double measuredC,
                             double referenceC)
{
    // Positive when the sensor reads warmer than the reference, as platinum's resistance rises
    // with temperature.
    return table.resistance(r0, measuredC) - table.resistance(r0, referenceC);
}

double Tenths(double value)
{
    return TrimValue(value) / 10.0;
}

double DeviationPercent(double reading, double reference)
{
    return reference != 0.0 ? 100.0 * (reading - reference) / reference : 0.0;
}

} // namespace TrimFormulas
