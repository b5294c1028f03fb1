/*
 * Lays out the tab pages of the relay, the optocouplers, the signaller and the analog outputs.
 * Each builder takes a control table from OutputControls and creates widgets under the names found
 * there, which lets ModelBinder connect them to the model by name. The switching pages share one
 * pattern: headedPage installs the page layout, two grids are filled, and twoColumns attaches them
 * as the last step. The analog pages build their own single column.
 */
#include "gui/editor/main_form_builder.h"
#include "gui/editor/main_form_pages.h"
#include "model/output_controls.h"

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
    // Installs the layout on the page, so the page must not have one yet. Widgets added to it,
    // directly or through nested layouts, become children of the page.
    auto* outer = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addSpacing(16);
    top->addWidget(b.colorPanel(panel));
    top->addStretch(1);
    outer->addLayout(top);
    return outer;
}

/// Two columns of controls side by side, kept to the left.
QHBoxLayout* twoColumns(QVBoxLayout* outer, QGridLayout* left, QGridLayout* right)
{
    // The grids arrive already filled but without a parent; attaching them here gives their
    // widgets to the page.
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(24);
    columns->addLayout(right);
    columns->addStretch(1);
    outer->addLayout(columns);
    // Takes the spare height, so anything added to the outer layout later would land at the bottom
    // of the page. Call this function last.
    outer->addStretch(1);
    return columns;
}

/// Source and function lists in the first two rows of a grid.
void addSourceAndFunction(FormBuilder& b, QGridLayout* grid, const QString& prefix,
                          const QString& source, const QString& function)
{
    // The prefix makes the label names unique per output: "Opto1" gives "LabelOpto1Quelle".
    grid->addWidget(b.label("Label" + prefix + "Quelle", "Quelle"), 0, 0);
    // Spans two columns because the point rows below it use three: label, value and unit. Rows 0
    // and 1 are taken here, so callers continue at row 2.
    grid->addWidget(b.combo(source), 0, 1, 1, 2);
    grid->addWidget(b.label("Label" + prefix + "Funktion", "Funktion:"), 1, 0);
    grid->addWidget(b.combo(function), 1, 1, 1, 2);
}

} // namespace

void buildRelayPage(FormBuilder& b, QWidget* page)
{
    const SwitchOutputControls& c = OutputControls::kRelay;
    QVBoxLayout* outer =
        headedPage(b, page, b.label("LabelRelaisSchaltpunkte", "Schaltpunkte"), c.colorPanel);

    auto* left = new QGridLayout;
    addSourceAndFunction(b, left, "Relais", c.source, c.function);
    addPointRow(b, left, 2, c.lowerCaption, "von:", c.lower, c.unitLower);
    addPointRow(b, left, 3, c.upperCaption, "bis:", c.upper, c.unitUpper);
    // Created without a caption because its text is the model's; a remembered caption would
    // overwrite it on each retranslation.
    left->addWidget(b.modelLabel(c.scaleLabel), 4, 0, 1, 3);
    left->addWidget(b.check(c.invert, "Invertiert"), 5, 0, 1, 3);

    auto* right = new QGridLayout;
    addDelayRow(b, right, 0, c.delayOnCaption, "Einschaltverzögerung:", c.delayOn, c.delayOnUnit);
    addDelayRow(b, right, 1, c.delayOffCaption, "Ausschaltverzögerung:", c.delayOff,
                c.delayOffUnit);

    QGroupBox* frequency = b.group("GroupBoxFrequenz", "Frequenz Test");
    auto* test = new QHBoxLayout(frequency);
    test->addWidget(b.button("BtnSetFrq", "Set Freq."));
    test->addWidget(b.intSpin("SpinEditFreq"));
    test->addWidget(b.label("LabelFreqHz", "Hz"));
    test->addSpacing(12);
    test->addWidget(b.button("BtnMesswert2", "Messwert"));
    right->addWidget(frequency, 2, 0, 1, 3);
    // Row 3 is empty and takes the spare height, so the delay rows and the test group stay
    // together at the top when the left column is taller.
    right->setRowStretch(3, 1);

    twoColumns(outer, left, right);
}

