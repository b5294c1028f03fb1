/*
 * Computes the polygons of the conductivity and temperature charts, without painting them.
 * initialCharts() sets up the series, DrawSwitchPointCharts() clears and refills the outputs'
 * series from the model, and DrawPositionMarkers() adds a pin at the live values. Outputs are
 * stacked upwards in rows; the row reached at the end becomes the chart's height, which the pins
 * use, so the switch points have to be drawn before the markers. The last functions choose the
 * axis limits and a label distance that stays readable.
 */
#include "editor/switch_point_geometry.h"

#include "model/editor_model.h"
#include "model/output_controls.h"

#include <cmath>
#include <functional>
#include <vector>

const ChartSeries* ChartGeometry::find(const QString& seriesName) const
{
    for (const ChartSeries& s : series)
        if (s.name == seriesName)
            return &s;
    return nullptr;
}

ChartSeries* ChartGeometry::find(const QString& seriesName)
{
    // The search is written once, in the const overload. Casting const away is allowed because
    // this object is not const here.
    return const_cast<ChartSeries*>(std::as_const(*this).find(seriesName));
}

namespace SwitchPointGeometry {
namespace {

namespace Out = OutputControls;

/// The output series of each chart in legend order; the marker follows them.
struct SeriesRow
{
    // Appended to the chart's prefix, so "LED1" becomes LF_ChartPolyLED1 in one chart and
    // TEMP_ChartPolyLED1 in the other.
    const char* suffix;
    const char* title;
    const char* colorPanel;
};
// The position counts: resetOutputs() pairs entry i with series i of a chart. The "_b" entries
// take the second bar of an inverted output; they have no title and stay out of the legend.
constexpr SeriesRow kSeries[] = {
    {"LED1", "LED1", Out::kRedLed.colorPanel},
    {"LED2", "LED2", Out::kGreenLed.colorPanel},
    {"Relais", "Relais", Out::kRelay.colorPanel},
    {"Relais_b", "", Out::kRelay.colorPanel},
    {"Opto1", "Opto 1", Out::kOpto1.colorPanel},
    {"Opto1_b", "", Out::kOpto1.colorPanel},
    {"Opto2", "Opto 2", Out::kOpto2.colorPanel},
    {"Opto2_b", "", Out::kOpto2.colorPanel},
    {"Piezo", "Piezo", Out::kBuzzer.colorPanel},
    {"Analog1", "Analog1", Out::kAnalog1.colorPanel},
    {"Analog2", "Analog2", Out::kAnalog2.colorPanel},
};

/// Outputs with a lower and an upper switch point, drawn as one bar or, inverted, as two.
struct SwitchOutput
{
    const SwitchOutputControls& controls;
    const char* series;
    bool followsFunction; ///< false: the function does not change the drawing
};
constexpr SwitchOutput kSwitchOutputs[] = {
    {Out::kRelay, "Relais", false},
    {Out::kOpto1, "Opto1", true},
    {Out::kOpto2, "Opto2", true},
};

struct AnalogOutput
{
    const AnalogOutputControls& controls;
    const char* series;
};
constexpr AnalogOutput kAnalogOutputs[] = {
    {Out::kAnalog1, "Analog1"},
    {Out::kAnalog2, "Analog2"},
};

const QString kLfPrefix = QStringLiteral("LF_ChartPoly");
const QString kTempPrefix = QStringLiteral("TEMP_ChartPoly");

QString name(const char* s)
{
    return QString::fromLatin1(s);
}

ChartGeometry emptyChart(const QString& chartName, const QString& prefix, const QString& marker,
                         HorizontalAxis axis)
{
    ChartGeometry chart;
    chart.name = chartName;
    chart.horizontal = axis;
    // Both charts get the full set of series, because an output can move to the other chart when
    // its source changes. The marker is added last, so the indexes of the table hold.
    for (const SeriesRow& row : kSeries)
        chart.series.push_back({prefix + name(row.suffix), name(row.title), {}, 0, false, false});
    chart.series.push_back({marker, QString(), {}, kMarkerGreen, false, false});
    return chart;
}

/// Where an output is drawn: its chart, that chart's row counter and the band's right end.
struct Target
{
    ChartGeometry& chart;
    const QString& prefix;
    // A reference into the Painter: advancing it through a const Target still moves the chart's
    // shared counter.
    double& row;
    double end;

