/*
 * Holds the main window to the models behind it, in both directions. In one, a value is set in the
 * editor model, the readings or the logs, and the widget found by its object name must show it; in
 * the other, the widget is operated and the model must take over the result. Many tests call
 * layOut with a device type code first, because that code decides which pages are visible. The
 * last tests look at timing instead of content: chart redraws that are collected, and live labels
 * that must neither trigger a layout pass nor repaint for every value.
 */
#include "gui/test_main_form_fixture.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/live_value_label.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace mainformtest;

namespace {

const QString kMicro = QString::fromUtf8("µS");

// No device type is laid out here, so the checks see the window as the fixture hands it over.
TEST_F(MainFormTest, TheWindowStartsHiddenWithItsPagesMenuAndBars)
{
    EXPECT_EQ(form.objectName(), "MainForm");
    EXPECT_EQ(form.size(), QSize(933, 663));
    EXPECT_EQ(form.windowTitle(), "Konfiguration");
    EXPECT_FALSE(form.isVisible());
    // Every control of the model has its widget, and no name is taken twice.
    EXPECT_EQ(form.unboundControls(), QStringList());
    // The search is for QObject and not QWidget because some names, such as Speichern1, belong to
    // actions. A count of 0 would mean a missing control, 2 a name used twice.
    for (const QString& name : model.names())
        EXPECT_EQ(form.findChildren<QObject*>(name).size(), 1) << name.toStdString();

    // The order is the tab order, and other tests use it as indices: 1 is "Einstellungen 1S", 4 is
    // "Relais".
    const QStringList captions = {
        "Einstellungen", "Einstellungen 1S", "Temperatur",    "LEDs",
        "Relais",        "Optokoppler 1",    "Optokoppler 2", "Akustischer Signalgeber",
        "Analogausgang", "Analogausgang 2"};
    // The count has to match before the loop runs, since captions.at(i) must stay within the list.
    ASSERT_EQ(pages()->count(), captions.size());
    for (int i = 0; i < pages()->count(); ++i) {
        EXPECT_EQ(pages()->widget(i)->objectName(), EditorPages().at(i));
        EXPECT_EQ(pages()->tabText(i), captions.at(i));
    }
    auto* charts = widget<QTabWidget>("PageControlMessung");
    ASSERT_EQ(charts->count(), 2);
    EXPECT_EQ(charts->widget(0)->objectName(), "TabSheet1");
    EXPECT_EQ(charts->tabText(0), "Messwert");
    // The chart is searched below its own tab, so a chart placed on the wrong tab fails even
    // though a search from the form would find it.
    EXPECT_NE(charts->widget(0)->findChild<QWidget*>("ChartLF"), nullptr);
    EXPECT_EQ(charts->widget(1)->objectName(), "TabSheet3");
    EXPECT_EQ(charts->tabText(1), "Temperatur");
    EXPECT_NE(charts->widget(1)->findChild<QWidget*>("ChartTemp"), nullptr);

    auto* file = widget<QMenu>("Datei1");
    EXPECT_EQ(WithoutMnemonic(file->title()), "Datei");
    // Each action becomes "objectName=caption" and each separator "-", so one list comparison
    // covers names, captions, order and grouping.
    QStringList items;
    for (QAction* a : file->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : a->objectName() + '=' + WithoutMnemonic(a->text()));
    EXPECT_EQ(items,
              QStringList({QString::fromUtf8("ffnen1=Öffnen"), "Speichern1=Speichern",
                           "Speichernunter1=Speichern unter",
                           QString::fromUtf8("Recent1=Zuletzt geöffnet"), "-",
                           QString::fromUtf8("VergleichenDatei1=Vergleichen mit Datei…"),
                           "VergleichenTransmitter1=Vergleichen mit Transmitter",
                           QString::fromUtf8("Verlauf1=Verlauf…"), "-", "Beenden1=Beenden"}));
    // Saving starts disabled; ModelStatesAreMirrored shows that it is the model that enables this
    // action.
    EXPECT_FALSE(widget<QAction>("Speichern1")->isEnabled());
    EXPECT_TRUE(widget<QAction>("ffnen1")->isEnabled());

    // Compares pointers: the bar with this name must be the one the form itself returns, not a
    // second one.
    EXPECT_EQ(widget<QStatusBar>("StatusBar1"), form.statusBar());
    EXPECT_EQ(widget<QLabel>("StatusPanel0")->text(), "USB");
    EXPECT_EQ(widget<QLabel>("StatusPanel1")->text(), "Configname");
    // Captions repeat ("Feintuning" three times, "Messwert" twice), so the object name is what
    // tells the buttons apart.
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"BtnSchreiben", "Schreiben"},    {"BtnLesen", "Lesen"},     {"BtnDrucken", "Drucken"},
        {"BtnReportEdit", "Report Edit"}, {"Button1", "USB Log"},    {"Button5", "Feintuning"},
        {"Button7", "Feintuning"},        {"Button8", "Feintuning"}, {"BtnSetFrq", "Set Freq."},
        {"BtnMesswert2", "Messwert"},     {"Btn10mA2", "10mA"},      {"BtnMesswert4", "Messwert"},
    };
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(WithoutMnemonic(widget<QPushButton>(name)->text()), QString::fromUtf8(text))
            << name;
    // While the window is hidden, isVisible is false for every child. Only isHidden tells whether
    // this widget itself was hidden.
    EXPECT_TRUE(widget<LogView>("Memo1")->isHidden());
}

