/*
 * Carries the behaviour of the configuration window: page layout per device type, the effects of a
 * range choice, user edits, test commands and the modified flag. A userSet... method stores the
 * edit and looks up the control's handler, which either only signals the charts or runs
 * ApplyMeasuringRange() to bring dependent controls in line. That method uses the plain setters,
 * so its own changes start no further handler. Separately, stateChanged leads to onChanged(),
 * which compares the control with the snapshot of markUnmodified(). ShowDeviceTabs() has to come
 * before ApplyMeasuringRange(), because the visible page decides which range list counts.
 */
#include "model/editor_model.h"

#include "base/texts.h"
#include "model/output_controls.h"

#include <QHash>

#include <array>

namespace {

namespace Out = OutputControls;

constexpr int kRedText = 0x0000FF;
constexpr int kBlueText = 0xFF0000;

// Pages per device type

struct PageLayout
{
    // Matches DeviceType::code; ShowDeviceTabs() shows page 0 alone for a code without a row.
    int code;
    std::initializer_list<int> visiblePages; ///< page indices, see EditorPages()
    int activePage;
};

// 0 Einstellungen, 1 Einstellungen 1S, 2 Temperatur, 3 LEDs, 4 Relais, 5 Opto 1, 6 Opto 2,
// 7 Signalgeber, 8 Analog 1, 9 Analog 2
const std::array<PageLayout, 7> kPageLayouts = {{
    {1, {0, 3, 4, 7, 8}, 0},
    {3, {0, 5, 6}, 0},
    {7, {1, 3, 8, 9}, 1},
    {8, {0, 3, 8, 9}, 0},
    {9, {0, 2, 8, 9}, 0},
    {10, {1, 2, 8, 9}, 1},
    {11, {1, 3, 4, 7, 8}, 1},
}};

// Measuring ranges and the cell-constant buttons they allow

enum class Rule { A, B, C, D, E, F };

// One row per entry of DeviceCatalog::standardRanges(), found by the combo box index and not by
// the text.
struct StandardRange
{
    int fullScale;
    const char* unit; // UTF-8
    int factor;
    Rule rule;
};

// The factors count nS per unit, so full scale times factor is the range in nS: 200 mS gives 200 *
// 1000000 = 200000000, and 5000 nS gives 5000 * 1.
constexpr int kMilliFactor = 1000000;
constexpr int kMicroFactor = 1000;
constexpr int kNanoFactor = 1;

// Has to keep the order of DeviceCatalog::standardRanges(). A row moved here alone would put the
// limits and unit of one range under the text of another.
const std::array<StandardRange, 20> kStandardRanges = {{
    {200, "mS", kMilliFactor, Rule::A},  {100, "mS", kMilliFactor, Rule::A},
    {50, "mS", kMilliFactor, Rule::A},   {20, "mS", kMilliFactor, Rule::A},
    {10, "mS", kMilliFactor, Rule::A},   {5000, "µS", kMicroFactor, Rule::A},
    {2000, "µS", kMicroFactor, Rule::A}, {1000, "µS", kMicroFactor, Rule::B},
    {500, "µS", kMicroFactor, Rule::C},  {200, "µS", kMicroFactor, Rule::C},
    {100, "µS", kMicroFactor, Rule::D},  {50, "µS", kMicroFactor, Rule::E},
    {20, "µS", kMicroFactor, Rule::E},   {10, "µS", kMicroFactor, Rule::E},
    {5000, "nS", kNanoFactor, Rule::F},  {2000, "nS", kNanoFactor, Rule::F},
    {1000, "nS", kNanoFactor, Rule::F},  {500, "nS", kNanoFactor, Rule::F},
    {200, "nS", kNanoFactor, Rule::F},   {100, "nS", kNanoFactor, Rule::F},
}};

// Parallel to DeviceCatalog::ranges1000mS(); no unit or rule is stored, because
// ApplyMeasuringRange() sets mS for this list and applies no cell-constant rule.
constexpr std::array<int, 7> k1000mSFullScale = {1000, 500, 200, 100, 50, 20, 10};

// The order defines the button numbers 0, 1 and 2 used by the arrays and the select fields of
// CellRule.
const std::array<const char*, 3> kZkButtons = {"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"};

/// What one rule does to the three buttons (ZK 1, ZK 01, ZK 001).
struct CellRule
{
    std::array<bool, 3> enabled;
    std::array<int, 3> textColor;
    int selectWhen; ///< button that must be selected for the move; -1: always; -2: never
    // Button to check when the condition of selectWhen holds; not read for kNever.
    int selectTo;
};

constexpr int kD = kDefaultColor;
// Both markers are negative so they cannot collide with a button number, and both must be tested
// before selectWhen is used as an index.
constexpr int kAlways = -1;
constexpr int kNever = -2;

// Rows follow the order of enum Rule, whose value is the index. Where a move exists, its target is
// a button the same row enables. Rule E, used for 50 µS, disables button 0 and moves a selection
// there to button 2, but leaves button 1 selected if it was.
const std::array<CellRule, 6> kCellRules = {{
    /* A */ {{true, false, false}, {kD, kD, kD}, kAlways, 0},
    /* B */ {{true, true, false}, {kD, kRedText, kD}, 2, 0},
    /* C */ {{true, true, false}, {kRedText, kD, kD}, 2, 0},
    /* D */ {{true, true, true}, {kRedText, kD, kD}, kNever, 0},
    /* E */ {{false, true, true}, {kBlueText, kRedText, kD}, 0, 2},
    /* F */ {{false, false, true}, {kBlueText, kBlueText, kD}, kAlways, 2},
}};

// Change handlers of the window's controls

enum class Handler { ApplyRange, ApplyRangeThenCharts, ChartsThenAnalogLabels, Charts };

// Built once on the first call and only read afterwards. A control that is missing here can still
// be edited, but its change has no effect on others; a new control that feeds the charts or limits
// needs an entry.
const QHash<QString, Handler>& handlerTable()
{
    static const QHash<QString, Handler> table = [] {
        QHash<QString, Handler> t;
        const auto add = [&t](const char* name, Handler handler) {
            t.insert(QString::fromLatin1(name), handler);
        };
        for (const char* n :
             {"CB_Messbereich", "CB_Messbereich_1S", "RB_ZK_1", "RB_ZK_01", "RB_ZK_001"})
            add(n, Handler::ApplyRange);
        // Points, inversions and colour panels feed the chart series.
        for (const SwitchOutputControls* out : Out::kSwitchOutputs) {
            // The source decides between conductivity and temperature limits, units and scale
            // text, so the whole range pass has to run again.
            add(out->source, Handler::ApplyRange);
            add(out->function, Handler::ApplyRangeThenCharts);
            for (const char* n : {out->invert, out->lower, out->upper, out->colorPanel})
                add(n, Handler::Charts);
        }
        for (const AnalogOutputControls& out : Out::kAnalogs) {
            // An analog output has no switch points to limit, so redrawing and new scale labels
            // are enough here.
            add(out.source, Handler::ChartsThenAnalogLabels);
            add(out.scale, Handler::Charts);
            add(out.colorPanel, Handler::Charts);
        }
        for (const LedControls& led : Out::kLeds)
            for (const char* n : {led.lower, led.upper, led.colorPanel})
                add(n, Handler::Charts);
        for (const char* n :
             {Out::kBuzzer.active, Out::kBuzzer.lower, Out::kBuzzer.upper, Out::kBuzzer.colorPanel})
            add(n, Handler::Charts);
        return t;
    }();
    return table;
}

// Output tests

struct TestButton
{
    const char* button;
    std::array<char, 4> payload;
};

// The third byte is the output number. For the mA buttons the last byte is ten times the current:
// 4 mA is sent as 40, 20 mA as 200. The casts are needed because values above 127 do not fit a
// signed char and would be refused inside braces.
const std::array<TestButton, 11> kTestButtons = {{
    {"Btn0mA", {'T', 'A', 1, 0}},
    {"Btn4mA", {'T', 'A', 1, 40}},
    {"Btn10mA", {'T', 'A', 1, 100}},
    {"Btn20mA", {'T', 'A', 1, static_cast<char>(200)}},
    {"BtnMesswert", {'T', 'A', 1, static_cast<char>(250)}},
    {"Btn0mA2", {'T', 'A', 2, 0}},
    {"Btn4mA2", {'T', 'A', 2, 40}},
    {"Btn10mA2", {'T', 'A', 2, 100}},
    {"Btn20mA2", {'T', 'A', 2, static_cast<char>(200)}},
    {"BtnMesswert4", {'T', 'A', 2, static_cast<char>(250)}},
    {"BtnMesswert2", {'T', 'O', 1, static_cast<char>(255)}},
}};

const QString kReadButton = QStringLiteral("BtnLesen");
const QString kSetFrequencyButton = QStringLiteral("BtnSetFrq");

// The set-frequency button is tested apart because its payload depends on a spin value and so has
// no row in kTestButtons.
bool isOutputTestButton(const QString& button)
{
    if (button == kSetFrequencyButton)
        return true;
    for (const TestButton& b : kTestButtons)
        if (button == QLatin1String(b.button))
            return true;
    return false;
}

// Controls of the relay's switch-point form; the pulse form hides them.
const std::array<const char*, 12> kRelaySwitchControls = {
    Out::kRelay.lowerCaption,   Out::kRelay.lower,       Out::kRelay.unitLower,
    Out::kRelay.upperCaption,   Out::kRelay.upper,       Out::kRelay.unitUpper,
    Out::kRelay.delayOnCaption, Out::kRelay.delayOn,     Out::kRelay.delayOffCaption,
    Out::kRelay.delayOff,       Out::kRelay.delayOnUnit, Out::kRelay.delayOffUnit};

QString s(const char* latin1)
{
    return controlName(latin1);
}

// Index of the temperature entry in the source lists; conductivity is 0.
constexpr int kTemperatureSource = 1;
constexpr int kTemperatureMax = 100;

} // namespace

