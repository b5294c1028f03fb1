/*
 * Works out pure water figures from conductivity readings: the stage 1 verdict, relay switch
 * points, a temperature coefficient and dissolved solids. The functions keep no state and do not
 * call each other. UspStage1 and LinearCoefficient return nothing when the input cannot give a
 * result.
 */
#include "calibration/pure_water.h"

#include <cmath>

std::optional<UspVerdict> UspStage1(const UspStage1Limits& limits, double uncompensatedUs,
                                    double temperatureC)
{
    if (limits.rows.isEmpty() || limits.stepC <= 0.0 || !std::isfinite(temperatureC) ||
        !std::isfinite(uncompensatedUs))
        return std::nullopt;
    const double first = limits.rows.first().temperatureC;
    const double last = limits.rows.last().temperatureC;
    // The last row covers a full step of its own: with rows from 0 to 100 and a step of 5, 104.9
    // is judged and 105 is not.
    if (temperatureC < first || temperatureC >= last + limits.stepC)
        return std::nullopt;
    // Rounded down, never to the nearer step: a reading at 24,9 °C is judged by 20 °C.
    const double step =
        first + std::floor((temperatureC - first) / limits.stepC + 1e-9) * limits.stepC;
    for (const UspStage1Limits::Row& row : limits.rows) {
        // The step is computed, so an exact comparison could miss its own row.
        if (std::abs(row.temperatureC - step) > 1e-6)
            continue;
        UspVerdict v;
        v.stepC = row.temperatureC;
        v.limitUs = row.limitUs;
        v.marginUs = row.limitUs - uncompensatedUs;
        v.marginPercent = row.limitUs > 0.0 ? 100.0 * v.marginUs / row.limitUs : 0.0;
        v.passes = uncompensatedUs <= row.limitUs;
        return v;
    }
    return std::nullopt;
}

double SwitchPointAt(double limitUs, double percent)
{
    return limitUs * percent / 100.0;
}

std::optional<double> LinearCoefficient(double kappa1, double t1, double kappa2, double t2)
{
    // Written as !(x > 0) so that NaN is refused too.
    if (!(kappa1 > 0.0) || !(kappa2 > 0.0) || std::abs(t2 - t1) < 1e-9)
        return std::nullopt;
    const double divisor = kappa1 * (t2 - 25.0) - kappa2 * (t1 - 25.0);
    if (std::abs(divisor) < 1e-12)
        return std::nullopt;
    // 100 µS/cm at 25 °C and 120 at 35 °C give 100 · 20 / (100 · 10 − 120 · 0) = 2 %/K.
    const double alpha = 100.0 * (kappa2 - kappa1) / divisor;
    return std::isfinite(alpha) ? std::optional<double>(alpha) : std::nullopt;
}

double TotalDissolvedSolids(double compensatedUs, double factor)
{
    return compensatedUs * factor;
}
