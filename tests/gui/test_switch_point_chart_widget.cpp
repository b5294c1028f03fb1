/*
 * Feeds the chart widget with geometry computed from an editor model and checks what the plot then
 * holds: curves, legend, axes, marker and rendered pictures. Data runs from the model through
 * SwitchPointGeometry into a chart geometry, and from there by setChartGeometry into the widget. A
 * change in the model therefore shows only after a redraw of the geometry and another
 * setChartGeometry. The marker takes a separate, cheaper path through setMarker, and the texts
 * change nothing but the legend titles.
 */
#include "base/texts.h"
#include "gui/editor/switch_point_chart_widget.h"
#include "model/editor_model.h"

#include <QFontMetrics>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

/// A configuration window of a type with both chart geometries drawn from it.
struct Charts
{
    // Declared before the model, whose initialiser uses it; members are initialised in the order
    // of their declaration.
    Texts texts;
    EditorModel model{texts};
    SwitchPointCharts charts = SwitchPointGeometry::initialCharts();

    // A range of -1 leaves the index at the default of the device type. Otherwise it has to be set
    // before ApplyMeasuringRange, and redraw comes last because it reads RangeFullScale.
    explicit Charts(int code, int range = -1)
    {
        model.setDeviceType(code);
        model.ShowDeviceTabs();
        if (range >= 0)
            model.setIndex(QStringLiteral("CB_Messbereich"), range);
        model.ApplyMeasuringRange();
        redraw();
    }

    // To be called after every change of the model; it updates charts in place but touches no
    // widget, so a test has to hand the geometry over again.
    void redraw()
    {
        SwitchPointGeometry::RescaleConductivityChart(model.RangeFullScale, charts);
        SwitchPointGeometry::DrawSwitchPointCharts(model, charts);
    }
};

QStringList legendNames(const SwitchPointChartWidget& w)
{
    // The names are read from the curves behind the entries, in legend order. Legend items of any
    // other kind are skipped.
    QStringList names;
    for (int i = 0; i < w.legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(w.legend->item(i)))
            names << item->plottable()->name();
    return names;
}

TEST(SwitchPointChartWidget, DrawsActiveSeriesInTheirColours)
{
    Charts c(1);
    c.model.setChecked(QStringLiteral("CB_Relais_Invert"), true);
    c.redraw();
    SwitchPointChartWidget w;
    w.setChartGeometry(c.charts.ChartLF);

    int drawn = 0;
    // The last series is left out of the comparison. Written as i + 1 < size, the condition also
    // gives no round for an empty list, where size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < c.charts.ChartLF.series.size(); ++i) {
        const ChartSeries& s = c.charts.ChartLF.series[i];
        SCOPED_TRACE(s.name.toStdString());
        QCPCurve* curve = w.seriesCurve(s.name);
        ASSERT_NE(curve, nullptr);
        // A series marked active but without points counts as not drawn, so its curve has to be
        // hidden as well.
        const bool active = s.active && !s.points.isEmpty();
        EXPECT_EQ(curve->visible(), active);
        if (!active)
            continue;
        ++drawn;
        EXPECT_EQ(curve->brush().color(), SwitchPointChartWidget::toColor(s.fillColor));
        // The outline is closed: the first point again at the end.
        ASSERT_EQ(curve->data()->size(), s.points.size() + 1);
        // A curve keeps its points in the order of their parameter, not sorted by x, so they can
        // be compared one by one with the outline. After the loop the iterator stands on the extra
        // closing point.
        auto it = curve->data()->constBegin();
        for (const QPointF& p : s.points) {
            EXPECT_DOUBLE_EQ(it->key, p.x());
            EXPECT_DOUBLE_EQ(it->value, p.y());
            ++it;
        }
        EXPECT_DOUBLE_EQ(it->key, s.points.first().x());
    }
    // LEDs, the inverted relay's two bars and the buzzer; the second relay bar has no title.
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(legendNames(w), (QStringList{"LED1", "LED2", "Relais", "Piezo"}));

    // The temperature chart of the same device: only the analog output.
    SwitchPointChartWidget temp;
    temp.setChartGeometry(c.charts.ChartTemp);
    EXPECT_EQ(legendNames(temp), QStringList{"Analog1"});
    // A series without output still has its curve, only hidden; that is why it can be looked up
    // here.
    EXPECT_FALSE(temp.seriesCurve(QStringLiteral("TEMP_ChartPolyLED1"))->visible());
}