// Only visibility and the active page change here. The range state still belongs to the former
// layout until ApplyMeasuringRange() runs. Type 7, for example, shows pages 1, 3, 8 and 9 and
// opens page 1, which puts the 1000 mS list in force.
void EditorModel::ShowDeviceTabs()
{
    const QStringList& pages = EditorPages();
    // Fallback for an unknown device type, replaced when a layout row matches.
    QList<int> shown = {0};
    int active = 0;
    for (const PageLayout& layout : kPageLayouts) {
        if (layout.code == m_deviceType) {
            shown = QList<int>(layout.visiblePages.begin(), layout.visiblePages.end());
            active = layout.activePage;
        }
    }
    for (int i = 0; i < pages.size(); ++i)
        setVisible(pages.at(i), shown.contains(i));
    setIndex(QStringLiteral("ColorPanelOC1"), active);
}

// The 1000 mS page wins if both are visible, in line with step 3 of ApplyMeasuringRange(), which
// overrides step 2. The text is empty when neither page is shown.
QString EditorModel::rangeTextInForce() const
{
    if (visible(QStringLiteral("TabSheetConfig1S")))
        return currentText(QStringLiteral("CB_Messbereich_1S"));
    if (standardPageVisible())
        return currentText(QStringLiteral("CB_Messbereich"));
    return {};
}

