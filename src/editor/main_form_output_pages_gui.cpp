/*
 * Lays out the window's output pages: relay, optocouplers, signaller and analog outputs. Each
 * builder takes a page widget, asks the FormBuilder for controls by name and places them in
 * layouts, mostly a headed top row above two grids. The names tie the widgets to the states that
 * EditorModel registers, so they have to agree letter by letter. The optocoupler and analog pages
 * are built from one function each, which derives the names from the output's number.
 */
#include "editor/main_form_builder_gui.h"
#include "editor/main_form_pages_gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace MainFormPages {

namespace {

/// The page's heading with the output's colour panel beside it; returns the page layout.
QVBoxLayout* headedPage(FormBuilder& b, QWidget* page, QWidget* heading, const QString& panel)
{
    // Constructed with the page, the layout installs itself there and the page owns it; the page
    // must not have another layout yet.
    auto* outer = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addSpacing(16);
    top->addWidget(b.colorPanel(panel));
    // The stretch takes the spare width, so heading and colour panel stay together on the left.
    top->addStretch(1);
    outer->addLayout(top);
    return outer;
}

/// Two columns of controls side by side, kept to the left.
QHBoxLayout* twoColumns(QVBoxLayout* outer, QGridLayout* left, QGridLayout* right)
{
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(24);
    columns->addLayout(right);
    columns->addStretch(1);
    outer->addLayout(columns);
    // Pushes the columns to the top. Anything added to the outer layout after this call would land
    // below the stretch, so the builders call this last.
    outer->addStretch(1);
    return columns;
}

/// Source and function lists in the first two rows of a grid.
void addSourceAndFunction(FormBuilder& b, QGridLayout* grid, const QString& prefix,
                          const QString& source, const QString& function)
{
    // The prefix goes into the label names: "Opto1" gives LabelOpto1Quelle and LabelOpto1Funktion.
    // The lists span columns 1 and 2 of a grid three columns wide.
    grid->addWidget(b.label("Label" + prefix + "Quelle", "Quelle"), 0, 0);
    grid->addWidget(b.combo(source), 0, 1, 1, 2);
    grid->addWidget(b.label("Label" + prefix + "Funktion", "Funktion:"), 1, 0);
    grid->addWidget(b.combo(function), 1, 1, 1, 2);
}

} // namespace

// The names follow the model's spelling, including "CB_relias_quelle"; correcting it on one side
// alone would separate the list from its state.
void buildRelayPage(FormBuilder& b, QWidget* page)
{
    QVBoxLayout* outer =
        headedPage(b, page, b.label("LabelRelaisSchaltpunkte", "Schaltpunkte"), "ColorPanelRelais");

    auto* left = new QGridLayout;
    addSourceAndFunction(b, left, "Relais", "CB_relias_quelle", "CB_relais_funktion");
    addPointRow(b, left, 2, "Label10", "von:", "FloatSpinEdit_relais_min", "eLabel7");
    addPointRow(b, left, 3, "Label11", "bis:", "FloatSpinEdit_relais_max", "eLabel8");
    // Its text comes from the model, unlike the fixed captions around it.
    left->addWidget(b.modelLabel("LabelRelaisScale"), 4, 0, 1, 3);
    // The model starts this box hidden; it is built all the same, so the state has its widget.
    left->addWidget(b.check("CB_Relais_Invert", "Invertiert"), 5, 0, 1, 3);

    auto* right = new QGridLayout;
    addDelayRow(b, right, 0, "Label14", "Einschaltverzögerung:", "edit_relais_verz_ein",
                "Label24");
    addDelayRow(b, right, 1, "Label15", "Ausschaltverzögerung:", "edit_relais_verz_aus",
                "Label25");

    QGroupBox* frequency = b.group("GroupBoxFrequenz", "Frequenz Test");
    auto* test = new QHBoxLayout(frequency);
    test->addWidget(b.button("BtnSetFrq", "Set Freq."));
    test->addWidget(b.intSpin("SpinEditFreq"));
    test->addWidget(b.label("LabelFreqHz", "Hz"));
    test->addSpacing(12);
    test->addWidget(b.button("BtnMesswert2", "Messwert"));
    right->addWidget(frequency, 2, 0, 1, 3);
    // Row 3 is empty and takes the spare height, which keeps the delays and the test group at the
    // top.
    right->setRowStretch(3, 1);

    twoColumns(outer, left, right);
}