    // The suffix must come from kSeries, as the result of the search is used without a null test.
    ChartSeries& series(const QString& suffix) const { return *chart.find(prefix + suffix); }

    void bar(const QString& suffix, double from, double to) const
    {
        // A rectangle one row high. From 20 to 100 in row 1 it has the corners (20,1), (100,1),
        // (100,2) and (20,2). Points are appended, so the series must have been cleared before.
        ChartSeries& s = series(suffix);
        s.points << QPointF(from, row) << QPointF(to, row) << QPointF(to, row + 1)
                 << QPointF(from, row + 1);
        s.active = true;
    }

    void ramp(const QString& suffix, double foot) const
    {
        // A triangle two rows high that rises from 0 to the right end. A foot above 0 adds a
        // fourth corner on the left edge, so the slope starts at that height instead of at zero.
        ChartSeries& s = series(suffix);
        s.points << QPointF(0, row) << QPointF(end, row) << QPointF(end, row + 2);
        if (foot > 0)
            s.points << QPointF(0, row + foot);
        s.active = true;
    }

    void show(const QString& suffix) const
    {
        ChartSeries& s = series(suffix);
        s.active = true;
        s.inLegend = true;
    }
};

// Draws the outputs one after the other and counts the used rows separately for each chart. The
// order of the calls is therefore the order of the rows from the bottom up.
class Painter
{
  public:
    Painter(const EditorModel& model, SwitchPointCharts& charts) : m_model(model), m_charts(charts)
    {
    }

    Target conductivity() { return {m_charts.ChartLF, kLfPrefix, m_z, m_fullScale}; }
    Target temperature() { return {m_charts.ChartTemp, kTempPrefix, m_w, 100.0}; }
    Target bySource(const char* source)
    {
        // No selection (-1) also counts as temperature, since the test is for anything but 0.
        return m_model.index(name(source)) != 0 ? temperature() : conductivity();
    }

    void leds()
    {
        const Target t = conductivity();
        const char* const series[] = {"LED1", "LED2"};
        for (std::size_t i = 0; i < Out::kLeds.size(); ++i) {
            const QString led = name(series[i]);
            t.bar(led, value(Out::kLeds[i].lower), value(Out::kLeds[i].upper));
            t.show(led);
            // One row for the bar and one left free above it.
            t.row += 2;
        }
    }

    void switchOutput(const SwitchOutput& out)
    {
        const SwitchOutputControls& c = out.controls;
        const Target t = bySource(c.source);
        const QString series = name(out.series);
        // The function is asked before the inversion, so an opto output on the ramp ignores its
        // invert box. The relay skips this test and keeps its bars whatever its function is.
        if (out.followsFunction && m_model.index(name(c.function)) != 0) {
            t.ramp(series, 0);
            // Two rows for the ramp and one free.
            t.row += 3;
        } else if (m_model.checked(name(c.invert))) {
            // Inverted, the output is on outside its switch points: with 20 and 100 on a scale to
            // 1000 the bars run from 0 to 20 and from 100 to 1000.
            t.bar(series, 0, value(c.lower));
            t.bar(series + QStringLiteral("_b"), value(c.upper), t.end);
            t.row += 2;
        } else {
            t.bar(series, value(c.lower), value(c.upper));
            t.row += 2;
        }
        t.show(series);
    }

    void buzzer()
    {
        const BuzzerControls& c = Out::kBuzzer;
        // Returns before a row is taken, so a signaller that is off leaves no gap.
        if (!m_model.checked(name(c.active)))
            return;
        const Target t = conductivity();
        const QString series = QStringLiteral("Piezo");
        t.bar(series, value(c.lower), value(c.upper));
        t.show(series);
        t.row += 2;
    }

    void analogOutput(const AnalogOutput& out)
    {
        const Target t = bySource(out.controls.source);
        const QString series = name(out.series);
        // With any index besides 0 and 1 no ramp is drawn, yet the output keeps its legend entry
        // and its rows.
        const int scale = m_model.index(name(out.controls.scale));
        if (scale == 0)
            t.ramp(series, 0);
        else if (scale == 1)
            t.ramp(series, 0.4); // 4 mA of 20 mA on a ramp two rows high
        t.show(series);
        t.row += 3;
    }

    bool pageShown(const char* page) const { return m_model.visible(name(page)); }

    void finish()
    {
        // Call this after the last output. With both LEDs alone, the conductivity counter goes
        // from 1 to 3 to 5, and 5 becomes the chart's height.
        m_charts.ChartLF.verticalMax = m_z;
        m_charts.ChartTemp.verticalMax = m_w;
    }

