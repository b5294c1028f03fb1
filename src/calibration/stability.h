#pragma once

#include <QList>
#include <QtGlobal>

/// When a reading counts as stable: over `windowMs`, every conductivity lies within
/// ±conductivityPercent of the middle of their range and every temperature within
/// ±temperatureK of theirs.
struct StabilityCriterion
{
    int windowMs = 30000;
    double conductivityPercent = 0.2;
    double temperatureK = 0.1;
    /// The temperature assistant watches the temperature only.
    bool watchConductivity = true;
};

/// The readings of the last window and whether they are stable. Times come from the caller
/// (the assistant's clock), so the rule is the same whoever drives it.
class StabilityWindow
{
  public:
    explicit StabilityWindow(const StabilityCriterion& criterion = {}) : m_criterion(criterion) {}

    const StabilityCriterion& criterion() const { return m_criterion; }
    void setCriterion(const StabilityCriterion& criterion);

    /// A reading at `timeMs`; readings must come in time order (an older one is ignored).
    void add(qint64 timeMs, double conductivity, double temperatureC);
    void clear();

    int count() const { return static_cast<int>(m_samples.size()); }
    /// The whole window is covered and every reading in it lies within the bands.
    bool isStable() const;
    /// How long the newest run of readings within the bands must still last: 0 when
    /// stable, the whole window before any reading.
    qint64 remainingMs() const;
    /// Means over the window (0 without readings).
    double meanConductivity() const;
    double meanTemperature() const;
    /// Half the range of the window's readings: in % of their middle, and in kelvin.
    double conductivitySpreadPercent() const;
    double temperatureSpreadK() const;

  private:
    struct Sample
    {
        qint64 timeMs;
        double conductivity;
        double temperatureC;
    };
    /// The oldest index of the newest run of readings that lies within both bands.
    qsizetype steadyRunStart() const;
    bool withinBands(double cMin, double cMax, double tMin, double tMax) const;

    StabilityCriterion m_criterion;
    QList<Sample> m_samples;
};
