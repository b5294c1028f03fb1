// Several simulated transmitters on one computer: the --simulate list, their identities, the
// one a selector reaches, and the configuration they keep between runs.

#include "base/user_messages.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "model/readings.h"
#include "shell/program_arguments.h"
#include "shell/workbench.h"
#include "sim/simulated_hid_backend.h"
#include "sim/simulated_hid_bus.h"
#include "sim/transmitter_simulator.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An upper limit for waiting on a signal, in milliseconds. The waits end as soon as the signal
// arrives, so a passing test does not spend this time.
constexpr int kWaitMs = 5000;

// The first type goes into simulatedType and the others into moreSimulatedTypes, so index 0 is a
// type 1 and index 1 a type 9. The tests below rely on this order. A test that wants
// configurations kept between runs passes a folder.
WorkbenchOptions twoTransmitters(QString stateFolder = QString())
{
    WorkbenchOptions options;
    options.simulate = true;
    options.simulatedType = 1;
    options.moreSimulatedTypes = {9};
    options.simulatedStateFolder = std::move(stateFolder);
    return options;
}

// Initialises the bench, activates the link and waits for the connection event, whose first
// argument tells connected from disconnected. Returns false when init fails, when no event comes
// within the limit or when the last event reports a disconnection.
bool connect(Workbench& bench)
{
    // The spy must exist before the link is activated, since it records only what is emitted after
    // its construction. wait() in turn needs a signal that arrives while it runs, so the event has
    // to come through the event loop.
    QSignalSpy connected(&bench.link(), &THidLink::OnConnectionEvent);
    if (!bench.init())
        return false;
    bench.setLinkActive(true);
    return connected.wait(kWaitMs) && connected.last().at(0).toBool();
}

} // namespace