// Serves both optocoupler pages. `n` must be 1 or 2, since the model has no controls for other
// numbers.
void buildOptoPage(FormBuilder& b, QWidget* page, int n)
{
    const QString i = QString::number(n);
    const QString prefix = "Opto" + i;
    QVBoxLayout* outer =
        headedPage(b, page, b.label("Label" + prefix + "Schaltpunkte", "Schaltpunkte"),
                   "ColorPanelOpto" + i);

    auto* left = new QGridLayout;
    addSourceAndFunction(b, left, prefix, "CB_opto_quelle_" + i, "CB_opto" + i + "_funktion");
    // The unit labels are numbered on through the outputs, two for each optocoupler: n = 1 gives
    // eLabel9 and eLabel10, n = 2 gives eLabel11 and eLabel12.
    const QString unitMin = "eLabel" + QString::number(9 + 2 * (n - 1));
    const QString unitMax = "eLabel" + QString::number(10 + 2 * (n - 1));
    addPointRow(b, left, 2, "Label" + prefix + "Von", "von:", "FloatSpinEdit_opto_min_" + i,
                unitMin);
    addPointRow(b, left, 3, "Label" + prefix + "Bis", "bis:", "FloatSpinEdit_opto_max_" + i,
                unitMax);
    left->addWidget(b.modelLabel("Label" + prefix + "Scale"), 4, 0, 1, 3);

    auto* right = new QGridLayout;
    right->addWidget(b.check("CB_" + prefix + "_Invert", "Invertiert"), 0, 0, 1, 3);
    // The two buttons belong to one radio group in the model, "Opto1Hz" or "Opto2Hz", with 1kHz
    // checked at the start.
    auto* frequency = new QHBoxLayout;
    frequency->addWidget(b.radio("RB_" + prefix + "_100", "100Hz"));
    frequency->addWidget(b.radio("RB_" + prefix + "_1k", "1kHz"));
    frequency->addStretch(1);
    right->addLayout(frequency, 1, 0, 1, 3);
    addDelayRow(b, right, 2, "Label" + prefix + "VerzEin", "Einschaltverzögerung:",
                "edit_opto_verz_ein" + i, "Label" + prefix + "SekundenEin");
    addDelayRow(b, right, 3, "Label" + prefix + "VerzAus", "Ausschaltverzögerung:",
                "edit_opto_verz_aus" + i, "Label" + prefix + "SekundenAus");

    twoColumns(outer, left, right);
}

void buildSignallerPage(FormBuilder& b, QWidget* page)
{
    // The heading here is the check box that switches the signaller on; while it is off, the chart
    // leaves the signaller out.
    QVBoxLayout* outer = headedPage(b, page, b.check("cbPiezoAktiv", "Aktiv"), "ColorPanelPiezo");

    auto* left = new QGridLayout;
    addPointRow(b, left, 0, "LabelPiezoVon", "von:", "FloatSpinEdit_piezo_min", "eLabel5");
    addPointRow(b, left, 1, "LabelPiezoBis", "bis:", "FloatSpinEdit_piezo_max", "eLabel6");
    left->addWidget(b.check("cb_piezo_alarm", "Alarm (wird nicht zurückgesetzt)"), 2, 0, 1, 3);

    auto* right = new QGridLayout;
    addDelayRow(b, right, 0, "LabelPiezoVerzEin", "Einschaltverzögerung:", "edit_piezo_verz_ein",
                "LabelPiezoSekundenEin");
    addDelayRow(b, right, 1, "LabelPiezoVerzAus", "Ausschaltverzögerung:", "edit_piezo_verz_aus",
                "LabelPiezoSekundenAus");
    right->setRowStretch(2, 1);

    twoColumns(outer, left, right);
}

void buildAnalogPage(FormBuilder& b, QWidget* page, int n)
{
    const QString i = QString::number(n);
    // The first output's names carry no number and the second's end in 2: LabelAnalogScale and
    // LabelAnalogScale2, Btn0mA and Btn0mA2.
    const QString second = n == 1 ? QString() : QStringLiteral("2");
    auto* outer = new QVBoxLayout(page);

    auto* grid = new QGridLayout;
    grid->addWidget(b.label("LabelAnalog" + i + "Quelle", "Quelle"), 0, 0);
    grid->addWidget(b.combo("CB_analog" + i + "_quelle"), 0, 1);
    grid->addWidget(b.colorPanel("ColorPanelAnalog" + i), 0, 2);
    grid->addWidget(b.combo("CB_Analog" + i + "Out"), 1, 1);
    grid->addWidget(b.modelLabel("LabelAnalogScale" + second), 1, 2, 1, 2);
    grid->setHorizontalSpacing(12);
    // The controls end in column 3, so the empty column 4 takes the spare width.
    grid->setColumnStretch(4, 1);
    outer->addLayout(grid);

    QGroupBox* test = b.group(n == 1 ? "GroupBox8" : "GroupBox13", "Ausgangstest");
    auto* buttons = new QHBoxLayout(test);
    // The suffix goes into the button's name but not its caption: for the second output "4mA"
    // gives the name Btn4mA2 and the caption 4mA.
    for (const char* current : {"0mA", "4mA", "10mA", "20mA"})
        buttons->addWidget(b.button(QStringLiteral("Btn") + current + second, current));
    buttons->addSpacing(12);
    // The number does not follow the output, because BtnMesswert2 is already the button on the
    // relay page.
    buttons->addWidget(b.button(n == 1 ? "BtnMesswert" : "BtnMesswert4", "Messwert"));
    // The extra row with its stretch keeps the test group from growing to the full page width.
    auto* row = new QHBoxLayout;
    row->addWidget(test);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

} // namespace MainFormPages
