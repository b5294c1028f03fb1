/*
 * Fills the model with a start state for each control of the configuration window and then begins
 * to track changes. The constructor adds pages first, then the settings, outputs, labels and
 * buttons, and last connects stateChanged to onChanged and takes the unmodified baseline. Texts
 * and limits that depend on the measuring range hold only start values until ApplyMeasuringRange()
 * runs. The draw methods paint nothing themselves; they emit signals for the charts to follow.
 */
#include "model/editor_model.h"

#include "base/texts.h"
#include "model/device_catalog.h"
#include "model/output_controls.h"

namespace {

// The order gives the index its meaning: 0 is conductivity and 1 is temperature, which the range
// code compares with kTemperatureSource. TranslateChoiceLists() builds the same two lists again
// and must keep this order.
QStringList sources(const Texts& t)
{
    return {t.rs(u"rsquellelf"), t.rs(u"rsquelletemp")};
}
// Index 0 is the switch-point function and 1 the pulse function; ApplyMeasuringRange() branches on
// these numbers.
QStringList functions(const Texts& t)
{
    return {t.rs(u"rsfunktionsp"), t.rs(u"rsfunktionpf")};
}
QStringList scales()
{
    return {QStringLiteral("0..20mA"), QStringLiteral("4..20mA")};
}

const QString kScaleHint = QString::fromUtf8("entspricht 0µS bis: ");
const QString kMicro = QString::fromUtf8("µS");

/// The pulse-scale hint of a switch output, shown only with the pulse function.
ControlState hiddenScaleHint(const char* name)
{
    ControlState hint = labelState(name, kScaleHint);
    hint.visible = false;
    return hint;
}

namespace Out = OutputControls;

} // namespace

// The position in this list is the page index used by kPageLayouts and by the index of
// ColorPanelOC1, so moving a name shifts the layout of each device type.
const QStringList& EditorPages()
{
    static const QStringList pages = {"TabSheetConfig",  "TabSheetConfig1S", "TabSheetTemperatur",
                                      Out::kLedPage,     Out::kRelay.page,   Out::kOpto1.page,
                                      Out::kOpto2.page,  Out::kBuzzer.page,  Out::kAnalog1.page,
                                      Out::kAnalog2.page};
    return pages;
}

