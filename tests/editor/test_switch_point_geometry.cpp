/*
 * Verifies the geometry computed for the two switch point charts, one over conductivity and one
 * over temperature. A test lays out a model for a device type, adjusts its fields, calls draw()
 * and compares the resulting polygons, legend flags and vertical maxima with hand-worked
 * coordinates. Outputs are stacked in rows from 1 upwards on the chart of their source, and the
 * next free row becomes the vertical maximum. Position markers are drawn in a separate step that
 * reads this maximum, so draw() comes first wherever their height matters. The last tests cover
 * the axis ranges and label steps, which need no model.
 */
#include "base/texts.h"
#include "editor/switch_point_geometry.h"
#include "model/editor_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace SwitchPointGeometry;

namespace {

using Points = QList<QPointF>;

/// Pages each device type shows, set directly so the tests do not depend on ShowDeviceTabs.
const QHash<int, QStringList> kPagesByType = {
    {1, {"TabSheetConfig", "TabSheetLED1", "TabSheetRelais1", "TabSheetPiezo", "TabSheetAnalog1"}},
    {3, {"TabSheetConfig", "TabSheetOpto1", "TabSheetOpto2"}},
    {9, {"TabSheetConfig", "TabSheetTemperatur", "TabSheetAnalog1", "TabSheetAnalog2"}},
};

class SwitchPointGeometryTest : public ::testing::Test
{
  protected:
    /// A fresh model laid out for a device type on the "200mS" range, and fresh charts.
    void layOut(int code)
    {
        // Model and charts are both replaced, so the cases of a loop cannot influence each other.
        // References taken from model() or from a series before this call must not be used
        // afterwards.
        modelPtr = std::make_unique<EditorModel>(texts);
        charts = initialCharts();
        // Walks over all editor pages, not just the listed ones, so the others are hidden
        // explicitly. An unknown code yields an empty list and hides them all.
        for (const QString& page : EditorPages())
            model().setVisible(page, kPagesByType.value(code).contains(page));
        model().setDeviceType(code);
        // Live conductivity arrives in nS and is divided by RangeFactor: 123.5e6 / 1000000 gives
        // 123.5 on an axis that ends at 200.
        model().RangeFullScale = 200;
        model().RangeFactor = 1000000;
        model().RangeUnit = QStringLiteral("mS");
    }

    EditorModel& model() { return *modelPtr; }
    void draw() { DrawSwitchPointCharts(model(), charts); }

    const ChartSeries& lf(const char* suffix) const
    {
        return series(charts.ChartLF, QStringLiteral("LF_ChartPoly") + QLatin1String(suffix));
    }
    const ChartSeries& temp(const char* suffix) const
    {
        return series(charts.ChartTemp, QStringLiteral("TEMP_ChartPoly") + QLatin1String(suffix));
    }
    // An unknown name fails the test but still returns a usable empty series, so the caller can go
    // on. That series is static because the function returns a reference.
    static const ChartSeries& series(const ChartGeometry& chart, const QString& name)
    {
        const ChartSeries* s = chart.find(name);
        EXPECT_NE(s, nullptr) << name.toStdString();
        static const ChartSeries none;
        return s ? *s : none;
    }
    // Skips entries without a title, as a legend would show nothing for them, and keeps the
    // drawing order.
    static QStringList legend(const ChartGeometry& chart)
    {
        QStringList titles;
        for (const ChartSeries& s : chart.series)
            if (s.inLegend && !s.title.isEmpty())
                titles << s.title;
        return titles;
    }

