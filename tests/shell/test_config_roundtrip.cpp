// Configuration and calibration transfers through the whole workbench on the simulated
// transmitter: the same models, actions and wiring the program uses.

#include "base/texts.h"
#include "base/user_messages.h"
#include "config/ini_document.h"
#include "config/kez_file.h"
#include "config/konfig_fields.h"
#include "dialogs/dialog_actions.h"
#include "editor/editor_actions.h"
#include "link/hid_link.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "shell/workbench.h"
#include "sim/transmitter_simulator.h"
#include "support/config_type_cases.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Bound for the reader to find the device or deliver a reply; normally milliseconds.
constexpr int kWaitMs = 5000;

/// A workbench on a simulated transmitter of one type, laid out as Start lays it out.
class SimulatedProgram
{
  public:
    explicit SimulatedProgram(int code) : m_code(code), m_bench({true, code, 0, 1}, messages)
    {
        // A loaded file leaves the window modified; the technician lets a read replace it.
        messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    }

    // Returns false if the workbench does not initialise, if no connection event arrives within
    // kWaitMs, or if the newest event reports no connection.
    bool start()
    {
        QSignalSpy connected(&m_bench.link(), &THidLink::OnConnectionEvent);
        if (!m_bench.init())
            return false;
        m_bench.setLinkActive(true);
        if (!connected.wait(kWaitMs) || !connected.last().at(0).toBool())
            return false;
        AppState& state = m_bench.state();
        // The order matters: the type code gives the list index, the selection is made from that
        // index, and the editor is then handed the type the state has selected. The code has to be
        // one the catalogue knows, since its entry is used directly.
        state.setDeviceListIndex(DeviceCatalog::byCode(m_code)->listIndex);
        state.SelectDeviceTypeFromList();
        state.setDeviceTypeChosen(true);
        EditorModel& editor = m_bench.editor();
        editor.setDeviceType(state.selectedDeviceType());
        editor.ShowDeviceTabs();
        editor.ApplyMeasuringRange();
        return true;
    }

    /// Runs a button handler and waits until the progress dialog reports the transfer done.
    bool supervised(const std::function<void()>& press)
    {
        // The spy has to exist before the press, and count() is asked before wait(): a handler may
        // finish the transfer before it returns, and wait() notices only signals that arrive while
        // it runs.
        QSignalSpy done(&m_bench.supervisor(), &TransferSupervisor::done);
        press();
        return done.count() > 0 || done.wait(kWaitMs);
    }

    /// Loads a configuration as the file menu would: Prog section plus `fields`.
    bool load(const QString& fields)
    {
        // `fields` is INI text with its own section headers, such as "[RELAIS1]\nVerzEin=300\n".
        // An empty string loads the Prog section alone.
        const QByteArray text = QByteArray(e2ecases::kProgSection) + fields.toUtf8();
        return LoadKezDocument(IniDocument::fromBytes(text), m_bench.editor(), m_code, messages);
    }

    /// Every field of the type as the file writes it, colours left out: they never travel.
    QStringList fields()
    {
        // Entries have the form name=value in the order of FieldsOfType, so two snapshots of one
        // type can be compared as whole lists.
        QStringList lines;
        for (const KonfigField* f : TKonfig::FieldsOfType(m_code)) {
            if (f->kind != FieldKind::Colour)
                lines << QLatin1String(f->name) + QLatin1Char('=') +
                             TKonfig::valueText(m_bench.editor(), *f, m_code);
        }
        return lines;
    }

    bool sentWriteConfig()
    {
        const QList<QByteArray> commands = m_bench.simulator()->receivedCommands();
        // The first byte decides; whatever follows the W does not matter here.
        return std::any_of(commands.begin(), commands.end(),
                           [](const QByteArray& c) { return c.startsWith('W'); });
    }

    Workbench& bench() { return m_bench; }
    TransmitterSimulator& simulator() { return *m_bench.simulator(); }

    // Declared before m_bench, whose constructor receives it: members are built in this order and
    // destroyed in reverse, so the recorder is there before the workbench and outlives it.
    RecordingUserMessages messages;

  private:
    const int m_code;
    Workbench m_bench;
};

} // namespace

