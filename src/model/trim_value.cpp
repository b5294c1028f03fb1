#include "model/trim_value.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

qint16 TrimValue(double v)
{
    // Halfway values go to the even integer whatever rounding mode someone left behind.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(v * 10.0);
    std::fesetround(previous);
    // Out-of-range values cannot come from the spin edits; clamping keeps the cast defined.
    if (std::isnan(rounded))
        return 0;
    return static_cast<qint16>(std::clamp(rounded, -32768.0, 32767.0));
}

QByteArray TrimPayload(char sub, double v)
{
    const auto value = static_cast<std::uint16_t>(TrimValue(v));
    QByteArray payload(4, '\0');
    payload[0] = 'T';
    payload[1] = sub;
    payload[2] = static_cast<char>(value & 0xFF);
    payload[3] = static_cast<char>(value >> 8);
    return payload;
}
