/*
 * Tests how EditorModel keeps its named controls consistent with each other, without any window.
 * The device type decides the visible pages and the range list in use; ApplyMeasuringRange() then
 * turns the selected item into full scale, unit and factor, from which limits, labels, cell
 * constant buttons and forced switch points follow. After a plain setter the tests call that
 * update themselves, while the userSet methods run the control's handler and emit the chart
 * signals. Configuration values are also compared with the last marked state to tell whether the
 * model is modified.
 */
#include "model/editor_model.h"

#include "base/texts.h"
#include "model/device_catalog.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <array>
#include <set>
#include <vector>

namespace {

const QString kMicro = QString::fromUtf8("µS");
const QString kDegree = QString::fromUtf8("°C");
// Colours hold blue in the highest byte and red in the lowest, the reverse of the usual RGB
// notation.
constexpr int kRed = 0x0000FF;
constexpr int kBlue = 0xFF0000;

class EditorModelTest : public ::testing::Test
{
  protected:
    // ApplyMeasuringRange() has to come last: it reads the list belonging to the type, which is
    // CB_Messbereich_1S for 7, 10 and 11 and CB_Messbereich for the others used here.
    void layOut(int code)
    {
        model.setDeviceType(code);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
    }
    // A failed ASSERT in here leaves just this helper, not the calling test, which then goes on
    // with the old range.
    void applyStandardRange(int index)
    {
        ASSERT_TRUE(model.setIndex("CB_Messbereich", index));
        model.ApplyMeasuringRange();
    }
    // The result follows the order of EditorPages(), so expected lists have to be written in that
    // order too.
    QStringList visiblePages() const
    {
        QStringList shown;
        for (const QString& page : EditorPages())
            if (model.visible(page))
                shown << page;
        return shown;
    }

