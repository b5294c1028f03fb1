// The composition root on the simulated transmitter: options, wiring, and the link end to end.

#include "base/logs.h"
#include "base/user_messages.h"
#include "calibration/reference_data.h"
#include "config/config_compare.h"
#include "config/config_receiver.h"
#include "editor/editor_actions.h"
#include "editor/separate_config_read.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "model/control_states.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"
#include "shell/workbench.h"
#include "sim/simulated_hid_backend.h"
#include "sim/transmitter_simulator.h"
#include "support/test_marks.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Generous bound for the reader to find the device or deliver a reply; normally milliseconds.
constexpr int kWaitMs = 5000;

// Runs a whole Workbench on the simulated transmitter and keeps the messages it shows. A test
// calls connect() first and then sends commands through roundTrip(), or acts on the parts it gets
// from bench. The default options simulate device type 1.
struct SimulatedBench
{
    explicit SimulatedBench(WorkbenchOptions options = {true, 1, 0, 1}) : bench(options, messages)
    {
    }

    // Brings the link up and returns true only if the newest connection event says connected. A
    // failed init() returns at once, without waiting for the time-out.
    bool connect()
    {
        // The spy has to exist before init() so that no event is missed. wait() counts only
        // signals that arrive while it runs, so this relies on the event being delivered through
        // the event loop, not from inside setLinkActive().
        QSignalSpy connected(&bench.link(), &THidLink::OnConnectionEvent);
        if (!bench.init())
            return false;
        bench.setLinkActive(true);
        return connected.wait(kWaitMs) && connected.last().at(0).toBool();
    }

    /// Sends a command and waits until the dispatcher has handled one report.
    bool roundTrip(QByteArrayView payload)
    {
        // The first report to arrive ends the wait, whatever it contains. A true result therefore
        // shows that something was answered, not that the command was accepted; tests check the
        // models for that.
        QSignalSpy received(&bench.link(), &THidLink::OnRecvData);
        bench.sender().SendCommand(payload);
        return received.wait(kWaitMs);
    }

    // Must stay declared before bench: members are built in this order and destroyed in reverse,
    // so the bench is handed a finished object that outlives it.
    RecordingUserMessages messages;
    Workbench bench;
};

} // namespace