TEST(SeveralSimulated, SimulateTakesAListOfTypeCodes)
{
    // Order and duplicates are kept: "9,9,3" gives three transmitters, two of them alike. One bad
    // entry refuses the whole list, be it a word, an empty place before or after a comma, the code
    // 2, or an "old:" entry next to another type.
    const struct
    {
        const char* argument;
        bool ok;
        std::vector<int> types; ///< every simulated transmitter when ok
    } cases[] = {
        {"--simulate=1,9", true, {1, 9}},  {"--simulate=9,9,3", true, {9, 9, 3}},
        {"--simulate=11", true, {11}},     {"--simulate=1,x", false, {}},
        {"--simulate=1,", false, {}},      {"--simulate=1,2", false, {}},
        {"--simulate=1,old:5", false, {}}, {"--simulate=,9", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        WorkbenchOptions options;
        QString error;
        // True means that the argument was recognised as a simulate option, not that its value was
        // good. A bad value still returns true and is reported through the error text alone.
        EXPECT_TRUE(ParseSimulateArgument(QString::fromLatin1(c.argument), options, error));
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
        EXPECT_EQ(options.simulate, c.ok);
        // After a refusal there are no types to compare; what counts is that simulate has stayed
        // off.
        if (!c.ok)
            continue;
        // Puts the list back together from its two fields, first type in front, so that it can be
        // compared with the argument's order.
        std::vector<int> types = {options.simulatedType};
        types.insert(types.end(), options.moreSimulatedTypes.begin(),
                     options.moreSimulatedTypes.end());
        EXPECT_EQ(types, c.types);
    }
}

TEST(SeveralSimulated, TheProgramTakesTheListToo)
{
    const ProgramArguments parsed = ParseProgramArguments({"--simulate=1,9", "a.kez"});
    EXPECT_EQ(parsed.error, QString());
    EXPECT_EQ(parsed.file, QStringLiteral("a.kez"));
    EXPECT_EQ(parsed.bench.simulatedType, 1);
    // The braces make a vector with the single element 9; round brackets would make nine zeros.
    EXPECT_EQ(parsed.bench.moreSimulatedTypes, std::vector<int>{9});
    EXPECT_FALSE(ParseProgramArguments({"--simulate=1,x"}).error.isEmpty());
}

TEST(SeveralSimulated, TestOptionsForStateAndUnplug)
{
    // An unplug value of -1 stands for no unplugging, because 0 is a valid transmitter index. The
    // refused rows therefore expect an empty folder and -1, the state before parsing.
    const struct
    {
        const char* argument;
        bool ok;
        const char* folder;
        int unplug;
    } cases[] = {
        {"--simulate-state=/tmp/sims", true, "/tmp/sims", -1},
        {"--simulate-state=", false, "", -1},
        {"--simulate-unplug=1", true, "", 1},
        {"--simulate-unplug=0", true, "", 0},
        {"--simulate-unplug=-1", false, "", -1},
        {"--simulate-unplug=x", false, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        WorkbenchOptions options;
        QString error;
        EXPECT_TRUE(ParseSimulateArgument(QString::fromLatin1(c.argument), options, error));
        EXPECT_EQ(error.isEmpty(), c.ok);
        // These options only adjust a simulation and do not switch it on; that takes --simulate
        // itself.
        EXPECT_FALSE(options.simulate);
        EXPECT_EQ(options.simulatedStateFolder, QString::fromLatin1(c.folder));
        EXPECT_EQ(options.unplugOnCommand, c.unplug);
    }
}

TEST(SeveralSimulated, EachTransmitterHasItsOwnPathSerialNumberAndType)
{
    RecordingUserMessages messages;
    Workbench bench(twoTransmitters(), messages);
    // The lines below dereference the bus, so a null pointer has to end the test here.
    ASSERT_NE(bench.simulatedBus(), nullptr);
    EXPECT_EQ(bench.simulatedBus()->count(), 2);
    // Compares addresses: the backend in use is the bus itself, so what the link lists further
    // down comes from the bus.
    EXPECT_EQ(&bench.backend(), bench.simulatedBus());
    ASSERT_NE(bench.simulator(1), nullptr);
    // With two transmitters the valid indexes are 0 and 1, and the first index past the end gives
    // null rather than a wrapped or clamped one.
    EXPECT_EQ(bench.simulator(2), nullptr);
    EXPECT_EQ(bench.simulator(0)->typeCode(), 1);
    EXPECT_EQ(bench.simulator(1)->typeCode(), 9);

    ASSERT_TRUE(bench.init());
    const std::vector<HidDeviceInfo> listed = bench.link().ListDevices();
    ASSERT_EQ(listed.size(), 2u);
    // Paths count from 0 and serial numbers from 1, so index 1 is both "sim:1" and "SIM0002".
    EXPECT_EQ(listed[0].path, QStringLiteral("sim:0"));
    EXPECT_EQ(listed[0].serialNumber, QStringLiteral("SIM0001"));
    EXPECT_EQ(listed[0].product, bench.simulator(0)->productString());
    EXPECT_EQ(listed[1].path, QStringLiteral("sim:1"));
    EXPECT_EQ(listed[1].serialNumber, QStringLiteral("SIM0002"));
    EXPECT_EQ(listed[1].product, bench.simulator(1)->productString());
    EXPECT_NE(listed[0].product, listed[1].product);
    EXPECT_TRUE(listed[0].accessible && listed[1].accessible);
}

TEST(SeveralSimulated, CommandsReachOnlyTheSelectedTransmitter)
{
    RecordingUserMessages messages;
    Workbench bench(twoTransmitters(), messages);
    // Set before connecting, so that the connection is made to the second transmitter. This test
    // selects by serial number and the unplug test below by path; both forms have to work.
    bench.link().setDeviceSelector(QStringLiteral("SIM0002"));
    ASSERT_TRUE(connect(bench));
    // Created before the command is sent, so that the reply cannot slip past unrecorded.
    QSignalSpy received(&bench.link(), &THidLink::OnRecvData);
    bench.sender().SendCommand("M");
    ASSERT_TRUE(received.wait(kWaitMs));
    EXPECT_EQ(bench.readings().ReportedDeviceType, 9);
    // Exactly one command means that neither connecting nor sending added any of its own, and the
    // empty list of the other transmitter shows that nothing was broadcast.
    EXPECT_EQ(bench.simulator(1)->receivedCommands().size(), 1);
    EXPECT_TRUE(bench.simulator(0)->receivedCommands().isEmpty());
}

TEST(SeveralSimulated, TheUnplugOptionPullsTheNamedTransmitterAtItsFirstCommand)
{
    RecordingUserMessages messages;
    WorkbenchOptions options = twoTransmitters();
    // Counts from 0 like the path, so 1 means the transmitter "sim:1" selected below. If the two
    // disagreed, the command would go to a transmitter that stays plugged in.
    options.unplugOnCommand = 1;
    Workbench bench(options, messages);
    bench.link().setDeviceSelector(QStringLiteral("sim:1"));
    ASSERT_TRUE(connect(bench));
    // A second spy, made after the connection is up, sees just the events that follow. The one it
    // waits for is the loss of the connection.
    QSignalSpy connection(&bench.link(), &THidLink::OnConnectionEvent);
    bench.sender().SendCommand("M");
    ASSERT_TRUE(connection.wait(kWaitMs));
    EXPECT_FALSE(connection.last().at(0).toBool());
    EXPECT_FALSE(bench.simulatedBus()->device(1).plugged());
    EXPECT_TRUE(bench.simulatedBus()->device(0).plugged());
}

TEST(SeveralSimulated, TheStateFolderKeepsEachTransmittersBlockBetweenRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RecordingUserMessages messages;
    QByteArray factory;
    QByteArray changed;
    {
        Workbench first(twoTransmitters(folder.path()), messages);
        // One block is left alone and the other changed, so the second run can show both that a
        // change survives and that it does not spill over to the neighbour.
        factory = first.simulator(0)->block();
        changed = first.simulator(1)->block();
        changed[3] = static_cast<char>(changed[3] ^ 0x11);
        ASSERT_TRUE(first.simulator(1)->setBlock(changed));
    }
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("SIM0001.block"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("SIM0002.block"))));
    {
        // The first bench has been destroyed at the end of its block, so this one shares nothing
        // with it but the folder, as in a real restart of the program.
        Workbench second(twoTransmitters(folder.path()), messages);
        EXPECT_EQ(second.simulator(0)->block(), factory);
        EXPECT_EQ(second.simulator(1)->block(), changed);
    }

    // A kept block that does not fit its transmitter leaves the factory block.
    QFile wrong(folder.filePath(QStringLiteral("SIM0002.block")));
    // Truncating removes the kept block completely; otherwise its tail would remain behind the
    // short text.
    ASSERT_TRUE(wrong.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Far too short for a type 9, whose block has 20 bytes: this is eight characters of text, or
    // three bytes if read as hexadecimal.
    wrong.write("57 18 00");
    // Closing flushes the text to disk, which must happen before the next bench reads the folder.
    wrong.close();
    Workbench third(twoTransmitters(folder.path()), messages);
    // Has no state folder, so its block is the factory block that the third bench must have fallen
    // back to.
    Workbench fresh(twoTransmitters(), messages);
    EXPECT_EQ(third.simulator(1)->block(), fresh.simulator(1)->block());
}
