#pragma once

#include "calibration/platinum_sensor.h"
#include "calibration/standard_solution.h"
#include "sim/simulated_readings.h"

#include <QList>
#include <QString>

#include <optional>

/// How the simulated transmitter applies its two trims to a sensor's readings.
enum class SimulatedTrimModel {
    /// The documented behaviour: the shown conductivity is K (1 + c / 100) / R, and the cable
    /// compensation is taken off the platinum sensor's resistance.
    Multiply,
    /// A transmitter that acts the other way round: it divides by (1 + c / 100) and adds the
    /// cable compensation. The assistants must still end right, from the readings alone.
    Inverse,
};

/// A conductivity cell and a temperature sensor in a solution, for the simulated transmitter:
/// "--simulate-sensor=cell-error=PCT,solution=NAME|µS,temperature=°C[,temperature-error=K]
/// [,sensor=pt1000|pt100][,trim=multiply|inverse]".
///
/// Before any trim the cell reads cell-error % too high; with the cable compensation the
/// transmitter came with, the temperature sensor (through its cable) reads temperature-error K
/// too high. A named solution follows its table at the temperature;
/// a number is a fixed conductivity in µS/cm. The readings carry a small ripple, well inside
/// the assistants' default stability bands.
struct SimulatedSensor
{
    double cellErrorPercent = 0.0;
    QString solutionName;                     ///< as given
    std::optional<StandardSolution> solution; ///< a named one
    double fixedUs = 0.0;                     ///< without a named one
    double temperatureC = 25.0;
    double temperatureErrorK = 0.0;
    PlatinumSensor platinum;
    double r0 = 1000.0;
    SimulatedTrimModel trimModel = SimulatedTrimModel::Multiply;

    /// The solution's conductivity at a temperature (a table is held at its ends outside it).
    double solutionUs(double temperatureC) const;
};

/// Reads the option's value. `solutions` and `platinum` are the shipped data. Without a result,
/// `error` says what is wrong.
std::optional<SimulatedSensor> ParseSimulatedSensor(const QString& text,
                                                    const QList<StandardSolution>& solutions,
                                                    const PlatinumSensor& platinum, QString* error);

/// What the transmitter measures around the sensor at one moment.
struct SensorConditions
{
    qint64 ms = 0;
    double cellConstant = 1.0;     ///< 1/cm, of the selected cell constant
    int cellTrimTenths = 0;        ///< FSE_ZK x 10
    int tempTrimTenths = 0;        ///< FSE_TKOMP x 10
    int factoryTempTrimTenths = 0; ///< the cable compensation the transmitter came with
    bool hasCableTrim = false;     ///< types with the cable compensation (a platinum sensor)
    double percentPerKelvin = 0.0;
};

/// The sample the transmitter shows of `sensor` under `conditions`, with its trims applied
/// as `sensor.trimModel` says.
SimulatedSample SensorSample(const SimulatedSensor& sensor, const SensorConditions& conditions);