TEST_F(MainFormTest, ControlsCarryTheirCaptionsItemsAndLimits)
{
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"GroupBox3", "Messbereich Auswahl"},
        {"GroupBox2", "Zellkonstante"},
        {"GroupBox5", "Temperaturkompensation"},
        {"GroupBox6", "Referenz Temperatur"},
        {"GroupBox9", "ZK Abgleich"},
        {"GroupBox10", "Temperatur Sensor"},
        {"GroupBox4", "Kabelkompensation"},
        {"GroupBox8", "Ausgangstest"},
        {"GroupBox13", "Ausgangstest"},
        {"GroupBoxFrequenz", "Frequenz Test"},
        {"GroupBox16", "Temperaturkompensation"},
        {"GroupBox19", "Zellkonstante"},
    };
    for (const auto& [name, title] : captions)
        EXPECT_EQ(widget<QGroupBox>(name)->title(), QString::fromUtf8(title)) << name;
    // The texts are compared exactly once the mnemonic is removed, so the space at the end of
    // "TK-Nat " is part of the caption.
    const std::vector<std::pair<const char*, const char*>> labels = {
        {"RB_TK_NAT", "TK-Nat "},  {"RB_ST_PTC", "Pt1000"},
        {"RB_Opto2_1k", "1kHz"},   {"CB_Opto1_Invert", "Invertiert"},
        {"cbPiezoAktiv", "Aktiv"}, {"cb_piezo_alarm", "Alarm (wird nicht zurückgesetzt)"},
        {"Label10", "von:"},       {"Label15", "Ausschaltverzögerung:"},
        {"Label24", "Sekunden"},
    };
    for (const auto& [name, text] : labels) {
        QWidget* w = widget<QWidget>(name);
        // QAbstractButton and QLabel have no common base with a text function, hence the two
        // casts. The table may therefore hold names of these two kinds only.
        const QString shown = qobject_cast<QAbstractButton*>(w)
                                  ? qobject_cast<QAbstractButton*>(w)->text()
                                  : qobject_cast<QLabel*>(w)->text();
        EXPECT_EQ(WithoutMnemonic(shown), QString::fromUtf8(text)) << name;
    }

    // The position in this list matters to other tests, which choose a range by index: 0 is
    // "200mS", 12 is "20µS" and 13 is "10µS".
    auto* range = widget<QComboBox>("CB_Messbereich");
    ASSERT_EQ(range->count(), 20);
    EXPECT_EQ(range->currentText(), QString::fromUtf8("100µS"));
    EXPECT_FALSE(range->isEditable());
    EXPECT_EQ(widget<QComboBox>("CB_Messbereich_1S")->currentText(), "500mS");
    EXPECT_EQ(widget<QComboBox>("CB_analog1_quelle")->currentText(), "Temperatur");
    EXPECT_EQ(widget<QComboBox>("CB_Analog2Out")->itemText(1), "4..20mA");

    auto* point = widget<QDoubleSpinBox>("FloatSpinEdit_opto_min_2");
    EXPECT_EQ(point->decimals(), 1);
    EXPECT_EQ(point->maximum(), 5000);
    EXPECT_EQ(point->value(), 4000);
    // The value 4000 with one decimal reads "4000,0". The comma comes from the locale, which the
    // tests that type numbers such as "33,5" rely on too.
    EXPECT_EQ(point->text(), "4000,0");
    EXPECT_EQ(widget<QDoubleSpinBox>("SE_TK_LIN_1S")->maximum(), 6);
    auto* frequency = widget<QSpinBox>("SpinEditFreq");
    // These limits are the ones the typing test runs into: 250 ends at 100, and 1 ends at 3.
    EXPECT_EQ(frequency->minimum(), 3);
    EXPECT_EQ(frequency->maximum(), 100);
    EXPECT_EQ(frequency->value(), 100);
    EXPECT_EQ(widget<QLineEdit>("edit_piezo_verz_ein")->text(), "8");
    EXPECT_TRUE(widget<QRadioButton>("RB_ST_NTC")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("CB_Relais_Invert")->isHidden());
    EXPECT_TRUE(widget<QWidget>("GroupBoxFrequenz")->isHidden());
    // Magenta looks the same with red and blue exchanged, so this line says nothing about byte
    // order; the colour 0x123456 in ModelStatesAreMirrored does.
    EXPECT_EQ(widget<QFrame>("ColorPanelPiezo")->palette().color(QPalette::Window),
              QColor(0xFF, 0x00, 0xFF));
}

