/*
 * Draws two value series over a shared sample-number axis and redraws them on a timer instead of
 * once per point. Each new point goes into its graph and into running extents, then makes sure the
 * single-shot timer is running; the timeout fits the axes from the extents and queues a replot.
 * Because the fit reads the extents and not the stored points, it costs the same after ten samples
 * as after a million. Clicks on the legend strip come in through an event filter and end in the
 * colour dialog.
 */
#include "gui/shell/live_chart_widget.h"

#include "base/user_messages.h"
#include "editor/switch_point_geometry.h"
#include "gui/shell/envelope_graph.h"
#include "gui/widgets/plain_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

/// Sample-number ticks on powers of ten (or 2 and 5 times them where labels would touch),
/// never more than 500 pixels apart on screen and never overlapping.
class SampleTicker : public QCPAxisTicker
{
  public:
    explicit SampleTicker(const QCPAxis* axis) : m_axis(axis) {}

  protected:
    // The step comes from the axis width in pixels and the widest label, and is then held at 1 or
    // more. Labels are printed without decimals, so a smaller step would give neighbouring ticks
    // the same whole number.
    double getTickStep(const QCPRange& range) override
    {
        // Before the first layout the axis has no width yet; assume a narrow one so the
        // first pass never asks for a tick per sample.
        const int width = m_axis->axisRect()->width();
        const double pixels = width > 0 ? width : 500.0;
        const double step = SwitchPointGeometry::readableLabelStep(range.lower, range.upper, pixels,
                                                                   widestLabel(range), 2);
        return std::max(1.0, step);
    }

  private:
    // Measures three candidates instead of every label: both ends of the range and the whole
    // number below the upper end. For 0 to 1000 these are "0", "1000" and "999".
    double widestLabel(const QCPRange& range)
    {
        const QFontMetrics metrics(m_axis->tickLabelFont());
        const QLocale locale = m_axis->parentPlot()->locale();
        // The first character of QCustomPlot's format code is the number format; the characters
        // after it are display flags that getTickLabel does not take.
        const QChar format =
            m_axis->numberFormat().isEmpty() ? QLatin1Char('g') : m_axis->numberFormat().at(0);
        double widest = 0;
        for (const double value : {range.lower, range.upper, std::round(range.upper) - 1.0})
            widest = std::max<double>(
                widest, metrics.horizontalAdvance(getTickLabel(std::round(value), locale, format,
                                                               m_axis->numberPrecision())));
        return widest;
    }

    const QCPAxis* m_axis;
};

// Red sits in the lowest byte: 0x0000FF gives red and 0xFF0000 gives blue. Bits above the third
// byte are masked away.
QColor fromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QLabel* legendPanel(const char* name, const QString& caption, const QColor& fill,
                    const QColor& text, QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    ShowPlainText(*panel, caption);
    panel->setAlignment(Qt::AlignCenter);
    // Without this a child label paints no background, and the Window colour set below, which
    // pickColor later replaces, would not show.
    panel->setAutoFillBackground(true);
    panel->setCursor(Qt::PointingHandCursor);
    QFont font(QStringLiteral("Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(17);
    panel->setFont(font);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, fill);
    palette.setColor(QPalette::WindowText, text);
    panel->setPalette(palette);
    return panel;
}

// The chart owns the returned graph, so the widget keeps a plain pointer and must not delete it.
EnvelopeGraph* lineSeries(QCustomPlot* chart, QCPAxis* valueAxis, const char* name,
                          const QColor& color)
{
    // The graph registers itself with the chart.
    auto* graph = new EnvelopeGraph(chart->xAxis, valueAxis);
    graph->setObjectName(QString::fromLatin1(name));
    graph->setName(QString::fromLatin1(name));
    graph->setPen(QPen(color));
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setAdaptiveSampling(true);
    graph->setCrispWhenDense(true);
    return graph;
}

} // namespace

