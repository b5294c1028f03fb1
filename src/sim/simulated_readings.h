#pragma once

#include <QByteArray>
#include <QtGlobal>

/// What the simulated cell measures at one moment.
struct SimulatedSample
{
    double uncompensatedUs = 0.0; ///< µS/cm as measured
    double compensatedUs = 0.0;   ///< µS/cm referred to 25 °C
    double temperatureC = 0.0;
    /// The cell's resistance in ohms; 0: K / uncompensated, as a cell without error shows it.
    double resistanceOhm = 0.0;
};

/// Slowly drifting, plausible readings: the conductivity wanders between about a fifth and
/// three quarters of the full scale, the temperature between 15 and 30 °C. A pure function of
/// the seed and the time, so a test that fixes both sees the same values every run.
class SimulatedReadings
{
  public:
    explicit SimulatedReadings(quint32 seed = 1);

    /// The sample at `ms` for a range with full scale `fullScaleUs` and a linear temperature
    /// coefficient of `percentPerKelvin`.
    SimulatedSample at(qint64 ms, double fullScaleUs, double percentPerKelvin) const;

  private:
    double m_phaseConductivity;
    double m_phaseRipple;
    double m_phaseTemperature;
};

/// What the measured-values reply needs besides the sample.
struct MeasurementContext
{
    int cellConstantCode = 0; ///< 0..2: multiplier 1, 10, 100 (ignored for the 1000 mS types)
    bool is1000mS = false;    ///< resistance in thousandths of an ohm, no cell-constant choice
    int rangeIndex = 0;       ///< shown as the internal shunt
    double fullScaleUs = 1.0;
    quint16 receiveCounter = 0;
};

/// The measured-values reply body: bytes 7 .. 34 of the reply, reply code "M" first.
QByteArray MeasuredValuesBody(const SimulatedSample& sample, const MeasurementContext& context);
