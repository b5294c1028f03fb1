/*
 * Draws one switch-point chart with QCustomPlot: setChartGeometry turns the output series of a
 * ChartGeometry into filled curves, sets the axes, rebuilds the legend and queues a replot. Curves
 * are made once per series name, kept in m_curves and reused, so a later geometry only changes
 * their data, colours and visibility. The marker has a buffered layer of its own, which setMarker
 * and clearMarker replot alone. The x axis shares m_ticker with the widget and asks it for labels
 * at each replot. Legend titles are looked up by their German text in m_titles, which retranslate
 * refills.
 */
#include "gui/editor/switch_point_chart_widget.h"

#include "base/texts.h"
#include "model/control_states.h"

#include <QFontMetrics>

#include <cmath>

/// Labels on steps of a power of ten, only inside the label range of the axis.
class PowerOfTenTicker : public QCPAxisTicker
{
  public:
    explicit PowerOfTenTicker(const QCustomPlot& plot) : m_plot(plot) {}

    // Takes effect at the next replot, when the axis asks the ticker for its step and ticks again.
    void setLabelRange(double from, double to)
    {
        m_from = from;
        m_to = to;
    }

  protected:
    double getTickStep(const QCPRange& range) override
    {
        // The whole viewport is at least as wide as the axis, so the real label distance is
        // never larger than the one estimated here.
        const double width = m_plot.viewport().width();
        const double span = range.size();
        // The negated comparisons also catch NaN, which a test for span <= 0 would let through.
        if (!(span > 0) || !(width > 0))
            return SwitchPointGeometry::labelStep(span, width);
        // Only the labelled part [from, to] counts for the number of labels.
        const double from = std::max(m_from, range.lower);
        const double to = std::min(m_to, range.upper);
        // The part of the width that carries labels: with 600 px, an axis from -10 to 110 and
        // labels from 0 to 100 this is 600 * 100 / 120 = 500 px.
        const double labelledPx = width * (to - from) / span;
        return SwitchPointGeometry::readableLabelStep(from, to, labelledPx, widestLabel(from, to),
                                                      SwitchPointChartWidget::kMinLabels);
    }

    int getSubTickCount(double) override { return 1; }

    QVector<double> createTickVector(double tickStep, const QCPRange& range) override
    {
        QVector<double> ticks;
        const double from = std::max(m_from, range.lower);
        const double to = std::min(m_to, range.upper);
        if (!(tickStep > 0) || from > to)
            return ticks;
        // Rounding can put an exact multiple just off a whole number: 0.3 / 0.1 gives
        // 2.9999999999999996, and without the 1e-9 the floor below would lose the label at 0.3.
        // With labels from 0 to 100 and a step of 20, k runs from 0 to 5.
        const double first = std::ceil(from / tickStep - 1e-9);
        const double last = std::floor(to / tickStep + 1e-9);
        for (double k = first; k <= last && ticks.size() < 1000; k += 1.0)
            ticks.append(k * tickStep);
        return ticks;
    }

  private:
    double widestLabel(double from, double to)
    {
        const QCPAxis* axis = m_plot.xAxis;
        const QFontMetrics metrics(axis->tickLabelFont());
        const QChar format =
            axis->numberFormat().isEmpty() ? QLatin1Char('g') : axis->numberFormat().at(0);
        double widest = 0;
        // A value just under the top can be wider than both ends: a range up to 10 also measures
        // 9.5.
        for (const double value : {from, to, to * 0.95})
            widest = std::max<double>(
                widest, metrics.horizontalAdvance(
                            getTickLabel(value, m_plot.locale(), format, axis->numberPrecision())));
        return widest;
    }

    const QCustomPlot& m_plot;
    double m_from = 0.0;
    double m_to = 100.0;
};

