/*
 * Stores label texts and builds two live series, announcing changes by signal. Both series count
 * up by one from their own counter. A caller adds both points first, then stampSample closes the
 * sample.
 */
#include "model/readings.h"

Readings::Readings(QObject* parent) : QObject(parent)
{
    // Inserted directly, not through setLabel, so hasReading stays false for these placeholders.
    m_labels.insert(QStringLiteral("LabelZKLive"), QStringLiteral("ZK: ?"));
    m_labels.insert(QStringLiteral("LabelZKrecv"), QStringLiteral("ZK: ?"));
    for (const char* key : {"OhmLabel", "TempLabel", "LFLabelUnKomp", "LFLabelKomp"})
        m_labels.insert(QString::fromLatin1(key), QStringLiteral("n/a"));
}

void Readings::setLabel(const QString& key, const QString& text)
{
    m_labels.insert(key, text);
    m_read.insert(key);
    emit labelChanged(key, text);
}

double Readings::addTemperaturePoint(double value)
{
    m_lastTempX += 1.0;
    emit temperaturePointAdded(m_lastTempX, value);
    return m_lastTempX;
}

double Readings::addConductivityPoint(double value)
{
    m_lastCondX += 1.0;
    emit conductivityPointAdded(m_lastCondX, value);
    return m_lastCondX;
}

void Readings::stampSample(qint64 timeMs)
{
    m_times.append(timeMs);
    // The number comes from the conductivity counter, so that point must already be added.
    emit sampleAdded(
        {static_cast<qint64>(m_lastCondX), timeMs, LatestConductivityNs, LatestTemperature});
}
