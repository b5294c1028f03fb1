#include "config/device_units.h"

#include "model/editor_model.h"

#include <cmath>
#include <limits>

double RoundHalfEven(double x)
{
    if (!std::isfinite(x))
        return x;
    const double lower = std::floor(x);
    const double rest = x - lower;
    if (rest > 0.5)
        return lower + 1.0;
    if (rest < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

namespace {
// No range applied yet leaves the factor at 0; the charts treat that as 1 and so do we.
double factorOf(const UnitScale& scale)
{
    return scale.factor == 0 ? 1.0 : scale.factor;
}
double multiplierOf(const UnitScale& scale)
{
    return scale.multiplier == 0 ? 1.0 : scale.multiplier;
}
} // namespace

UnitScale CurrentUnitScale(const EditorModel& model)
{
    UnitScale scale;
    scale.factor = model.RangeFactor == 0 ? 1 : model.RangeFactor;
    scale.multiplier = model.cellConstantMultiplier();
    scale.page1000 = !model.standardPageVisible();
    return scale;
}

qint32 ToDeviceUnits(double v, const UnitScale& scale)
{
    // The order of the operations is part of the wire format: it decides the last bit of
    // values such as 95.5 x 10 x 1000 / 1000.
    double x = v * 10.0;
    x = factorOf(scale) * x;
    x = x / 1000.0;
    if (!scale.page1000)
        x = multiplierOf(scale) * x;
    x = RoundHalfEven(x);
    if (std::isnan(x))
        return 0;
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    if (x <= lo)
        return std::numeric_limits<qint32>::min();
    if (x >= hi)
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(x);
}

qint32 ToDeviceUnits(double v, const EditorModel& model)
{
    return ToDeviceUnits(v, CurrentUnitScale(model));
}

double FromDeviceUnits(qint32 r, const UnitScale& scale)
{
    const double c = static_cast<double>(static_cast<qint64>(r) * 1000);
    double x = c / factorOf(scale) / 10.0;
    if (!scale.page1000)
        x = x / multiplierOf(scale);
    return x;
}

double FromDeviceUnits(qint32 r, const EditorModel& model)
{
    return FromDeviceUnits(r, CurrentUnitScale(model));
}
