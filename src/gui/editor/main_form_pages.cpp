/*
 * Builds the settings pages by asking the FormBuilder for named controls and placing them in
 * layouts. buildSettingsPages() appends one tab after the other and hands each new page to the
 * function that fills it. The two measuring pages share one layout routine and differ in a table
 * of names and in the cell constant box passed to it. Each name serves as object name and, for
 * captioned controls, also as part of the translation key, so renaming a control affects both the
 * binding to the model and its translation.
 */
#include "gui/editor/main_form_pages.h"

#include "gui/editor/main_form_builder.h"
#include "model/output_controls.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace MainFormPages {

namespace {

/// A group box holding its widgets in `layout` (made for it), the room left at the end.
QGroupBox* lineUp(QGroupBox* box, QBoxLayout* layout, std::initializer_list<QWidget*> widgets)
{
    // The layout is already installed on the box, so each added widget becomes a child of the box
    // and is deleted with it.
    for (QWidget* w : widgets)
        layout->addWidget(w);
    // The stretch takes the spare room; without it the widgets would spread over the whole box.
    layout->addStretch(1);
    return box;
}

/// A group box holding its widgets one below the other.
QGroupBox* column(QGroupBox* box, std::initializer_list<QWidget*> widgets)
{
    return lineUp(box, new QVBoxLayout(box), widgets);
}

/// A group box holding its widgets side by side.
QGroupBox* row(QGroupBox* box, std::initializer_list<QWidget*> widgets)
{
    return lineUp(box, new QHBoxLayout(box), widgets);
}

/// The settings groups in a grid, kept to the top left of the page.
QGridLayout* groupGrid(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    // Column 3 and row 2 hold no group on the pages that use this grid; they only absorb spare
    // room. A group placed there would be stretched along with them.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    return grid;
}

/// Temperature compensation: natural / linear with its percentage.
QGroupBox* compensationGroup(FormBuilder& b, const QString& suffix)
{
    // The box number does not follow the suffix pattern of the other names: an empty suffix gives
    // GroupBox5, any other GroupBox16. A third page with a suffix of its own would therefore
    // repeat the name GroupBox16.
    QGroupBox* box = b.group(QStringLiteral("GroupBox") + (suffix.isEmpty() ? "5" : "16"),
                             "Temperaturkompensation");
    auto* grid = new QGridLayout(box);
    // Both radio buttons end up as children of the same box, which is what makes them exclude each
    // other. The suffix is appended as it stands, so "_1S" gives RB_TK_NAT_1S.
    grid->addWidget(b.radio(QStringLiteral("RB_TK_NAT") + suffix, "TK-Nat "), 0, 0);
    grid->addWidget(b.radio(QStringLiteral("RB_TK_LIN") + suffix, "TK-Lin"), 1, 0);
    grid->addWidget(b.spin(QStringLiteral("SE_TK_LIN") + suffix), 1, 1);
    grid->addWidget(b.label(QStringLiteral("LabelProzent") + suffix, "%"), 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    return box;
}

} // namespace

void addPointRow(FormBuilder& b, QGridLayout* grid, int row, const QString& labelName,
                 const char* caption, const QString& spinName, const QString& unitName)
{
    grid->addWidget(b.label(labelName, caption), row, 0);
    grid->addWidget(b.spin(spinName), row, 1);
    // The unit comes from the model, so it gets no caption that a change of language could write
    // over it.
    grid->addWidget(b.modelLabel(unitName), row, 2);
}

void addDelayRow(FormBuilder& b, QGridLayout* grid, int row, const QString& labelName,
                 const char* caption, const QString& editName, const QString& unitName)
{
    grid->addWidget(b.label(labelName, caption), row, 0);
    grid->addWidget(b.edit(editName), row, 1);
    // The unit is fixed text here and is translated like a caption. Its key is formed from
    // unitName, so each row needs a name of its own.
    grid->addWidget(b.label(unitName, "Sekunden"), row, 2);
}

namespace {

/// Names of one of the two settings pages; they differ in the range list and the cell constant.
struct SettingsNames
{
    // The page functions fill these fields by position, and all have the same type, so two swapped
    // names compile without a warning.
    const char* rangeGroup;
    const char* range;
    const char* suffix; ///< of the compensation controls
    const char* referenceGroup;
    const char* reference;
    const char* trimGroup;
    const char* trim;
    const char* calibrate;
};

void buildSettingsPage(FormBuilder& b, QWidget* page, const SettingsNames& n,
                       QGroupBox* cellConstant)
{
    // The cell constant box arrives finished because its content differs between the pages; adding
    // it to the grid makes the page its parent.
    QGridLayout* grid = groupGrid(page);
    grid->addWidget(column(b.group(n.rangeGroup, "Messbereich Auswahl"), {b.combo(n.range)}), 0, 0);
    // Spans both rows, between the range and reference boxes on its left and the compensation and
    // trim boxes on its right.
    grid->addWidget(cellConstant, 0, 1, 2, 1);
    grid->addWidget(compensationGroup(b, QString::fromLatin1(n.suffix)), 0, 2);
    grid->addWidget(
        column(b.group(n.referenceGroup, "Referenz Temperatur"), {b.label(n.reference, "25°")}), 1,
        0);
    grid->addWidget(row(b.group(n.trimGroup, "ZK Abgleich"),
                        {b.button(n.trim, "Feintuning"), b.button(n.calibrate, "Kalibrieren")}),
                    1, 2);
}

} // namespace

void buildConfigPage(FormBuilder& b, QWidget* page)
{
    // The three radio buttons need this common parent box to exclude one another.
    QGroupBox* cellConstant = column(
        b.group("GroupBox2", "Zellkonstante"),
        {b.radio("RB_ZK_1", "ZK 1"), b.radio("RB_ZK_01", "ZK 01"), b.radio("RB_ZK_001", "ZK 001")});
    buildSettingsPage(b, page,
                      {"GroupBox3", "CB_Messbereich", "", "GroupBox6", "LabelReferenz", "GroupBox9",
                       "Button5", "BtnKalibrierenZK"},
                      cellConstant);
}

void buildConfig1SPage(FormBuilder& b, QWidget* page)
{
    // The 1000 mS devices have one fixed cell constant.
    QGroupBox* cellConstant =
        column(b.group("GroupBox19", "Zellkonstante"), {b.label("LabelZK1fix", "ZK1 fix")});
    // The names follow no common rule (CB_Messbereich_1S, but LabelReferenz1S), which is why they
    // are listed in full instead of being built from the suffix.
    buildSettingsPage(b, page,
                      {"GroupBox7", "CB_Messbereich_1S", "_1S", "GroupBox17", "LabelReferenz1S",
                       "GroupBox14", "Button8", "BtnKalibrierenZK1S"},
                      cellConstant);
}

void buildTemperaturePage(FormBuilder& b, QWidget* page)
{
    QGridLayout* grid = groupGrid(page);
    grid->addWidget(column(b.group("GroupBox10", "Temperatur Sensor"),
                           {b.radio("RB_ST_PTC", "Pt1000"), b.radio("RB_ST_NTC", "NTC")}),
                    0, 0);
    grid->addWidget(
        row(b.group("GroupBox4", "Kabelkompensation"),
            {b.button("Button7", "Feintuning"), b.button("BtnKalibrierenTemp", "Kalibrieren")}),
        0, 1);
}

void buildLedPage(FormBuilder& b, QWidget* page)
{
    // One row holds a lower and an upper limit with their units and a colour, so the rows are laid
    // out here and not with addPointRow().
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(b.label("LabelLEDSchaltpunkte", "Schaltpunkte"));
    auto* grid = new QGridLayout;
    struct Led
    {
        const char* row;
        const char* caption;
        const LedControls& controls;
    };
    // The row order on the page is the order of this table.
    const Led leds[] = {
        {"LabelLEDRot", "rot", OutputControls::kRedLed},
        {"LabelLEDGruen", "grün", OutputControls::kGreenLed},
    };
    int row = 0;
    for (const Led& led : leds) {
        const LedControls& c = led.controls;
        const QString rowName = QString::fromLatin1(led.row);
        grid->addWidget(b.label(rowName, led.caption), row, 0);
        // The row name is the stem of its captions: "LabelLEDRot" gives "LabelLEDRotVon" and
        // "LabelLEDRotBis", so each of them has its own translation key.
        grid->addWidget(b.label(rowName + "Von", "von:"), row, 1);
        grid->addWidget(b.spin(c.lower), row, 2);
        grid->addWidget(b.modelLabel(c.unitLower), row, 3);
        grid->addWidget(b.label(rowName + "Bis", "bis:"), row, 4);
        grid->addWidget(b.spin(c.upper), row, 5);
        grid->addWidget(b.modelLabel(c.unitUpper), row, 6);
        grid->addWidget(b.colorPanel(c.colorPanel), row, 7);
        ++row;
    }
    // Columns 3 and 6 hold the unit labels, which are empty until the model fills them. The
    // minimum width limits how far the controls to their right shift when a unit appears or
    // changes.
    grid->setColumnMinimumWidth(3, 36);
    grid->setColumnMinimumWidth(6, 36);
    // Column 8 is empty and takes the spare width, which keeps the controls together on the left.
    grid->setColumnStretch(8, 1);
    outer->addLayout(grid);
    outer->addWidget(b.label("LabelLEDHinweis", "alle Leitwertangaben pro cm"));
    outer->addStretch(1);
}

} // namespace MainFormPages