// The return value and the error text answer different questions: whether the argument is the
// simulate option at all, and whether its value can be used. "--simulate=2" returns true with an
// error, while "--simulated" returns false without one, because a longer word is not taken for the
// option.
TEST(WorkbenchOptions, SimulateArguments)
{
    const struct
    {
        const char* argument;
        bool isSimulate;
        bool ok;
        // A refused value leaves the defaults in place, so these rows expect type 1 and family 0.
        // "old:5" changes only the family and keeps type 1.
        int type;
        int family;
    } cases[] = {
        {"--simulate", true, true, 1, 0},       {"--simulate=9", true, true, 9, 0},
        {"--simulate=11", true, true, 11, 0},   {"--simulate=old:5", true, true, 1, 5},
        {"--simulate=2", true, false, 1, 0},    {"--simulate=old:0", true, false, 1, 0},
        {"--simulate=old:", true, false, 1, 0}, {"--simulate=", true, false, 1, 0},
        {"--simulated", false, true, 1, 0},     {"info", false, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Fresh for each row, so that a value accepted in one row cannot hide a wrong result in
        // the next.
        WorkbenchOptions options;
        QString error;
        EXPECT_EQ(ParseSimulateArgument(QString::fromLatin1(c.argument), options, error),
                  c.isSimulate);
        EXPECT_EQ(error.isEmpty(), c.ok);
        EXPECT_EQ(options.simulate, c.isSimulate && c.ok);
        EXPECT_EQ(options.simulatedType, c.type);
        EXPECT_EQ(options.oldFamily, c.family);
    }
}

// An empty return value means that nothing was wrong. The simulate argument is cut out of the list
// while the program name and the other arguments keep their order.
TEST(WorkbenchOptions, TakeSimulateArgumentsLeavesTheRest)
{
    QStringList arguments = {"konfigsoftware", "--simulate=8", "-style", "fusion"};
    WorkbenchOptions options;
    EXPECT_EQ(TakeSimulateArguments(arguments, options), QString());
    EXPECT_EQ(arguments, (QStringList{"konfigsoftware", "-style", "fusion"}));
    EXPECT_TRUE(options.simulate);
    EXPECT_EQ(options.simulatedType, 8);

    // A refused argument is removed as well, and only the returned text tells of it. The options
    // still hold the values from the first call, so they are not checked again here.
    QStringList bad = {"konfigsoftware", "--simulate=x"};
    EXPECT_FALSE(TakeSimulateArguments(bad, options).isEmpty());
    EXPECT_EQ(bad, QStringList{"konfigsoftware"});
}

// Looks only at what the constructor wires up; init() is not called on either bench.
TEST(WorkbenchSimulated, BuildsTheSimulatorOnlyWhenAsked)
{
    RecordingUserMessages messages;
    Workbench hardware(WorkbenchOptions{}, messages);
    EXPECT_EQ(hardware.simulator(), nullptr);
    EXPECT_EQ(hardware.simulatedBackend(), nullptr);
    EXPECT_EQ(hardware.link().USBSettings().VID(), 0xE2B7);
    EXPECT_EQ(hardware.link().USBSettings().PID(), 9);

    Workbench simulated(WorkbenchOptions{true, 9, 0, 1}, messages);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(simulated.simulator(), nullptr);
    EXPECT_EQ(simulated.simulator()->typeCode(), 9);
    // Compares addresses: the general accessor and the simulated one must lead to the same object,
    // otherwise a test could steer a backend that the link does not use.
    EXPECT_EQ(&simulated.backend(), simulated.simulatedBackend());
}

// Follows one "M" answer from the simulator through link and dispatcher into the readings, the
// selected type and the editor. The selection starts at another type than the simulated 9, so
// finding 9 there shows that it was adopted.
TEST(WorkbenchSimulated, MeasuredValuesReachTheModels)
{
    SimulatedBench s({true, 9, 0, 1});
    ASSERT_TRUE(s.connect());
    // Created after connect(), so the count of 1 below covers the handling of the "M" report
    // alone.
    QSignalSpy markers(&s.bench.editor(), &EditorModel::positionMarkersChanged);
    ASSERT_TRUE(s.roundTrip("M"));

    // The automatic selection took the reported type; the editor marks the match.
    EXPECT_EQ(s.bench.readings().ReportedDeviceType, 9);
    EXPECT_EQ(s.bench.state().selectedDeviceType(), 9);
    // No clock or sensor is set on the simulator here, so the temperature is checked against a
    // range instead of one value.
    EXPECT_GE(s.bench.readings().LatestTemperature, 15.0);
    EXPECT_LE(s.bench.readings().LatestTemperature, 30.0);
    EXPECT_EQ(markers.count(), 1);
    EXPECT_TRUE(s.bench.editor().enabled(QStringLiteral("BtnLesen")));
    EXPECT_EQ(s.bench.editor().color(QStringLiteral("GroupBox1")), kDefaultColor);
}

// The counterpart of the automatic selection: once a type counts as chosen, a report from type 3
// no longer changes it and the editor shows the mismatch instead.
TEST(WorkbenchSimulated, AnotherTypeIsMarkedAndItsConfigurationRefused)
{
    SimulatedBench s({true, 3, 0, 1});
    // Has to come before the first report, which would otherwise switch the selection to type 3
    // and leave nothing to refuse.
    s.bench.state().setDeviceTypeChosen(true); // the technician keeps type 1
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(s.roundTrip("R"));
    EXPECT_NE(s.bench.editor().color(QStringLiteral("GroupBox1")), kDefaultColor);
    EXPECT_FALSE(s.bench.editor().enabled(QStringLiteral("BtnSchreiben")));
    // Raised inside the report's handling, shown after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.messages.messages.isEmpty(); }, kWaitMs));
    EXPECT_EQ(s.messages.messages, QStringList{QStringLiteral("Falsche Hardware")});
}

// A modal box shown while the reader waits for its report to be handled would hold the reader
// until it is answered; every message raised there comes after the handling instead.
TEST(WorkbenchSimulated, MessagesRaisedWhileAReportIsHandledWaitUntilItReturns)
{
    // Notes for each message whether the link was still handing over a report at that moment. A
    // plain recorder would keep the text but lose this timing.
    struct HandOffWatch : RecordingUserMessages
    {
        // Filled in after the bench exists, because the bench needs this object in its
        // constructor. showMessage() dereferences it unchecked, so no message may come before it
        // is set.
        THidLink* link = nullptr;
        QList<bool> inHandOff;
        void showMessage(const QString& text) override
        {
            // Recorded before the base class stores the text. The test waits for the stored text,
            // so the flag is sure to be there when the wait ends.
            inHandOff << link->isInHandOff();
            RecordingUserMessages::showMessage(text);
        }
    } watch;
    Workbench bench({true, 3, 0, 1}, watch);
    watch.link = &bench.link();
    bench.state().setDeviceTypeChosen(true);
    // The same steps as SimulatedBench::connect(), written out because that helper always brings
    // its own message recorder.
    QSignalSpy connected(&bench.link(), &THidLink::OnConnectionEvent);
    ASSERT_TRUE(bench.init());
    bench.setLinkActive(true);
    ASSERT_TRUE(connected.wait(kWaitMs));

    // The answer of another type is refused inside its handling.
    bench.sender().SendCommand("R");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.messages.isEmpty(); }, kWaitMs));
    EXPECT_EQ(watch.messages, QStringList{QStringLiteral("Falsche Hardware")});
    // Comparing the whole list checks two things: exactly one message was shown, and it came
    // outside the handling. A message shown too early would give {true}.
    EXPECT_EQ(watch.inHandOff, QList<bool>{false});
}

