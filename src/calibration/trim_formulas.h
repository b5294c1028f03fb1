#pragma once

#include <optional>

struct PlatinumSensor;

/// The formulas of the two assistants. Conductivities in µS/cm, resistances in ohms, cell
/// constants in 1/cm, cell-constant trims in per cent, cable compensations in ohms.
namespace TrimFormulas {

/// The cell constant a reading is scaled with: 1 for the 1000 mS types, else 1 / multiplier.
double CellConstant(bool is1000mS, int multiplier);

/// The uncompensated conductivity a transmitter that multiplies by its trim shows:
/// K (1 + c / 100) / R.
double MultipliedConductivity(double cellConstant, double trimPercent, double ohm);

/// How far a reading lies from MultipliedConductivity, in per cent of it.
double MultiplicationDeviationPercent(double cellConstant, double trimPercent, double ohm,
                                      double uncompensatedUs);

/// The trim that brings `measured` to `reference` when the trim multiplies:
/// ((1 + c_old / 100) κ_ref / κ_meas − 1) · 100.
double DirectCellTrim(double oldTrimPercent, double referenceUs, double measuredUs);

/// The next trim from two measured responses (trim, reading), aiming at `target`; nothing
/// when the readings do not differ (the trim does not act on them).
std::optional<double> SecantTrim(double trim0, double reading0, double trim1, double reading1,
                                 double target);

/// The cable compensation in ohms that moves a platinum sensor's reading from `measuredC` to
/// `referenceC`, when the transmitter subtracts it from the sensor's resistance: the
/// resistance difference of the two temperatures.
double CableCompensationStep(const PlatinumSensor& table, double r0, double measuredC,
                             double referenceC);

/// A value as the transmitter keeps it: rounded to tenths, halves to the even neighbour.
double Tenths(double value);

/// Deviation of a reading from its reference in per cent of the reference.
double DeviationPercent(double reading, double reference);

} // namespace TrimFormulas
