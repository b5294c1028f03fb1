#pragma once

#include <QList>
#include <QString>

#include <optional>

/// The stage 1 limits of USP <645>: non-temperature-compensated conductivity against the
/// temperature, in steps, as its data file gives them.
struct UspStage1Limits
{
    struct Row
    {
        double temperatureC;
        double limitUs; ///< µS/cm
    };
    double stepC = 5.0;
    QList<Row> rows; ///< rising temperatures, one per step
    QString source;
};

/// The stage 1 verdict on one reading.
struct UspVerdict
{
    double stepC = 0.0;         ///< the measured temperature rounded down to the table's step
    double limitUs = 0.0;       ///< the limit of that step
    double marginUs = 0.0;      ///< limit minus reading: negative when it fails
    double marginPercent = 0.0; ///< the margin in % of the limit
    bool passes = false;        ///< the reading is not above the limit
};

/// Stage 1 of USP <645> for an uncompensated conductivity (µS/cm) at a temperature; nothing
/// when the temperature lies outside the table (below its first step or past its last).
std::optional<UspVerdict> UspStage1(const UspStage1Limits& limits, double uncompensatedUs,
                                    double temperatureC);

/// A relay switch point at `percent` of a limit.
double SwitchPointAt(double limitUs, double percent);

/// The linear temperature coefficient in %/K that refers both readings to the same value at
/// 25 °C: α = 100 (κ2 − κ1) / (κ1 (T2 − 25) − κ2 (T1 − 25)). Nothing when the two readings
/// cannot give one (the same temperature, a zero or negative conductivity, a zero divisor).
std::optional<double> LinearCoefficient(double kappa1, double t1, double kappa2, double t2);

/// Total dissolved solids in mg/l from the compensated conductivity (µS/cm at 25 °C).
double TotalDissolvedSolids(double compensatedUs, double factor);
/// The usual span of TDS factors, for the number box.
inline constexpr double kTdsFactorLowest = 0.4;
inline constexpr double kTdsFactorHighest = 1.0;
inline constexpr double kTdsFactorDefault = 0.64;