// Lays out one device type after another in the same window, so each case also starts from the
// pages the previous one left behind.
TEST_F(MainFormTest, PagesFollowTheDeviceType)
{
    struct Case
    {
        int code;
        QStringList visible;
        // Index among all pages, hidden ones included: 1 is "Einstellungen 1S" even where that is
        // the first visible tab.
        int active;
    };
    // The order of the rows counts. The active page goes 0, 0, 1, 0, 0, 1, 1, 0, so both kinds of
    // change occur, from a page that gets hidden to the other one and back.
    const std::vector<Case> cases = {
        {1, {"Einstellungen", "LEDs", "Relais", "Akustischer Signalgeber", "Analogausgang"}, 0},
        {3, {"Einstellungen", "Optokoppler 1", "Optokoppler 2"}, 0},
        {7, {"Einstellungen 1S", "LEDs", "Analogausgang", "Analogausgang 2"}, 1},
        {8, {"Einstellungen", "LEDs", "Analogausgang", "Analogausgang 2"}, 0},
        {9, {"Einstellungen", "Temperatur", "Analogausgang", "Analogausgang 2"}, 0},
        {10, {"Einstellungen 1S", "Temperatur", "Analogausgang", "Analogausgang 2"}, 1},
        {11, {"Einstellungen 1S", "LEDs", "Relais", "Akustischer Signalgeber", "Analogausgang"}, 1},
        {5, {"Einstellungen"}, 0},
    };
    // Each type after another one: hiding the active page must not move the model's choice.
    for (const Case& c : cases) {
        layOut(c.code);
        EXPECT_EQ(visiblePageCaptions(), c.visible) << c.code;
        EXPECT_EQ(pages()->currentIndex(), c.active) << c.code;
        // The model keeps the active page as the index of ColorPanelOC1, and it has to agree with
        // the tab widget after every layout.
        EXPECT_EQ(model.index("ColorPanelOC1"), c.active) << c.code;
    }
}

