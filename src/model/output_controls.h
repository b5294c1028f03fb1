#pragma once

#include <array>

/// Object names of the controls of one output with a lower and an upper switch point and two
/// delays: the relay and the two opto-couplers.
struct SwitchOutputControls
{
    const char* page;       ///< the output's settings page
    const char* source;     ///< list: conductivity or temperature
    const char* function;   ///< list: switch points or pulses
    const char* lower;      ///< number box of the lower point
    const char* upper;      ///< number box of the upper point
    const char* unitLower;  ///< unit label beside the lower point
    const char* unitUpper;  ///< unit label beside the upper point
    const char* delayOn;    ///< text field, whole seconds
    const char* delayOff;   ///< text field, whole seconds
    const char* invert;     ///< check box
    const char* scaleLabel; ///< what the pulse output's range corresponds to
    const char* colorPanel;
    const char* out1k;  ///< 1 kHz radio button; nullptr for the relay
    const char* out100; ///< 100 Hz radio button; nullptr for the relay
    // Captions beside the points and delays
    const char* lowerCaption;
    const char* upperCaption;
    const char* delayOnCaption;
    const char* delayOffCaption;
    const char* delayOnUnit; ///< "Sekunden"
    const char* delayOffUnit;
};

/// Object names of the controls of one current output.
struct AnalogOutputControls
{
    const char* page;
    const char* source;     ///< list: conductivity or temperature
    const char* scale;      ///< list: 0..20 mA or 4..20 mA
    const char* scaleLabel; ///< what the current range corresponds to
    const char* colorPanel;
};

/// Object names of the controls of one LED's switch band.
struct LedControls
{
    const char* lower;
    const char* upper;
    const char* unitLower;
    const char* unitUpper;
    const char* colorPanel;
};

/// Object names of the controls of the acoustic signaller.
struct BuzzerControls
{
    const char* page;
    const char* active; ///< check box
    const char* alarm;  ///< check box: the alarm is not reset
    const char* lower;
    const char* upper;
    const char* unitLower;
    const char* unitUpper;
    const char* delayOn;
    const char* delayOff;
    const char* colorPanel;
};