    Texts texts;
    // Gives tests that never call layOut() a valid model, so that model() does not dereference
    // null.
    std::unique_ptr<EditorModel> modelPtr = std::make_unique<EditorModel>(texts);
    SwitchPointCharts charts = initialCharts();
};

// Expected rectangle of height 1, listed from the lower left corner round to the upper left and
// not closed: bar(20, 100, 5) is (20,5), (100,5), (100,6), (20,6). The order counts, since the
// lists are compared point by point.
Points bar(double from, double to, double row)
{
    return {{from, row}, {to, row}, {to, row + 1}, {from, row + 1}};
}

TEST_F(SwitchPointGeometryTest, ChartsBeforeTheFirstRedraw)
{
    const QStringList suffixes = {"LED1",  "LED2",    "Relais", "Relais_b", "Opto1",  "Opto1_b",
                                  "Opto2", "Opto2_b", "Piezo",  "Analog1",  "Analog2"};
    // The "_b" series hold the second bar of an inverted output. Their titles are empty, so that
    // one output does not appear under two names.
    const QStringList titles = {"LED1",   "LED2", "Relais", "",        "Opto 1", "",
                                "Opto 2", "",     "Piezo",  "Analog1", "Analog2"};
    struct Expected
    {
        const ChartGeometry& chart;
        QString name;
        QString prefix;
        QString marker;
    };
    for (const Expected& e :
         {Expected{charts.ChartLF, "ChartLF", "LF_ChartPoly", "LF_ChartPos"},
          Expected{charts.ChartTemp, "ChartTemp", "TEMP_ChartPoly", "TEMP_ChartPos"}}) {
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(e.chart.name, e.name);
        EXPECT_DOUBLE_EQ(e.chart.verticalMax, 20.0);
        EXPECT_DOUBLE_EQ(e.chart.horizontal.minimum, -10.0);
        EXPECT_DOUBLE_EQ(e.chart.horizontal.maximum, 110.0);
        EXPECT_DOUBLE_EQ(e.chart.horizontal.labelMinimum, 0.0);
        EXPECT_DOUBLE_EQ(e.chart.horizontal.labelMaximum, 100.0);
        // Has to stop the test on a mismatch, because the loop below indexes the series directly.
        ASSERT_EQ(e.chart.series.size(), 12u);
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(e.chart.series[i].name, e.prefix + suffixes[i]);
            EXPECT_EQ(e.chart.series[i].title, titles[i]);
        }
        EXPECT_EQ(e.chart.marker().name, e.marker);
        EXPECT_TRUE(e.chart.marker().title.isEmpty());
        for (const ChartSeries& s : e.chart.series) {
            EXPECT_TRUE(s.points.isEmpty());
            EXPECT_FALSE(s.active);
            EXPECT_FALSE(s.inLegend);
        }
    }
}

TEST_F(SwitchPointGeometryTest, DeviceType1StacksEveryOutputOnItsRow)
{
    // A bar takes its own row and a gap, so rows run 1, 3, 5, 7 and the maximum is 7 + 2 = 9. A
    // ramp is 2 high and takes 3 rows, so on the temperature chart the maximum is 1 + 3 = 4.
    layOut(1);
    draw();

    EXPECT_EQ(lf("LED1").points, bar(20, 100, 1));
    EXPECT_EQ(lf("LED2").points, bar(0, 50, 3));
    EXPECT_EQ(lf("Relais").points, bar(20, 100, 5));
    EXPECT_EQ(lf("Piezo").points, bar(95, 100, 7));
    EXPECT_DOUBLE_EQ(charts.ChartLF.verticalMax, 9.0);
    EXPECT_EQ(temp("Analog1").points, (Points{{0, 1}, {100, 1}, {100, 3}}));
    EXPECT_DOUBLE_EQ(charts.ChartTemp.verticalMax, 4.0);

    EXPECT_EQ(legend(charts.ChartLF), (QStringList{"LED1", "LED2", "Relais", "Piezo"}));
    EXPECT_EQ(legend(charts.ChartTemp), QStringList{"Analog1"});
    // Outputs that this type lacks, or that belong to the other chart, must be empty rather than
    // drawn at a default position.
    for (const char* unused :
         {"Relais_b", "Opto1", "Opto1_b", "Opto2", "Opto2_b", "Analog1", "Analog2"}) {
        EXPECT_TRUE(lf(unused).points.isEmpty()) << unused;
        EXPECT_FALSE(lf(unused).active) << unused;
    }
    for (const char* unused : {"LED1", "LED2", "Relais", "Piezo", "Analog2"}) {
        EXPECT_TRUE(temp(unused).points.isEmpty()) << unused;
        EXPECT_FALSE(temp(unused).inLegend) << unused;
    }
}