namespace {

/// Every title the legend can show, with the last part of its text key.
struct LegendTitle
{
    const char* german;
    const char* key;
};
constexpr LegendTitle kLegendTitles[] = {
    {"LED1", "led1"},    {"LED2", "led2"},   {"Relais", "relais"},   {"Opto 1", "opto1"},
    {"Opto 2", "opto2"}, {"Piezo", "piezo"}, {"Analog1", "analog1"}, {"Analog2", "analog2"},
};

QPen outlineOf(const QColor& fill)
{
    return QPen(fill.darker(140), 1.0);
}

// QCPCurve joins the points in the order given, so a triangle is stored as four points, the last
// equal to the first. An empty list clears the curve.
void setPolygon(QCPCurve* curve, const QList<QPointF>& points)
{
    QVector<double> keys;
    QVector<double> values;
    keys.reserve(points.size() + 1);
    values.reserve(points.size() + 1);
    for (const QPointF& p : points) {
        keys.append(p.x());
        values.append(p.y());
    }
    // The fill closes itself; the outline needs the first point again.
    if (!points.isEmpty()) {
        keys.append(points.first().x());
        values.append(points.first().y());
    }
    curve->setData(keys, values);
}

} // namespace

SwitchPointChartWidget::SwitchPointChartWidget(QWidget* parent)
    : QCustomPlot(parent), m_ticker(new PowerOfTenTicker(*this))
{
    setLocale(QLocale()); // the program's number format on the labels
    setBackground(Qt::white);
    setMinimumSize(200, 120);

    yAxis->grid()->setVisible(false);
    yAxis->setTicks(false);
    yAxis->setTickLabels(false);
    yAxis->setRange(0, 20);
    xAxis->setTicker(m_ticker);
    xAxis->grid()->setSubGridVisible(false);
    xAxis->setRange(-10, 110);
    xAxis2->setVisible(false);

    // Legend in its own row below the plot; the empty cells beside it keep it centred.
    legend->setVisible(true);
    legend->setBorderPen(Qt::NoPen);
    legend->setBrush(Qt::NoBrush);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setWrap(3);
    legend->setColumnSpacing(16);
    // applyLegendTitles limits the legend by its outer size, so the constraint has to count the
    // margins too.
    legend->setSizeConstraintRect(QCPLayoutElement::scrOuterRect);
    // QCustomPlot puts the legend inside the axis rect by default, where it would cover the
    // polygons.
    axisRect()->insetLayout()->take(legend);
    auto* legendRow = new QCPLayoutGrid;
    plotLayout()->addElement(1, 0, legendRow);
    plotLayout()->setRowStretchFactor(1, 0.001);
    legendRow->addElement(0, 0, new QCPLayoutElement(this));
    legendRow->addElement(0, 1, legend);
    legendRow->addElement(0, 2, new QCPLayoutElement(this));
    legendRow->setMargins(QMargins(0, 0, 0, 4));

    addLayer(QStringLiteral("marker"), layer(QStringLiteral("main")), limAbove);
    m_markerLayer = layer(QStringLiteral("marker"));
    // A buffered layer has its own paint buffer, so it can be replotted without redrawing the
    // polygons.
    m_markerLayer->setMode(QCPLayer::lmBuffered);
    m_marker = new QCPCurve(xAxis, yAxis);
    m_marker->setLayer(m_markerLayer);
    // A new plottable enters the legend by itself; the marker must not be listed there.
    m_marker->removeFromLegend();
}

SwitchPointChartWidget::~SwitchPointChartWidget() = default;