// The opposite direction of the test above: the tab widget changes and the model has to follow.
// Page 4, "Relais", is visible for type 1.
TEST_F(MainFormTest, ChoosingAPageIsTheModelsActivePage)
{
    layOut(1);
    pages()->setCurrentIndex(4);
    EXPECT_EQ(model.index("ColorPanelOC1"), 4);
}

// Changes go through the model only, and the widgets are merely read. Anything a widget shows here
// has arrived through the form's binding.
TEST_F(MainFormTest, ModelStatesAreMirrored)
{
    layOut(1);
    auto* ledMax = widget<QDoubleSpinBox>("FloatSpinEdit_r_max");
    // The later cut to 20 proves something only if the value starts above it.
    ASSERT_EQ(ledMax->value(), 100);

    // "20µS": the range limits the LED points and moves the cell constant (rule E).
    model.setIndex("CB_Messbereich", 12);
    // Setting the index chooses the entry; this call then applies what follows from it: limits,
    // units and the cell constants allowed.
    model.ApplyMeasuringRange();
    EXPECT_EQ(widget<QComboBox>("CB_Messbereich")->currentIndex(), 12);
    EXPECT_EQ(ledMax->maximum(), 20);
    // The old value of 100 is above the new maximum of 20, so it is cut to 20 and not merely
    // limited for later input.
    EXPECT_EQ(ledMax->value(), 20);
    EXPECT_EQ(ledMax->text(), "20,0");
    EXPECT_EQ(widget<QLabel>("eLabel3")->text(), kMicro);
    EXPECT_TRUE(widget<QRadioButton>("RB_ZK_001")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("RB_ZK_1")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("RB_ZK_1")->isEnabled());
    EXPECT_EQ(
        widget<QRadioButton>("RB_ZK_01")->palette().color(QPalette::Active, QPalette::WindowText),
        QColor(0xFF, 0, 0));

    // "200mS": only ZK 1 allowed, text colours back to default.
    model.setIndex("CB_Messbereich", 0);
    model.ApplyMeasuringRange();
    EXPECT_TRUE(widget<QRadioButton>("RB_ZK_1")->isChecked());
    EXPECT_FALSE(widget<QRadioButton>("RB_ZK_01")->isEnabled());
    // RB_ZK_01 is disabled by now, and the palette of a disabled widget answers for its Disabled
    // group by default. Naming Active on both sides compares the reset text colour instead of the
    // greyed one.
    EXPECT_EQ(
        widget<QRadioButton>("RB_ZK_01")->palette().color(QPalette::Active, QPalette::WindowText),
        form.palette().color(QPalette::Active, QPalette::WindowText));
    EXPECT_EQ(widget<QLabel>("eLabel1")->text(), "mS");

    // The pulse function shows the relay's scale hint and frequency test, hides the points.
    model.userSetIndex("CB_relais_funktion", 1);
    // Visibility must follow from userSetIndex alone, with no further call as was needed after
    // setIndex above.
    EXPECT_FALSE(widget<QLabel>("LabelRelaisScale")->isHidden());
    EXPECT_FALSE(widget<QWidget>("GroupBoxFrequenz")->isHidden());
    EXPECT_TRUE(widget<QWidget>("FloatSpinEdit_relais_min")->isHidden());
    EXPECT_TRUE(widget<QWidget>("Label14")->isHidden());

    // From here on, one setter of each kind is tried: text, check mark, colour, status text and
    // enabled state.
    model.setText("edit_opto_verz_aus2", "17");
    EXPECT_EQ(widget<QLineEdit>("edit_opto_verz_aus2")->text(), "17");
    model.setChecked("cb_piezo_alarm", true);
    EXPECT_TRUE(widget<QCheckBox>("cb_piezo_alarm")->isChecked());
    model.setColor("ColorPanelLED2", 0x123456);
    // The model's colour has red in its lowest byte: 0x123456 gives red 0x56, green 0x34 and blue
    // 0x12, the reverse of the usual RGB notation.
    EXPECT_EQ(widget<QFrame>("ColorPanelLED2")->palette().color(QPalette::Window),
              QColor(0x56, 0x34, 0x12));
    model.setText("StatusPanel1", "/tmp/anlage.kez");
    EXPECT_EQ(widget<QLabel>("StatusPanel1")->text(), "/tmp/anlage.kez");
    // This name belongs to a menu action, so the enabled state has to reach objects that are not
    // widgets as well.
    model.setEnabled("Speichern1", true);
    EXPECT_TRUE(widget<QAction>("Speichern1")->isEnabled());
}

