#pragma once

#include <QString>

class TransmitterSimulator;

/// The device path and serial number of simulated transmitter `index` (0, 1, ...): "sim:0",
/// "SIM0001", ...
QString SimulatedDevicePath(int index);
QString SimulatedSerialNumber(int index);

/// Gives simulated transmitter `index` the configuration block kept for it in `folder`
/// (SERIAL.block, hexadecimal); without one it keeps its factory block. A kept block that does
/// not fit the transmitter's type is named in a warning and left unused.
void LoadSimulatedBlock(const QString& folder, int index, TransmitterSimulator& simulator);
/// Keeps the simulator's block in `folder` for the next run; a failure is named in a warning.
void SaveSimulatedBlock(const QString& folder, int index, const TransmitterSimulator& simulator);

/// The same for the two trims (SERIAL.trims: "cell=TENTHS" and "temp=TENTHS" lines). Without
/// a file, or for a line that is not a trim within the transmitter's limits, the trim keeps its
/// factory value.
void LoadSimulatedTrims(const QString& folder, int index, TransmitterSimulator& simulator);
void SaveSimulatedTrims(const QString& folder, int index, const TransmitterSimulator& simulator);
