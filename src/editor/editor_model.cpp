/*
 * Builds the state behind the configuration window: the constructor registers pages, inputs,
 * labels, buttons and status panels as named control states with their start values. Other code
 * reaches a control by its name string, so a name here has to match the one used by the page
 * builders, the chart geometry and the button actions. The remaining methods keep the file name,
 * derive the cell constant factor from the radio buttons and signal when the charts or markers
 * need drawing.
 */
#include "editor/editor_model.h"

#include "config/device_catalog.h"
#include "link/texts.h"

namespace {

QStringList sources(const Texts& t)
{
    // The order is a contract: the chart code takes index 0 as conductivity and any other index as
    // temperature.
    return {t.rs(u"rsquellelf"), t.rs(u"rsquelletemp")};
}
QStringList functions(const Texts& t)
{
    // The chart code draws index 0 of an opto output as switch points and any other index as a
    // ramp.
    return {t.rs(u"rsfunktionsp"), t.rs(u"rsfunktionpf")};
}
QStringList scales()
{
    // Index 0 is drawn as a ramp from zero, index 1 as a ramp that starts at 0.4 rows, so the
    // order must stay.
    return {QStringLiteral("0..20mA"), QStringLiteral("4..20mA")};
}

// Decoded from UTF-8 because the micro sign lies outside ASCII.
const QString kScaleHint = QString::fromUtf8("entspricht 0µS bis: ");
const QString kMicro = QString::fromUtf8("µS");

} // namespace

const QStringList& EditorPages()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QStringList pages = {"TabSheetConfig", "TabSheetConfig1S", "TabSheetTemperatur",
                                      "TabSheetLED1",   "TabSheetRelais1",  "TabSheetOpto1",
                                      "TabSheetOpto2",  "TabSheetPiezo",    "TabSheetAnalog1",
                                      "TabSheetAnalog2"};
    return pages;
}