// Operates the widgets as a user would and reads the result from the model, including what the
// model's handlers change in other controls.
TEST_F(MainFormTest, UserEditsRunTheModelsHandlers)
{
    layOut(1);
    QSignalSpy charts(&model, &EditorModel::switchPointChartsChanged);

    // Typing into a number box.
    auto* ledMin = widget<QDoubleSpinBox>("FloatSpinEdit_r_min");
    // With everything selected, the first key replaces the old number; otherwise the digits would
    // be inserted into it.
    ledMin->selectAll();
    QTest::keyClicks(ledMin, "33,5");
    QTest::keyClick(ledMin, Qt::Key_Return);
    EXPECT_EQ(model.value("FloatSpinEdit_r_min"), 33.5);
    // Only a minimum is asked for, because typing may report a change for more than one keystroke.
    EXPECT_GE(charts.size(), 1);

    // Choosing a range: the LED points are cut to the new full scale.
    model.setValue("FloatSpinEdit_gr_max", 50);
    widget<QComboBox>("CB_Messbereich")->setCurrentIndex(13); // "10µS"
    EXPECT_EQ(model.RangeFullScale, 10);
    EXPECT_EQ(model.value("FloatSpinEdit_gr_max"), 10);
    EXPECT_EQ(widget<QDoubleSpinBox>("FloatSpinEdit_gr_max")->value(), 10);
    // The 33.5 typed above is over the new full scale of 10 as well, so this box is cut although
    // nobody touched it since.
    EXPECT_EQ(widget<QDoubleSpinBox>("FloatSpinEdit_r_min")->value(), 10);

    // A radio button, a check box and a text field.
    widget<QRadioButton>("RB_TK_LIN")->click();
    EXPECT_TRUE(model.checked("RB_TK_LIN"));
    EXPECT_FALSE(model.checked("RB_TK_NAT"));
    widget<QCheckBox>("cbPiezoAktiv")->click();
    // A click toggles, so this expects the box to have been checked before.
    EXPECT_FALSE(model.checked("cbPiezoAktiv"));
    QLineEdit* delay = widget<QLineEdit>("edit_relais_verz_ein");
    delay->selectAll();
    QTest::keyClicks(delay, "12");
    // No Return is sent: a text field passes its contents on while typing, without being
    // committed.
    EXPECT_EQ(model.text("edit_relais_verz_ein"), "12");
    // This button is already chosen. A second click must leave it chosen and not clear the group.
    widget<QRadioButton>("RB_TK_LIN")->click();
    EXPECT_TRUE(model.checked("RB_TK_LIN"));
}