// Keeps only a reference to texts, which must therefore outlive the model. RangeFullScale and
// RangeFactor are still 0 afterwards, so ShowDeviceTabs() and then ApplyMeasuringRange() have to
// run before the range state is used.
EditorModel::EditorModel(const Texts& texts, QObject* parent)
    : ControlStates(parent), m_texts(texts)
{
    for (const QString& page : EditorPages())
        add(pageState(page.toLatin1().constData()));
    {
        ControlState pages;
        pages.name = QStringLiteral("ColorPanelOC1");
        pages.kind = ControlKind::Pages;
        pages.items = EditorPages();
        pages.index = 0;
        add(pages);
    }

    // Einstellungen
    add(comboState("CB_Messbereich", DeviceCatalog::standardRanges(), 10));
    // Exactly one button of the group starts checked, so cellConstantMultiplier() begins at 1.
    add(radioState("RB_ZK_1", "ZK", true));
    add(radioState("RB_ZK_01", "ZK", false));
    add(radioState("RB_ZK_001", "ZK", false));
    add(radioState("RB_TK_NAT", "TK", true));
    add(radioState("RB_TK_LIN", "TK", false));
    add(spinState("SE_TK_LIN", 0, 0, 6));
    // Einstellungen 1S
    add(comboState("CB_Messbereich_1S", DeviceCatalog::ranges1000mS(), 1));
    add(radioState("RB_TK_NAT_1S", "TK1S", true));
    add(radioState("RB_TK_LIN_1S", "TK1S", false));
    add(spinState("SE_TK_LIN_1S", 0, 0, 6));
    // Temperatur
    add(radioState("RB_ST_PTC", "ST", false));
    add(radioState("RB_ST_NTC", "ST", true));
    // LEDs
    const LedControls& red = Out::kRedLed;
    const LedControls& green = Out::kGreenLed;
    add(spinState(red.lower, 20, 0, 5000));
    add(spinState(red.upper, 100, 0, 5000));
    add(spinState(green.lower, 0, 0, 5000));
    add(spinState(green.upper, 50, 0, 5000));
    // Colours carry red in the low byte and blue in the third: 0x0000FF is red, 0xFF0000 blue.
    add(colorPanelState(red.colorPanel, 0x0000FF));
    add(colorPanelState(green.colorPanel, 0x008000));
    // Relais
    const SwitchOutputControls& relay = Out::kRelay;
    add(comboState(relay.source, sources(texts), 0));
    add(comboState(relay.function, functions(texts), 0));
    add(colorPanelState(relay.colorPanel, 0xFF0000));
    add(widgetState(relay.lowerCaption));
    add(spinState(relay.lower, 20, 0, 5000));
    add(widgetState(relay.upperCaption));
    add(spinState(relay.upper, 100, 0, 5000));
    add(hiddenScaleHint(relay.scaleLabel));
    {
        ControlState invert = checkState(relay.invert, false);
        invert.visible = false; // carried through files and transfers, never shown
        add(invert);
    }
    add(widgetState(relay.delayOnCaption));
    add(editState(relay.delayOn, QStringLiteral("0")));
    add(widgetState(relay.delayOnUnit));
    add(widgetState(relay.delayOffCaption));
    add(editState(relay.delayOff, QStringLiteral("0")));
    add(widgetState(relay.delayOffUnit));
    // Starts hidden because the relay function starts at index 0; ApplyMeasuringRange() shows the
    // box when the pulse function is chosen.
    add(widgetState("GroupBoxFrequenz", false));
    add(spinState("SpinEditFreq", 100, 3, 100, 0));
    // Optokoppler 1 and 2
    struct OptoInitial
    {
        const char* frequencyGroup;
        int color;
    };
    // Each opto-coupler has its own group name, so that choosing a frequency on one leaves the
    // buttons of the other alone. The rows are read with the index of kOptos and must follow its
    // order.
    const std::array<OptoInitial, 2> optoInitials = {{{"Opto1Hz", 14720512}, {"Opto2Hz", 1704162}}};
    for (std::size_t i = 0; i < Out::kOptos.size(); ++i) {
        const SwitchOutputControls& opto = Out::kOptos[i];
        add(comboState(opto.source, sources(texts), 0));
        add(comboState(opto.function, functions(texts), 0));
        add(spinState(opto.lower, 4000, 0, 5000));
        add(spinState(opto.upper, 5000, 0, 5000));
        add(colorPanelState(opto.colorPanel, optoInitials[i].color));
        add(hiddenScaleHint(opto.scaleLabel));
        add(checkState(opto.invert, false));
        add(radioState(opto.out100, optoInitials[i].frequencyGroup, false));
        // Starting with the 1k button checked makes ApplyMeasuringRange() pick the 1k variant of
        // the scale text.
        add(radioState(opto.out1k, optoInitials[i].frequencyGroup, true));
        add(editState(opto.delayOn, QStringLiteral("0")));
        add(editState(opto.delayOff, QStringLiteral("0")));
    }
    // Akustischer Signalgeber
    const BuzzerControls& buzzer = Out::kBuzzer;
    add(checkState(buzzer.active, true));
    add(spinState(buzzer.lower, 95, 0, 5000));
    add(spinState(buzzer.upper, 100, 0, 5000));
    add(colorPanelState(buzzer.colorPanel, 0xFF00FF));
    add(checkState(buzzer.alarm, false));
    add(editState(buzzer.delayOn, QStringLiteral("8")));
    add(editState(buzzer.delayOff, QStringLiteral("0")));
    // Analogausgang 1 and 2
    const std::array<int, 2> analogSources = {1, 0};
    const std::array<int, 2> analogColors = {0x00FF00, 0x00FFFF};
    for (std::size_t i = 0; i < Out::kAnalogs.size(); ++i) {
        const AnalogOutputControls& analog = Out::kAnalogs[i];
        // The first analog output starts on temperature (1), the second on conductivity (0).
        add(comboState(analog.source, sources(texts), analogSources[i]));
        add(comboState(analog.scale, scales(), 0));
        add(labelState(analog.scaleLabel, kScaleHint));
        add(colorPanelState(analog.colorPanel, analogColors[i]));
    }
    // Unit labels beside the switch points
    for (const char* unit :
         {red.unitLower, green.unitLower, red.unitUpper, green.unitUpper, buzzer.unitLower,
          buzzer.unitUpper, relay.unitLower, relay.unitUpper, Out::kOpto1.unitLower,
          Out::kOpto1.unitUpper, Out::kOpto2.unitLower, Out::kOpto2.unitUpper})
        add(labelState(unit, kMicro));
    // Button bar
    add(widgetState("GroupBox1"));
    add(widgetState("BtnSchreiben"));
    add(widgetState("BtnLesen"));
    // Status bar panels and the menu item that needs a file name
    add(labelState("StatusPanel0", QStringLiteral("USB")));
    add(labelState("StatusPanel1", QStringLiteral("Configname")));
    {
        ControlState save = widgetState("Speichern1");
        // Stays disabled until a file name is known; setFileName() stores the name but does not
        // enable this item.
        save.enabled = false;
        add(save);
    }

    // Connected only after the controls have been added, so filling the model does not run
    // onChanged().
    connect(this, &ControlStates::stateChanged, this, &EditorModel::onChanged);
    // Must follow the last add(): the snapshot is matched to the controls by position, and
    // onChanged() ignores a control beyond its end.
    markUnmodified();
}

void EditorModel::setFileName(const QString& name)
{
    m_fileName = name;
}

// With RB_ZK_01 checked the result is 10, with RB_ZK_001 it is 100. RB_ZK_1 needs no test of its
// own, since it shares the result 1 with the case of no selection.
int EditorModel::cellConstantMultiplier() const
{
    if (checked(QStringLiteral("RB_ZK_01")))
        return 10;
    if (checked(QStringLiteral("RB_ZK_001")))
        return 100;
    return 1;
}

void EditorModel::DrawSwitchPointCharts()
{
    emit switchPointChartsChanged();
}

// Rewrites the analog labels as well, so a caller that runs this needs no separate
// UpdateAnalogScaleLabels().
void EditorModel::DrawPositionMarkers()
{
    emit positionMarkersChanged();
    UpdateAnalogScaleLabels();
}