EditorModel::EditorModel(const Texts& texts, QObject* parent)
    : ControlStates(parent), m_texts(texts)
{
    // The pages get their own states besides the list below, because visibility is asked for per
    // page, as the chart code does before it draws an output.
    for (const QString& page : EditorPages())
        add(pageState(page.toLatin1().constData()));
    {
        ControlState pages;
        // The page switcher itself is a control: its items are the page names in tab order and its
        // index is the page in front, at first TabSheetConfig.
        pages.name = QStringLiteral("ColorPanelOC1");
        pages.kind = ControlKind::Pages;
        pages.items = EditorPages();
        pages.index = 0;
        add(pages);
    }

    // Einstellungen
    add(comboState("CB_Messbereich", DeviceCatalog::standardRanges(), 10));
    // The second argument names the group; one button of each group starts checked, here the one
    // that gives the factor 1 in cellConstantMultiplier().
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
    add(spinState("FloatSpinEdit_r_min", 20, 0, 5000));
    add(spinState("FloatSpinEdit_r_max", 100, 0, 5000));
    add(spinState("FloatSpinEdit_gr_min", 0, 0, 5000));
    add(spinState("FloatSpinEdit_gr_max", 50, 0, 5000));
    // Lowest byte red, as in the mismatch colour of the button bar: 0x0000FF is the red LED and
    // 0x008000 the green one.
    add(colorPanelState("ColorPanelLED1", 0x0000FF));
    add(colorPanelState("ColorPanelLED2", 0x008000));
    // Relais
    add(comboState("CB_relias_quelle", sources(texts), 0));
    add(comboState("CB_relais_funktion", functions(texts), 0));
    add(colorPanelState("ColorPanelRelais", 0xFF0000));
    add(widgetState("Label10"));
    add(spinState("FloatSpinEdit_relais_min", 20, 0, 5000));
    add(widgetState("Label11"));
    add(spinState("FloatSpinEdit_relais_max", 100, 0, 5000));
    {
        // The hint is hidden before it is added, so it enters the model invisible; the two analog
        // hints further down start without this step.
        ControlState hint = labelState("LabelRelaisScale", kScaleHint);
        hint.visible = false;
        add(hint);
    }
    {
        ControlState invert = checkState("CB_Relais_Invert", false);
        invert.visible = false; // carried through files and transfers, never shown
        add(invert);
    }
    add(widgetState("Label14"));
    add(editState("edit_relais_verz_ein", QStringLiteral("0")));
    add(widgetState("Label24"));
    add(widgetState("Label15"));
    add(editState("edit_relais_verz_aus", QStringLiteral("0")));
    add(widgetState("Label25"));
    add(widgetState("GroupBoxFrequenz", false));
    add(spinState("SpinEditFreq", 100, 3, 100, 0));
    // Optokoppler 1 and 2
    add(comboState("CB_opto_quelle_1", sources(texts), 0));
    add(comboState("CB_opto1_funktion", functions(texts), 0));
    add(spinState("FloatSpinEdit_opto_min_1", 4000, 0, 5000));
    add(spinState("FloatSpinEdit_opto_max_1", 5000, 0, 5000));
    add(colorPanelState("ColorPanelOpto1", 14720512));
    {
        ControlState hint = labelState("LabelOpto1Scale", kScaleHint);
        hint.visible = false;
        add(hint);
    }
    add(checkState("CB_Opto1_Invert", false));
    add(radioState("RB_Opto1_100", "Opto1Hz", false));
    add(radioState("RB_Opto1_1k", "Opto1Hz", true));
    add(editState("edit_opto_verz_ein1", QStringLiteral("0")));
    add(editState("edit_opto_verz_aus1", QStringLiteral("0")));
    add(comboState("CB_opto_quelle_2", sources(texts), 0));
    add(comboState("CB_opto2_funktion", functions(texts), 0));
    add(spinState("FloatSpinEdit_opto_min_2", 4000, 0, 5000));
    add(spinState("FloatSpinEdit_opto_max_2", 5000, 0, 5000));
    add(colorPanelState("ColorPanelOpto2", 1704162));
    {
        ControlState hint = labelState("LabelOpto2Scale", kScaleHint);
        hint.visible = false;
        add(hint);
    }
    add(checkState("CB_Opto2_Invert", false));
    add(radioState("RB_Opto2_100", "Opto2Hz", false));
    add(radioState("RB_Opto2_1k", "Opto2Hz", true));
    add(editState("edit_opto_verz_ein2", QStringLiteral("0")));
    add(editState("edit_opto_verz_aus2", QStringLiteral("0")));
    // Akustischer Signalgeber
    add(checkState("cbPiezoAktiv", true));
    add(spinState("FloatSpinEdit_piezo_min", 95, 0, 5000));
    add(spinState("FloatSpinEdit_piezo_max", 100, 0, 5000));
    add(colorPanelState("ColorPanelPiezo", 0xFF00FF));
    add(checkState("cb_piezo_alarm", false));
    add(editState("edit_piezo_verz_ein", QStringLiteral("8")));
    add(editState("edit_piezo_verz_aus", QStringLiteral("0")));
    // Analogausgang 1 and 2
    add(comboState("CB_analog1_quelle", sources(texts), 1));
    // The first analog output starts on the temperature source (index 1), the second on
    // conductivity (index 0).
    add(comboState("CB_Analog1Out", scales(), 0));
    add(labelState("LabelAnalogScale", kScaleHint));
    add(colorPanelState("ColorPanelAnalog1", 0x00FF00));
    add(comboState("CB_analog2_quelle", sources(texts), 0));
    add(comboState("CB_Analog2Out", scales(), 0));
    add(labelState("LabelAnalogScale2", kScaleHint));
    add(colorPanelState("ColorPanelAnalog2", 0x00FFFF));
    // Unit labels beside the switch points
    for (const char* unit : {"eLabel1", "eLabel2", "eLabel3", "eLabel4", "eLabel5", "eLabel6",
                             "eLabel7", "eLabel8", "eLabel9", "eLabel10", "eLabel11", "eLabel12"})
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
        save.enabled = false;
        add(save);
    }

    // Connected after the controls are added, so the handler does not run on a half-filled model.
    // Marking the model unmodified comes last, so that the start values count as the unchanged
    // state.
    connect(this, &ControlStates::stateChanged, this, &EditorModel::onChanged);
    markUnmodified();
}

void EditorModel::setFileName(const QString& name)
{
    // Setting the same name again sends no signal. A new name is stored before the signal, so a
    // receiver that asks the model already gets it.
    if (m_fileName == name)
        return;
    m_fileName = name;
    emit fileNameChanged(name);
}

int EditorModel::cellConstantMultiplier() const
{
    // Two buttons are tested and the rest falls through: RB_ZK_01 gives 10, RB_ZK_001 gives 100,
    // and RB_ZK_1 or no checked button gives 1.
    if (checked(QStringLiteral("RB_ZK_01")))
        return 10;
    if (checked(QStringLiteral("RB_ZK_001")))
        return 100;
    return 1;
}

void EditorModel::DrawSwitchPointCharts()
{
    // The model draws nothing itself; whoever is connected to the signal computes and paints the
    // charts.
    emit switchPointChartsChanged();
}

void EditorModel::DrawPositionMarkers()
{
    emit positionMarkersChanged();
    UpdateAnalogScaleLabels();
}