// A spin box that refuses the key leading past its maximum would keep the digits typed so far: 250
// in SpinEditFreq, with its maximum of 100, would end as 25. Here the whole text has to stay until
// Return and then become the limit.
TEST_F(MainFormTest, ANumberTypedBeyondALimitIsTakenAsThatLimitNeverAsAnotherNumber)
{
    layOut(1);
    struct Case
    {
        const char* box;
        const char* typed;
        // Chooses the limit expected: true for the maximum, false for the minimum.
        bool aboveMaximum;
    };
    const Case cases[] = {
        {"FloatSpinEdit_r_max", "150000", true},
        {"SE_TK_LIN", "150", true},
        {"FloatSpinEdit_r_min", "-25", false},
        {"SpinEditFreq", "250", true},
        {"SpinEditFreq", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        auto* box = widget<QAbstractSpinBox>(c.box);
        // The two spin box classes share focus, text and selection through their base, but not
        // value and limits. One of the casts has to succeed.
        auto* real = qobject_cast<QDoubleSpinBox*>(box);
        auto* whole = qobject_cast<QSpinBox*>(box);
        ASSERT_TRUE(real || whole);
        // The limit is read from the box and not written into the table, because laying out a
        // device or choosing a range can change it.
        const double limit = real ? (c.aboveMaximum ? real->maximum() : real->minimum())
                                  : (c.aboveMaximum ? whole->maximum() : whole->minimum());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        // Every keystroke is kept while typing.
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        // Return commits the input; only now may the text be replaced by the limit.
        QTest::keyClick(box, Qt::Key_Return);

        const double shown = real ? real->value() : whole->value();
        EXPECT_EQ(shown, limit);
        // A real number is formatted with the default locale and the box's own number of decimals,
        // a whole number as plain digits.
        EXPECT_EQ(box->text(), real ? QLocale().toString(limit, 'f', real->decimals())
                                    : QString::number(int(limit)));
        if (QString::fromLatin1(c.box) != QLatin1String("SpinEditFreq")) {
            EXPECT_EQ(model.value(QString::fromLatin1(c.box)), limit);
        }
    }
}

TEST_F(MainFormTest, AChartRedrawIsCoalescedAndShowsTheCurrentPoints)
{
    layOut(8);
    // Setting up the pages may have asked for a redraw already. Drawing at once clears that, so a
    // pending redraw seen later comes from the edits below.
    form.redrawChartsNow();
    EXPECT_FALSE(form.chartRedrawPending());

    model.userSetValue("FloatSpinEdit_r_min", 11);
    model.userSetValue("FloatSpinEdit_r_max", 44);
    EXPECT_TRUE(form.chartRedrawPending());
    // Nothing is drawn before the timer runs.
    const ChartSeries* led = form.charts().ChartLF.find("LF_ChartPolyLED1");
    ASSERT_NE(led, nullptr);
    // value(1) gives a default point if the series has fewer than two, so this check needs no size
    // test. The one after the redraw uses operator[] and asserts the size first.
    EXPECT_NE(led->points.value(1).x(), 44);

    form.redrawChartsNow();
    EXPECT_FALSE(form.chartRedrawPending());
    // Looked up again, so the test does not depend on the series object surviving the redraw.
    led = form.charts().ChartLF.find("LF_ChartPolyLED1");
    ASSERT_EQ(led->points.size(), 4);
    // The first two of the four points carry the two switch points, r_min = 11 and r_max = 44, as
    // their x values.
    EXPECT_EQ(led->points[0].x(), 11);
    EXPECT_EQ(led->points[1].x(), 44);
}

TEST_F(MainFormTest, LiveStripAndHiddenListFollowTheirModels)
{
    // What the labels show before any reading has arrived.
    const std::vector<std::pair<const char*, const char*>> initial = {
        {"TempLabel", "n/a"},
        {"LFLabelUnKomp", "n/a"},
        {"LFLabelKomp", "n/a"},
        {"OhmLabel", "n/a"},
        {"LabelZKrecv", "ZK: ?"},
        {"LabelOhm", "Ohm Unkompensiert:"},
        {"LabelLFUnKomp", "LF-UnKompensiert:"},
    };
    for (const auto& [name, text] : initial)
        EXPECT_EQ(widget<QLabel>(name)->text(), QString::fromUtf8(text)) << name;
    // pixelSize gives -1 for a font set in points, so this also requires the size to be set in
    // pixels.
    EXPECT_EQ(widget<QLabel>("TempLabel")->font().pixelSize(), 16);
    EXPECT_EQ(widget<QLabel>("LabelTemperatur")->font().pixelSize(), 16);

    readings.setLabel("TempLabel", QString::fromUtf8("23,5 °C"));
    readings.setLabel("LabelZKrecv", "ZK: 01");
    EXPECT_EQ(widget<QLabel>("TempLabel")->text(), QString::fromUtf8("23,5 °C"));
    EXPECT_EQ(widget<QLabel>("LabelZKrecv")->text(), "ZK: 01");

    auto* memo = widget<LogView>("Memo1");
    logs.append(LogList::Memo1, "CRC Empf.: 1234");
    // Goes to another list and must not turn up in Memo1, whose text is compared as a whole below.
    logs.append(LogList::MemoLog, "elsewhere");
    EXPECT_EQ(memo->toPlainText(), "CRC Empf.: 1234");
    logs.clear(LogList::Memo1);
    EXPECT_EQ(memo->toPlainText(), "");
}

/// Counts the layout requests that reach the watched widgets.
class LayoutRequests : public QObject
{
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        // The base class returns false, so the event still reaches its widget; the filter only
        // counts.
        return QObject::eventFilter(watched, event);
    }
};

