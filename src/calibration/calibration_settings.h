#pragma once

#include "calibration/stability.h"

#include <QString>

/// The assistants' settings in the per-user store, group "calibration": the stability rule,
/// the two tolerances, the longest wait for a stable reading and the last technician's name.
/// A missing or unusable value reads as its default; every value is limited to its span.
struct CalibrationSettings
{
    StabilityCriterion stability;
    double cellTolerancePercent = 1.0;
    double temperatureToleranceK = 0.2;
    int maxWaitSeconds = 600;
    QString technician;

    /// The spans the settings (and the assistants' number boxes) allow.
    struct Span
    {
        double lowest;
        double highest;
    };
    static constexpr Span kStableSeconds{1, 600};
    static constexpr Span kStablePercent{0.01, 5};
    static constexpr Span kStableKelvin{0.01, 2};
    static constexpr Span kCellTolerance{0.05, 20};
    static constexpr Span kTemperatureTolerance{0.01, 5};
    static constexpr Span kMaxWaitSeconds{10, 7200};

    static CalibrationSettings read();
    void write() const;
};
