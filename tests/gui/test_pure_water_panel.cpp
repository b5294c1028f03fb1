// The start window's pure-water page on the simulated sensor: the USP <645> verdict, the switch
// point, the coefficient from two temperatures offered for LinWert, the TDS readout.

#include "dialogs/calibration_bench.h"

#include "editor/begin_configuration.h"
#include "gui/shell/pure_water_panel.h"
#include "gui/window_checks.h"
#include "model/editor_model.h"
#include "translation/po_catalog.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using calibrationtest::RunBench;

// The panel under test together with the bench it talks to. The bench is held by reference, so the
// RunBench must be declared first and outlive this object. The order of the members matters too:
// the panel's initializer reads the bench.
struct Panel
{
    RunBench& bench;
    PureWaterPanel panel{bench.bench(), calibrationtest::shippedStandards()};

    QString label(const char* name) const
    {
        // EXPECT_NE records a missing label but does not stop the test, so the null check below it
        // is what prevents a crash; the caller then gets an empty string.
        auto* l = panel.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    QPushButton* button(const char* name) const
    {
        // Unlike label(), this hands a missing button back as null without a word, and the tests
        // use the result directly.
        return panel.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    /// One measured-values answer, as the start window's poll gets it.
    void poll()
    {
        // The spy is set up before the command goes out, so an answer cannot slip by unseen. A
        // failed wait ends only this helper; the test itself runs on.
        QSignalSpy reading(&bench.bench().dispatcher(), &ReplyDispatcher::measuredValuesReceived);
        bench.bench().sender().SendCommand("M");
        ASSERT_TRUE(reading.wait(calibrationtest::kWaitMs));
    }
};

TEST(PureWaterPanel, VerdictSwitchPointAndTds)
{
    RunBench bench(9, QStringLiteral("cell-error=0,solution=1.2,temperature=24.9"));
    ASSERT_TRUE(bench.connect());
    bench.simulator().setCellTrim(0);
    Panel p{bench};
    p.panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.panel));
    p.poll();
    // 24,9 °C is judged by the 20 °C step: 1,1 µS/cm, which 1,2 µS/cm exceeds.
    EXPECT_TRUE(p.label("LabelUspVerdict").startsWith(QStringLiteral("nicht bestanden")))
        << p.label("LabelUspVerdict").toStdString();
    EXPECT_TRUE(p.label("LabelUspVerdict").contains(QStringLiteral("1,1 µS/cm (Stufe 20 °C)")));
    // The margin is the limit minus the reading: 1,1 - 1,2 = -0,100, so a negative number means
    // the limit is exceeded.
    EXPECT_TRUE(p.label("LabelUspVerdict").contains(QStringLiteral("-0,100 µS/cm")))
        << p.label("LabelUspVerdict").toStdString();
    EXPECT_TRUE(p.label("LabelUspSource").contains(QStringLiteral("USP <645>")));
    // The switch point is a percentage of the limit, not of the reading. Before the field is
    // touched it stands at 80 %: 0,80 x 1,1 = 0,880.
    EXPECT_TRUE(p.label("LabelSwitchPoint").contains(QStringLiteral("0,880 µS/cm")))
        << p.label("LabelSwitchPoint").toStdString();
    // 90 % of the same limit gives 0,990. The label must follow the field at once, with no further
    // poll.
    p.panel.findChild<QDoubleSpinBox*>(QStringLiteral("FSE_SwitchPercent"))->setValue(90);
    EXPECT_TRUE(p.label("LabelSwitchPoint").contains(QStringLiteral("0,990 µS/cm")));
    // The factor is shown with the result.
    p.panel.findChild<QDoubleSpinBox*>(QStringLiteral("FSE_TdsFactor"))->setValue(0.5);
    EXPECT_TRUE(p.label("LabelTds").contains(QStringLiteral("Faktor 0,50")))
        << p.label("LabelTds").toStdString();