QColor SwitchPointChartWidget::toColor(int bgr)
{
    // Tested before the bytes are unpacked, so this value gives grey and not the colour of its
    // bytes. In other values red is the lowest byte: 0x0000FF becomes (255, 0, 0).
    if (bgr == kDefaultColor)
        return QColor(Qt::gray);
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QCPCurve* SwitchPointChartWidget::seriesCurve(const QString& seriesName) const
{
    return m_curves.value(seriesName);
}

QCPCurve* SwitchPointChartWidget::curveFor(const QString& seriesName)
{
    QCPCurve*& curve = m_curves[seriesName];
    if (!curve) {
        curve = new QCPCurve(xAxis, yAxis);
        curve->setName(seriesName);
    }
    return curve;
}

void SwitchPointChartWidget::setChartGeometry(const ChartGeometry& geometry)
{
    // The last entry is the marker, handled below. Comparing i + 1 with the size also copes with
    // an empty list, where size() - 1 would wrap round to a huge number.
    for (std::size_t i = 0; i + 1 < geometry.series.size(); ++i) {
        const ChartSeries& s = geometry.series[i];
        QCPCurve* curve = curveFor(s.name);
        // An inactive series keeps its curve, hidden and without points, ready for a later
        // geometry.
        const bool drawn = s.active && !s.points.isEmpty();
        const QColor fill = toColor(s.fillColor);
        curve->setVisible(drawn);
        curve->setBrush(fill);
        curve->setPen(outlineOf(fill));
        setPolygon(curve, drawn ? s.points : QList<QPointF>());
    }
    // Must follow the loop above: rebuildLegend uses the curve of every series it lists without a
    // null check.
    rebuildLegend(geometry);

    const HorizontalAxis& h = geometry.horizontal;
    xAxis->setRange(h.minimum, h.maximum);
    m_ticker->setLabelRange(h.labelMinimum, h.labelMaximum);
    yAxis->setRange(0, geometry.verticalMax);

    if (!geometry.series.empty()) {
        const ChartSeries& m = geometry.marker();
        const QColor fill = toColor(m.fillColor);
        m_marker->setBrush(fill);
        m_marker->setPen(outlineOf(fill));
        setPolygon(m_marker, m.active ? m.points : QList<QPointF>());
    }
    replot(rpQueuedReplot);
}

void SwitchPointChartWidget::setTexts(const Texts* texts)
{
    // Without this, texts no longer in use would go on triggering retranslate.
    if (m_texts)
        disconnect(m_texts, nullptr, this, nullptr);
    m_texts = texts;
    if (m_texts)
        connect(m_texts, &Texts::changed, this, &SwitchPointChartWidget::retranslate);
    retranslate();
}

void SwitchPointChartWidget::retranslate()
{
    m_titles.clear();
    if (m_texts) {
        // The German text is both the fallback and the key, so it must match the geometry's title
        // letter for letter. A title missing from the table is shown as it is.
        for (const LegendTitle& title : kLegendTitles) {
            const QString german = QString::fromLatin1(title.german);
            m_titles.insert(german, m_texts->window(QStringLiteral("tmainform.chartlegend.") +
                                                        QLatin1String(title.key),
                                                    german));
        }
    }
    applyLegendTitles();
    replot(rpQueuedReplot);
}

QString SwitchPointChartWidget::legendTitle(const QString& german) const
{
    return m_titles.value(german, german);
}

QStringList SwitchPointChartWidget::legendEntries() const
{
    QStringList entries;
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
            entries << item->plottable()->name();
    return entries;
}

void SwitchPointChartWidget::rebuildLegend(const ChartGeometry& geometry)
{
    // Curves just made by curveFor have already added themselves to the legend. Clearing it first
    // leaves only the series picked below, in the order of the geometry.
    legend->clearItems();
    m_legendCurves.clear();
    for (std::size_t i = 0; i + 1 < geometry.series.size(); ++i) {
        const ChartSeries& s = geometry.series[i];
        if (s.active && s.inLegend && !s.title.isEmpty()) {
            QCPCurve* curve = m_curves.value(s.name);
            m_legendCurves.insert(curve, s.title);
            curve->addToLegend();
        }
    }
    applyLegendTitles();
}

void SwitchPointChartWidget::applyLegendTitles()
{
    // A legend entry shows the name of its curve, so renaming the curve is enough. seriesCurve
    // still finds it, because m_curves is keyed by the series name.
    for (auto it = m_legendCurves.cbegin(); it != m_legendCurves.cend(); ++it)
        it.key()->setName(legendTitle(it.value()));
    // The legend row is as wide as its texts, which differ per language.
    legend->setMaximumSize(legend->minimumOuterSizeHint());
}

void SwitchPointChartWidget::setMarker(const ChartSeries& marker)
{
    const QColor fill = toColor(marker.fillColor);
    m_marker->setBrush(fill);
    m_marker->setPen(outlineOf(fill));
    setPolygon(m_marker, marker.active ? marker.points : QList<QPointF>());
    m_markerLayer->replot();
}

void SwitchPointChartWidget::clearMarker()
{
    m_marker->data()->clear();
    m_markerLayer->replot();
}

QPixmap SwitchPointChartWidget::renderPixmap(int width, int height, double scale)
{
    QPixmap pixmap = toPixmap(width, height, scale);
    // Drawing the picture laid the chart out for its size; lay it out for the widget again,
    // or the next marker alone would be drawn against the picture's axes.
    replot();
    return pixmap;
}