TEST(SwitchPointChartWidget, ClearedOutputsDisappearFromPlotAndLegend)
{
    Charts c(1);
    SwitchPointChartWidget w;
    // The first geometry draws the buzzer, so the second one has to take away something that is
    // already there.
    w.setChartGeometry(c.charts.ChartLF);
    c.model.setChecked(QStringLiteral("cbPiezoAktiv"), false);
    c.redraw();
    w.setChartGeometry(c.charts.ChartLF);
    EXPECT_FALSE(w.seriesCurve(QStringLiteral("LF_ChartPolyPiezo"))->visible());
    // Hiding is not enough: the old points have to go too.
    EXPECT_TRUE(w.seriesCurve(QStringLiteral("LF_ChartPolyPiezo"))->data()->isEmpty());
    EXPECT_EQ(legendNames(w), (QStringList{"LED1", "LED2", "Relais"}));
}

TEST(SwitchPointChartWidget, LegendTitlesFollowTheTextsWhenSetAndWhenTheLanguageChanges)
{
    Charts c(1);
    SwitchPointChartWidget w;
    w.setChartGeometry(c.charts.ChartLF);
    // Texts given after the geometry rename the entries already in the legend.
    w.setTexts(&c.texts);
    EXPECT_EQ(legendNames(w), (QStringList{"LED1", "LED2", "Relais", "Piezo"}));

    // The relay is translated by its text key, the buzzer by its German wording, so both ways of
    // lookup are covered. No call to the widget follows, so it must notice the new catalogue by
    // itself.
    c.texts.setCatalog({{QStringLiteral("tmainform.chartlegend.relais"), QStringLiteral("Relay")}},
                       {{QStringLiteral("Piezo"), QStringLiteral("Buzzer")}});
    EXPECT_EQ(legendNames(w), (QStringList{"LED1", "LED2", "Relay", "Buzzer"}));
    EXPECT_EQ(w.legendEntries(), legendNames(w));
    // A rebuilt legend keeps the language; the geometry itself stays German.
    w.setChartGeometry(c.charts.ChartLF);
    EXPECT_EQ(legendNames(w), (QStringList{"LED1", "LED2", "Relay", "Buzzer"}));
    // The translation belongs to the legend alone. Were it written into the geometry, the German
    // title would be lost as the source for the next language.
    EXPECT_EQ(c.charts.ChartLF.find(QStringLiteral("LF_ChartPolyRelais"))->title,
              QStringLiteral("Relais"));

    // With an empty catalogue the titles fall back to German.
    c.texts.setCatalog({}, {});
    EXPECT_EQ(legendNames(w), (QStringList{"LED1", "LED2", "Relais", "Piezo"}));
    // Every title is asked at once, so the translation template lists the ones not drawn too.
    QStringList asked;
    for (const auto& [key, german] : c.texts.windowTexts())
        asked << key;
    for (const char* key : {"tmainform.chartlegend.opto1", "tmainform.chartlegend.opto2",
                            "tmainform.chartlegend.analog2"})
        EXPECT_TRUE(asked.contains(QString::fromLatin1(key))) << key;
}