// Takes an int because enum Rule is local to this source and cannot appear in the class
// declaration. A number outside the table makes at() throw.
void EditorModel::applyCellConstantRule(int rule)
{
    const CellRule& r = kCellRules.at(static_cast<std::size_t>(rule));
    for (std::size_t i = 0; i < kZkButtons.size(); ++i) {
        setEnabled(s(kZkButtons[i]), r.enabled[i]);
        setTextColor(s(kZkButtons[i]), r.textColor[i]);
    }
    // Has to leave before the lookup below: kNever cast to size_t is far outside the array and
    // at() would throw.
    if (r.selectWhen == kNever)
        return;
    // kAlways is tested first for the same reason, since the short circuit keeps -1 away from
    // at(). With rule B and RB_ZK_001 checked, selectWhen is 2 and the selection moves to RB_ZK_1.
    if (r.selectWhen == kAlways ||
        checked(s(kZkButtons.at(static_cast<std::size_t>(r.selectWhen)))))
        setChecked(s(kZkButtons.at(static_cast<std::size_t>(r.selectTo))), true);
}

// Reads RangeFullScale and RangeUnit, so the range must be settled first. With a 5000 µS range, a
// conductivity source allows up to 5000 in µS, while a temperature source allows up to 100 in °C
// whatever the range.
void EditorModel::applySwitchPointLimits(const SwitchOutputControls& output)
{
    const bool temperature = index(s(output.source)) == kTemperatureSource;
    const double maximum = temperature ? kTemperatureMax : RangeFullScale;
    static const QString celsius = QString::fromUtf8("°C");
    const QString unit = temperature ? celsius : RangeUnit;
    setMaximum(s(output.lower), maximum);
    setMaximum(s(output.upper), maximum);
    setText(s(output.unitLower), unit);
    setText(s(output.unitUpper), unit);
}