void buildOptoPage(FormBuilder& b, QWidget* page, int n)
{
    // n counts from 1, so 2 selects kOptos[1]. A value of 0 would become a huge index after the
    // cast. The caller must pass the page that belongs to the same number.
    const SwitchOutputControls& c = OutputControls::kOptos[static_cast<std::size_t>(n - 1)];
    const QString prefix = "Opto" + QString::number(n);
    QVBoxLayout* outer = headedPage(
        b, page, b.label("Label" + prefix + "Schaltpunkte", "Schaltpunkte"), c.colorPanel);

    auto* left = new QGridLayout;
    addSourceAndFunction(b, left, prefix, c.source, c.function);
    addPointRow(b, left, 2, c.lowerCaption, "von:", c.lower, c.unitLower);
    addPointRow(b, left, 3, c.upperCaption, "bis:", c.upper, c.unitUpper);
    left->addWidget(b.modelLabel(c.scaleLabel), 4, 0, 1, 3);

    auto* right = new QGridLayout;
    right->addWidget(b.check(c.invert, "Invertiert"), 0, 0, 1, 3);
    auto* frequency = new QHBoxLayout;
    // These two radios have no group box of their own. ModelBinder puts them into a button group
    // by the group name in the model, so the layout does not decide which buttons exclude each
    // other.
    frequency->addWidget(b.radio(c.out100, "100Hz"));
    frequency->addWidget(b.radio(c.out1k, "1kHz"));
    frequency->addStretch(1);
    right->addLayout(frequency, 1, 0, 1, 3);
    addDelayRow(b, right, 2, c.delayOnCaption, "Einschaltverzögerung:", c.delayOn, c.delayOnUnit);
    addDelayRow(b, right, 3, c.delayOffCaption, "Ausschaltverzögerung:", c.delayOff,
                c.delayOffUnit);

    twoColumns(outer, left, right);
}

void buildSignallerPage(FormBuilder& b, QWidget* page)
{
    const BuzzerControls& c = OutputControls::kBuzzer;
    // The heading is the check box that switches the output on, so this page has no separate title
    // label.
    QVBoxLayout* outer = headedPage(b, page, b.check(c.active, "Aktiv"), c.colorPanel);

    // There are no source and function lists here, so the point rows start at row 0 instead of row
    // 2.
    auto* left = new QGridLayout;
    addPointRow(b, left, 0, "LabelPiezoVon", "von:", c.lower, c.unitLower);
    addPointRow(b, left, 1, "LabelPiezoBis", "bis:", c.upper, c.unitUpper);
    left->addWidget(b.check(c.alarm, "Alarm (wird nicht zurückgesetzt)"), 2, 0, 1, 3);

    auto* right = new QGridLayout;
    addDelayRow(b, right, 0, "LabelPiezoVerzEin", "Einschaltverzögerung:", c.delayOn,
                "LabelPiezoSekundenEin");
    addDelayRow(b, right, 1, "LabelPiezoVerzAus", "Ausschaltverzögerung:", c.delayOff,
                "LabelPiezoSekundenAus");
    right->setRowStretch(2, 1);

    twoColumns(outer, left, right);
}

void buildAnalogPage(FormBuilder& b, QWidget* page, int n)
{
    // As for the optocouplers, n counts from 1: 1 selects kAnalogs[0].
    const AnalogOutputControls& c = OutputControls::kAnalogs[static_cast<std::size_t>(n - 1)];
    const QString i = QString::number(n);
    // Keeps the button names of the two pages apart: "Btn4mA" on the first and "Btn4mA2" on the
    // second. Equal names would make a lookup by name ambiguous and give both buttons the same
    // caption key.
    const QString second = n == 1 ? QString() : QStringLiteral("2");
    auto* outer = new QVBoxLayout(page);

    auto* grid = new QGridLayout;
    grid->addWidget(b.label("LabelAnalog" + i + "Quelle", "Quelle"), 0, 0);
    grid->addWidget(b.combo(c.source), 0, 1);
    grid->addWidget(b.colorPanel(c.colorPanel), 0, 2);
    grid->addWidget(b.combo(c.scale), 1, 1);
    grid->addWidget(b.modelLabel(c.scaleLabel), 1, 2, 1, 2);
    grid->setHorizontalSpacing(12);
    // The cells above end at column 3, as the scale label covers columns 2 and 3. The empty column
    // 4 takes the spare width and holds the others to the left.
    grid->setColumnStretch(4, 1);
    outer->addLayout(grid);

    // The group names follow no numbering by output, so they are chosen by n instead of being
    // assembled. The same holds for the "Messwert" button below.
    QGroupBox* test = b.group(n == 1 ? "GroupBox8" : "GroupBox13", "Ausgangstest");
    auto* buttons = new QHBoxLayout(test);
    // Each text is both the caption and a part of the object name, so changing one here also
    // changes the name and its caption key.
    for (const char* current : {"0mA", "4mA", "10mA", "20mA"})
        buttons->addWidget(b.button(QStringLiteral("Btn") + current + second, current));
    buttons->addSpacing(12);
    buttons->addWidget(b.button(n == 1 ? "BtnMesswert" : "BtnMesswert4", "Messwert"));
    // The extra row with a stretch keeps the group box at its natural width; added directly to the
    // outer layout it would fill the page.
    auto* row = new QHBoxLayout;
    row->addWidget(test);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

} // namespace MainFormPages
