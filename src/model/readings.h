#pragma once

#include "model/sample_times.h"
#include "model/trend_csv.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

/// What the transmitter last reported: the texts of the live labels (log window, the
/// configuration window's live strip, start window status panel 2) and the latest values.
///
/// Label keys are the control names: "LastRecv", "LabelZKLive", "Label1".."Label5", "Label43",
/// "LabelRecCount" (log window); "LabelZKrecv", "OhmLabel", "TempLabel", "LFLabelUnKomp",
/// "LFLabelKomp" (configuration window); "StatusPanel2" (start window).
class Readings : public QObject
{
    Q_OBJECT
  public:
    explicit Readings(QObject* parent = nullptr);

    QString label(const QString& key) const { return m_labels.value(key); }
    void setLabel(const QString& key, const QString& text);
    const QHash<QString, QString>& labels() const { return m_labels; }
    /// Whether a reading has set the label; until then it holds its German placeholder and a
    /// window shows its own translated one instead.
    bool hasReading(const QString& key) const { return m_read.contains(key); }

    /// Compensated conductivity in nS of the last measured-values reply (0 before the first).
    double LatestConductivityNs = 0.0;
    /// Temperature in °C of the last measured-values reply.
    double LatestTemperature = 0.0;
    /// Device type of the last valid reply with a non-zero type byte; 0 before the first.
    int ReportedDeviceType = 0;

    /// Adds a point to a live series; x is the last x of that series + 1 (1 for the first).
    double addTemperaturePoint(double value);
    double addConductivityPoint(double value);
    double lastTemperatureX() const { return m_lastTempX; }
    /// Completes the sample whose two points were just added: keeps its wall-clock time and
    /// reports the whole sample.
    void stampSample(qint64 timeMs);
    /// The wall-clock times of the samples so far; sample n (the chart's x) is index n - 1.
    const SampleTimes& sampleTimes() const { return m_times; }

  signals:
    void labelChanged(const QString& key, const QString& text);
    void temperaturePointAdded(double x, double value);
    void conductivityPointAdded(double x, double value);
    /// After both points of one reply, with the time it arrived.
    void sampleAdded(const TrendSample& sample);

  private:
    QHash<QString, QString> m_labels;
    QSet<QString> m_read;
    double m_lastTempX = 0.0;
    double m_lastCondX = 0.0;
    SampleTimes m_times;
};