TEST_F(SwitchPointGeometryTest, FillColoursComeFromThePanels)
{
    layOut(1);
    // The three bytes differ, so swapped colour channels would show up in the comparison.
    model().setColor(QStringLiteral("ColorPanelRelais"), 0x123456);
    model().setColor(QStringLiteral("ColorPanelLED2"), 0x00AA00);
    draw();

    // Colours are set in both charts, even for an output drawn in just one of them, and a "_b"
    // series shares the panel of its output. Panels not changed above keep their initial colours.
    for (const ChartGeometry* chart : {&charts.ChartLF, &charts.ChartTemp}) {
        const QString prefix = chart == &charts.ChartLF ? "LF_ChartPoly" : "TEMP_ChartPoly";
        EXPECT_EQ(series(*chart, prefix + "Relais").fillColor, 0x123456);
        EXPECT_EQ(series(*chart, prefix + "Relais_b").fillColor, 0x123456);
        EXPECT_EQ(series(*chart, prefix + "LED2").fillColor, 0x00AA00);
        EXPECT_EQ(series(*chart, prefix + "LED1").fillColor, 0x0000FF);
        EXPECT_EQ(series(*chart, prefix + "Opto1").fillColor, 14720512);
        EXPECT_EQ(series(*chart, prefix + "Analog1").fillColor, 0x00FF00);
    }
}