  private:
    double value(const char* spin) const { return m_model.value(name(spin)); }

    const EditorModel& m_model;
    SwitchPointCharts& m_charts;
    // Read once when the Painter is made, so the range must be set before. It needs m_model, which
    // has to stay declared above it.
    double m_fullScale = m_model.RangeFullScale;
    double m_z = 1;
    double m_w = 1;
};

void resetOutputs(const EditorModel& model, ChartGeometry& chart)
{
    // Runs over the table and not over the chart's series, which leaves the marker behind them
    // untouched. The colours are read again here, so a changed colour panel shows at the next
    // drawing.
    for (std::size_t i = 0; i < std::size(kSeries); ++i) {
        ChartSeries& s = chart.series[i];
        s.points.clear();
        s.active = false;
        s.inLegend = false;
        s.fillColor = model.color(name(kSeries[i].colorPanel));
    }
}

int markerColor(const LiveValues& live)
{
    // Red warns that the values come from a device of another type than the selected one.
    return live.reportedDeviceType != live.selectedDeviceType ? kMarkerRed : kMarkerGreen;
}

void setMarker(ChartSeries& marker, int color, QList<QPointF> points)
{
    marker.fillColor = color;
    marker.points = std::move(points);
    marker.active = true;
}

} // namespace

SwitchPointCharts initialCharts()
{
    // Without a full scale the conductivity axis keeps its default limits until
    // RescaleConductivityChart() sets them.
    return {emptyChart(QStringLiteral("ChartLF"), kLfPrefix, QStringLiteral("LF_ChartPos"),
                       conductivityAxis(std::nullopt)),
            emptyChart(QStringLiteral("ChartTemp"), kTempPrefix, QStringLiteral("TEMP_ChartPos"),
                       temperatureAxis())};
}

void DrawSwitchPointCharts(const EditorModel& model, SwitchPointCharts& charts)
{
    // The bars and ramps append points, so without this reset old shapes would remain under the
    // new ones.
    resetOutputs(model, charts.ChartLF);
    resetOutputs(model, charts.ChartTemp);

    Painter painter(model, charts);
    if (painter.pageShown(Out::kLedPage))
        painter.leds();
    for (const SwitchOutput& out : kSwitchOutputs)
        if (painter.pageShown(out.controls.page))
            painter.switchOutput(out);
    if (painter.pageShown(Out::kBuzzer.page))
        painter.buzzer();
    for (const AnalogOutput& out : kAnalogOutputs)
        if (painter.pageShown(out.controls.page))
            painter.analogOutput(out);
    painter.finish();
}

void DrawPositionMarkers(const EditorModel& model, const LiveValues& live,
                         SwitchPointCharts& charts)
{
    const int color = markerColor(live);
    const double fullScale = model.RangeFullScale;

    double x = live.conductivityNs;
    // A factor of 0 means no range applied yet: the value is shown as it is.
    if (model.RangeFactor != 0 && live.conductivityNs != 0.0)
        x = live.conductivityNs / model.RangeFactor;
    // A value above the range keeps its pin at the right edge; there is no such limit at the lower
    // end.
    if (x > fullScale)
        x = fullScale;
    // The foot reaches 1% of full scale to each side and the needle 0.05%, so the pin looks alike
    // in all ranges: for 1000 that is 10 and 0.5.
    setMarker(charts.ChartLF.marker(), color,
              pinShape(x, fullScale / 100.0, fullScale / 2000.0, charts.ChartLF.verticalMax));

    // The same proportions on a scale of 100, here without a limit on the value.
    setMarker(charts.ChartTemp.marker(), color,
              pinShape(live.temperature, 1.0, 0.05, charts.ChartTemp.verticalMax));
}

void clearPositionMarkers(SwitchPointCharts& charts)
{
    charts.ChartLF.marker().points.clear();
    charts.ChartTemp.marker().points.clear();
}

HorizontalAxis conductivityAxis(std::optional<int> fullScale)
{
    if (!fullScale)
        return {};
    const double fs = *fullScale;
    // A margin of 5% on both sides, then the limits of the scale itself: 1000 gives -50, 1050, 0
    // and 1000.
    return {-0.05 * fs, fs + 0.05 * fs, 0.0, fs};
}

HorizontalAxis temperatureAxis()
{
    return {};
}

void RescaleConductivityChart(int fullScale, SwitchPointCharts& charts)
{
    // Changes the axis alone; shapes already drawn keep their old coordinates until the charts are
    // drawn again.
    charts.ChartLF.horizontal = conductivityAxis(fullScale);
}

QList<QPointF> pinShape(double x, double a, double c, double top)
{
    // Eight corners, starting at the lower left: a foot 2a wide up to 0.2, a taper to 2c at 0.5,
    // then a needle up to `top`. For x = 50, a = 1 and c = 0.05 the foot spans 49 to 51 and the
    // needle 49.95 to 50.05.
    return {{x - a, 0.0}, {x + a, 0.0}, {x + a, 0.2}, {x + c, 0.5},
            {x + c, top}, {x - c, top}, {x - c, 0.5}, {x - a, 0.2}};
}

double labelStep(double span, double pixelWidth)
{
    // Written as a negated comparison so that NaN is caught as well as zero and negative sizes.
    if (!(span > 0.0) || !(pixelWidth > 0.0))
        return 1.0;
    const double largest = kMaxLabelDistancePx * span / pixelWidth;
    // Rounds down to a power of ten, so the labels stay within the allowed distance: a span of
    // 1000 on 600 px with a limit of 500 px allows 833.3 and gives 100.
    double step = std::pow(10.0, std::floor(std::log10(largest)));
    // log10 may land just beside an exact power of ten.
    if (step * 10.0 <= largest * (1.0 + 1e-12))
        step *= 10.0;
    else if (step > largest * (1.0 + 1e-12))
        step /= 10.0;
    return step;
}

double readableLabelStep(double from, double to, double pixelWidth, double labelPx, int minLabels)
{
    const double span = to - from;
    if (!(span > 0.0) || !(pixelWidth > 0.0))
        return 1.0;
    const double pxPerUnit = pixelWidth / span;
    // Room for a label and a gap of about a digit's width.
    const double closest = labelPx + std::max(5.0, 0.2 * labelPx);
    const auto labels = [from, to](double step) {
        // Counts the multiples of the step within the axis: from -50 to 1050 with step 100 these
        // are 0 to 1000, so 11. The small tolerance keeps a multiple that rounding has put just
        // outside an end.
        return std::floor(to / step + 1e-9) - std::ceil(from / step - 1e-9) + 1.0;
    };

    // 10^k, 5 * 10^(k-1), 2 * 10^(k-1), 10^(k-1), ...: from above the span downwards.
    struct Candidate
    {
        double step;
        bool powerOfTen;
    };
    std::vector<Candidate> candidates;
    // The first power of ten not below the span: a span of 1100 starts at 10000, then come 5000,
    // 2000, 1000 and so on over 12 decades.
    double power = std::pow(10.0, std::ceil(std::log10(span)));
    for (int i = 0; i < 12; ++i, power /= 10.0)
        candidates.insert(candidates.end(),
                          {{power, true}, {power / 2.0, false}, {power / 5.0, false}});

    const auto readable = [&](const Candidate& c) { return c.step * pxPerUnit >= closest; };
    const auto enough = [&](const Candidate& c) { return labels(c.step) >= minLabels; };
    const auto near = [&](const Candidate& c) {
        return c.step * pxPerUnit <= kMaxLabelDistancePx * (1.0 + 1e-9);
    };
    // Powers of ten first; then what keeps enough labels; labels never overlap in any pass.
    const std::function<bool(const Candidate&)> passes[] = {
        [&](const Candidate& c) { return c.powerOfTen && enough(c) && near(c); },
        [&](const Candidate& c) { return enough(c) && near(c); },
        [&](const Candidate& c) { return c.powerOfTen && near(c); },
        [&](const Candidate& c) { return near(c); },
    };
    // The candidates fall in size, so a pass returns its largest fitting step, and an earlier pass
    // wins even with a smaller one. For 0 to 1000 on 800 px, labels of 40 px and at least 5 of
    // them, 1000 gives just 2 labels; 100 gives 11 at 80 px and is taken, although 200 would also
    // fit.
    for (const auto& pass : passes)
        for (const Candidate& c : candidates)
            if (readable(c) && pass(c))
                return c.step;
    // Too narrow for even one step under 500 px: the smallest step whose labels keep apart.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        if (readable(*it))
            return it->step;
    // Reached when even the largest step leaves too little room for a label; that step then crowds
    // the labels least.
    return candidates.front().step;
}

} // namespace SwitchPointGeometry