TEST(SwitchPointChartWidget, AxesFollowTheGeometry)
{
    struct Case
    {
        int type;
        int range; ///< index of CB_Messbereich, -1: default
        bool temperature;
        int width;
    };
    const QList<Case> cases = {
        {1, 0, false, 800},  // 200mS
        {1, 5, false, 800},  // 5.000µS
        {8, 4, false, 2500}, // 10mS on a wide picture
        {8, 19, false, 300}, // 100nS on a narrow one
        {9, -1, true, 800},  {9, -1, true, 4000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.type << "/" << k.range << "/" << k.width);
        Charts c(k.type, k.range);
        // Refers into c, which is rebuilt in each round, so the geometry must not be used beyond
        // it.
        const ChartGeometry& g = k.temperature ? c.charts.ChartTemp : c.charts.ChartLF;
        SwitchPointChartWidget w;
        w.resize(k.width, 300);
        // Shown, so the plot has the width of the case and not the default one.
        w.show();
        w.setChartGeometry(g);
        // setChartGeometry only queues a replot. Ticks and pixel positions are read right below,
        // so the plot is brought up to date at once.
        w.replot();

        EXPECT_DOUBLE_EQ(w.xAxis->range().lower, g.horizontal.minimum);
        EXPECT_DOUBLE_EQ(w.xAxis->range().upper, g.horizontal.maximum);
        EXPECT_DOUBLE_EQ(w.yAxis->range().lower, 0.0);
        EXPECT_DOUBLE_EQ(w.yAxis->range().upper, g.verticalMax);
        EXPECT_FALSE(w.yAxis->tickLabels());
        EXPECT_FALSE(w.yAxis->grid()->visible());

        const QVector<double> ticks = w.xAxis->tickVector();
        // Two ticks are the least from which a step can be taken; the code below reads ticks[1].
        ASSERT_GE(ticks.size(), 2);
        EXPECT_NEAR(ticks.first(), g.horizontal.labelMinimum, 1e-9);
        // A power of ten, or 2 or 5 times one where a power of ten would crowd the labels.
        const double step = ticks[1] - ticks[0];
        // A step of 20 has the logarithm 1.301, so the power is 10 and the mantissa 2. The small
        // addend matters for exact powers: were the logarithm of 1000 to come out just below 3,
        // floor would give 2 and the mantissa would be 10.
        const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        const double mantissa = step / power;
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                    std::abs(mantissa - 5) < 1e-9)
            << step;
        for (double t : ticks) {
            // The labels have limits of their own, apart from the ends of the axis. The tolerance
            // allows for rounding in ticks built up from the step.
            EXPECT_GE(t, g.horizontal.labelMinimum - 1e-9);
            EXPECT_LE(t, g.horizontal.labelMaximum + 1e-9);
        }
        const double pixels =
            std::abs(w.xAxis->coordToPixel(ticks[1]) - w.xAxis->coordToPixel(ticks[0]));
        // The upper limit holds in full, while the lower one is loose: half the widget's minimum
        // distance still passes.
        EXPECT_LE(pixels, SwitchPointGeometry::kMaxLabelDistancePx);
        EXPECT_GE(pixels, 0.5 * SwitchPointChartWidget::kMinLabelDistancePx);
    }
}

/// Whether neighbouring tick labels of an axis overlap; every label as its text's width.
::testing::AssertionResult labelsApart(const QCPAxis& axis)
{
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    const QFontMetrics metrics(axis.tickLabelFont());
    // Starts at the second tick and looks back, so an axis with one tick or none passes.
    for (qsizetype i = 1; i < ticks.size(); ++i) {
        const double gap = axis.coordToPixel(ticks[i]) - axis.coordToPixel(ticks[i - 1]);
        // Labels are centred on their ticks, so each of two neighbours takes up half its width of
        // the gap. Labels of 40 and 30 pixels need 35; a gap of exactly 35 passes, as they only
        // touch.
        const double needed =
            (metrics.horizontalAdvance(labels[i]) + metrics.horizontalAdvance(labels[i - 1])) / 2.0;
        if (gap < needed)
            return ::testing::AssertionFailure() << labels[i - 1].toStdString() << " and "
                                                 << labels[i].toStdString() << " overlap";
    }
    return ::testing::AssertionSuccess();
}

TEST(SwitchPointChartWidget, EveryRangeGetsFiveLabelsThatNeverOverlap)
{
    // Every entry of both range lists, on the window's chart width and on a narrow one.
    for (const int code : {1, 7}) {
        // 20 is just an upper bound; the length of the list ends the loop earlier through the
        // break.
        for (int range = 0; range < 20; ++range) {
            Charts c(code);
            const QString list = QLatin1String(code == 7 ? "CB_Messbereich_1S" : "CB_Messbereich");
            if (range >= c.model.itemCount(list))
                break;
            // The constructor can only set CB_Messbereich, so for either list the index is set
            // afterwards and the later steps are repeated by hand: apply the range, then redraw.
            c.model.setIndex(list, range);
            c.model.ApplyMeasuringRange();
            c.redraw();
            for (const int width : {450, 900}) {
                SCOPED_TRACE(testing::Message() << code << "/" << range << "/" << width
                                                << " px, 0.." << c.model.RangeFullScale);
                SwitchPointChartWidget w;
                w.resize(width, 250);
                w.show();
                w.setChartGeometry(c.charts.ChartLF);
                w.replot();
                EXPECT_GE(w.xAxis->tickVector().size(), SwitchPointChartWidget::kMinLabels);
                EXPECT_TRUE(labelsApart(*w.xAxis));
            }
        }
    }
}