TEST_F(SwitchPointGeometryTest, OutputShapes)
{
    // One expected series per case, plus both vertical maxima, which reveal whether the remaining
    // outputs took the right number of rows.
    struct Case
    {
        const char* name;
        int code;
        std::function<void(EditorModel&)> setup;
        bool onTemperature;
        const char* series;
        Points points;
        double lfMax;
        double tempMax;
        bool active = true;
    };
    // Worked example for the moved relay: LED1, LED2 and Piezo remain on the conductivity chart at
    // rows 1, 3 and 5, so its maximum is 7. On the temperature chart the relay takes row 1, the
    // ramp starts at 3 and the maximum is 3 + 3 = 6. An inverted relay is the complement of 20 to
    // 100, namely 0 to 20 and 100 to 200, both on row 5.
    const std::vector<Case> cases = {
        {"inverted relay: lower bar from 0", 1,
         [](EditorModel& m) { m.setChecked("CB_Relais_Invert", true); }, false, "Relais",
         bar(0, 20, 5), 9, 4},
        {"inverted relay: upper bar to the full scale on the same row", 1,
         [](EditorModel& m) { m.setChecked("CB_Relais_Invert", true); }, false, "Relais_b",
         bar(100, 200, 5), 9, 4},
        {"relay function does not change the drawing", 1,
         [](EditorModel& m) { m.setIndex("CB_relais_funktion", 1); }, false, "Relais",
         bar(20, 100, 5), 9, 4},
        {"relay on temperature goes to the temperature chart", 1,
         [](EditorModel& m) { m.setIndex("CB_relias_quelle", 1); }, true, "Relais", bar(20, 100, 1),
         7, 6},
        {"ramp after the relay on the temperature chart", 1,
         [](EditorModel& m) { m.setIndex("CB_relias_quelle", 1); }, true, "Analog1",
         Points{{0, 3}, {100, 3}, {100, 5}}, 7, 6},
        {"buzzer inactive: rows move down", 1,
         [](EditorModel& m) { m.setChecked("cbPiezoAktiv", false); }, false, "Relais",
         bar(20, 100, 5), 7, 4},
        {"buzzer inactive draws nothing", 1,
         [](EditorModel& m) { m.setChecked("cbPiezoAktiv", false); }, false, "Piezo", Points{}, 7,
         4, false},
        {"hidden relay page is skipped", 1,
         [](EditorModel& m) { m.setVisible("TabSheetRelais1", false); }, false, "Piezo",
         bar(95, 100, 5), 7, 4},
        {"hidden LED page is skipped", 1,
         [](EditorModel& m) { m.setVisible("TabSheetLED1", false); }, false, "Relais",
         bar(20, 100, 1), 5, 4},
        {"4..20mA quadrilateral", 1, [](EditorModel& m) { m.setIndex("CB_Analog1Out", 1); }, true,
         "Analog1", Points{{0, 1}, {100, 1}, {100, 3}, {0, 1.4}}, 9, 4},
        {"analog on conductivity ends at the full scale", 1,
         [](EditorModel& m) {
             // The four bars fill rows 1 to 7, so the ramp starts at 9, rises to 11 and gives 9 +
             // 3 = 12. Its left edge starts 0.4 above the base, a fifth of the height 2, as 4 mA
             // is a fifth of 20 mA. The empty temperature chart keeps the maximum 1.
             m.setIndex("CB_analog1_quelle", 0);
             m.setIndex("CB_Analog1Out", 1);
         },
         false, "Analog1", Points{{0, 9}, {200, 9}, {200, 11}, {0, 9.4}}, 12, 1},
        {"no output scale: no points, the rows still count", 1,
         [](EditorModel& m) { m.setIndex("CB_Analog1Out", -1); }, true, "Analog1", Points{}, 9, 4},
        {"inverted opto in pulse function draws the triangle", 3,
         [](EditorModel& m) {
             // The pulse function takes precedence over inversion: one triangle up to the full
             // scale replaces the two bars.
             m.setChecked("CB_Opto1_Invert", true);
             m.setIndex("CB_opto1_funktion", 1);
         },
         false, "Opto1", Points{{0, 1}, {200, 1}, {200, 3}}, 6, 1},
        {"pulse function leaves the second bar empty", 3,
         [](EditorModel& m) {
             m.setChecked("CB_Opto1_Invert", true);
             m.setIndex("CB_opto1_funktion", 1);
         },
         false, "Opto1_b", Points{}, 6, 1, false},
        {"opto 2 after the triangle", 3,
         [](EditorModel& m) {
             // The triangle takes 3 rows where a bar takes 2, so opto 2 lands on row 4 and the
             // maximum is 4 + 2 = 6.
             m.setIndex("CB_opto1_funktion", 1);
             m.setValue("FloatSpinEdit_opto_min_2", 30);
             m.setValue("FloatSpinEdit_opto_max_2", 60);
         },
         false, "Opto2", bar(30, 60, 4), 6, 1},
        {"inverted opto 2 on temperature ends at 100", 3,
         [](EditorModel& m) {
             // The upper bar of an inverted output runs to the end of its chart, which is 100 for
             // temperature and not the conductivity full scale of 200. Each chart then holds one
             // output, hence 1 + 2 = 3 on both.
             m.setIndex("CB_opto_quelle_2", 1);
             m.setChecked("CB_Opto2_Invert", true);
             m.setValue("FloatSpinEdit_opto_min_2", 30);
             m.setValue("FloatSpinEdit_opto_max_2", 60);
         },
         true, "Opto2_b", bar(60, 100, 1), 3, 3},
        {"all outputs on temperature", 9,
         [](EditorModel& m) { m.setIndex("CB_analog2_quelle", 1); }, true, "Analog2",
         Points{{0, 4}, {100, 4}, {100, 6}}, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setup has to follow layOut(), which replaces the model, and must precede draw(),
        // which reads it.
        layOut(c.code);
        c.setup(model());
        draw();
        const ChartSeries& drawn = c.onTemperature ? temp(c.series) : lf(c.series);
        EXPECT_EQ(drawn.points, c.points);
        EXPECT_EQ(drawn.active, c.active);
        EXPECT_DOUBLE_EQ(charts.ChartLF.verticalMax, c.lfMax);
        EXPECT_DOUBLE_EQ(charts.ChartTemp.verticalMax, c.tempMax);
        // The other chart's series of that name stays empty.
        const ChartSeries& other = c.onTemperature ? lf(c.series) : temp(c.series);
        EXPECT_TRUE(other.points.isEmpty());
    }
}

TEST_F(SwitchPointGeometryTest, InvertedOutputShowsOneLegendEntry)
{
    layOut(1);
    // Both bars are active and drawn, but just the first one goes into the legend.
    model().setChecked("CB_Relais_Invert", true);
    draw();
    EXPECT_EQ(legend(charts.ChartLF), (QStringList{"LED1", "LED2", "Relais", "Piezo"}));
    EXPECT_TRUE(lf("Relais").inLegend);
    EXPECT_TRUE(lf("Relais_b").active);
    EXPECT_FALSE(lf("Relais_b").inLegend);
}

TEST_F(SwitchPointGeometryTest, RedrawReplacesThePreviousPolygons)
{
    layOut(1);
    model().setChecked("CB_Relais_Invert", true);
    draw();
    // Redraws into the same charts without layOut(), so points, flags and the maximum left from
    // the first drawing must be replaced. Without the buzzer the maximum drops from 9 to 7.
    model().setChecked("CB_Relais_Invert", false);
    model().setChecked("cbPiezoAktiv", false);
    draw();
    EXPECT_EQ(lf("Relais").points, bar(20, 100, 5));
    EXPECT_TRUE(lf("Relais_b").points.isEmpty());
    EXPECT_FALSE(lf("Relais_b").active);
    EXPECT_TRUE(lf("Piezo").points.isEmpty());
    EXPECT_FALSE(lf("Piezo").inLegend);
    EXPECT_DOUBLE_EQ(charts.ChartLF.verticalMax, 7.0);
}

TEST_F(SwitchPointGeometryTest, MarkersFollowTheLiveValues)
{
    struct Case
    {
        const char* name;
        double conductivityNs;
        double temperature;
        int fullScale;
        int factor;
        double lfX;
        double tempX;
    };
    // The conductivity position is value / factor, limited to the full scale at the top only:
    // 250e6 / 1000000 = 250 becomes 200, while -5 stays. With factor 0 the division is skipped but
    // the limit still applies, so 400 becomes 200. Temperature is used as it is.
    const std::vector<Case> cases = {
        {"in range", 123.5e6, 21.5, 200, 1000000, 123.5, 21.5},
        {"above the full scale is clamped", 250e6, 20, 200, 1000000, 200, 20},
        {"below zero is not clamped", -5e6, -5, 200, 1000000, -5, -5},
        {"temperature has no upper limit", 0, 150, 200, 1000000, 0, 150},
        {"micro siemens range", 1500, 25, 5000, 1000, 1.5, 25},
        {"factor 0 shows the value itself", 40, 25, 200, 0, 40, 25},
        {"factor 0 still clamps", 400, 25, 200, 0, 200, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layOut(1);
        model().RangeFullScale = c.fullScale;
        model().RangeFactor = c.factor;
        // The last two values are the reported and the selected transmitter type. They are equal
        // here, as colour is not under test.
        DrawPositionMarkers(model(), {c.conductivityNs, c.temperature, 1, 1}, charts);
        const Points& lfPin = charts.ChartLF.marker().points;
        const Points& tempPin = charts.ChartTemp.marker().points;
        ASSERT_EQ(lfPin.size(), 8);
        ASSERT_EQ(tempPin.size(), 8);
        // The foot's two lower corners are centred on the position.
        EXPECT_NEAR((lfPin[0].x() + lfPin[1].x()) / 2, c.lfX, 1e-9);
        // Widths scale with the axis so that the pin looks the same on each range: the foot is 2 %
        // of the full scale wide, the needle 0.1 %. For 200 that is 4 and 0.2.
        EXPECT_NEAR(lfPin[1].x() - lfPin[0].x(), 2 * c.fullScale / 100.0, 1e-9);
        EXPECT_NEAR(lfPin[3].x() - lfPin[6].x(), 2 * c.fullScale / 2000.0, 1e-9);
        EXPECT_NEAR((tempPin[0].x() + tempPin[1].x()) / 2, c.tempX, 1e-9);
    }
}

TEST_F(SwitchPointGeometryTest, MarkerPinShapeReachesTheVerticalMaximum)
{
    layOut(1);
    // Sets the maxima 9 and 4 that the needle tips must reach below; without it they would end at
    // the initial 20.
    draw();
    DrawPositionMarkers(model(), {250e6, -5, 1, 1}, charts);

    // The foot rises to 0.2, narrows to the needle at 0.5 and then goes straight up. Its centre is
    // 200, since 250 was limited, with half widths of 2 and 0.1.
    EXPECT_EQ(charts.ChartLF.marker().points, (Points{{198, 0},
                                                      {202, 0},
                                                      {202, 0.2},
                                                      {200.1, 0.5},
                                                      {200.1, 9},
                                                      {199.9, 9},
                                                      {199.9, 0.5},
                                                      {198, 0.2}}));
    // The same shape for a span of 100, with half widths of 1 and 0.05, centred on -5 because
    // temperature is not limited.
    EXPECT_EQ(charts.ChartTemp.marker().points, (Points{{-6, 0},
                                                        {-4, 0},
                                                        {-4, 0.2},
                                                        {-4.95, 0.5},
                                                        {-4.95, 4},
                                                        {-5.05, 4},
                                                        {-5.05, 0.5},
                                                        {-6, 0.2}}));
    // The marker is drawn but must not show up among the outputs in the legend.
    EXPECT_TRUE(charts.ChartLF.marker().active);
    EXPECT_FALSE(charts.ChartLF.marker().inLegend);
    // Moving the markers leaves the output polygons alone.
    EXPECT_EQ(lf("LED1").points, bar(20, 100, 1));
}

TEST_F(SwitchPointGeometryTest, MarkersBeforeTheFirstRedrawUseTheInitialMaximum)
{
    layOut(1);
    DrawPositionMarkers(model(), {}, charts);
    // Point 4 is a top corner of the needle, so its y value is the height the marker reaches.
    EXPECT_DOUBLE_EQ(charts.ChartLF.marker().points[4].y(), 20.0);
    EXPECT_DOUBLE_EQ(charts.ChartTemp.marker().points[4].y(), 20.0);
}

TEST_F(SwitchPointGeometryTest, MarkerColourShowsAWrongTransmitter)
{
    struct Case
    {
        int reported;
        int selected;
        int color;
    };
    // Green requires that the reported type equals the selected one. Before the first report the
    // reported type is 0, which matches none of the selections here and so gives red.
    const std::vector<Case> cases = {
        {0, 1, kMarkerRed}, // before the first report
        {3, 1, kMarkerRed},
        {1, 1, kMarkerGreen},
        {9, 9, kMarkerGreen},
    };
    layOut(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // The markers are redrawn into the same charts, so the colour also has to change back from
        // red to green.
        DrawPositionMarkers(model(), {0, 0, c.reported, c.selected}, charts);
        EXPECT_EQ(charts.ChartLF.marker().fillColor, c.color);
        EXPECT_EQ(charts.ChartTemp.marker().fillColor, c.color);
    }
    // Colour values hold red in the lowest byte, the reverse of the usual RRGGBB notation.
    EXPECT_EQ(kMarkerRed, 0x0000FF);
    EXPECT_EQ(kMarkerGreen, 0x008000);
}

TEST_F(SwitchPointGeometryTest, ClearingTheMarkersKeepsTheOutputs)
{
    layOut(1);
    draw();
    // Both charts need a marker and outputs first, otherwise the checks for what is cleared and
    // what is kept would prove nothing.
    DrawPositionMarkers(model(), {1e6, 20, 1, 1}, charts);
    clearPositionMarkers(charts);
    EXPECT_TRUE(charts.ChartLF.marker().points.isEmpty());
    EXPECT_TRUE(charts.ChartTemp.marker().points.isEmpty());
    EXPECT_FALSE(lf("LED1").points.isEmpty());
}

TEST(SwitchPointAxes, ConductivityAxisFollowsTheFullScale)
{
    struct Case
    {
        std::optional<int> fullScale;
        HorizontalAxis axis;
    };
    // The margin on both sides is 5 % of the full scale: 200 gives 10, 5000 gives 250. Without a
    // full scale the axis is the initial one, -10 to 110. Labels stay between 0 and the full
    // scale, so the margins carry none.
    const std::vector<Case> cases = {
        {std::nullopt, {-10, 110, 0, 100}},
        {200, {-10, 210, 0, 200}},
        {5000, {-250, 5250, 0, 5000}},
        {1000, {-50, 1050, 0, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullScale.value_or(-1));
        const HorizontalAxis a = conductivityAxis(c.fullScale);
        EXPECT_DOUBLE_EQ(a.minimum, c.axis.minimum);
        EXPECT_DOUBLE_EQ(a.maximum, c.axis.maximum);
        EXPECT_DOUBLE_EQ(a.labelMinimum, c.axis.labelMinimum);
        EXPECT_DOUBLE_EQ(a.labelMaximum, c.axis.labelMaximum);
    }
}

TEST(SwitchPointAxes, RescaleTouchesOnlyTheConductivityChart)
{
    SwitchPointCharts charts = initialCharts();
    // 500 plus a 5 % margin of 25 gives 525. The temperature axis does not depend on the measuring
    // range and must keep its initial values.
    RescaleConductivityChart(500, charts);
    EXPECT_DOUBLE_EQ(charts.ChartLF.horizontal.maximum, 525.0);
    EXPECT_DOUBLE_EQ(charts.ChartLF.horizontal.labelMaximum, 500.0);
    EXPECT_DOUBLE_EQ(charts.ChartTemp.horizontal.minimum, -10.0);
    EXPECT_DOUBLE_EQ(charts.ChartTemp.horizontal.maximum, 110.0);
    EXPECT_DOUBLE_EQ(charts.ChartTemp.horizontal.labelMaximum, 100.0);
}

TEST(SwitchPointAxes, LabelStepIsThePowerOfTenThatKeepsLabelsClose)
{
    struct Case
    {
        double span;
        double pixels;
        double step;
    };
    // The expected step is the largest power of ten whose labels are at most 500 px apart. For a
    // span of 5250 on 600 px, 1000 units are 114 px and 10000 would be 1143 px, so the step is
    // 1000. Steps below 1 are possible on wide output: 0.1 is 83 px there, and 1 would be 833 px.
    const std::vector<Case> cases = {
        {120, 800, 10},                         // 10 units are 67 px, 100 would be 667 px
        {210, 800, 100},                        // 100 units are 381 px
        {100, 500, 100},                        // exactly 500 px apart is allowed
        {1000, 500, 1000},                      // exactly 500 px again, one power up
        {5250, 600, 1000},  {120, 100000, 0.1}, // a very wide print
        {1e6, 800, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " over " << c.pixels);
        const double step = labelStep(c.span, c.pixels);
        EXPECT_DOUBLE_EQ(step, c.step);
        // Together the two bounds leave exactly one power of ten: this step fits and the next
        // larger one does not. The small tolerance covers rounding where the distance is exactly
        // at the limit.
        EXPECT_LE(step * c.pixels / c.span, kMaxLabelDistancePx + 1e-9);
        EXPECT_GT(10 * step * c.pixels / c.span, kMaxLabelDistancePx);
    }
}

TEST(SwitchPointAxes, LabelStepWithoutAnAxisIsOne)
{
    // A span or width of zero or less offers no distance to measure, so a fixed step of 1 is
    // returned instead of a result from a division by zero or a logarithm of a non-positive
    // number.
    EXPECT_DOUBLE_EQ(labelStep(0, 800), 1.0);
    EXPECT_DOUBLE_EQ(labelStep(120, 0), 1.0);
    EXPECT_DOUBLE_EQ(labelStep(-5, 800), 1.0);
}

} // namespace