    // Only the temperature moves, by 0,1 °C, which is enough to reach the 25 °C step. The panel
    // learns of it through the next poll.
    bench.simulator().setSensor(
        ParseSimulatedSensor(QStringLiteral("cell-error=0,solution=1.2,temperature=25"),
                             calibrationtest::solutions(), calibrationtest::platinum(), nullptr));
    p.poll();
    EXPECT_TRUE(p.label("LabelUspVerdict").startsWith(QStringLiteral("bestanden")));
    // The limit of the 25 °C step is 1,3 µS/cm, so 0,1 of 1,3 is left: 7,7 %, shown as 8 %.
    EXPECT_TRUE(p.label("LabelUspVerdict").contains(QStringLiteral("(8 %)")))
        << p.label("LabelUspVerdict").toStdString();
}

TEST(PureWaterPanel, CoefficientFromTwoTemperaturesGoesToLinWert)
{
    RunBench bench(9, QStringLiteral("cell-error=0,solution=KCl-84,temperature=15"));
    ASSERT_TRUE(bench.connect());
    BeginConfiguration(bench.bench().editor(), bench.bench().state());
    Panel p{bench};
    p.panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.panel));
    p.poll();
    // A reading alone offers nothing to apply; both points have to be taken first.
    EXPECT_FALSE(p.button("BtnApplyAlpha")->isEnabled());
    // Both buttons take the reading of the same poll, so the two temperatures differ by zero and
    // there is no slope to divide out.
    p.button("BtnPoint1")->click();
    p.button("BtnPoint2")->click();
    // The same temperature twice gives no coefficient.
    EXPECT_FALSE(p.label("LabelAlpha").isEmpty());
    EXPECT_FALSE(p.button("BtnApplyAlpha")->isEnabled());

    bench.simulator().setSensor(
        ParseSimulatedSensor(QStringLiteral("cell-error=0,solution=KCl-84,temperature=25"),
                             calibrationtest::solutions(), calibrationtest::platinum(), nullptr));
    p.poll();
    // Only the second point is taken again. The first keeps its 15 °C reading, which gives the 10
    // K between the two.
    p.button("BtnPoint2")->click();
    // 67,61 µS/cm at 15 °C and 84,00 µS/cm at 25 °C: 100 x 16,39 / 840 = 1,95 %/K.
    EXPECT_TRUE(p.label("LabelAlpha").contains(QStringLiteral("1,95 %/K")))
        << p.label("LabelAlpha").toStdString();
    ASSERT_TRUE(p.button("BtnApplyAlpha")->isEnabled());
    p.button("BtnApplyAlpha")->click();
    EditorModel& editor = bench.bench().editor();
    // Applying does two things: it selects the linear compensation and fills in its value. The
    // value arrives rounded, 1,95 as 2,0, which is why it differs from the label.
    EXPECT_TRUE(editor.checked(QStringLiteral("RB_TK_LIN")));
    EXPECT_DOUBLE_EQ(editor.value(QStringLiteral("SE_TK_LIN")), 2.0);
}

TEST(PureWaterPanel, LooksRightInGermanAndEnglish)
{
    for (const char* language : {"de", "en"}) {
        // Each language gets a bench of its own, because the catalogue is installed into the
        // bench's texts and would otherwise carry over into the next round.
        RunBench bench(9, QStringLiteral("cell-error=0,solution=1.2,temperature=25"));
        if (QLatin1String(language) == QLatin1String("en")) {
            PoCatalog catalog;
            // load() answers with a message, and an empty one means success. German needs no
            // catalogue here, as the built-in texts are German already.
            ASSERT_EQ(
                catalog.load(QStringLiteral(KONFIG_SOURCE_DIR "/languages/konfigsoftware.en.po")),
                QString());
            catalog.installInto(bench.bench().texts());
        }
        ASSERT_TRUE(bench.connect());
        Panel p{bench};
        p.panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.panel));
        p.poll();
        // Taking a point fills in its text, so the check for clipped controls also covers that
        // text.
        p.button("BtnPoint1")->click();
        // As wide as the start window's page leaves it, as high as it needs there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The height is asked for only after the pending layout requests are dealt with, otherwise
        // it would rest on outdated size hints. The second round lays the controls out in the new
        // size before they are measured.
        p.panel.resize(560, p.panel.heightForWidth(560));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(windowchecks::clippedControls(p.panel), QStringList()) << language;
        windowchecks::saveShot(p.panel, QStringLiteral("PureWater_") + QLatin1String(language));
    }
}

} // namespace
