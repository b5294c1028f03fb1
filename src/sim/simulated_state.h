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