    Texts texts;
    EditorModel model{texts};
};

// Full scale, unit and factor read back from a range item such as "5.000µS".
struct ParsedRange
{
    int fullScale;
    QString unit;
    // How many nS one unit holds: 1 for nS, 1000 for µS, 1000000 for mS.
    int factor;
};

// The last two characters are the unit and the dots are thousands separators: "5.000µS" splits
// into "5.000" and "µS" and gives 5000, µS and 1000. Working from the item text gives an
// expectation that does not depend on the model's own calculation.
ParsedRange parseRangeItem(const QString& item)
{
    const QString unit = item.right(2);
    QString digits = item.left(item.size() - 2);
    digits.remove('.');
    const int factor = unit == "mS" ? 1000000 : unit == kMicro ? 1000 : 1;
    return {digits.toInt(), unit, factor};
}

TEST_F(EditorModelTest, ShowDeviceTabsPerDeviceType)
{
    struct Case
    {
        int code;
        QStringList pages;
        // Expected index of ColorPanelOC1: 1 where the 1000 mS page is shown, 0 where the standard
        // page is.
        int active;
    };
    // 42 is no known type; it still gets the standard page, with no output pages beside it.
    const std::vector<Case> cases = {
        {1,
         {"TabSheetConfig", "TabSheetLED1", "TabSheetRelais1", "TabSheetPiezo", "TabSheetAnalog1"},
         0},
        {3, {"TabSheetConfig", "TabSheetOpto1", "TabSheetOpto2"}, 0},
        {7, {"TabSheetConfig1S", "TabSheetLED1", "TabSheetAnalog1", "TabSheetAnalog2"}, 1},
        {8, {"TabSheetConfig", "TabSheetLED1", "TabSheetAnalog1", "TabSheetAnalog2"}, 0},
        {9, {"TabSheetConfig", "TabSheetTemperatur", "TabSheetAnalog1", "TabSheetAnalog2"}, 0},
        {10, {"TabSheetConfig1S", "TabSheetTemperatur", "TabSheetAnalog1", "TabSheetAnalog2"}, 1},
        {11,
         {"TabSheetConfig1S", "TabSheetLED1", "TabSheetRelais1", "TabSheetPiezo",
          "TabSheetAnalog1"},
         1},
        {42, {"TabSheetConfig"}, 0},
    };
    for (const Case& c : cases) {
        // Start from a layout that differs everywhere it can, so hiding is checked too.
        model.setDeviceType(c.code == 3 ? 10 : 3);
        model.ShowDeviceTabs();
        // 5 is neither of the two expected indexes, so a passing check cannot rest on the value
        // set here.
        model.setIndex("ColorPanelOC1", 5);

        model.setDeviceType(c.code);
        model.ShowDeviceTabs();
        EXPECT_EQ(visiblePages(), c.pages) << "code " << c.code;
        EXPECT_EQ(model.index("ColorPanelOC1"), c.active) << "code " << c.code;
        // Comparing two booleans for inequality means that exactly one of the two range pages is
        // visible.
        EXPECT_NE(model.visible("TabSheetConfig"), model.visible("TabSheetConfig1S"));
    }
}

TEST_F(EditorModelTest, StandardRangeStateFollowsEveryIndex)
{
    layOut(1);
    const QStringList& items = DeviceCatalog::standardRanges();
    // Other tests pick ranges by fixed index, such as 0 for 200mS and 14 for 5.000nS, so a change
    // to this list affects them as well.
    ASSERT_EQ(items.size(), 20);
    for (int i = 0; i < items.size(); ++i) {
        applyStandardRange(i);
        const ParsedRange expected = parseRangeItem(items.at(i));
        EXPECT_EQ(model.RangeFullScale, expected.fullScale) << items.at(i).toStdString();
        EXPECT_EQ(model.RangeUnit, expected.unit) << items.at(i).toStdString();
        EXPECT_EQ(model.RangeFactor, expected.factor) << items.at(i).toStdString();
        for (const char* box :
             {"FloatSpinEdit_r_min", "FloatSpinEdit_gr_max", "FloatSpinEdit_piezo_max"})
            EXPECT_EQ(model.control(box).maximum, expected.fullScale) << box;
        for (const char* label : {"eLabel1", "eLabel2", "eLabel3", "eLabel4", "eLabel5", "eLabel6"})
            EXPECT_EQ(model.text(label), expected.unit) << label;
    }
}

TEST_F(EditorModelTest, ThousandMilliSiemensRangeStateFollowsEveryIndex)
{
    layOut(11);
    const QStringList& items = DeviceCatalog::ranges1000mS();
    ASSERT_EQ(items.size(), 7);
    for (int i = 0; i < items.size(); ++i) {
        ASSERT_TRUE(model.setIndex("CB_Messbereich_1S", i));
        model.ApplyMeasuringRange();
        const ParsedRange expected = parseRangeItem(items.at(i));
        EXPECT_EQ(model.RangeFullScale, expected.fullScale);
        EXPECT_EQ(model.RangeUnit, "mS");
        EXPECT_EQ(model.RangeFactor, 1000000);
        EXPECT_EQ(model.control("FloatSpinEdit_r_max").maximum, expected.fullScale);
    }
}

TEST_F(EditorModelTest, RangeWithoutSelectionKeepsState)
{
    layOut(1);
    applyStandardRange(14); // 5.000nS
    // -1 means nothing is selected. With no item to read, full scale, unit and factor all stay at
    // those of 5.000nS.
    ASSERT_TRUE(model.setIndex("CB_Messbereich", -1));
    model.ApplyMeasuringRange();
    EXPECT_EQ(model.RangeFullScale, 5000);
    EXPECT_EQ(model.RangeUnit, "nS");
    EXPECT_EQ(model.RangeFactor, 1);

    // The 1000 mS list always sets unit and factor; only the full scale stays.
    model.setDeviceType(7);
    model.ShowDeviceTabs();
    ASSERT_TRUE(model.setIndex("CB_Messbereich_1S", -1));
    model.ApplyMeasuringRange();
    EXPECT_EQ(model.RangeFullScale, 5000);
    EXPECT_EQ(model.RangeUnit, "mS");
    EXPECT_EQ(model.RangeFactor, 1000000);
}

TEST_F(EditorModelTest, CellConstantRulesPerRange)
{
    // The order counts: selectedBefore and selectedAfter are indexes into this array, and enabled
    // and textColor are listed in the same order.
    const std::array<QString, 3> zk = {"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"};
    constexpr int D = kDefaultColor;
    struct Case
    {
        const char* what;
        int range;
        int selectedBefore;
        int selectedAfter;
        std::array<bool, 3> enabled;
        std::array<int, 3> textColor;
    };
    // The letters name the rules, and the cases sit at the edges of their index ranges: A at 0 and
    // 6, B at 7, C at 8 and 9, D at 10, E at 11 and 13, F at 14 and 19. A selection on a button
    // that the rule disables moves to RB_ZK_1 under A to C and to RB_ZK_001 under E and F; D
    // disables none.
    const std::vector<Case> cases = {
        {"A 200mS moves ZK 001", 0, 2, 0, {true, false, false}, {D, D, D}},
        {"A 2.000uS moves ZK 01", 6, 1, 0, {true, false, false}, {D, D, D}},
        {"B 1.000uS moves ZK 001", 7, 2, 0, {true, true, false}, {D, kRed, D}},
        {"B 1.000uS keeps ZK 01", 7, 1, 1, {true, true, false}, {D, kRed, D}},
        {"C 500uS moves ZK 001", 8, 2, 0, {true, true, false}, {kRed, D, D}},
        {"C 200uS keeps ZK 01", 9, 1, 1, {true, true, false}, {kRed, D, D}},
        {"D 100uS keeps ZK 001", 10, 2, 2, {true, true, true}, {kRed, D, D}},
        {"E 50uS moves ZK 1", 11, 0, 2, {false, true, true}, {kBlue, kRed, D}},
        {"E 10uS keeps ZK 01", 13, 1, 1, {false, true, true}, {kBlue, kRed, D}},
        {"F 5.000nS moves ZK 1", 14, 0, 2, {false, false, true}, {kBlue, kBlue, D}},
        {"F 100nS moves ZK 01", 19, 1, 2, {false, false, true}, {kBlue, kBlue, D}},
    };
    layOut(1);
    for (const Case& c : cases) {
        // Leave the buttons in another rule's state first: step 1 must reset them.
        applyStandardRange(c.range < 11 ? 19 : 0);
        // A background colour that no rule uses; the range change has to put the default back.
        model.setColor(zk[0], 0x123456);
        // The plain setter also checks a disabled button. After index 19 only RB_ZK_001 is
        // enabled, yet the case "B 1.000uS keeps ZK 01" has to start from RB_ZK_01.
        model.setChecked(zk[static_cast<std::size_t>(c.selectedBefore)], true);

        applyStandardRange(c.range);
        EXPECT_EQ(model.checkedInGroup("ZK"), zk[static_cast<std::size_t>(c.selectedAfter)])
            << c.what;
        for (std::size_t i = 0; i < zk.size(); ++i) {
            EXPECT_EQ(model.enabled(zk[i]), c.enabled[i]) << c.what << " " << zk[i].toStdString();
            EXPECT_EQ(model.textColor(zk[i]), c.textColor[i])
                << c.what << " " << zk[i].toStdString();
            EXPECT_EQ(model.color(zk[i]), kDefaultColor) << c.what;
        }
    }
}

TEST_F(EditorModelTest, ThousandMilliSiemensListLeavesCellConstantButtonsReset)
{
    layOut(1);
    // Index 19 leaves two of the buttons disabled and blue. The 1000 mS list has no cell constant
    // rule of its own, so the switch to type 11 has to clear what the old rule left.
    applyStandardRange(19);
    model.setDeviceType(11);
    model.ShowDeviceTabs();
    model.ApplyMeasuringRange();
    for (const char* b : {"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"}) {
        EXPECT_TRUE(model.enabled(b)) << b;
        EXPECT_EQ(model.textColor(b), kDefaultColor) << b;
    }
}

TEST_F(EditorModelTest, UserRangeChangeRunsTheRangeOnceEvenWhenARuleMovesTheCellConstant)
{
    layOut(1);
    QSignalSpy range(&model, &EditorModel::chartRangeChanged);
    // Index 19 disables RB_ZK_1, the initial choice, and moves the selection to RB_ZK_001. A user
    // click on a cell constant button runs the range as well, so a count of 2 would mean that the
    // move had set off a second run.
    model.userSetIndex("CB_Messbereich", 19);
    EXPECT_TRUE(model.checked("RB_ZK_001"));
    EXPECT_EQ(range.count(), 1);
}

TEST_F(EditorModelTest, SmallerRangeCutsSwitchPointsAndLargerDoesNotRestoreThem)
{
    layOut(1);
    applyStandardRange(0); // 200mS
    model.setValue("FloatSpinEdit_r_min", 150);
    model.setValue("FloatSpinEdit_r_max", 180);
    model.setValue("FloatSpinEdit_piezo_max", 190);

    // The limit drops from 200 to 100, which cuts 150, 180 and 190 down to 100.
    applyStandardRange(1); // 100mS
    EXPECT_EQ(model.value("FloatSpinEdit_r_min"), 100);
    EXPECT_EQ(model.value("FloatSpinEdit_r_max"), 100);
    EXPECT_EQ(model.value("FloatSpinEdit_piezo_max"), 100);

    // Going back raises the limit to 200 again, but the earlier 150 and 180 are not remembered.
    applyStandardRange(0);
    EXPECT_EQ(model.value("FloatSpinEdit_r_min"), 100);
    EXPECT_EQ(model.value("FloatSpinEdit_r_max"), 100);
    EXPECT_EQ(model.control("FloatSpinEdit_r_max").maximum, 200);
}

TEST_F(EditorModelTest, RelayPulseFunctionForcesItsPointsAndShowsTheHint)
{
    layOut(11);
    ASSERT_TRUE(model.setIndex("CB_Messbereich_1S", 1)); // 500mS
    model.setChecked("CB_Relais_Invert", true);
    model.setText("edit_relais_verz_ein", "7");
    model.setText("edit_relais_verz_aus", "9");
    model.setValue("FloatSpinEdit_relais_min", 30);
    // Function 1 is the pulse output. It maps the whole range to a frequency, so the points are
    // forced to 0 and the full scale of 500, and the inversion and both delays set above have to
    // be cleared.
    ASSERT_TRUE(model.setIndex("CB_relais_funktion", 1));
    model.ApplyMeasuringRange();

    EXPECT_EQ(model.text("LabelRelaisScale"), "0 bis 500mS  entsprechen 0 bis 100Hz");
    EXPECT_EQ(model.value("FloatSpinEdit_relais_min"), 0);
    EXPECT_EQ(model.value("FloatSpinEdit_relais_max"), 500);
    EXPECT_FALSE(model.checked("CB_Relais_Invert"));
    EXPECT_EQ(model.text("edit_relais_verz_ein"), "0");
    EXPECT_EQ(model.text("edit_relais_verz_aus"), "0");

    const std::vector<const char*> switchForm = {"Label10",
                                                 "FloatSpinEdit_relais_min",
                                                 "eLabel7",
                                                 "Label11",
                                                 "FloatSpinEdit_relais_max",
                                                 "eLabel8",
                                                 "Label14",
                                                 "edit_relais_verz_ein",
                                                 "Label15",
                                                 "edit_relais_verz_aus",
                                                 "Label24",
                                                 "Label25"};
    // The hint and the frequency group are visible exactly when the switch point controls are not.
    // CB_Relais_Invert stays hidden in both forms, which is why it is not in the list.
    auto expectPulseForm = [&](bool pulse) {
        EXPECT_EQ(model.visible("LabelRelaisScale"), pulse);
        EXPECT_EQ(model.visible("GroupBoxFrequenz"), pulse);
        for (const char* c : switchForm)
            EXPECT_EQ(model.visible(c), !pulse) << c;
        EXPECT_FALSE(model.visible("CB_Relais_Invert"));
    };
    expectPulseForm(true);

    // An unknown function index changes no visibility.
    ASSERT_TRUE(model.setIndex("CB_relais_funktion", -1));
    model.ApplyMeasuringRange();
    expectPulseForm(true);

    ASSERT_TRUE(model.setIndex("CB_relais_funktion", 0));
    model.ApplyMeasuringRange();
    expectPulseForm(false);
}

TEST_F(EditorModelTest, RelayOnTemperatureUsesDegreesAndHundred)
{
    layOut(1);
    applyStandardRange(0); // 200mS
    ASSERT_TRUE(model.setIndex("CB_relias_quelle", 1));
    model.ApplyMeasuringRange();
    EXPECT_EQ(model.text("eLabel7"), kDegree);
    EXPECT_EQ(model.text("eLabel8"), kDegree);
    EXPECT_EQ(model.text("LabelRelaisScale"), texts.rs(u"rsprfcc100"));
    // On temperature the limit is 100 whatever the range, here 200mS, and the setter cuts to it:
    // 150 is stored as 100.
    model.setValue("FloatSpinEdit_relais_max", 150);
    EXPECT_EQ(model.value("FloatSpinEdit_relais_max"), 100);

    // The pulse function forces the upper point to the full scale of the source, which is 100 for
    // temperature and not the 200 of the range.
    ASSERT_TRUE(model.setIndex("CB_relais_funktion", 1));
    model.ApplyMeasuringRange();
    EXPECT_EQ(model.value("FloatSpinEdit_relais_max"), 100);

    ASSERT_TRUE(model.setIndex("CB_relias_quelle", 0));
    model.ApplyMeasuringRange();
    EXPECT_EQ(model.text("eLabel7"), "mS");
    EXPECT_EQ(model.control("FloatSpinEdit_relais_max").maximum, 200);
    EXPECT_EQ(model.value("FloatSpinEdit_relais_max"), 200); // pulse form forces full scale
}

TEST_F(EditorModelTest, OptoSourceAndFrequencyChooseHintUnitAndLimit)
{
    struct Case
    {
        int source;
        bool out1k;
        QString hint;
        QString unit;
        int maximum;
    };
    // Source 0 puts the measuring range into the hint and source 1 a fixed 100°C; the frequency
    // comes from the chosen radio button. The texts are compared exactly, including the two spaces
    // before "entsprechen" that just the conductivity hint has.
    const std::vector<Case> cases = {
        {0, true, "0 bis " + QString::fromUtf8("500µS") + "  entsprechen 0 bis 1.000Hz", kMicro,
         500},
        {0, false, "0 bis " + QString::fromUtf8("500µS") + "  entsprechen 0 bis 100Hz", kMicro,
         500},
        {1, true, QString::fromUtf8("0 bis 100°C entsprechen 0 bis 1.000Hz"), kDegree, 100},
        {1, false, QString::fromUtf8("0 bis 100°C entsprechen 0 bis 100Hz"), kDegree, 100},
    };
    layOut(3);
    applyStandardRange(8); // 500µS
    for (int opto = 1; opto <= 2; ++opto) {
        const QString n = QString::number(opto);
        // The first opto output owns the unit labels 9 and 10, the second 11 and 12.
        const QString units[2] = {QString("eLabel%1").arg(opto == 1 ? 9 : 11),
                                  QString("eLabel%1").arg(opto == 1 ? 10 : 12)};
        for (const Case& c : cases) {
            ASSERT_TRUE(model.setIndex("CB_opto_quelle_" + n, c.source));
            // Checking one button of the pair is enough, as the cases switch between 1k and 100
            // without ever unchecking the other.
            model.setChecked(c.out1k ? "RB_Opto" + n + "_1k" : "RB_Opto" + n + "_100", true);
            model.ApplyMeasuringRange();
            EXPECT_EQ(model.text("LabelOpto" + n + "Scale"), c.hint) << opto;
            for (const QString& u : units)
                EXPECT_EQ(model.text(u), c.unit) << u.toStdString();
            EXPECT_EQ(model.control("FloatSpinEdit_opto_min_" + n).maximum, c.maximum);
            EXPECT_EQ(model.control("FloatSpinEdit_opto_max_" + n).maximum, c.maximum);
        }
    }
}

TEST_F(EditorModelTest, AnalogScaleLabels)
{
    struct Case
    {
        int code;
        int range;
        int source1;
        int source2;
        QString label1;
        QString label2;
    };
    const std::vector<Case> cases = {
        {8, 8, 0, 1, "0 bis " + QString::fromUtf8("500µS"), QString::fromUtf8("0 bis 100°C")},
        {8, 0, 1, 0, QString::fromUtf8("0 bis 100°C"), "0 bis 200mS"},
        {7, 0, 0, 0, "0 bis 1000mS", "0 bis 1000mS"},
    };
    for (const Case& c : cases) {
        model.setDeviceType(c.code);
        model.ShowDeviceTabs();
        ASSERT_TRUE(model.setIndex(c.code == 7 ? "CB_Messbereich_1S" : "CB_Messbereich", c.range));
        model.setIndex("CB_analog1_quelle", c.source1);
        model.setIndex("CB_analog2_quelle", c.source2);
        // ApplyMeasuringRange() is not called after the new index is set, so the label has to come
        // from the selected list item and not from RangeFullScale.
        model.UpdateAnalogScaleLabels();
        EXPECT_EQ(model.text("LabelAnalogScale"), c.label1);
        EXPECT_EQ(model.text("LabelAnalogScale2"), c.label2);
    }
}

TEST_F(EditorModelTest, TranslateChoiceListsKeepsSelectionsAndRunsNoHandler)
{
    layOut(1);
    ASSERT_TRUE(model.setIndex("CB_relais_funktion", 1));
    ASSERT_TRUE(model.setIndex("CB_opto_quelle_2", 1));
    ASSERT_TRUE(model.setIndex("CB_analog1_quelle", 0));
    ASSERT_TRUE(model.setIndex("CB_Analog2Out", 1));
    texts.setCatalog({{Texts::keyOf(u"rsfunktionsp"), "Switch point"},
                      {Texts::keyOf(u"rsfunktionpf"), "Pulses"},
                      {Texts::keyOf(u"rsquellelf"), "Conductivity"},
                      {Texts::keyOf(u"rsquelletemp"), "Temperature"},
                      {Texts::keyOf(u"rsprf1"), "0 to "}},
                     {});

    // The spies are attached after the setup, so any signal counted comes from
    // TranslateChoiceLists(). Replacing the items must keep each index without running a handler,
    // or a change of language would act like an edit by the user.
    QSignalSpy charts(&model, &EditorModel::switchPointChartsChanged);
    QSignalSpy range(&model, &EditorModel::chartRangeChanged);
    model.TranslateChoiceLists();

    const QStringList functions = {"Switch point", "Pulses"};
    const QStringList sources = {"Conductivity", "Temperature"};
    for (const char* list : {"CB_relais_funktion", "CB_opto1_funktion", "CB_opto2_funktion"})
        EXPECT_EQ(model.control(list).items, functions) << list;
    for (const char* list : {"CB_relias_quelle", "CB_opto_quelle_1", "CB_opto_quelle_2",
                             "CB_analog1_quelle", "CB_analog2_quelle"})
        EXPECT_EQ(model.control(list).items, sources) << list;
    EXPECT_EQ(model.currentText("CB_relais_funktion"), "Pulses");
    EXPECT_EQ(model.index("CB_opto_quelle_2"), 1);
    EXPECT_EQ(model.index("CB_analog1_quelle"), 0);
    EXPECT_EQ(model.index("CB_Analog2Out"), 1);
    EXPECT_EQ(model.index("CB_Messbereich"), 10);
    // Range index 10, the initial one, is 100µS. No handler runs, so TranslateChoiceLists() has to
    // rewrite this label with the new prefix itself.
    EXPECT_EQ(model.text("LabelAnalogScale"), "0 to " + QString::fromUtf8("100µS"));
    EXPECT_EQ(charts.count(), 0);
    EXPECT_EQ(range.count(), 0);
}

TEST_F(EditorModelTest, UserEditsRunTheirControlsHandler)
{
    enum class Edit { Index, Value, Check, Text, Color };
    struct Case
    {
        const char* control;
        Edit edit;
        // One number serves every kind of edit: as an index, a value, an on/off flag (anything but
        // 0 is on) or a colour.
        double value;
        // Expected signal counts. The relay and opto function lists expect 2 chart redraws, one
        // from the range run and another from their own handler, while the range itself still runs
        // once.
        int ranges;
        int charts;
        int markers;
    };
    // Each ApplyMeasuringRange draws the charts and markers once itself.
    const std::vector<Case> cases = {
        {"CB_Messbereich", Edit::Index, 5, 1, 1, 1},
        {"RB_ZK_01", Edit::Check, 1, 1, 1, 1},
        {"CB_relias_quelle", Edit::Index, 1, 1, 1, 1},
        {"CB_opto_quelle_2", Edit::Index, 1, 1, 1, 1},
        {"CB_relais_funktion", Edit::Index, 1, 1, 2, 1},
        {"CB_opto1_funktion", Edit::Index, 1, 1, 2, 1},
        {"CB_analog1_quelle", Edit::Index, 0, 0, 1, 0},
        {"CB_Analog2Out", Edit::Index, 1, 0, 1, 0},
        {"CB_Opto2_Invert", Edit::Check, 1, 0, 1, 0},
        {"cbPiezoAktiv", Edit::Check, 0, 0, 1, 0},
        {"FloatSpinEdit_opto_max_1", Edit::Value, 42, 0, 1, 0},
        {"FloatSpinEdit_piezo_min", Edit::Value, 12, 0, 1, 0},
        {"ColorPanelLED1", Edit::Color, 0x00AA00, 0, 1, 0},
        {"ColorPanelAnalog2", Edit::Color, 0x00FFFF, 0, 1, 0}, // same colour still redraws
        {"FloatSpinEdit_r_min", Edit::Value, 20, 0, 0, 0},     // unchanged value: no event
        {"RB_Opto1_100", Edit::Check, 1, 0, 0, 0},
        {"RB_TK_LIN", Edit::Check, 1, 0, 0, 0},
        {"edit_relais_verz_ein", Edit::Text, 5, 0, 0, 0},
        {"RB_ZK_1", Edit::Check, 0, 0, 0, 0}, // a radio is not switched off by the user
    };
    for (const Case& c : cases) {
        // A new model for each case keeps edits from adding up. The row that sets
        // FloatSpinEdit_r_min to 20 relies on this: 20 is its initial value, so no signal may
        // follow.
        EditorModel m(texts);
        m.setDeviceType(1);
        m.ShowDeviceTabs();
        m.ApplyMeasuringRange();
        QSignalSpy ranges(&m, &EditorModel::chartRangeChanged);
        QSignalSpy charts(&m, &EditorModel::switchPointChartsChanged);
        QSignalSpy markers(&m, &EditorModel::positionMarkersChanged);
        const QString name = c.control;
        switch (c.edit) {
        case Edit::Index:
            m.userSetIndex(name, static_cast<int>(c.value));
            EXPECT_EQ(m.index(name), static_cast<int>(c.value)) << c.control;
            break;
        case Edit::Value:
            m.userSetValue(name, c.value);
            EXPECT_EQ(m.value(name), c.value) << c.control;
            break;
        case Edit::Check:
            m.userSetChecked(name, c.value != 0);
            // Switching a radio button off is the exception: the request is ignored, so the button
            // is expected to be checked still.
            if (m.control(name).kind != ControlKind::Radio || c.value != 0)
                EXPECT_EQ(m.checked(name), c.value != 0) << c.control;
            else
                EXPECT_TRUE(m.checked(name)) << c.control;
            break;
        case Edit::Text:
            m.userSetText(name, QString::number(c.value));
            EXPECT_EQ(m.text(name), QString::number(c.value)) << c.control;
            break;
        case Edit::Color:
            m.userSetColor(name, static_cast<int>(c.value));
            EXPECT_EQ(m.color(name), static_cast<int>(c.value)) << c.control;
            break;
        }
        EXPECT_EQ(ranges.count(), c.ranges) << c.control;
        EXPECT_EQ(charts.count(), c.charts) << c.control;
        EXPECT_EQ(markers.count(), c.markers) << c.control;
    }
}

TEST_F(EditorModelTest, UserAnalogSourceChangeRewritesItsScaleLabel)
{
    layOut(1);
    // The initial source is 1, so going to 0 and then back to 1 makes both calls real changes that
    // run the handler.
    model.userSetIndex("CB_analog1_quelle", 0);
    EXPECT_EQ(model.text("LabelAnalogScale"), "0 bis " + QString::fromUtf8("100µS"));
    model.userSetIndex("CB_analog1_quelle", 1);
    EXPECT_EQ(model.text("LabelAnalogScale"), QString::fromUtf8("0 bis 100°C"));
}

TEST_F(EditorModelTest, OutputTestPayloads)
{
    struct Case
    {
        const char* button;
        std::vector<int> payload;
        const char* progress;
    };
    // BtnSetFrq sends 100 here because that is the initial value of SpinEditFreq. BtnSchreiben is
    // not an output test, so it has neither a payload nor a progress text.
    const std::vector<Case> cases = {
        {"BtnLesen", {'R'}, "rsleseconfig"},
        {"Btn0mA", {'T', 'A', 1, 0}, "rsschreibetestparam"},
        {"Btn4mA", {'T', 'A', 1, 40}, "rsschreibetestparam"},
        {"Btn10mA", {'T', 'A', 1, 100}, "rsschreibetestparam"},
        {"Btn20mA", {'T', 'A', 1, 200}, "rsschreibetestparam"},
        {"BtnMesswert", {'T', 'A', 1, 250}, "rsschreibetestparam"},
        {"Btn0mA2", {'T', 'A', 2, 0}, "rsschreibetestparam"},
        {"Btn4mA2", {'T', 'A', 2, 40}, "rsschreibetestparam"},
        {"Btn10mA2", {'T', 'A', 2, 100}, "rsschreibetestparam"},
        {"Btn20mA2", {'T', 'A', 2, 200}, "rsschreibetestparam"},
        {"BtnMesswert4", {'T', 'A', 2, 250}, "rsschreibetestparam"},
        {"BtnMesswert2", {'T', 'O', 1, 255}, "rsschreibetestparam"},
        {"BtnSetFrq", {'T', 'O', 1, 100}, "rsschreibetestparam"},
        {"BtnSchreiben", {}, ""},
    };
    for (const Case& c : cases) {
        const QByteArray payload = model.outputTestPayload(c.button);
        std::vector<int> bytes;
        // char may be signed; without the cast, the byte 200 would come out as -56 and not match.
        for (char b : payload)
            bytes.push_back(static_cast<unsigned char>(b));
        EXPECT_EQ(bytes, c.payload) << c.button;
        EXPECT_EQ(EditorModel::commandProgressTextName(c.button), c.progress) << c.button;
    }
}

TEST_F(EditorModelTest, SetFrequencyTakesTheNearestWholeHertz)
{
    // 57.6 is rounded to 58, not cut to 57. 2 and 120 lie outside the limits and end at 3 and 100.
    const std::vector<std::pair<double, int>> cases = {{3, 3}, {57.6, 58}, {2, 3}, {120, 100}};
    for (const auto& [set, sent] : cases) {
        model.setValue("SpinEditFreq", set);
        const QByteArray payload = model.outputTestPayload("BtnSetFrq");
        ASSERT_EQ(payload.size(), 4);
        EXPECT_EQ(static_cast<unsigned char>(payload.at(3)), sent) << set;
    }
}

TEST_F(EditorModelTest, NonFiniteValuesLeaveEveryNumberAsItWas)
{
    const QStringList fields = {"FloatSpinEdit_r_min", "SE_TK_LIN", "SpinEditFreq",
                                "FloatSpinEdit_relais_max"};
    QStringList before;
    for (const QString& f : fields)
        before << QString::number(model.value(f));
    // NaN compares false with both limits, so clamping alone would let it through, and an infinity
    // would be cut to a limit and still change the field. Both setters have to drop such values
    // altogether.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()})
        for (const QString& f : fields) {
            model.setValue(f, bad);
            model.userSetValue(f, bad);
        }
    QStringList after;
    for (const QString& f : fields)
        after << QString::number(model.value(f));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(model.isModified());
}

TEST_F(EditorModelTest, ModifiedFollowsConfigurationValuesOnly)
{
    EXPECT_FALSE(model.isModified());
    QSignalSpy spy(&model, &EditorModel::modifiedChanged);

    // Labels, visibility and the frequency test setting are not configuration.
    model.setText("LabelAnalogScale", "x");
    model.setVisible("TabSheetLED1", false);
    model.setValue("SpinEditFreq", 50);
    EXPECT_FALSE(model.isModified());
    EXPECT_EQ(spy.count(), 0);

    // The initial value is 20, so 33 is a real change and sets the mark.
    model.userSetValue("FloatSpinEdit_r_min", 33);
    EXPECT_TRUE(model.isModified());
    model.setText("edit_piezo_verz_aus", "4");
    EXPECT_TRUE(model.isModified());
    // The signal reports a change of the modified state, not every edit: the second edit finds the
    // model already modified and adds none.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());

    // Going back to the marked values is unmodified again.
    model.setText("edit_piezo_verz_aus", "0");
    // Both fields have to be back at their marked values; with the delay alone restored, the 33
    // would still count as a change.
    model.userSetValue("FloatSpinEdit_r_min", 20);
    EXPECT_FALSE(model.isModified());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());

    // The number picks the setter: 1 for a colour, 2 for an index, anything else for a check mark.
    // These are plain setters, so changes made by the program count as modifications too.
    const std::vector<std::pair<const char*, int>> edits = {
        {"ColorPanelPiezo", 1}, {"CB_Analog1Out", 2}, {"RB_ST_PTC", 3}, {"cb_piezo_alarm", 4}};
    for (const auto& [name, kind] : edits) {
        switch (kind) {
        case 1:
            model.setColor(name, 0x010203);
            break;
        case 2:
            model.setIndex(name, 1);
            break;
        default:
            model.setChecked(name, true);
            break;
        }
        EXPECT_TRUE(model.isModified()) << name;
        // Takes the new value as the reference, so the next name starts unmodified and its check
        // cannot pass because of this edit.
        model.markUnmodified();
        EXPECT_FALSE(model.isModified()) << name;
    }
}

} // namespace
