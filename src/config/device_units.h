#pragma once

#include <QtGlobal>

class EditorModel;

/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), independent
/// of the floating-point rounding mode in force.
double RoundHalfEven(double x);

/// The conversion parameters of the range in force: factor = nanosiemens per display unit
/// (RangeFactor), multiplier = 1, 10 or 100 after the cell constant, page1000 = the 1000 mS
/// settings page is in force (no multiplier there).
struct UnitScale
{
    int factor = 1;
    int multiplier = 1;
    bool page1000 = false;
};

/// The scale the editor model is on now. A factor of 0 (no range applied yet) counts as 1, so
/// a conversion before the first range pass neither divides by zero nor yields nonsense.
UnitScale CurrentUnitScale(const EditorModel& model);

/// A conductivity in display units as the transmitter's signed 32-bit value (tenths of µS/cm
/// divided by the cell constant). Saturates at the 32-bit limits; NaN gives 0.
qint32 ToDeviceUnits(double v, const UnitScale& scale);
qint32 ToDeviceUnits(double v, const EditorModel& model);

/// The inverse: a transmitter value in display units of the range in force.
double FromDeviceUnits(qint32 r, const UnitScale& scale);
double FromDeviceUnits(qint32 r, const EditorModel& model);
