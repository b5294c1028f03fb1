// The switch-point charts as the configuration window draws them: the curves its two chart
// widgets hold after edits in the window.

#include "gui/test_main_form_fixture.h"

#include "gui/editor/switch_point_chart_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>

using namespace mainformtest;

namespace {

using Outline = QList<QPointF>;

/// A bar from a to b on row r, closed as the curve draws it.
Outline bar(double a, double b, double r)
{
    // bar(20, 100, 1) gives (20,1), (100,1), (100,2), (20,2) and again (20,1): a row r fills the
    // height from r to r + 1.
    return {{a, r}, {b, r}, {b, r + 1}, {a, r + 1}, {a, r}};
}

// A QCPCurve sorts its points by their curve parameter and not by x, so they come out in drawing
// order even where the outline runs back to the left.
Outline outlineOf(const QCPCurve* curve)
{
    Outline points;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
        points << QPointF(it->key, it->value);
    return points;
}

QStringList legendOf(const SwitchPointChartWidget& chart)
{
    // Names come in legend order; items that belong to no plottable, such as a title, are left
    // out.
    QStringList names;
    for (int i = 0; i < chart.legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(i)))
            names << item->plottable()->name();
    return names;
}

// What one curve of a chart is expected to hold, under the series name the chart widget knows it
// by.
struct Drawn
{
    const char* series;
    Outline outline; ///< empty: not drawn
};

class WindowChartsTest : public MainFormTest
{
  protected:
    SwitchPointChartWidget& chart(const char* name)
    {
        auto* w = form.findChild<SwitchPointChartWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }

    // Checks only the series listed, so a test can name just those an edit should change.
    // verticalMax is compared with the upper end of the y axis.
    void expectDrawn(const char* chartName, const std::vector<Drawn>& drawn, double verticalMax)
    {
        SCOPED_TRACE(chartName);
        SwitchPointChartWidget& w = chart(chartName);
        for (const Drawn& d : drawn) {
            QCPCurve* curve = w.seriesCurve(QString::fromLatin1(d.series));
            ASSERT_NE(curve, nullptr) << d.series;
            EXPECT_EQ(outlineOf(curve), d.outline) << d.series;
            // Points and visibility are separate properties of a curve, so a series that is not
            // drawn must be both empty and hidden.
            EXPECT_EQ(curve->visible(), !d.outline.isEmpty()) << d.series;
        }
        EXPECT_DOUBLE_EQ(w.yAxis->range().upper, verticalMax);
    }
};

// The bars start at rows 1, 3, 5 and 7, which leaves a free row between neighbours. The axis ends
// one above the highest outline: 8 + 1 = 9 for the bars, 3 + 1 = 4 for the ramp.
TEST_F(WindowChartsTest, DeviceTypeOneStacksItsOutputsRowByRow)
{
    layOut(1);
    // Redraws at once, so the curves read below already show the settings.
    form.redrawChartsNow();
    expectDrawn("ChartLF",
                {{"LF_ChartPolyLED1", bar(20, 100, 1)},
                 {"LF_ChartPolyLED2", bar(0, 50, 3)},
                 {"LF_ChartPolyRelais", bar(20, 100, 5)},
                 {"LF_ChartPolyRelais_b", {}},
                 {"LF_ChartPolyPiezo", bar(95, 100, 7)},
                 {"LF_ChartPolyAnalog1", {}}},
                9);
    // Analog output 1 follows the temperature by default: a 0..20mA ramp over rows 1 to 3.
    expectDrawn("ChartTemp",
                {{"TEMP_ChartPolyAnalog1", {{0, 1}, {100, 1}, {100, 3}, {0, 1}}},
                 {"TEMP_ChartPolyRelais", {}},
                 {"TEMP_ChartPolyLED1", {}}},
                4);
    // Series that are not drawn have no legend entry either, and the others keep the order of
    // their rows.
    EXPECT_EQ(legendOf(chart("ChartLF")), (QStringList{"LED1", "LED2", "Relais", "Piezo"}));
    EXPECT_EQ(legendOf(chart("ChartTemp")), QStringList{"Analog1"});

    // Without the buzzer its row is gone.
    widget<QCheckBox>("cbPiezoAktiv")->click();
    form.redrawChartsNow();
    // The relay keeps row 5, now the topmost, so the axis ends at 6 + 1 = 7.
    expectDrawn("ChartLF", {{"LF_ChartPolyPiezo", {}}, {"LF_ChartPolyRelais", bar(20, 100, 5)}}, 7);
    EXPECT_EQ(legendOf(chart("ChartLF")), (QStringList{"LED1", "LED2", "Relais"}));
}

// Inverted, the relay is on outside its limits: with 20 to 100 in a range of 0 to 200 that gives
// the bars 0 to 20 and 100 to 200.
TEST_F(WindowChartsTest, AnInvertedRelayIsTwoBarsOnOneRowWithOneLegendEntry)
{
    layOut(1);
    widget<QComboBox>("CB_Messbereich")->setCurrentIndex(0); // 200mS
    widget<QDoubleSpinBox>("FloatSpinEdit_relais_min")->setValue(20);
    widget<QDoubleSpinBox>("FloatSpinEdit_relais_max")->setValue(100);
    widget<QCheckBox>("CB_Relais_Invert")->click();
    form.redrawChartsNow();

    expectDrawn("ChartLF",
                {{"LF_ChartPolyRelais", bar(0, 20, 5)},
                 {"LF_ChartPolyRelais_b", bar(100, 200, 5)},
                 {"LF_ChartPolyPiezo", bar(95, 100, 7)}},
                9);
    SwitchPointChartWidget& lf = chart("ChartLF");
    // The second bar has no legend entry of its own, so only the same fill shows that it belongs
    // to the relay.
    EXPECT_EQ(lf.seriesCurve("LF_ChartPolyRelais_b")->brush(),
              lf.seriesCurve("LF_ChartPolyRelais")->brush());
    EXPECT_EQ(legendOf(lf).count("Relais"), 1);
    // The axis leaves 10 free on both sides of 0 to 200, a twentieth of the range.
    EXPECT_DOUBLE_EQ(lf.xAxis->range().lower, -10);
    EXPECT_DOUBLE_EQ(lf.xAxis->range().upper, 210);

    // Back to a plain relay: one bar again.
    widget<QCheckBox>("CB_Relais_Invert")->click();
    form.redrawChartsNow();
    expectDrawn("ChartLF", {{"LF_ChartPolyRelais", bar(20, 100, 5)}, {"LF_ChartPolyRelais_b", {}}},
                9);
}

} // namespace