// The third option value makes the simulator act as an old transmitter of family 7. Two answers
// are needed before the family is known, so the test waits for the dispatcher's signal;
// roundTrip() would already return after the first.
TEST(WorkbenchSimulated, OldTransmitterIsAskedForItsFamily)
{
    SimulatedBench s({true, 1, 7, 1});
    ASSERT_TRUE(s.connect());
    QSignalSpy identified(&s.bench.dispatcher(), &ReplyDispatcher::oldHardwareIdentified);
    s.bench.sender().SendCommand("M");
    // The poll's error answer makes the dispatcher ask; the answer names the family.
    ASSERT_TRUE(identified.wait(kWaitMs));
    EXPECT_EQ(identified.first().at(1).toString(),
              s.bench.dispatcher().oldHardware().downloadAddress(7));
    // The follow-up question is not listed among the received commands; only the poll sent by the
    // test is.
    EXPECT_EQ(s.bench.simulator()->receivedCommands(), QList<QByteArray>{"M"});
}

TEST(WorkbenchSimulated, AFailedWriteIsShownInTheStartWindowLog)
{
    SimulatedBench s;
    ASSERT_TRUE(s.connect());
    // Drops the lines written while connecting, so that the filter below sees only what the "M"
    // exchange adds.
    s.bench.logs().clear(LogList::IntroMemoLog);
    ASSERT_TRUE(s.roundTrip("M"));
    // A written command adds only its answer's lines.
    EXPECT_TRUE(
        s.bench.logs().lines(LogList::IntroMemoLog).filter(QStringLiteral("HID")).isEmpty());

    QSignalSpy events(&s.bench.link(), &THidLink::OnConnectionEvent);
    s.bench.simulator()->unplug();
    // Waits until the link has noticed the unplug. Only then is the log cleared, so that lines
    // about the lost connection do not mix with the one expected from the write.
    ASSERT_TRUE(events.wait(kWaitMs));
    s.bench.logs().clear(LogList::IntroMemoLog);
    // The request of older transmitters is written unguarded, so it reaches hid_write.
    EXPECT_FALSE(s.bench.sender().SendIdentifyOld());
    // The list must match exactly, so a second line for the same failure would also fail the test.
    EXPECT_EQ(s.bench.logs().lines(LogList::IntroMemoLog),
              QStringList{QStringLiteral("HID write operation failed with result -1.")});
}