TEST(SwitchPointChartWidget, AMeasurementRedrawsOnlyTheMarker)
{
    Charts c(1);
    SwitchPointChartWidget w;
    w.resize(600, 250);
    w.setChartGeometry(c.charts.ChartLF);
    // The full replot leaves the paint buffers valid. With invalid ones, replotting a single layer
    // falls back to a replot of the whole plot and the spy would count it.
    w.replot();
    QSignalSpy fullReplots(&w, &QCustomPlot::afterReplot);
    QCPCurve* led = w.seriesCurve(QStringLiteral("LF_ChartPolyLED1"));
    // The shared pointer itself is kept. If it is the same at the end, the curve's data was not
    // replaced, and the size shows that no points were added or removed in place.
    const auto ledData = led->data();
    const int ledPoints = ledData->size();

    LiveValues live;
    live.conductivityNs = 42000.0; // 42 µS in the 100µS range
    live.selectedDeviceType = 1;
    live.reportedDeviceType = 1;
    SwitchPointGeometry::DrawPositionMarkers(c.model, live, c.charts);
    w.setMarker(c.charts.ChartLF.marker());

    EXPECT_EQ(fullReplots.count(), 0);
    EXPECT_EQ(led->data(), ledData);
    EXPECT_EQ(led->data()->size(), ledPoints);
    EXPECT_EQ(w.markerCurve()->layer(), w.markerLayer());
    ASSERT_EQ(w.markerCurve()->data()->size(), 9);
    // The chart counts in µS, so 42000 nS lies at 42, and the marker's outline starts one unit to
    // the left, at 41.
    EXPECT_DOUBLE_EQ(w.markerCurve()->data()->constBegin()->key, 42.0 - 1.0);
    EXPECT_EQ(w.markerCurve()->brush().color(), QColor(0, 128, 0));
    // A visible marker must not add an entry without a name to the legend.
    EXPECT_FALSE(w.markerCurve()->visible() && legendNames(w).contains(QString()));

    w.clearMarker();
    EXPECT_TRUE(w.markerCurve()->data()->isEmpty());
    EXPECT_EQ(fullReplots.count(), 0);
}

TEST(SwitchPointChartWidget, RebuildsAreCoalescedIntoOneReplot)
{
    Charts c(8);
    SwitchPointChartWidget w;
    w.resize(600, 250);
    w.replot();
    // Lets replots still queued from setting up the widget run out, so that the spy counts only
    // those of the three calls.
    QCoreApplication::processEvents();
    QSignalSpy replots(&w, &QCustomPlot::afterReplot);
    for (int i = 0; i < 3; ++i)
        w.setChartGeometry(c.charts.ChartLF);
    // Nothing may be drawn inside the calls themselves; the replot waits for the event loop.
    EXPECT_EQ(replots.count(), 0);
    // The second round would catch a replot queued during the first, so a count of 1 also rules
    // out a late one.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 1);
}

TEST(SwitchPointChartWidget, PicturesAreScaledAndLeaveTheWidgetAsItWas)
{
    Charts c(1);
    SwitchPointChartWidget w;
    w.resize(500, 200);
    w.setChartGeometry(c.charts.ChartLF);
    w.replot();
    const QRect plotArea = w.axisRect()->rect();
    // The size is given in logical pixels and multiplied by the scale: 300 x 2.5 = 750 and 120 x
    // 2.5 = 300.
    const QPixmap picture = w.renderPixmap(300, 120, 2.5);
    EXPECT_EQ(picture.size(), QSize(750, 300));
    // Rendering at another size must put the layout for 500 x 200 back, or the window would show a
    // displaced plot until its next replot.
    EXPECT_EQ(w.axisRect()->rect(), plotArea);
}

TEST(SwitchPointChartWidget, ColourValuesAreBlueGreenRed)
{
    // Red sits in the lowest byte: 0xE09E00 splits into blue E0, green 9E and red 00. Qt reads
    // such numbers with red on top, so passing one on unchanged would swap red and blue.
    const struct
    {
        int bgr;
        QColor color;
    } cases[] = {{0x0000FF, QColor(255, 0, 0)},
                 {0x008000, QColor(0, 128, 0)},
                 {0xFF0000, QColor(0, 0, 255)},
                 {0xE09E00, QColor(0x00, 0x9E, 0xE0)}};
    for (const auto& k : cases)
        EXPECT_EQ(SwitchPointChartWidget::toColor(k.bgr), k.color) << k.bgr;
}

} // namespace