void buildSettingsPages(FormBuilder& b, QTabWidget* tabs)
{
    using namespace MainFormPages;
    namespace Out = OutputControls;
    // Each page is appended when it is created, so the order of these calls is the order of the
    // tabs.
    buildConfigPage(b, b.page(tabs, "TabSheetConfig", "Einstellungen"));
    buildConfig1SPage(b, b.page(tabs, "TabSheetConfig1S", "Einstellungen 1S"));
    buildTemperaturePage(b, b.page(tabs, "TabSheetTemperatur", "Temperatur"));
    buildLedPage(b, b.page(tabs, Out::kLedPage, "LEDs"));
    buildRelayPage(b, b.page(tabs, Out::kRelay.page, "Relais"));
    // The page name and the number at the end must belong to the same output: kOpto1 goes with 1,
    // kOpto2 with 2. The same holds for the analogue outputs below.
    buildOptoPage(b, b.page(tabs, Out::kOpto1.page, "Optokoppler 1"), 1);
    buildOptoPage(b, b.page(tabs, Out::kOpto2.page, "Optokoppler 2"), 2);
    buildSignallerPage(b, b.page(tabs, Out::kBuzzer.page, "Akustischer Signalgeber"));
    buildAnalogPage(b, b.page(tabs, Out::kAnalog1.page, "Analogausgang"), 1);
    buildAnalogPage(b, b.page(tabs, Out::kAnalog2.page, "Analogausgang 2"), 2);
}
