// The configuration window of the running program against the simulated transmitter: what
// Lesen shows, what Schreiben stores in the transmitter, and the mark of a wrong transmitter.

#include "gui/test_program_support.h"

#include "base/crc.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/editor/main_form.h"
#include "gui/editor/switch_point_chart_widget.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "sim/transmitter_simulator.h"
#include "support/config_type_cases.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace programtest;

namespace {

/// A control and a value in the form the widget shows it: a list's index, a number box's
/// value, "1"/"0" for a check or radio button, a text field's text.
struct ControlValue
{
    const char* name;
    const char* value;
};

QString shown(QWidget& window, const char* name)
{
    QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return QString::number(combo->currentIndex());
    // QString::number writes a dot whatever the locale and drops trailing zeros, so the tables
    // hold 2.5 and 50, not 2,5 or 50.0.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
        return QString::number(spin->value());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    ADD_FAILURE() << "no control " << name;
    return {};
}

/// Sets a control's state in the model, as a file or an earlier read would have left it.
void setInModel(QWidget& window, EditorModel& model, const ControlValue& c)
{
    const QString name = QString::fromLatin1(c.name);
    const QString value = QString::fromUtf8(c.value);
    // The widget is looked up for its kind alone; the value goes to the model under the same name.
    // Such changes count as unsaved, which the Lesen test has to allow for.
    QWidget* w = window.findChild<QWidget*>(name);
    if (qobject_cast<QComboBox*>(w))
        model.setIndex(name, value.toInt());
    else if (qobject_cast<QDoubleSpinBox*>(w))
        model.setValue(name, value.toDouble());
    else if (qobject_cast<QAbstractButton*>(w))
        model.setChecked(name, value == QLatin1String("1"));
    else if (qobject_cast<QLineEdit*>(w))
        model.setText(name, value);
    else
        ADD_FAILURE() << "no control " << c.name;
}

/// Changes a control as the technician does: picks an item, sets a number, clicks a button,
/// types into a text field.
void editAsTheUser(QWidget& window, const ControlValue& c)
{
    QWidget* w = window.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr) << c.name;
    const QString value = QString::fromUtf8(c.value);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(value.toInt());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
        spin->setValue(value.toDouble());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // A click toggles or selects, so the value of a button entry is not used. The early return
        // skips the comparison below, where the word click would match neither 1 nor 0.
        button->click();
        return;
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }
    // Reading the control back catches a value that the widget clamped, rounded or refused, before
    // it turns up as a wrong byte in the block. An unsupported kind of widget also ends here, in
    // the failure that shown reports.
    EXPECT_EQ(shown(window, c.name), value) << c.name;
}

/// A block as the transmitter stores it: the hex bytes followed by their checksum.
QByteArray sealed(const char* hex)
{
    QByteArray block = QByteArray::fromHex(hex);
    // The checksum covers the block from its second byte on, leaving out the leading command
    // letter, and is stored low byte first: EF9E becomes 9E, then EF.
    const std::uint16_t crc = CalcCrc16(QByteArrayView(block).sliced(1));
    block.append(static_cast<char>(crc & 0xFF));
    block.append(static_cast<char>(crc >> 8));
    return block;
}

class ConfigurationWindowTest : public ProgramFixture
{
  protected:
    KommunikationForm& dialog() { return gui->kommunikationForm(); }

    // Starts the program on a transmitter of the given type and opens the window for that same
    // type. code has to be one the catalog knows, because listIndex, the place in the device list,
    // is read straight from its entry.
    void startOn(int code)
    {
        start(code);
        ASSERT_TRUE(waitConnected(*bench));
        openConfiguration(DeviceCatalog::byCode(code)->listIndex);
        ASSERT_TRUE(gui->mainForm().isVisible());
    }

    bool clickAndWaitForTheAnswer(const char* button)
    {
        QTest::mouseClick(find<QPushButton>(gui->mainForm(), button), Qt::LeftButton);
        // The dialog must be up as soon as the click has been handled. Without this check a click
        // that started nothing would look like a finished transfer, because the wait for a hidden
        // dialog would succeed at once.
        EXPECT_TRUE(dialog().isVisible()) << button;
        return waitFor([this] { return !dialog().isVisible(); });
    }
};

struct ReadCase
{
    int code;
    std::vector<ControlValue>
        before; ///< the window before Lesen, unlike the block in every control
    std::vector<ControlValue> expected;
};

