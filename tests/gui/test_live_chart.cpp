/*
 * Checks the live chart widget by itself, without the program around it: its two series and
 * legend, the numbering of points, the axis ranges, the sample ticks and the colour choice. Points
 * go in through the add methods, which only mark a redraw as pending. fitAxes() or updateChart()
 * then sets the ranges, and the tests read the result back from the QCustomPlot inside. Recorded
 * user messages take the place of the colour dialog.
 */
#include "base/user_messages.h"
#include "gui/shell/live_chart_widget.h"
#include "model/readings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <cmath>

namespace {

class LiveChartTest : public ::testing::Test
{
  protected:
    QLabel* panel(const char* name) { return widget.findChild<QLabel*>(QLatin1String(name)); }
    static QColor fill(const QLabel* label) { return label->palette().color(QPalette::Window); }

    // The sample numbers of a series. QCustomPlot keeps graph data sorted by key, so they come out
    // ascending whatever the order of adding.
    static std::vector<double> keys(const QCPGraph* graph)
    {
        std::vector<double> result;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            result.push_back(it->key);
        return result;
    }

    // Must stay above the widget: members are built in the order they are declared, and the widget
    // takes this object in its constructor.
    RecordingUserMessages messages;
    LiveChartWidget widget{messages};
};

TEST_F(LiveChartTest, ChartAndLegendStripAsTheStartWindowShowsThem)
{
    QCustomPlot* chart = widget.findChild<QCustomPlot*>(QStringLiteral("Chart1"));
    ASSERT_EQ(chart, widget.chart());
    ASSERT_EQ(chart->graphCount(), 2);

    QCPGraph* lf = widget.conductivitySeries();
    QCPGraph* temp = widget.temperatureSeries();
    EXPECT_EQ(lf->name(), QStringLiteral("Chart1LineMesswert"));
    EXPECT_EQ(temp->name(), QStringLiteral("Chart1LineTemperatur"));
    EXPECT_EQ(lf->pen().color(), QColor(Qt::red));
    EXPECT_EQ(temp->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(lf->valueAxis(), chart->yAxis);
    // Temperature has the second value axis to itself, so values far below the conductivities
    // still use the full height. QCustomPlot hides that axis by default, hence the visibility
    // check further down.
    EXPECT_EQ(temp->valueAxis(), chart->yAxis2);
    EXPECT_TRUE(lf->adaptiveSampling());
    EXPECT_TRUE(temp->adaptiveSampling());
    EXPECT_EQ(chart->yAxis->label(), QStringLiteral("Messwert"));
    EXPECT_EQ(chart->yAxis2->label(), QStringLiteral("Temperatur"));
    EXPECT_TRUE(chart->yAxis2->visible());

    ASSERT_NE(widget.findChild<QWidget*>(QStringLiteral("Panel5")), nullptr);
    struct Legend
    {
        const char* name;
        QString caption;
        QColor fill;
    };
    for (const Legend& l :
         {Legend{"Panel2", "Messwert", Qt::red}, Legend{"Panel3", "Temperatur", Qt::blue}}) {
        SCOPED_TRACE(l.name);
        QLabel* p = panel(l.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->parentWidget()->objectName(), QStringLiteral("Panel5"));
        EXPECT_EQ(p->text(), l.caption);
        EXPECT_EQ(fill(p), l.fill);
        EXPECT_TRUE(p->font().bold());
        EXPECT_EQ(p->font().pixelSize(), 17);
    }
    EXPECT_EQ(panel("Panel3")->palette().color(QPalette::WindowText), QColor(0xFF, 0xFB, 0xF0));
}

TEST_F(LiveChartTest, PointsKeepTheSampleNumbersOfTheReadings)
{
    Readings readings;
    QObject::connect(&readings, &Readings::temperaturePointAdded, &widget,
                     &LiveChartWidget::addTemperaturePoint);
    QObject::connect(&readings, &Readings::conductivityPointAdded, &widget,
                     &LiveChartWidget::addConductivityPoint);
    for (int i = 0; i < 3; ++i) {
        readings.addTemperaturePoint(21.5 + i);
        // Readings numbers the samples itself. Three rounds give 1, 2 and 3 in both series, so the
        // points added directly below continue with 4.
        readings.addConductivityPoint(123456.7);
    }
    // Polling stopped and restarted: the numbers go on where they were.
    widget.addTemperaturePoint(4, 30);
    widget.addConductivityPoint(4, 99);

    EXPECT_EQ(keys(widget.temperatureSeries()), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(keys(widget.conductivitySeries()), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(widget.conductivitySeries()->data()->at(0)->value, 123456.7);
    // Index 2 is the third sample, taken at i = 2: 21.5 + 2 = 23.5.
    EXPECT_DOUBLE_EQ(widget.temperatureSeries()->data()->at(2)->value, 23.5);
}

TEST_F(LiveChartTest, AxesFitTheirOwnSeries)
{
    struct Case
    {
        const char* name;
        std::vector<double> temperatures;
        std::vector<double> conductivities;
        QCPRange temperatureAxis;
        QCPRange conductivityAxis;
    };
    // The temperature axis runs from the lowest value to the highest, but at least up to 100: 15,
    // 30, 22 gives 15 to 100, while 95, 120 gives 95 to 120. Conductivity fits its values exactly.
    // A constant reading would leave an axis of no height, so it is widened: 500 becomes 499 to
    // 501, and a temperature of 100 becomes 99 to 100. Without data, fixed ranges apply.
    const std::vector<Case> cases = {
        {"no data yet", {}, {}, {0, 100}, {0, 100000}},
        {"room temperature reaches up to 100",
         {15, 30, 22},
         {500, 200, 900},
         {15, 100},
         {200, 900}},
        {"hot water above 100", {95, 120}, {1e6, 2e8}, {95, 120}, {1e6, 2e8}},
        {"below freezing", {-5, 3}, {0, 0.5}, {-5, 100}, {0, 0.5}},
        {"a constant reading", {100, 100}, {500, 500}, {99, 100}, {499, 501}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new widget per case, since points left from the case before would widen the ranges.
        // Both value lists of a case must have the same length, as one index runs over both.
        LiveChartWidget chart(messages);
        for (std::size_t i = 0; i < c.temperatures.size(); ++i) {
            chart.addTemperaturePoint(static_cast<double>(i + 1), c.temperatures[i]);
            chart.addConductivityPoint(static_cast<double>(i + 1), c.conductivities[i]);
        }
        chart.fitAxes();
        const QCPRange t = chart.chart()->yAxis2->range();
        const QCPRange lf = chart.chart()->yAxis->range();
        EXPECT_DOUBLE_EQ(t.lower, c.temperatureAxis.lower);
        EXPECT_DOUBLE_EQ(t.upper, c.temperatureAxis.upper);
        EXPECT_DOUBLE_EQ(lf.lower, c.conductivityAxis.lower);
        EXPECT_DOUBLE_EQ(lf.upper, c.conductivityAxis.upper);
    }
}

TEST_F(LiveChartTest, ManyPointsAreDrawnOnceByTheCoalescingTimer)
{
    // beforeReplot is emitted for each real drawing pass, so the spy counts drawings and not
    // requests.
    QSignalSpy replots(widget.chart(), &QCustomPlot::beforeReplot);
    double lfMin = 1e300, lfMax = -1e300, tMin = 1e300, tMax = -1e300;
    for (int i = 1; i <= 1000; ++i) {
        // Extremes in the middle of the series, not at its ends.
        const double t = 20 + 10 * std::sin(i / 37.0);
        // The cosine has its lowest point near i = 53 * pi, about 167, and the sine peaks near i =
        // 58. Ranges taken from the first and last point alone would therefore fail.
        const double lf = 50000 + 40000 * std::cos(i / 53.0);
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
        lfMin = std::min(lfMin, lf);
        lfMax = std::max(lfMax, lf);
        widget.addTemperaturePoint(i, t);
        widget.addConductivityPoint(i, lf);
    }
    // The loop never returns to the event loop, so the timer cannot have fired: 2000 added points
    // have caused no drawing, just one pending request.
    EXPECT_EQ(replots.count(), 0);
    EXPECT_TRUE(widget.replotPending());

    widget.updateChart(); // what the timer does when it fires
    // Delivers a replot that may still be queued, so that a second drawing would show up in the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 1);

    const QCPRange x = widget.chart()->xAxis->range();
    const QCPRange lf = widget.chart()->yAxis->range();
    const QCPRange t = widget.chart()->yAxis2->range();
    EXPECT_DOUBLE_EQ(x.lower, 1);
    EXPECT_DOUBLE_EQ(x.upper, 1000);
    EXPECT_DOUBLE_EQ(lf.lower, lfMin);
    EXPECT_DOUBLE_EQ(lf.upper, lfMax);
    EXPECT_DOUBLE_EQ(t.lower, tMin);
    // The temperatures stay at or below 30, so the upper end is the fixed 100 and not tMax.
    EXPECT_DOUBLE_EQ(t.upper, 100);
    EXPECT_EQ(widget.conductivitySeries()->dataCount(), 1000);
}

TEST_F(LiveChartTest, SampleTicksAreAtMostFiveHundredPixelsApart)
{
    struct Case
    {
        int width;
        int samples;
    };
    for (const Case& c :
         {Case{400, 3}, Case{800, 25}, Case{1600, 25}, Case{3000, 100000}, Case{3000, 12}}) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.samples << " samples");
        LiveChartWidget chart(messages);
        chart.resize(c.width, 400);
        chart.show();
        for (int i = 1; i <= c.samples; ++i)
            chart.addTemperaturePoint(i, 20);
        chart.fitAxes();
        chart.chart()->replot(QCustomPlot::rpImmediateRefresh);
        // A second pass sees the laid-out axis width.
        chart.chart()->replot(QCustomPlot::rpImmediateRefresh);
        const QCPAxis* axis = chart.chart()->xAxis;
        // The tick vector is filled during a replot, so it is read only after both passes.
        const QVector<double> ticks = axis->tickVector();
        ASSERT_GE(ticks.size(), 2);
        for (qsizetype i = 1; i < ticks.size(); ++i)
            EXPECT_LE(axis->coordToPixel(ticks[i]) - axis->coordToPixel(ticks[i - 1]), 500.0);
        // Caps the number as well as the gap: at most one tick per ten pixels of width, so 3000 px
        // with 100000 samples may have 300 ticks at most.
        EXPECT_LE(ticks.size(), c.width / 10);
    }
}

TEST_F(LiveChartTest, SampleLabelsNeverOverlapFromOneToTenMillionSamples)
{
    for (const int width : {420, 900}) {
        LiveChartWidget chart(messages);
        chart.resize(width, 400);
        chart.show();
        QCustomPlot& plot = *chart.chart();
        const QCPAxis& axis = *plot.xAxis;
        const QFontMetrics metrics(axis.tickLabelFont());
        // Every count from 1 to 300 (where the step used to drop), then growing by a quarter.
        for (double samples = 1; samples <= 1e7;
             samples = samples < 300 ? samples + 1 : samples * 1.25) {
            SCOPED_TRACE(testing::Message() << width << " px, " << samples << " samples");
            // One sample would give the range 1 to 1, which has no width, so the axis reaches at
            // least to 2.
            plot.xAxis->setRange(1, std::max(2.0, std::round(samples)));
            plot.replot(QCustomPlot::rpImmediateRefresh);
            const QVector<double> ticks = axis.tickVector();
            const QVector<QString> labels = axis.tickVectorLabels();
            ASSERT_GE(ticks.size(), 1);
            for (qsizetype i = 1; i < ticks.size(); ++i) {
                const double gap = axis.coordToPixel(ticks[i]) - axis.coordToPixel(ticks[i - 1]);
                // Labels are centred on their ticks, so neighbours reach towards each other by
                // half their widths. Labels of 30 and 40 pixels need a gap of 35.
                const double needed = (metrics.horizontalAdvance(labels[i]) +
                                       metrics.horizontalAdvance(labels[i - 1])) /
                                      2.0;
                ASSERT_GE(gap, needed)
                    << labels[i - 1].toStdString() << " / " << labels[i].toStdString();
                // Sample numbers are whole: one sample apart may be wider than 500 pixels.
                if (ticks[i] - ticks[i - 1] > 1.0) {
                    ASSERT_LE(gap, 500.0);
                }
            }
        }
    }
}

TEST_F(LiveChartTest, LegendPanelsTakeTheChosenColourButTheSeriesKeepTheirs)
{
    struct Case
    {
        const char* panel;
        std::optional<int> answer;
        QColor expected;
    };
    // The answer carries red in its lowest byte: 0x123456 gives red 0x56, green 0x34 and blue
    // 0x12, and 0x00FFFF gives yellow. The order of the cases matters, as the cancelled one
    // expects the colour the first case gave Panel2.
    const std::vector<Case> cases = {
        {"Panel2", 0x123456, QColor(0x56, 0x34, 0x12)}, // 0x00BBGGRR
        {"Panel3", 0x00FFFF, QColor(0xFF, 0xFF, 0x00)},
        {"Panel2", std::nullopt, QColor(0x56, 0x34, 0x12)}, // cancelled: as it was
    };
    widget.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        messages.colorAnswer = c.answer;
        const int dialogs = messages.colorDialogs;
        QTest::mouseClick(panel(c.panel), Qt::LeftButton);
        // Comparing with the count before the click shows that one click opens one dialog, also
        // when it is cancelled.
        EXPECT_EQ(messages.colorDialogs, dialogs + 1);
        EXPECT_EQ(fill(panel(c.panel)), c.expected);
    }
    EXPECT_EQ(widget.conductivitySeries()->pen().color(), QColor(Qt::red));
    EXPECT_EQ(widget.temperatureSeries()->pen().color(), QColor(Qt::blue));
}

} // namespace