// The steps build on each other: the range state comes first, then limits and units taken from it,
// then the relay's forced pulse values, and the signals last. It may be called at any time and
// repeated, as the result depends only on the current selections and, where no valid index is set,
// on the previous range state.
void EditorModel::ApplyMeasuringRange()
{
    // 1. Every cell constant allowed until a range rule says otherwise.
    for (const char* button : kZkButtons) {
        // Clears what the last rule left behind. This matters for the 1000 mS page, where no rule
        // follows and a disabled button would otherwise stay disabled.
        setEnabled(s(button), true);
        setTextColor(s(button), kDefaultColor);
        setColor(s(button), kDefaultColor);
    }

    // 2. Standard list.
    if (standardPageVisible()) {
        const int i = index(QStringLiteral("CB_Messbereich"));
        // With no valid selection the previous range stays in force and the buttons keep the open
        // state from step 1.
        if (i >= 0 && i < static_cast<int>(kStandardRanges.size())) {
            const StandardRange& row = kStandardRanges[static_cast<std::size_t>(i)];
            RangeFullScale = row.fullScale;
            // Compares the UTF-8 text directly, so a new QString is made only when the unit really
            // changes.
            if (QAnyStringView::compare(RangeUnit, QUtf8StringView(row.unit)) != 0)
                RangeUnit = QString::fromUtf8(row.unit);
            RangeFactor = row.factor;
            applyCellConstantRule(static_cast<int>(row.rule));
        }
    }

    // 3. 1000 mS list: unit and factor are fixed whatever the index.
    if (visible(QStringLiteral("TabSheetConfig1S"))) {
        RangeUnit = QStringLiteral("mS");
        RangeFactor = kMilliFactor;
        const int i = index(QStringLiteral("CB_Messbereich_1S"));
        // Only the full scale depends on a valid index; without one it keeps its former value
        // beside the new unit and factor.
        if (i >= 0 && i < static_cast<int>(k1000mSFullScale.size()))
            RangeFullScale = k1000mSFullScale[static_cast<std::size_t>(i)];
    }

    // 4. LEDs and buzzer always measure conductivity.
    const LedControls& red = Out::kRedLed;
    const LedControls& green = Out::kGreenLed;
    const BuzzerControls& buzzer = Out::kBuzzer;
    // These outputs have no source choice, so temperature limits never apply to them.
    for (const char* box :
         {red.lower, red.upper, green.lower, green.upper, buzzer.lower, buzzer.upper})
        setMaximum(s(box), RangeFullScale);
    for (const char* unit : {red.unitLower, green.unitLower, red.unitUpper, green.unitUpper,
                             buzzer.unitLower, buzzer.unitUpper})
        setText(s(unit), RangeUnit);

    const QString rangeText = rangeTextInForce();

    // 5. Relay source.
    const SwitchOutputControls& relay = Out::kRelay;
    const bool relayOnTemperature = index(s(relay.source)) == kTemperatureSource;
    // A temperature source has one complete text, while the conductivity text is put together
    // around the chosen range. An empty range text leaves just the two outer parts.
    setText(s(relay.scaleLabel),
            relayOnTemperature ? m_texts.rs(u"rsprfcc100")
                               : m_texts.rs(u"rsprf1") + rangeText + m_texts.rs(u"rsprf2_100"));
    applySwitchPointLimits(relay);

    // 6. Relay function.
    const int relayFunction = index(s(relay.function));
    // An index other than 0 or 1, such as no selection, leaves values and visibility as they are.
    if (relayFunction == 0) {
        setVisible(s(relay.scaleLabel), false);
        setVisible(QStringLiteral("GroupBoxFrequenz"), false);
        for (const char* c : kRelaySwitchControls)
            setVisible(s(c), true);
    } else if (relayFunction == 1) {
        // The pulse output has no switch points: force the values the transmitter expects.
        setChecked(s(relay.invert), false);
        setValue(s(relay.lower), 0);
        // Equals the maximum that applySwitchPointLimits() has just set, so the pulse scale spans
        // the full range: 0 to 100 for temperature, 0 to 5000 for a 5000 µS range. These values
        // overwrite earlier switch points, and going back to function 0 does not restore them.
        setValue(s(relay.upper), relayOnTemperature ? kTemperatureMax : RangeFullScale);
        setText(s(relay.delayOn), QStringLiteral("0"));
        setText(s(relay.delayOff), QStringLiteral("0"));
        setVisible(s(relay.scaleLabel), true);
        setVisible(QStringLiteral("GroupBoxFrequenz"), true);
        for (const char* c : kRelaySwitchControls)
            setVisible(s(c), false);
        setVisible(s(relay.invert), false);
    }

    // 7., 8. Opto-couplers.
    for (const SwitchOutputControls& opto : Out::kOptos) {
        const bool onTemperature = index(s(opto.source)) == kTemperatureSource;
        // Source and frequency together pick one of four texts; the range text is used only for
        // conductivity.
        const bool out1k = checked(s(opto.out1k));
        setText(s(opto.scaleLabel), onTemperature
                                        ? m_texts.rs(out1k ? u"rsprfcc1k" : u"rsprfcc100")
                                        : m_texts.rs(u"rsprf1") + rangeText +
                                              m_texts.rs(out1k ? u"rsprf2_1k" : u"rsprf2_100"));
        applySwitchPointLimits(opto);
    }

    // 9., 10.
    emit chartRangeChanged();
    // Sent last, because listeners read the model and would otherwise draw with a mix of old and
    // new limits.
    DrawSwitchPointCharts();
    DrawPositionMarkers();
}