TEST_F(ConfigurationWindowTest, LesenFillsTheControlsAsTheBlockSays)
{
    // The blocks of the shared cases, worked out by hand from these very values.
    const std::vector<ReadCase> cases = {
        {1,
         {{"RB_ZK_01", "1"},
          {"CB_Messbereich", "5"},
          {"RB_TK_NAT", "1"},
          {"SE_TK_LIN", "1"},
          {"FloatSpinEdit_r_min", "10"},
          {"FloatSpinEdit_r_max", "80"},
          {"FloatSpinEdit_gr_min", "5"},
          {"FloatSpinEdit_gr_max", "40"},
          {"CB_relias_quelle", "1"},
          {"CB_relais_funktion", "1"},
          {"FloatSpinEdit_relais_min", "10"},
          {"FloatSpinEdit_relais_max", "20"},
          {"edit_relais_verz_ein", "1"},
          {"edit_relais_verz_aus", "2"},
          {"CB_Relais_Invert", "0"},
          {"cbPiezoAktiv", "0"},
          {"FloatSpinEdit_piezo_min", "50"},
          {"FloatSpinEdit_piezo_max", "60"},
          {"edit_piezo_verz_ein", "9"},
          {"edit_piezo_verz_aus", "8"},
          {"cb_piezo_alarm", "1"},
          {"CB_analog1_quelle", "0"},
          {"CB_Analog1Out", "0"}},
         {{"RB_ZK_1", "1"},
          {"CB_Messbereich", "10"},
          {"RB_TK_LIN", "1"},
          {"RB_TK_NAT", "0"},
          {"SE_TK_LIN", "2.5"},
          {"FloatSpinEdit_r_min", "20"},
          {"FloatSpinEdit_r_max", "95.5"},
          {"FloatSpinEdit_gr_min", "0"},
          {"FloatSpinEdit_gr_max", "50"},
          {"CB_relias_quelle", "0"},
          {"CB_relais_funktion", "0"},
          {"FloatSpinEdit_relais_min", "30"},
          {"FloatSpinEdit_relais_max", "60"},
          {"edit_relais_verz_ein", "5"},
          {"edit_relais_verz_aus", "7"},
          {"CB_Relais_Invert", "1"},
          {"cbPiezoAktiv", "1"},
          {"FloatSpinEdit_piezo_min", "96"},
          {"FloatSpinEdit_piezo_max", "94"},
          {"edit_piezo_verz_ein", "3"},
          {"edit_piezo_verz_aus", "4"},
          {"cb_piezo_alarm", "0"},
          {"CB_analog1_quelle", "1"},
          {"CB_Analog1Out", "1"}}},
        {9,
         {{"RB_ZK_01", "1"},
          {"CB_Messbereich", "3"},
          {"RB_TK_LIN", "1"},
          {"SE_TK_LIN", "3.5"},
          {"RB_ST_PTC", "1"},
          {"CB_analog1_quelle", "0"},
          {"CB_Analog1Out", "1"},
          {"CB_analog2_quelle", "1"},
          {"CB_Analog2Out", "0"}},
         {{"RB_ZK_1", "1"},
          {"CB_Messbereich", "10"},
          {"RB_TK_NAT", "1"},
          {"RB_TK_LIN", "0"},
          {"SE_TK_LIN", "0"},
          {"RB_ST_NTC", "1"},
          {"RB_ST_PTC", "0"},
          {"CB_analog1_quelle", "1"},
          {"CB_Analog1Out", "0"},
          {"CB_analog2_quelle", "0"},
          {"CB_Analog2Out", "1"}}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.code);
        startOn(c.code);
        ASSERT_TRUE(bench->simulator()->setBlock(sealed(e2ecases::caseOf(c.code).blockWithoutCrc)));
        for (const ControlValue& v : c.before)
            setInModel(gui->mainForm(), bench->editor(), v);
        // Each expected value must be absent beforehand, or a control that Lesen leaves alone
        // would pass. In type 1, CB_Messbereich starts at 5 and has to arrive at 10. Radio buttons
        // are prepared through their partner: setting RB_TK_NAT has to leave RB_TK_LIN off.
        for (const ControlValue& v : c.expected)
            ASSERT_NE(shown(gui->mainForm(), v.name), QString::fromUtf8(v.value)) << v.name;

        // The values set above are unsaved changes: discarded when asked.
        messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
        ASSERT_TRUE(clickAndWaitForTheAnswer("BtnLesen"));

        for (const ControlValue& v : c.expected)
            EXPECT_EQ(shown(gui->mainForm(), v.name), QString::fromUtf8(v.value)) << v.name;
        EXPECT_FALSE(bench->editor().isModified());
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
        // One test runs several transmitters in turn, so the program is closed by hand before
        // startOn brings up the next.
        TearDown();
    }
}

struct WriteCase
{
    int code;
    std::vector<ControlValue> edits; ///< "click" for a button
    const char* block;               ///< without its checksum
};

