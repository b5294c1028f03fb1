// Every reply of the simulated transmitter, for every command and every device type, must pass
// the host's frame checks and carry the reply code the host expects.

#include "sim/sim_test_support.h"

#include "model/device_catalog.h"
#include "model/trim_value.h"

#include <functional>

using namespace simtest;

namespace {

// Pairs a command payload with the rule for its reply code. The payload is built from the
// simulator under test, because WriteConfig has to send back the block that this very simulator
// holds. The code depends on the device type, because a command for a section the type lacks is
// answered with 'E'.
struct CommandCase
{
    const char* name;
    std::function<QByteArray(const TransmitterSimulator&)> payload;
    /// Expected reply code (byte 7) for a device type.
    std::function<char(const DeviceType&)> code;
};

// The lambda holds its own copy of the character, so the rule stays valid inside the static table
// long after this call has returned.
std::function<char(const DeviceType&)> always(char c)
{
    return [c](const DeviceType&) { return c; };
}

// Taking the length as an argument keeps the byte count visible beside the escapes and would keep
// a zero byte too; the QByteArray constructor without a length stops at the first zero.
QByteArray payloadOf(const char* bytes, int n)
{
    return QByteArray(bytes, n);
}

const std::vector<CommandCase>& commandCases()
{
    // Built once and shared by all device types, so the entries must hold no state of a particular
    // simulator. For the analog test the last byte is the level: 0x28 (40) on output 1 and 0xFA
    // (250) on output 2 are accepted where the output exists, while 0x29 (41) gets 'E' from every
    // type, whether or not it has the output.
    static const std::vector<CommandCase> cases = {
        {"ReadMeasurement", [](auto&) { return QByteArray("M"); }, always('M')},
        {"ReadConfig", [](auto&) { return QByteArray("R"); }, always('R')},
        {"WriteConfig", [](const TransmitterSimulator& s) { return s.block(); }, always('W')},
        {"ReadChecksums", [](auto&) { return QByteArray("C"); }, always('C')},
        {"ReadCellTrim", [](auto&) { return QByteArray("Tz"); }, always('T')},
        {"WriteCellTrim", [](auto&) { return TrimPayload('Z', -12.3); }, always('O')},
        {"ReadTempTrim", [](auto&) { return QByteArray("Tg"); },
         [](const DeviceType& t) { return t.has(Section::Temp) ? 'T' : 'E'; }},
        {"WriteTempTrim", [](auto&) { return TrimPayload('K', 55.5); },
         [](const DeviceType& t) { return t.has(Section::Temp) ? 'O' : 'E'; }},
        {"TestAnalogOutput 1", [](auto&) { return payloadOf("TA\x01\x28", 4); },
         [](const DeviceType& t) { return t.has(Section::ANALOG1) ? 'O' : 'E'; }},
        {"TestAnalogOutput 2", [](auto&) { return payloadOf("TA\x02\xFA", 4); },
         [](const DeviceType& t) { return t.has(Section::ANALOG2) ? 'O' : 'E'; }},
        {"TestAnalogOutput bad level", [](auto&) { return payloadOf("TA\x01\x29", 4); },
         always('E')},
        {"TestFrequencyOutput", [](auto&) { return payloadOf("TO\x01\x32", 4); },
         [](const DeviceType& t) { return t.has(Section::RELAIS1) ? 'O' : 'E'; }},
        {"unknown code", [](auto&) { return QByteArray("X"); }, always('E')},
        {"M with a stray byte", [](auto&) { return QByteArray("MM"); }, always('E')},
    };
    return cases;
}

} // namespace