// A new value repaints its label alone: it keeps its room, and the window is not laid out
// again. A value longer than any before gets the room it needs.
TEST_F(MainFormTest, LiveValuesKeepTheirRoomWithoutALayoutPass)
{
    // Room and layout passes can be judged only in a window that is really on the screen.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    readings.setLabel("TempLabel", QString::fromUtf8("23,5 °C"));
    readings.setLabel("LFLabelKomp", QString::fromUtf8("80,123 µS"));
    // Handles the layout requests these first values may cause before anything is counted.
    QCoreApplication::processEvents();
    auto* temp = widget<QLabel>("TempLabel");
    auto* komp = widget<QLabel>("LFLabelKomp");

    // The last value is far longer than the "80,123 µS" shown before, yet the geometry must not
    // change: the label has to have that room in reserve.
    const std::vector<std::pair<const char*, const char*>> values = {
        {"TempLabel", "-20,5 °C"},
        {"LFLabelKomp", "999.999,999 µS"},
        {"TempLabel", "8,1 °C"},
        {"LFLabelKomp", "1.000.000,000 µS"},
    };
    LayoutRequests requests;
    // A layout request goes to a widget further up whose layout is affected, so the label and all
    // its parents up to the window are watched.
    for (QWidget* w = temp; w; w = w->parentWidget())
        w->installEventFilter(&requests);
    // After showing, the scroll area, its page and the first chart redraw (a timer) take a
    // few passes to settle: quiet means no request for a while, not only for a few passes.
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    // Ends after at least five passes in a row without a request and 200 ms since the last one.
    // Any request sets quiet back to 0 and restarts the clock; 2000 passes are the upper bound.
    for (int pass = 0, quiet = 0; pass < 2000 && (quiet < 5 || sinceRequest.elapsed() < 200);
         ++pass) {
        requests.count = 0;
        QTest::qWait(1);
        quiet = requests.count == 0 ? quiet + 1 : 0;
        if (requests.count > 0)
            sinceRequest.restart();
    }
    // The counter is not reset after this, so the check behind the loop sees just the requests
    // caused by the four values.
    ASSERT_EQ(requests.count, 0);
    const QRect tempRoom = temp->geometry();
    const QRect kompRoom = komp->geometry();
    for (const auto& [name, text] : values) {
        readings.setLabel(name, QString::fromUtf8(text));
        QCoreApplication::processEvents();
        EXPECT_EQ(widget<QLabel>(name)->text(), QString::fromUtf8(text));
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(temp->geometry(), tempRoom);
    EXPECT_EQ(komp->geometry(), kompRoom);
    // Unchanged geometry alone would also fit a clipped text, so the last value has to fit into
    // the width.
    EXPECT_GE(komp->width(), komp->fontMetrics().horizontalAdvance(komp->text()));

    const QString longer = QString::fromUtf8("-123.456.789,0 °C");
    readings.setLabel("TempLabel", longer);
    QCoreApplication::processEvents();
    EXPECT_EQ(temp->text(), longer);
    // Growing is allowed here, and needed: the text must not be cut off.
    EXPECT_GE(temp->width(), temp->fontMetrics().horizontalAdvance(longer));
}

/// Counts the paints of the watched widget and notes the text each one showed.
class PaintCounter : public QObject
{
  public:
    // One entry per paint, in order, so the size is the number of paints.
    QStringList painted;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An event filter runs before the widget handles the event, so this is the text about to
        // be drawn. The cast requires that the filter is installed on labels only.
        if (event->type() == QEvent::Paint)
            painted << static_cast<QLabel*>(watched)->text();
        return QObject::eventFilter(watched, event);
    }
};

