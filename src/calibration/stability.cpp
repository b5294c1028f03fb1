/*
 * Decides whether conductivity and temperature have settled, from a list of timed readings in time
 * order. Adding a reading also drops those the window no longer needs. The verdict comes from
 * walking back from the newest reading while the combined range stays within both bands, then
 * comparing the time this run spans with the window. Means and spreads instead use every kept
 * reading, steady or not.
 */
#include "calibration/stability.h"

#include <algorithm>
#include <cmath>

void StabilityWindow::setCriterion(const StabilityCriterion& criterion)
{
    // The kept readings were trimmed to the old window, so a new criterion starts from none.
    m_criterion = criterion;
    m_samples.clear();
}

void StabilityWindow::add(qint64 timeMs, double conductivity, double temperatureC)
{
    if (!m_samples.isEmpty() && timeMs < m_samples.last().timeMs)
        return;
    m_samples.append({timeMs, conductivity, temperatureC});
    // Kept: the window, and the one reading just before it, so that a window is covered
    // even when the readings do not fall on its edge.
    const qint64 edge = timeMs - m_criterion.windowMs;
    // With a window of 30000 ms and readings at 0, 20000 and 40000, the edge is 10000 and the
    // reading at 0 stays, because the next one lies after the edge.
    while (m_samples.size() > 1 && m_samples.at(1).timeMs <= edge)
        m_samples.removeFirst();
}

void StabilityWindow::clear()
{
    m_samples.clear();
}

bool StabilityWindow::withinBands(double cMin, double cMax, double tMin, double tMax) const
{
    const double cMiddle = (cMin + cMax) / 2.0;
    // Half the range is compared with a share of the middle: 0.2 % at 1413 allows about 2.83
    // either side. The tiny addends keep rounding from failing a range that lies exactly on the
    // limit.
    const bool conductivityOk =
        !m_criterion.watchConductivity ||
        (cMax - cMin) / 2.0 <= m_criterion.conductivityPercent / 100.0 * std::abs(cMiddle) + 1e-12;
    const bool temperatureOk = (tMax - tMin) / 2.0 <= m_criterion.temperatureK + 1e-9;
    return conductivityOk && temperatureOk;
}

qsizetype StabilityWindow::steadyRunStart() const
{
    if (m_samples.isEmpty())
        return 0;
    // The newest reading is always part of the run, so a single jump in it restarts the wait.
    qsizetype start = m_samples.size() - 1;
    double cMin = m_samples.last().conductivity;
    double cMax = cMin;
    double tMin = m_samples.last().temperatureC;
    double tMax = tMin;
    while (start > 0) {
        const Sample& s = m_samples.at(start - 1);
        const double c0 = std::min(cMin, s.conductivity);
        const double c1 = std::max(cMax, s.conductivity);
        const double t0 = std::min(tMin, s.temperatureC);
        const double t1 = std::max(tMax, s.temperatureC);
        if (!withinBands(c0, c1, t0, t1))
            break;
        cMin = c0;
        cMax = c1;
        tMin = t0;
        tMax = t1;
        --start;
    }
    return start;
}

bool StabilityWindow::isStable() const
{
    // The check for readings matters with a window of 0 ms, where remainingMs is 0 even without
    // any.
    return !m_samples.isEmpty() && remainingMs() == 0;
}

qint64 StabilityWindow::remainingMs() const
{
    if (m_samples.isEmpty())
        return m_criterion.windowMs;
    // One reading spans 0 ms, so the whole window remains; a run spanning 12000 of 30000 ms leaves
    // 18000.
    const qint64 covered = m_samples.last().timeMs - m_samples.at(steadyRunStart()).timeMs;
    return std::max<qint64>(0, m_criterion.windowMs - covered);
}

double StabilityWindow::meanConductivity() const
{
    if (m_samples.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (const Sample& s : m_samples)
        sum += s.conductivity;
    return sum / static_cast<double>(m_samples.size());
}

double StabilityWindow::meanTemperature() const
{
    if (m_samples.isEmpty())
        return 0.0;
    double sum = 0.0;
    for (const Sample& s : m_samples)
        sum += s.temperatureC;
    return sum / static_cast<double>(m_samples.size());
}

double StabilityWindow::conductivitySpreadPercent() const
{
    if (m_samples.isEmpty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(
        m_samples.cbegin(), m_samples.cend(),
        [](const Sample& a, const Sample& b) { return a.conductivity < b.conductivity; });
    const double middle = (lo->conductivity + hi->conductivity) / 2.0;
    return middle == 0.0 ? 0.0 : 100.0 * (hi->conductivity - lo->conductivity) / 2.0 / middle;
}

double StabilityWindow::temperatureSpreadK() const
{
    if (m_samples.isEmpty())
        return 0.0;
    const auto [lo, hi] = std::minmax_element(
        m_samples.cbegin(), m_samples.cend(),
        [](const Sample& a, const Sample& b) { return a.temperatureC < b.temperatureC; });
    return (hi->temperatureC - lo->temperatureC) / 2.0;
}
