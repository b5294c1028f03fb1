/*
 * Loads and stores the assistants' settings under the `calibration/` keys of the per-user store.
 * Both directions open it through UserSettings() and use the same keys and units, so a change to
 * one side must be made to the other. Limits are applied on reading alone: read() passes each
 * number through readNumber with its span, while write() stores the members as they are.
 */
#include "calibration/calibration_settings.h"

#include "base/user_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// `fallback` is returned as it is, not clamped, so the defaults must lie within their spans.
double readNumber(const QSettings& s, const char* key, double fallback,
                  CalibrationSettings::Span span)
{
    bool ok = false;
    const double v = s.value(QLatin1String(key)).toDouble(&ok);
    // A missing key gives no number, and a stored `nan` converts without error but would slip
    // through std::clamp.
    if (!ok || !std::isfinite(v))
        return fallback;
    return std::clamp(v, span.lowest, span.highest);
}

} // namespace

CalibrationSettings CalibrationSettings::read()
{
    const QSettings s = UserSettings();
    CalibrationSettings c;
    // Stored in seconds, held in milliseconds: 2.5 becomes 2500, while 0.2 is first raised to 1 s
    // and becomes 1000.
    c.stability.windowMs = static_cast<int>(
        std::lround(1000.0 * readNumber(s, "calibration/stableSeconds",
                                        c.stability.windowMs / 1000.0, kStableSeconds)));
    c.stability.conductivityPercent = readNumber(s, "calibration/stableConductivityPercent",
                                                 c.stability.conductivityPercent, kStablePercent);
    c.stability.temperatureK =
        readNumber(s, "calibration/stableTemperatureK", c.stability.temperatureK, kStableKelvin);
    c.cellTolerancePercent =
        readNumber(s, "calibration/tolerancePercent", c.cellTolerancePercent, kCellTolerance);
    c.temperatureToleranceK =
        readNumber(s, "calibration/toleranceK", c.temperatureToleranceK, kTemperatureTolerance);
    c.maxWaitSeconds = static_cast<int>(std::lround(
        readNumber(s, "calibration/maxWaitSeconds", c.maxWaitSeconds, kMaxWaitSeconds)));
    c.technician = s.value(QStringLiteral("calibration/technician")).toString().left(200);
    return c;
}

void CalibrationSettings::write() const
{
    QSettings s = UserSettings();
    s.setValue(QStringLiteral("calibration/stableSeconds"), stability.windowMs / 1000.0);
    s.setValue(QStringLiteral("calibration/stableConductivityPercent"),
               stability.conductivityPercent);
    s.setValue(QStringLiteral("calibration/stableTemperatureK"), stability.temperatureK);
    s.setValue(QStringLiteral("calibration/tolerancePercent"), cellTolerancePercent);
    s.setValue(QStringLiteral("calibration/toleranceK"), temperatureToleranceK);
    s.setValue(QStringLiteral("calibration/maxWaitSeconds"), maxWaitSeconds);
    s.setValue(QStringLiteral("calibration/technician"), technician);
    s.sync();
}