// Values that come faster than the screen shows them are painted once per frame: a value after
// a quiet spell is painted at once, a burst within a frame is painted once more, with its
// newest value. Text and accessible name follow every value at once.
TEST_F(MainFormTest, LiveValuesArePaintedAtMostOncePerFrame)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* temp = qobject_cast<LiveValueLabel*>(widget<QLabel>("TempLabel"));
    ASSERT_NE(temp, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(temp);
    ASSERT_NE(accessible, nullptr);
    PaintCounter paints;
    temp->installEventFilter(&paints);
    // Waits until the label's frame is over, then runs the event loop once more so that a paint
    // still posted is delivered and not counted later. The result is false if the frame does not
    // end in time.
    const auto quiet = [&] {
        return QTest::qWaitFor([&] { return !temp->inFrame(); }) &&
               (QCoreApplication::processEvents(), true);
    };

    for (const char* single : {"21,0 °C", "21,5 °C"}) {
        ASSERT_TRUE(quiet());
        // Cleared only after the quiet spell, so late paints of the previous value are not counted
        // for this one.
        paints.painted.clear();
        readings.setLabel("TempLabel", QString::fromUtf8(single));
        // Runs the events without waiting for a frame to end: the first value after a quiet spell
        // has to be painted right here.
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.painted, QStringList{QString::fromUtf8(single)});
    }

    QString newest;
    // A loaded machine may end the frame before the burst; then the burst starts again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(quiet());
        paints.painted.clear();
        readings.setLabel("TempLabel", QString::fromUtf8("30,5 °C"));
        QCoreApplication::processEvents();
        if (!temp->inFrame())
            continue;
        // No events are processed inside this loop, so none of the 49 values, "31,5 °C" to "79,5
        // °C", can be painted in between. Text and accessible name must follow all the same.
        for (int i = 1; i < 50; ++i) {
            newest = QStringLiteral("%1,5 °C").arg(30 + i);
            readings.setLabel("TempLabel", newest);
            EXPECT_EQ(temp->text(), newest);
            EXPECT_EQ(accessible->text(QAccessible::Name), newest);
        }
        // One complete burst is enough. If all five attempts miss the frame, only "30,5 °C" has
        // been painted and the size check below fails.
        break;
    }
    ASSERT_TRUE(quiet());
    // The first value of the burst at once, the rest together at the frame's end.
    ASSERT_EQ(paints.painted.size(), 2) << paints.painted.join(u'|').toStdString();
    EXPECT_EQ(paints.painted.first(), QStringLiteral("30,5 °C"));
    EXPECT_EQ(paints.painted.last(), newest);
    EXPECT_EQ(temp->text(), newest);

    // Values with the event loop run between them: beyond the first, one paint per frame.
    auto* frame = temp->findChild<QTimer*>(QStringLiteral("liveValueFrame"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(quiet());
    paints.painted.clear();
    // Each timeout of this timer is the end of one frame, which gives the number of frames the
    // burst really took on this machine.
    QSignalSpy frameEnds(frame, &QTimer::timeout);
    for (int i = 0; i < 50; ++i) {
        newest = QStringLiteral("%1,0 °C").arg(i);
        readings.setLabel("TempLabel", newest);
        QCoreApplication::processEvents();
    }
    // Read before the wait below, which lets a further frame end.
    const qsizetype framesInBurst = frameEnds.size();
    ASSERT_TRUE(quiet());
    // One paint for the first value, one for each frame that ended during the burst, and one for
    // the frame still open after it. With three frame ends, up to five paints are allowed.
    EXPECT_LE(paints.painted.size(), 1 + framesInBurst + 1);
    ASSERT_FALSE(paints.painted.isEmpty());
    EXPECT_EQ(paints.painted.first(), QStringLiteral("0,0 °C"));
    EXPECT_EQ(paints.painted.last(), newest);
}

} // namespace