/// Every output of the configuration window with the names of its controls, read by the
/// window's pages, the editor model, the file fields, the block codec, the charts and the report.
namespace OutputControls {

inline constexpr SwitchOutputControls kRelay = {
    .page = "TabSheetRelais1",
    .source = "CB_relias_quelle",
    .function = "CB_relais_funktion",
    .lower = "FloatSpinEdit_relais_min",
    .upper = "FloatSpinEdit_relais_max",
    .unitLower = "eLabel7",
    .unitUpper = "eLabel8",
    .delayOn = "edit_relais_verz_ein",
    .delayOff = "edit_relais_verz_aus",
    .invert = "CB_Relais_Invert",
    .scaleLabel = "LabelRelaisScale",
    .colorPanel = "ColorPanelRelais",
    .out1k = nullptr,
    .out100 = nullptr,
    .lowerCaption = "Label10",
    .upperCaption = "Label11",
    .delayOnCaption = "Label14",
    .delayOffCaption = "Label15",
    .delayOnUnit = "Label24",
    .delayOffUnit = "Label25",
};

inline constexpr std::array<SwitchOutputControls, 2> kOptos = {{
    {
        .page = "TabSheetOpto1",
        .source = "CB_opto_quelle_1",
        .function = "CB_opto1_funktion",
        .lower = "FloatSpinEdit_opto_min_1",
        .upper = "FloatSpinEdit_opto_max_1",
        .unitLower = "eLabel9",
        .unitUpper = "eLabel10",
        .delayOn = "edit_opto_verz_ein1",
        .delayOff = "edit_opto_verz_aus1",
        .invert = "CB_Opto1_Invert",
        .scaleLabel = "LabelOpto1Scale",
        .colorPanel = "ColorPanelOpto1",
        .out1k = "RB_Opto1_1k",
        .out100 = "RB_Opto1_100",
        .lowerCaption = "LabelOpto1Von",
        .upperCaption = "LabelOpto1Bis",
        .delayOnCaption = "LabelOpto1VerzEin",
        .delayOffCaption = "LabelOpto1VerzAus",
        .delayOnUnit = "LabelOpto1SekundenEin",
        .delayOffUnit = "LabelOpto1SekundenAus",
    },
    {
        .page = "TabSheetOpto2",
        .source = "CB_opto_quelle_2",
        .function = "CB_opto2_funktion",
        .lower = "FloatSpinEdit_opto_min_2",
        .upper = "FloatSpinEdit_opto_max_2",
        .unitLower = "eLabel11",
        .unitUpper = "eLabel12",
        .delayOn = "edit_opto_verz_ein2",
        .delayOff = "edit_opto_verz_aus2",
        .invert = "CB_Opto2_Invert",
        .scaleLabel = "LabelOpto2Scale",
        .colorPanel = "ColorPanelOpto2",
        .out1k = "RB_Opto2_1k",
        .out100 = "RB_Opto2_100",
        .lowerCaption = "LabelOpto2Von",
        .upperCaption = "LabelOpto2Bis",
        .delayOnCaption = "LabelOpto2VerzEin",
        .delayOffCaption = "LabelOpto2VerzAus",
        .delayOnUnit = "LabelOpto2SekundenEin",
        .delayOffUnit = "LabelOpto2SekundenAus",
    },
}};

inline constexpr const SwitchOutputControls& kOpto1 = kOptos[0];
inline constexpr const SwitchOutputControls& kOpto2 = kOptos[1];

/// The relay, then both opto-couplers.
inline constexpr std::array<const SwitchOutputControls*, 3> kSwitchOutputs = {&kRelay, &kOpto1,
                                                                              &kOpto2};

inline constexpr std::array<AnalogOutputControls, 2> kAnalogs = {{
    {
        .page = "TabSheetAnalog1",
        .source = "CB_analog1_quelle",
        .scale = "CB_Analog1Out",
        .scaleLabel = "LabelAnalogScale",
        .colorPanel = "ColorPanelAnalog1",
    },
    {
        .page = "TabSheetAnalog2",
        .source = "CB_analog2_quelle",
        .scale = "CB_Analog2Out",
        .scaleLabel = "LabelAnalogScale2",
        .colorPanel = "ColorPanelAnalog2",
    },
}};

inline constexpr const AnalogOutputControls& kAnalog1 = kAnalogs[0];
inline constexpr const AnalogOutputControls& kAnalog2 = kAnalogs[1];

/// Both LEDs share one page.
inline constexpr const char* kLedPage = "TabSheetLED1";
/// Red, then green.
inline constexpr std::array<LedControls, 2> kLeds = {{
    {
        .lower = "FloatSpinEdit_r_min",
        .upper = "FloatSpinEdit_r_max",
        .unitLower = "eLabel1",
        .unitUpper = "eLabel3",
        .colorPanel = "ColorPanelLED1",
    },
    {
        .lower = "FloatSpinEdit_gr_min",
        .upper = "FloatSpinEdit_gr_max",
        .unitLower = "eLabel2",
        .unitUpper = "eLabel4",
        .colorPanel = "ColorPanelLED2",
    },
}};

inline constexpr const LedControls& kRedLed = kLeds[0];
inline constexpr const LedControls& kGreenLed = kLeds[1];

inline constexpr BuzzerControls kBuzzer = {
    .page = "TabSheetPiezo",
    .active = "cbPiezoAktiv",
    .alarm = "cb_piezo_alarm",
    .lower = "FloatSpinEdit_piezo_min",
    .upper = "FloatSpinEdit_piezo_max",
    .unitLower = "eLabel5",
    .unitUpper = "eLabel6",
    .delayOn = "edit_piezo_verz_ein",
    .delayOff = "edit_piezo_verz_aus",
    .colorPanel = "ColorPanelPiezo",
};

} // namespace OutputControls