// Each type takes a full circle on a workbench of its own: load, snapshot, write to the device,
// reset the model, read back, compare. A failed ASSERT leaves the whole test, so the types after
// it are not run.
TEST(ConfigRoundTrip, WrittenConfigurationReadsBackIntoAFreshModel)
{
    for (const e2ecases::TypeCase& c : e2ecases::kTypeCases) {
        SCOPED_TRACE(c.code);
        SimulatedProgram program(c.code);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.load(QLatin1String(c.fields)));
        const QStringList written = program.fields();
        // Taken before the write, to notice a transfer that is reported as done but left the
        // device's block as it was.
        const QByteArray blockBefore = program.simulator().block();

        EditorActions& actions = program.bench().editorActions();
        ASSERT_TRUE(program.supervised([&] { actions.BtnSchreibenClick(c.code); }));
        EXPECT_NE(program.simulator().block(), blockBefore) << "the device kept its old block";

        // A file with nothing but its Prog section gives every field its read default.
        ASSERT_TRUE(program.load(QString()));
        // If the reset model already equalled the snapshot, the comparison after the read would
        // pass even when the read delivered nothing.
        ASSERT_NE(program.fields(), written) << "the fresh model already shows the values";

        ASSERT_TRUE(program.supervised([&] { actions.BtnLesenClick(); }));
        EXPECT_EQ(program.fields(), written);
        // A completed read clears the modified mark that loading the file had set, and the whole
        // circle passes without a message to the user.
        EXPECT_FALSE(program.bench().editor().isModified());
        EXPECT_TRUE(program.messages.messages.isEmpty())
            << program.messages.messages.join(QLatin1Char('|')).toStdString();
    }
}

// Checks the refusal from three sides: the simulator saw no W command, the supervisor started no
// transfer, and the single message quotes the rejected value 300.
TEST(ConfigRoundTrip, InvalidDelaySendsNothing)
{
    SimulatedProgram program(1);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.load(QStringLiteral("[RELAIS1]\nVerzEin=300\n")));
    QSignalSpy started(&program.bench().supervisor(), &TransferSupervisor::started);

    program.bench().editorActions().BtnSchreibenClick(1);

    EXPECT_FALSE(program.sentWriteConfig());
    EXPECT_EQ(started.count(), 0);
    // An ASSERT, because first() needs a list that is not empty.
    ASSERT_EQ(program.messages.messages.size(), 1);
    EXPECT_TRUE(program.messages.messages.first().contains(QStringLiteral("300")));
}

// The simulator swallows one reply, so the first read stays open. The loop then calls the timer
// handler kMaxTicks + 1 times, one tick past the limit, which brings up the timeout text and
// enables the resend button.
TEST(ConfigRoundTrip, DroppedAnswerTimesOutAndTheResentFrameIsAnswered)
{
    SimulatedProgram program(9);
    ASSERT_TRUE(program.start());
    TransferSupervisor& supervisor = program.bench().supervisor();
    program.simulator().dropReplies(1);
    program.bench().editorActions().BtnLesenClick();

    // The dialog's ticks, driven here instead of waiting for its timer.
    for (int tick = 0; tick <= TransferSupervisor::kMaxTicks; ++tick)
        supervisor.Timer1Timer();
    EXPECT_EQ(supervisor.label(), program.bench().texts().rs(u"rstimeout"));
    ASSERT_TRUE(supervisor.resendEnabled());

    // Created only now, so that it counts the end of the resent transfer and nothing from the
    // first attempt.
    QSignalSpy done(&supervisor, &TransferSupervisor::done);
    supervisor.ResendButtonClick();
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_FALSE(program.bench().state().transferPause());
    const QList<QByteArray> commands = program.simulator().receivedCommands();
    // The command whose reply was dropped is still recorded, and the resent one is the second:
    // hence 2. The comparison is with the whole command, not with its first byte.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), QByteArray("R")), 2);
}

// Writes a value, checks what the transmitter stored, then reads it back into a model set to zero.
// The device side counts in tenths: 7.5 is stored as 75 and -1.5 as -15.
TEST(ConfigRoundTrip, CalibrationValuesAreKeptByTheTransmitter)
{
    const struct
    {
        int code;
        const char* field;
        double value;
        qint16 deviceTenths;
        // Pointers to members let one loop drive both the cell trim and the temperature trim; the
        // three pointers of a row must belong to the same trim.
        void (DialogActions::*write)();
        void (DialogActions::*read)();
        qint16 (TransmitterSimulator::*stored)() const;
    } cases[] = {
        {9, "FSE_ZK", -20.0, -200, &DialogActions::writeCellTrim, &DialogActions::readCellTrim,
         &TransmitterSimulator::cellTrim},
        {1, "FSE_ZK", 7.5, 75, &DialogActions::writeCellTrim, &DialogActions::readCellTrim,
         &TransmitterSimulator::cellTrim},
        {10, "FSE_TKOMP", -1.5, -15, &DialogActions::writeTempTrim, &DialogActions::readTempTrim,
         &TransmitterSimulator::tempTrim},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        SimulatedProgram program(c.code);
        ASSERT_TRUE(program.start());
        CalibrationModel& calibration = program.bench().calibration();
        DialogActions& actions = program.bench().dialogActions();
        const QString field = QLatin1String(c.field);

        calibration.setValue(field, c.value);
        ASSERT_TRUE(program.supervised([&] { (actions.*c.write)(); }));
        EXPECT_EQ((program.simulator().*c.stored)(), c.deviceTenths);

        // Overwrites the model's value, so that the one compared below can only have come from the
        // transmitter.
        calibration.setValue(field, 0.0);
        ASSERT_TRUE(program.supervised([&] { (actions.*c.read)(); }));
        EXPECT_DOUBLE_EQ(calibration.value(field), c.value);
    }
}