// Also runs without a full range pass, after a change of an analog source or of the language, so
// it reads the range text itself. Unlike rangeTextInForce(), it uses the 1000 mS list whenever the
// standard page is hidden.
void EditorModel::UpdateAnalogScaleLabels()
{
    const QString rangeText = standardPageVisible()
                                  ? currentText(QStringLiteral("CB_Messbereich"))
                                  : currentText(QStringLiteral("CB_Messbereich_1S"));
    for (const AnalogOutputControls& out : Out::kAnalogs) {
        setText(s(out.scaleLabel), index(s(out.source)) == kTemperatureSource
                                       ? m_texts.rs(u"rsprftc")
                                       : m_texts.rs(u"rsprf1") + rangeText);
    }
}

// Works in three passes: note the selected indices, replace the lists, set the indices again.
// Selections survive because the new lists have the same order in each language. The setters are
// used directly, so no change handler runs.
void EditorModel::TranslateChoiceLists()
{
    const QStringList sourceItems = {m_texts.rs(u"rsquellelf"), m_texts.rs(u"rsquelletemp")};
    const QStringList functionItems = {m_texts.rs(u"rsfunktionsp"), m_texts.rs(u"rsfunktionpf")};
    // Holds pointers to the two local lists above, so it must not outlive this call.
    std::vector<std::pair<const char*, const QStringList*>> lists;
    for (const SwitchOutputControls* out : Out::kSwitchOutputs) {
        lists.push_back({out->source, &sourceItems});
        lists.push_back({out->function, &functionItems});
    }
    for (const AnalogOutputControls& out : Out::kAnalogs)
        lists.push_back({out.source, &sourceItems});
    const std::array<const char*, 3> untranslated = {"CB_Messbereich", Out::kAnalog1.scale,
                                                     Out::kAnalog2.scale};

    // Filled completely before the first setItems(), so whatever that does to an index cannot
    // reach the remembered one.
    QHash<QString, int> remembered;
    for (const auto& entry : lists)
        remembered.insert(s(entry.first), index(s(entry.first)));
    for (const char* name : untranslated)
        remembered.insert(s(name), index(s(name)));

    for (const auto& [name, items] : lists) {
        setItems(s(name), *items);
        setIndex(s(name), remembered.value(s(name)));
    }
    for (const char* name : untranslated)
        setIndex(s(name), remembered.value(s(name)));
    UpdateAnalogScaleLabels();
}

// User edits

void EditorModel::runChangeHandler(const QString& name)
{
    // The end test separates a missing name from a real entry; value() would return the first
    // enumerator, ApplyRange, for both.
    const auto it = handlerTable().constFind(name);
    if (it == handlerTable().cend())
        return;
    switch (*it) {
    case Handler::ApplyRange:
        ApplyMeasuringRange();
        break;
    case Handler::ApplyRangeThenCharts:
        ApplyMeasuringRange();
        DrawSwitchPointCharts();
        break;
    case Handler::ChartsThenAnalogLabels:
        DrawSwitchPointCharts();
        UpdateAnalogScaleLabels();
        break;
    case Handler::Charts:
        DrawSwitchPointCharts();
        break;
    }
}

void EditorModel::userSetIndex(const QString& name, int index)
{
    const int before = this->index(name);
    // Needs both conditions: a rejected index and a repeated choice of the current entry each
    // leave the handler alone.
    if (setIndex(name, index) && before != index)
        runChangeHandler(name);
}

// Compares the stored value before and after, not the argument, so an entry that leaves the stored
// value unchanged triggers nothing.
void EditorModel::userSetValue(const QString& name, double value)
{
    const double before = this->value(name);
    setValue(name, value);
    if (this->value(name) != before)
        runChangeHandler(name);
}