LiveChartWidget::LiveChartWidget(UserMessages& messages, QWidget* parent)
    : QWidget(parent), m_messages(messages)
{
    m_chart = new QCustomPlot(this);
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_chart->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new SampleTicker(m_chart->xAxis)));
    // Fixed notation without decimals prints sample 1000000 in full and not as a power of ten.
    m_chart->xAxis->setNumberFormat(QStringLiteral("f"));
    m_chart->xAxis->setNumberPrecision(0);
    m_chart->yAxis->setLabel(QStringLiteral("Messwert"));
    m_chart->yAxis2->setLabel(QStringLiteral("Temperatur"));
    m_chart->yAxis2->setVisible(true);
    m_conductivity = lineSeries(m_chart, m_chart->yAxis, "Chart1LineMesswert", Qt::red);
    m_temperature = lineSeries(m_chart, m_chart->yAxis2, "Chart1LineTemperatur", Qt::blue);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel5"));
    strip->setFixedHeight(50);
    m_panel2 = legendPanel("Panel2", QStringLiteral("Messwert"), Qt::red, Qt::black, strip);
    m_panel3 = legendPanel("Panel3", QStringLiteral("Temperatur"), Qt::blue,
                           QColor(0xFF, 0xFB, 0xF0), strip);
    // QLabel has no click signal, so the widget watches the mouse events of both panels itself.
    m_panel2->installEventFilter(this);
    m_panel3->installEventFilter(this);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->addWidget(m_panel2);
    stripLayout->addWidget(m_panel3);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_chart, 1);
    layout->addWidget(strip);

    m_replotTimer.setSingleShot(true);
    m_replotTimer.setInterval(kReplotIntervalMs);
    connect(&m_replotTimer, &QTimer::timeout, this, &LiveChartWidget::updateChart);
    fitAxes();
}

LiveChartWidget::~LiveChartWidget() = default;

QCPGraph* LiveChartWidget::conductivitySeries() const
{
    return m_conductivity;
}

QCPGraph* LiveChartWidget::temperatureSeries() const
{
    return m_temperature;
}

// Counts the points held, not spare capacity: 1000 samples of two doubles count as 16000 bytes,
// plus the pyramid.
std::size_t LiveChartWidget::sampleBytes() const
{
    std::size_t bytes = 0;
    for (const EnvelopeGraph* graph : {m_conductivity, m_temperature})
        bytes += static_cast<std::size_t>(graph->data()->size()) * sizeof(QCPGraphData) +
                 graph->pyramidBytes();
    return bytes;
}

// The x value goes into the extent both series share, so a point in either one widens the sample
// axis. A NaN value fails both comparisons in Extent::add and leaves the value axis as it was.
void LiveChartWidget::addTemperaturePoint(double x, double y)
{
    m_temperature->append(x, y);
    m_samples.add(x);
    m_temperatureValues.add(y);
    pointAdded();
}

void LiveChartWidget::addConductivityPoint(double x, double y)
{
    m_conductivity->append(x, y);
    m_samples.add(x);
    m_conductivityValues.add(y);
    pointAdded();
}

void LiveChartWidget::pointAdded()
{
    // A running timer is left alone. Restarting it would push the redraw back with each point, and
    // points closer together than the interval would hold it off for as long as they kept coming.
    if (!m_replotTimer.isActive())
        m_replotTimer.start();
}

void LiveChartWidget::fitAxes()
{
    // The axis spans at least 10 samples: samples 5 to 8 give 5 to 15, samples 5 to 200 give 5 to
    // 200.
    if (m_samples.empty())
        m_chart->xAxis->setRange(0, 10);
    else
        m_chart->xAxis->setRange(m_samples.min, std::max(m_samples.max, m_samples.min + 10));

    if (m_conductivityValues.empty()) {
        m_chart->yAxis->setRange(0, kDefaultConductivityMax);
    } else {
        const Extent& v = m_conductivityValues;
        // A constant reading still needs an axis with some height.
        if (v.max > v.min)
            m_chart->yAxis->setRange(v.min, v.max);
        else
            m_chart->yAxis->setRange(v.min - 1, v.max + 1);
    }

    if (m_temperatureValues.empty()) {
        m_chart->yAxis2->setRange(0, kTemperatureTop);
    } else {
        // The bottom stays at least 1 below the top, so the axis keeps some height. Readings of 20
        // to 25 give 20 to 100; a constant 120 gives 119 to 120.
        const double top = std::max(kTemperatureTop, m_temperatureValues.max);
        const double bottom = std::min(m_temperatureValues.min, top - 1);
        m_chart->yAxis2->setRange(bottom, top);
    }
}

void LiveChartWidget::updateChart()
{
    // The ranges are set before the replot is queued, so that the redraw already uses them.
    fitAxes();
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void LiveChartWidget::Panel2Click()
{
    pickColor(m_panel2);
}

void LiveChartWidget::Panel3Click()
{
    pickColor(m_panel3);
}

void LiveChartWidget::pickColor(QLabel* panel)
{
    // No value means the dialog was cancelled, and the panel keeps its colour.
    const std::optional<int> chosen = m_messages.chooseColor();
    if (!chosen)
        return;
    // Only the panel changes; the series keep their pens.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, fromBgr(*chosen));
    panel->setPalette(palette);
}

bool LiveChartWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first, because only then may the event be cast to a mouse event. A left
    // release on a legend panel is consumed; everything else goes on to QWidget.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_panel2) {
            Panel2Click();
            return true;
        }
        if (watched == m_panel3) {
            Panel3Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