TEST_F(ConfigurationWindowTest, EditsThenSchreibenReachTheTransmittersBlockByteForByte)
{
    // The blocks also hold values that no edit sets: in type 1 the LED points 100, 0 and 50 and
    // the signaller points 95 and 100 are what the window holds after start. Changing a starting
    // value therefore changes these expected bytes. The edited 12.5 is 125 tenths, written 7D 00
    // 00 00.
    const std::vector<WriteCase> cases = {
        {9,
         {{"CB_Messbereich", "9"}, // 200µS: full scale 2000 tenths
          {"RB_TK_LIN", "click"},
          {"SE_TK_LIN", "2.5"},
          {"RB_ST_PTC", "click"},
          {"CB_analog1_quelle", "0"},
          {"CB_Analog1Out", "1"},
          {"CB_analog2_quelle", "1"},
          {"CB_Analog2Out", "0"}},
         "57 0C 19 09 D0 07 00 00 " // TK-Lin + fixed bit, PTC clears bit 4
         "02 D0 07 00 00 "          // analog 1: conductivity, 4..20mA, full scale
         "01 E8 03 00 00"},         // analog 2: temperature, 0..20mA, 100 °C
        {1,
         {{"FloatSpinEdit_r_min", "12.5"},
          {"CB_Relais_Invert", "click"},
          {"edit_relais_verz_ein", "5"},
          {"cb_piezo_alarm", "click"},
          {"CB_Analog1Out", "1"}},
         "57 08 00 0A E8 03 00 00 "                         // ZK 1, TK-Nat, 100µS
         "7D 00 00 00 E8 03 00 00 00 00 00 00 F4 01 00 00 " // LED 12.5 100 0 50
         "06 B6 03 00 00 E8 03 00 00 08 00 " // signaller on with alarm, 95 100, 8 s 0 s
         "08 C8 00 00 00 E8 03 00 00 05 00 " // relay inverted, 20 100, 5 s 0 s
         "03 E8 03 00 00"},                  // analog 1 temperature 4..20mA
    };
    // The first case picks the range by list index, so this pins index 9 to 200µS. Its 2000 tenths
    // are the D0 07 00 00 in the block, both as full scale in the head and as the end point of
    // analog 1.
    ASSERT_EQ(DeviceCatalog::standardRanges().value(9), QString::fromUtf8("200µS"));
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.code);
        startOn(c.code);
        const QByteArray expected = sealed(c.block);
        // If the simulator already held the target block, a Schreiben that sent nothing would
        // pass.
        ASSERT_NE(bench->simulator()->block(), expected);
        for (const ControlValue& v : c.edits)
            editAsTheUser(gui->mainForm(), v);
        ASSERT_TRUE(bench->editor().isModified());

        ASSERT_TRUE(clickAndWaitForTheAnswer("BtnSchreiben"));

        EXPECT_EQ(bench->simulator()->block().toHex(' ').toUpper(), expected.toHex(' ').toUpper());
        EXPECT_FALSE(bench->editor().isModified());
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
        TearDown();
    }
}

struct MatchCase
{
    int simulated;
    int listIndex; ///< chosen by hand before the first answer
    bool mismatch;
};

TEST_F(ConfigurationWindowTest, AnotherReportedTypeColoursTheButtonBarAndTheMarkers)
{
    // The list position is not the type code: entry 0 belongs to type 1 and entry 6 to type 10.
    // The last two cases keep the same transmitter and change the chosen entry alone, which flips
    // the result.
    const std::vector<MatchCase> cases = {
        {9, 0, true}, {1, 0, false}, {10, 6, false}, {10, 5, true}};
    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.simulated << " as list entry " << c.listIndex);
        start(c.simulated);
        ASSERT_TRUE(waitConnected(*bench));
        openConfiguration(c.listIndex);
        MainForm& window = gui->mainForm();
        auto* lf = window.findChild<SwitchPointChartWidget*>(QStringLiteral("ChartLF"));
        auto* temp = window.findChild<SwitchPointChartWidget*>(QStringLiteral("ChartTemp"));
        ASSERT_NE(lf, nullptr);
        ASSERT_NE(temp, nullptr);

        // The timer's handler is called directly, so the reading starts now and not when the timer
        // next runs out.
        gui->intro().TimerAutogetTimer();
        ASSERT_TRUE(waitFor([&] { return bench->readings().ReportedDeviceType == c.simulated; }));
        const QColor marker = c.mismatch ? red : green;
        // The charts may be recoloured later than the reading arrives, so the colour is polled and
        // not read once. Both charts have to show it in the same poll.
        ASSERT_TRUE(waitFor([&] {
            return lf->markerCurve()->brush().color() == marker &&
                   temp->markerCurve()->brush().color() == marker;
        }));
        EXPECT_FALSE(lf->markerCurve()->data()->isEmpty());

        auto* bar = find<QGroupBox>(window, "GroupBox1");
        // A group box fills itself with its Window colour when autoFillBackground is on. The flag
        // therefore tests both outcomes, and the palette is looked at just for a mismatch, where
        // the colour is in view.
        EXPECT_EQ(bar->autoFillBackground(), c.mismatch);
        if (c.mismatch) {
            EXPECT_EQ(bar->palette().color(QPalette::Window), red);
        }
        // With the wrong type chosen both transfers are blocked. The layout of a block depends on
        // the type, so these pages fit neither the block that would be read nor the one that would
        // be written.
        EXPECT_EQ(find<QPushButton>(window, "BtnLesen")->isEnabled(), !c.mismatch);
        EXPECT_EQ(find<QPushButton>(window, "BtnSchreiben")->isEnabled(), !c.mismatch);
        TearDown();
    }
}

} // namespace
