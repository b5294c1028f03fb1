#include "sim/simulated_readings.h"

#include "sim/reply_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64: spreads a small seed over the whole phase circle.
double phaseFrom(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return kTwoPi * static_cast<double>(x >> 11) / static_cast<double>(1ull << 53);
}

double wave(double seconds, double periodSeconds, double phase)
{
    return std::sin(kTwoPi * seconds / periodSeconds + phase);
}

quint32 toRaw32(double value)
{
    constexpr double kMax = std::numeric_limits<quint32>::max();
    return static_cast<quint32>(std::llround(std::clamp(value, 0.0, kMax)));
}

// Frame byte `framePos` of the measured-values reply inside its body, which starts at byte 7.
constexpr int at(int framePos)
{
    return framePos - 7;
}

} // namespace

SimulatedReadings::SimulatedReadings(quint32 seed)
    : m_phaseConductivity(phaseFrom(seed * 3ull)), m_phaseRipple(phaseFrom(seed * 3ull + 1)),
      m_phaseTemperature(phaseFrom(seed * 3ull + 2))
{
}

SimulatedSample SimulatedReadings::at(qint64 ms, double fullScaleUs, double percentPerKelvin) const
{
    const double s = static_cast<double>(ms) / 1000.0;
    // A two-minute drift with a small ripple keeps the value between 19 % and 71 % of the range.
    const double fraction =
        0.45 + 0.22 * wave(s, 120.0, m_phaseConductivity) + 0.04 * wave(s, 9.0, m_phaseRipple);
    SimulatedSample sample;
    sample.temperatureC =
        22.5 + 6.5 * wave(s, 600.0, m_phaseTemperature) + 0.4 * wave(s, 13.0, m_phaseRipple);
    sample.uncompensatedUs = fraction * fullScaleUs;
    // A nonsensical coefficient from a written block must not flip the sign.
    const double divisor =
        std::max(0.1, 1.0 + percentPerKelvin / 100.0 * (sample.temperatureC - 25.0));
    // However the block compensates, the readings stay within the configured range.
    sample.compensatedUs = std::min(sample.uncompensatedUs / divisor, fullScaleUs);
    return sample;
}

QByteArray MeasuredValuesBody(const SimulatedSample& sample, const MeasurementContext& context)
{
    static constexpr int kMultipliers[] = {1, 10, 100};
    const bool is1000mS = context.is1000mS;
    const int code = is1000mS ? 0 : std::clamp(context.cellConstantCode, 0, 2);
    const double m = kMultipliers[code];

    QByteArray body(at(35), '\0');
    body[0] = 'M';
    body[at(11)] = static_cast<char>(code);
    body[at(12)] = 0x01; // measuring

    // Cell constant K = 1/m per cm, so R = K / kappa; the host scales the raw value back with
    // raw / 10 * m (or raw / 1000 for the 1000 mS types).
    const double us = std::max(sample.uncompensatedUs, 1e-3);
    const double ohm = sample.resistanceOhm > 0.0 ? sample.resistanceOhm : 1e6 / (m * us);
    PutLe32(body, at(13), toRaw32(is1000mS ? ohm * 1000.0 : ohm * 10.0 / m));
    const double tenths = std::clamp(sample.temperatureC, 0.0, 6553.5) * 10.0;
    PutLe16(body, at(17), static_cast<quint16>(std::lround(tenths)));
    PutLe32(body, at(19), toRaw32(sample.uncompensatedUs * 1000.0 * m));
    PutLe32(body, at(23), toRaw32(sample.compensatedUs * 1000.0 * m));

    // Diagnostic words: gain and internal shunt (byte 28), the two converter readings.
    body[at(27)] = 0x10;
    body[at(28)] = static_cast<char>(context.rangeIndex & 0xFF);
    const double fraction = std::clamp(us / std::max(context.fullScaleUs, 1e-3), 0.0, 1.0);
    PutLe16(body, at(29), static_cast<quint16>(std::lround(fraction * 50000.0)));
    PutLe16(body, at(31), static_cast<quint16>(std::lround(10000.0 + sample.temperatureC * 100.0)));
    PutLe16(body, at(33), context.receiveCounter);
    return body;
}
