#pragma once

#include <QTimer>
#include <QWidget>

#include <limits>

class EnvelopeGraph;
class QCPGraph;
class QCustomPlot;
class QLabel;
class UserMessages;

/// The start window's live chart Chart1: compensated conductivity (left axis) and temperature
/// (right axis) over the sample number, with the legend strip Panel5 whose two panels pick
/// their own colours. It keeps every sample; appending is O(1) and redraws are coalesced, so
/// days of polling stay smooth.
class LiveChartWidget : public QWidget
{
    Q_OBJECT
  public:
    /// Redraws are coalesced to at most 25 per second.
    static constexpr int kReplotIntervalMs = 40;
    /// Left axis before the first conductivity point.
    static constexpr double kDefaultConductivityMax = 100000.0;
    /// The temperature axis always reaches at least this far up.
    static constexpr double kTemperatureTop = 100.0;

    explicit LiveChartWidget(UserMessages& messages, QWidget* parent = nullptr);
    ~LiveChartWidget() override;

    QCustomPlot* chart() const { return m_chart; }
    QCPGraph* conductivitySeries() const;
    QCPGraph* temperatureSeries() const;
    /// Bytes the series hold for their samples, their min/max pyramids included.
    std::size_t sampleBytes() const;
    /// Whether a coalesced redraw is waiting for its timer.
    bool replotPending() const { return m_replotTimer.isActive(); }

  public slots:
    /// Appends (x, °C) to Chart1LineTemperatur.
    void addTemperaturePoint(double x, double y);
    /// Appends (x, nS) to Chart1LineMesswert.
    void addConductivityPoint(double x, double y);
    /// Fits the axes to what has arrived so far, without looking at the stored points.
    void fitAxes();
    /// The coalescing timer's work: fit the axes and queue one redraw.
    void updateChart();
    void Panel2Click();
    void Panel3Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Running minimum and maximum of one coordinate.
    struct Extent
    {
        double min = std::numeric_limits<double>::infinity();
        double max = -std::numeric_limits<double>::infinity();
        bool empty() const { return min > max; }
        void add(double v)
        {
            if (v < min)
                min = v;
            if (v > max)
                max = v;
        }
    };

    void pointAdded();
    void pickColor(QLabel* panel);

    UserMessages& m_messages;
    QCustomPlot* m_chart = nullptr;
    EnvelopeGraph* m_conductivity = nullptr;
    EnvelopeGraph* m_temperature = nullptr;
    QLabel* m_panel2 = nullptr;
    QLabel* m_panel3 = nullptr;
    QTimer m_replotTimer;
    Extent m_samples;
    Extent m_conductivityValues;
    Extent m_temperatureValues;
};
