/*
 * Converts between the temperature and the resistance of a platinum sensor in both directions.
 * resistance() is the curve and slope() its exact derivative; temperature() inverts the curve with
 * the two, so a change to one formula must be carried into the other.
 */
#include "calibration/platinum_sensor.h"

#include <cmath>

double PlatinumSensor::resistance(double r0, double t) const
{
    double factor = 1.0 + a * t + b * t * t;
    if (t < 0.0)
        factor += c * (t - 100.0) * t * t * t;
    return r0 * factor;
}

double PlatinumSensor::slope(double r0, double t) const
{
    double derivative = a + 2.0 * b * t;
    if (t < 0.0)
        derivative += c * (4.0 * t * t * t - 300.0 * t * t);
    return r0 * derivative;
}

double PlatinumSensor::temperature(double r0, double ohm) const
{
    // Both are divisors below; without them the result is 0 °C.
    if (r0 <= 0.0 || a == 0.0)
        return 0.0;
    // With a = 0.004 and r0 = 1000, 1100 ohms start the search at 25 °C.
    double t = (ohm / r0 - 1.0) / a;
    // The curve bends gently; a handful of steps reach the last bit.
    for (int i = 0; i < 8; ++i) {
        const double s = slope(r0, t);
        if (s == 0.0)
            break;
        const double step = (resistance(r0, t) - ohm) / s;
        t -= step;
        if (std::abs(step) < 1e-9)
            break;
    }
    return t;
}

const PtSensorType* PlatinumSensor::sensor(const QString& id) const
{
    for (const PtSensorType& s : sensors)
        if (s.id.compare(id, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}