void EditorModel::userSetChecked(const QString& name, bool on)
{
    // A radio button is switched off only by checking its partner.
    if (!on && control(name).kind == ControlKind::Radio)
        return;
    const bool before = checked(name);
    setChecked(name, on);
    if (before != on)
        runChangeHandler(name);
}

void EditorModel::userSetText(const QString& name, const QString& text)
{
    // No text field has a change handler.
    setText(name, text);
}

void EditorModel::userSetColor(const QString& name, int color)
{
    setColor(name, color);
    runChangeHandler(name);
}

// Commands and modified tracking

QByteArray EditorModel::outputTestPayload(const QString& button) const
{
    // The read command is a single byte and, although answered here, not an output test;
    // commandProgressTextName() gives it a text of its own.
    if (button == kReadButton)
        return QByteArray(1, 'R');
    if (button == kSetFrequencyButton) {
        // The spin box is set up for 3 to 100, so the rounded value fits into one byte: 50 becomes
        // the byte 50.
        const int hz = qRound(value(QStringLiteral("SpinEditFreq")));
        const std::array<char, 4> payload = {'T', 'O', 1, static_cast<char>(hz)};
        // The length is passed explicitly because a payload may contain a zero byte, as Btn0mA
        // does, and is not zero-terminated. QByteArray copies the data, so the local array may go.
        return QByteArray(payload.data(), static_cast<qsizetype>(payload.size()));
    }
    for (const TestButton& b : kTestButtons)
        if (button == QLatin1String(b.button))
            return QByteArray(b.payload.data(), static_cast<qsizetype>(b.payload.size()));
    return {};
}

QString EditorModel::commandProgressTextName(const QString& button)
{
    if (button == kReadButton)
        return QStringLiteral("rsleseconfig");
    if (isOutputTestButton(button))
        return QStringLiteral("rsschreibetestparam");
    return {};
}

// Decides which controls can make the configuration modified. Labels, pages and plain widgets are
// left out, so a new unit text, a translation or a page change does not count as an edit.
bool EditorModel::carriesField(const ControlState& c)
{
    switch (c.kind) {
    case ControlKind::Spin:
        return c.name != QLatin1String("SpinEditFreq"); // test setting, not configuration
    case ControlKind::Combo:
    case ControlKind::Radio:
    case ControlKind::Check:
    case ControlKind::Edit:
    case ControlKind::ColorPanel:
        return true;
    default:
        return false;
    }
}

// Takes all five values whatever the kind of control. Visibility, enabling, limits and text colour
// are missing on purpose of comparison: a change in those alone is no difference.
EditorModel::FieldValue EditorModel::fieldValue(const ControlState& c)
{
    return {c.value, c.index, c.checked, c.text, c.color};
}

// Includes controls without a configuration value too, so that a position in the snapshot is the
// same as in states() and onChanged() can use one index for both.
EditorModel::FieldSnapshot EditorModel::takeSnapshot() const
{
    FieldSnapshot snap;
    snap.reserve(states().size());
    for (const ControlState& c : states())
        snap.push_back(fieldValue(c));
    return snap;
}

// The snapshot, the flags and the counter must be renewed together, and before the signal, so that
// a listener already finds a consistent state.
void EditorModel::markUnmodified()
{
    m_snapshot = takeSnapshot();
    m_differs.assign(m_snapshot.size(), false);
    m_differing = 0;
    setModified(false);
}

bool EditorModel::isModified() const
{
    return m_modified;
}

// Lets the signal out only when the flag flips, although onChanged() calls this for each change of
// a configuration value.
void EditorModel::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

// Updates one flag and the counter instead of comparing all controls. If the range index goes from
// 10 to 8, the counter rises to 1 and the model is modified; going on to 9 changes nothing; back
// at 10 the counter falls to 0 and modifiedChanged(false) is sent.
void EditorModel::onChanged(const QString& name)
{
    const std::size_t at = indexOf(name);
    if (at >= m_snapshot.size())
        return;
    const ControlState& c = states()[at];
    if (!carriesField(c))
        return;
    const bool differs = fieldValue(c) != m_snapshot[at];
    // Counts only a flip of the flag. Without this test a second edit of the same control would be
    // counted twice and the counter would not return to 0.
    if (differs != m_differs[at]) {
        m_differs[at] = differs;
        m_differing = differs ? m_differing + 1 : m_differing - 1;
    }
    setModified(m_differing > 0);
}