// One spy serves both changes: each wait() needs a new event, and last() then reads the newest
// one. The closing "M" shows that reports flow again after the replug, which the connection flag
// alone would not prove.
TEST(WorkbenchSimulated, UnplugAndReplugReachTheLink)
{
    SimulatedBench s;
    ASSERT_TRUE(s.connect());
    QSignalSpy events(&s.bench.link(), &THidLink::OnConnectionEvent);
    s.bench.simulator()->unplug();
    ASSERT_TRUE(events.wait(kWaitMs));
    EXPECT_FALSE(events.last().at(0).toBool());
    EXPECT_FALSE(s.bench.link().IsConnected());

    s.bench.simulator()->replug();
    ASSERT_TRUE(events.wait(kWaitMs));
    EXPECT_TRUE(events.last().at(0).toBool());
    ASSERT_TRUE(s.roundTrip("M"));
    EXPECT_EQ(s.bench.readings().ReportedDeviceType, 1);
}

// Reads the transmitter's configuration into a second model while the working copy holds an
// unsaved edit, then checks that value, modified flag and receiver target are as before.
TEST(WorkbenchSimulated, ReadingIntoAnotherModelLeavesTheWorkingCopyAlone)
{
    SimulatedBench s({true, 8, 0, 1});
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(s.roundTrip("M"));
    EditorModel& working = s.bench.editor();
    ConfigCompare::prepareModel(working, 8);
    working.userSetValue(QStringLiteral("FloatSpinEdit_r_min"), 3);
    // Makes sure that the edit counts as a change; without it, the later check that the flag
    // survived would prove nothing.
    ASSERT_TRUE(working.isModified());
    const QString before = working.valueText(QStringLiteral("FloatSpinEdit_r_min"));

    EditorModel device(s.bench.texts());
    ConfigCompare::prepareModel(device, 8);
    // Borrows the receiver that normally fills the working copy. It must point back there once
    // finished is emitted, or the next ordinary read would land in the wrong model.
    SeparateConfigRead read(s.bench.receiver(), s.bench.editorActions(), s.bench.supervisor());
    QSignalSpy finished(&read, &SeparateConfigRead::finished);
    read.start(device);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_FALSE(read.running());
    EXPECT_TRUE(s.bench.receiver().targetsWorkingCopy());
    EXPECT_EQ(working.valueText(QStringLiteral("FloatSpinEdit_r_min")), before);
    EXPECT_TRUE(working.isModified());

    // The same answer read into the working copy gives the same configuration, once the
    // unsaved change is discarded.
    s.messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    // Set up before the click so that the end of the transfer cannot be missed.
    QSignalSpy done(&s.bench.supervisor(), &TransferSupervisor::done);
    s.bench.editorActions().BtnLesenClick();
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_FALSE(working.isModified());
    // Both models were prepared for type 8 and filled from the same simulator, so any difference
    // would come from the path the answer took.
    EXPECT_TRUE(
        ConfigCompare::allEqual(ConfigCompare::compare(working, device, 8, s.bench.texts())));
}

// Covers the failing way out of a separate read: finished must still be emitted, with false, and
// the receiver must be returned just as after a success.
TEST(WorkbenchSimulated, AReadIntoAnotherModelThatTimesOutGivesTheReceiverBack)
{
    SimulatedBench s({true, 1, 0, 1});
    ASSERT_TRUE(s.connect());
    ASSERT_TRUE(s.roundTrip("M"));
    EditorModel device(s.bench.texts());
    ConfigCompare::prepareModel(device, 1);
    SeparateConfigRead read(s.bench.receiver(), s.bench.editorActions(), s.bench.supervisor());
    QSignalSpy finished(&read, &SeparateConfigRead::finished);
    // Placed after the "M" exchange, which would otherwise lose its own answer. The dropped reply
    // keeps the read pending, so the redirected receiver can be observed.
    s.bench.simulator()->dropReplies(1);
    read.start(device);
    EXPECT_FALSE(s.bench.receiver().targetsWorkingCopy());
    // The technician closes the progress dialog instead of waiting for its time-out.
    s.bench.supervisor().Button1Click();
    // finished has to come from the event loop after the click; a signal emitted inside
    // Button1Click() would not be counted by this wait.
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_TRUE(s.bench.receiver().targetsWorkingCopy());
}