TEST(SimulatorReplyRules, EveryCommandOfEveryTypeAnswersWithAValidFrame)
{
    for (const DeviceType& type : DeviceCatalog::all()) {
        for (const CommandCase& c : commandCases()) {
            SCOPED_TRACE(QStringLiteral("type %1, %2").arg(type.code).arg(c.name).toStdString());
            // A new simulator for each case keeps a stored block or trim value from one command
            // out of the next one.
            TransmitterSimulator sim(type.code);
            const QByteArray r = ask(sim, c.payload(sim));
            // Must stop the test here: the checks below index into the reply, and at(7) on an
            // empty array is out of range.
            ASSERT_FALSE(r.isEmpty());
            // An empty string means that no rule was broken; otherwise the string names the rule,
            // such as "checksum".
            EXPECT_EQ(replyRuleViolation(r), QString());
            EXPECT_EQ(byteAt(r, 3), type.code);
            EXPECT_EQ(r.at(7), c.code(type));
            // An acknowledgement is the two letters "OK", and the reply code covers just the first
            // of them. Byte 8 is therefore checked separately.
            if (c.code(type) == 'O') {
                EXPECT_EQ(r.at(8), 'K');
            }

            // The host's own dispatcher takes it without a length or checksum complaint.
            HostSide host;
            // The index has to be set before the selection is taken from it. With the matching
            // type selected, the reply cannot fail on the host merely for coming from another
            // type.
            host.state.setDeviceListIndex(type.listIndex);
            host.state.SelectDeviceTypeFromList();
            host.receive(r);
            EXPECT_FALSE(
                host.logged("Die empfangene länge stimmt nicht mit der erwarteten überein."));
            EXPECT_FALSE(host.logged("CRC Fehler."));
            // A device error is reported before the type is taken from the reply.
            EXPECT_EQ(host.readings.ReportedDeviceType, c.code(type) == 'E' ? 0 : type.code);
        }
    }
}

// The echo carries type 0 in byte 3 whatever the simulator's own type is, so the host needs no
// type selected here and its reported type stays 0.
TEST(SimulatorReplyRules, LoopTestIsEchoedWithTypeZero)
{
    for (const DeviceType& type : DeviceCatalog::all()) {
        TransmitterSimulator sim(type.code);
        const QList<SimulatedReply> replies = sim.hostWrote(BuildLoopTestFrame());
        ASSERT_EQ(replies.size(), 1);
        const QByteArray& r = replies.first().bytes;
        EXPECT_EQ(replyRuleViolation(r), QString());
        EXPECT_EQ(byteAt(r, 3), 0);
        // The length of 5 makes the zero byte after "TEST" part of the comparison.
        EXPECT_EQ(r.mid(7, 5), QByteArray("TEST\0", 5));

        HostSide host;
        host.receive(r);
        EXPECT_TRUE(host.logged("Looptest OK"));
        EXPECT_EQ(host.readings.ReportedDeviceType, 0);
    }
}

TEST(SimulatorReplyRules, ReportsItCannotUnderstandGetADeviceError)
{
    // Each broken report starts from a correct frame and has one thing spoiled, so the 'E' can be
    // traced to that one cause. Here a single bit flips in the byte behind the one-letter payload,
    // which itself stays intact at byte 6.
    QByteArray badCrc = BuildCommandFrame(1, "M");
    badCrc[7] = static_cast<char>(badCrc[7] ^ 1);
    QByteArray badLength = BuildCommandFrame(1, "M");
    badLength[5] = 0x09;
    // The report number in front is dropped because hostWrote() takes reports without it. A
    // transmitter of the current format does not know this request and answers it like any other
    // unreadable report.
    QByteArray identify = IdentifyOldReport().mid(1);
    const struct
    {
        const char* name;
        QByteArray report;
    } cases[] = {
        {"frame checksum wrong", badCrc},
        {"length bytes disagree", badLength},
        {"old identification request", identify},
        {"zeros", QByteArray(64, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransmitterSimulator sim(8);
        const QList<SimulatedReply> replies = sim.hostWrote(c.report);
        // Even a report that cannot be parsed gets exactly one reply. The host is never left
        // waiting, and the error frame itself has to satisfy all the frame rules.
        ASSERT_EQ(replies.size(), 1);
        const QByteArray& r = replies.first().bytes;
        EXPECT_EQ(replyRuleViolation(r), QString());
        EXPECT_EQ(r.at(7), 'E');

        HostSide host;
        host.receive(r);
        EXPECT_TRUE(host.logged("VKT meldet Fehler."));
    }
}

TEST(SimulatorReplyRules, ReceiveCounterCountsIntactFramesOnly)
{
    TransmitterSimulator sim(1);
    ask(sim, "M");
    ask(sim, "R");
    QByteArray bad = BuildCommandFrame(1, "M");
    // The payload changes after the frame was built, so its checksum no longer fits. The frame
    // must leave no trace: the counter stays at 2, and "R" remains the last command.
    bad[6] = 'N';
    sim.hostWrote(bad);
    EXPECT_EQ(sim.receiveCounter(), 2);
    EXPECT_EQ(sim.receivedCommands(), (QList<QByteArray>{"M", "R"}));
    EXPECT_EQ(sim.lastCommand(), QByteArray("R"));
}