// The cable pulled and plugged back many times (KONFIG_SOAK_CYCLES, 100 unless set): each
// unplug is said exactly once, each replug once, nothing hangs, and a command is answered
// after every replug.
TEST(WorkbenchSimulated, HotPlugSoak)
{
    // A set value that is not a number reads as 0, and the loop then runs no cycle.
    const int cycles = qEnvironmentVariableIsSet("KONFIG_SOAK_CYCLES")
                           ? qEnvironmentVariableIntValue("KONFIG_SOAK_CYCLES")
                           : 100;
    SimulatedBench s;
    ASSERT_TRUE(s.connect());
    QSignalSpy events(&s.bench.link(), &THidLink::OnConnectionEvent);
    // Waits for an event with the wanted state, where a bare wait() would accept either one. Only
    // events after the call count. Each pass waits at most 10 ms, so the 5000 ms bound gives up to
    // 500 passes.
    const auto waitForEvent = [&events](bool connected) {
        const int before = static_cast<int>(events.count());
        for (int waited = 0; waited < kWaitMs; waited += 10) {
            for (int i = before; i < events.count(); ++i)
                if (events.at(i).at(0).toBool() == connected)
                    return true;
            events.wait(10);
        }
        return false;
    };
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(cycle);
        // Starts each cycle with an empty list, so that the comparison at its end covers this
        // cycle alone.
        events.clear();
        s.bench.simulator()->unplug();
        ASSERT_TRUE(waitForEvent(false));
        s.bench.simulator()->replug();
        ASSERT_TRUE(waitForEvent(true));
        ASSERT_TRUE(s.roundTrip("M"));
        QList<bool> seen;
        for (const QList<QVariant>& event : std::as_const(events))
            seen << event.at(0).toBool();
        // Checked after the round trip, which gives a late duplicate time to arrive. An unplug
        // reported twice would show as {false, false, true}.
        ASSERT_EQ(seen, (QList<bool>{false, true}));
    }
    EXPECT_TRUE(s.bench.link().IsConnected());
}

// Runs the sensor option through the same parser as the simulate option, once complete and once
// with two of its three required values missing.
TEST(WorkbenchOptions, SimulatedSensorNeedsItsThreeValuesAndTheShippedData)
{
    // The shipped data are found beside the program, or through XDG_DATA_DIRS as for an
    // install; a test runs from elsewhere, so it names the source tree that way.
    QTemporaryDir data;
    // The link carries the program's name because the data are looked up in a folder of that name
    // below each XDG_DATA_DIRS entry.
    ASSERT_TRUE(QFile::link(QStringLiteral(KONFIG_SOURCE_DIR),
                            data.filePath(QStringLiteral("konfigsoftware"))));
    // Kept so that the variable can be put back for tests that run later in the same process.
    const QByteArray before = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
    ASSERT_FALSE(ReferenceData::ShippedFolder().isEmpty());
    WorkbenchOptions options;
    QString error;
    EXPECT_TRUE(ParseSimulateArgument(
        QStringLiteral("--simulate-sensor=cell-error=3,solution=KCl-1413,temperature=20"), options,
        error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Must hold before the value is dereferenced in the next check.
    ASSERT_TRUE(options.simulatedSensor);
    EXPECT_DOUBLE_EQ(options.simulatedSensor->cellErrorPercent, 3.0);
    // Still returns true, since the argument was recognised; the missing cell error and
    // temperature are reported through the error text.
    EXPECT_TRUE(ParseSimulateArgument(QStringLiteral("--simulate-sensor=solution=KCl-1413"),
                                      options, error));
    EXPECT_TRUE(error.contains(QStringLiteral("--simulate-sensor"))) << error.toStdString();
    qputenv("XDG_DATA_DIRS", before);
}
// The test rests on a symbolic link and on XDG_DATA_DIRS; on Windows, QFile::link makes a shortcut
// file instead.
KONFIG_POSIX_ONLY(WorkbenchOptions, SimulatedSensorNeedsItsThreeValuesAndTheShippedData);
