/*
 * Presses the dialog buttons by calling DialogActions methods and checks the effects: frames
 * recorded by the port, the supervisor's state, the log lists, and the polling and pause flags.
 * Tests work on a fresh DialogBench, which holds these parts together, and several pick the action
 * from a table through a member pointer. Order matters as much as outcome: the device type is
 * selected before the frame is built, logs are cleared before sending, and the frame leaves before
 * the transfer pause goes on.
 */
#include "dialogs/dialog_bench.h"
#include "link/command_frame.h"
#include "model/device_catalog.h"

#include <gtest/gtest.h>

namespace {

using namespace dialogtest;

using Action = void (DialogActions::*)();

// The lists that clearing the traffic must empty. Memo_CRC_Debug is not among them because the
// tests assert that its lines survive.
const QList<LogList> kTraffic = {LogList::MemoLog,
                                 LogList::MemoSend,
                                 LogList::MemoEmpf,
                                 LogList::MemoCRC_Last,
                                 LogList::MemoCRC_Konfig_Empf,
                                 LogList::MemoCRC_Konfig_send};

TEST(DialogActionsTest, CalibrationButtonsSendTheirCommandThenSuperviseIt)
{
    struct Case
    {
        const char* label;
        const char* field; ///< nullptr for a read
        double value;
        Action action;
        const char* payloadHex;
        const char* caption;
    };
    // A write payload ends in the field value in tenths, as a signed 16-bit number with the low
    // byte first. -20.0 becomes -200, or 0xFF38, and travels as 38 FF; 100.0 becomes 1000, or
    // 0x03E8, and travels as E8 03.
    const Case cases[] = {
        {"ZK write -20.0", "FSE_ZK", -20.0, &DialogActions::writeCellTrim, "545A38FF",
         "Schreibe Abgleichdaten"},
        {"ZK write -1.5", "FSE_ZK", -1.5, &DialogActions::writeCellTrim, "545AF1FF",
         "Schreibe Abgleichdaten"},
        {"ZK read", nullptr, 0, &DialogActions::readCellTrim, "547A", "Lese Abgleichdaten"},
        {"Temp write 100.0", "FSE_TKOMP", 100.0, &DialogActions::writeTempTrim, "544BE803",
         "Schreibe Abgleichdaten"},
        {"Temp write -100.0", "FSE_TKOMP", -100.0, &DialogActions::writeTempTrim, "544B18FC",
         "Schreibe Abgleichdaten"},
        {"Temp read", nullptr, 0, &DialogActions::readTempTrim, "5467", "Lese Abgleichdaten"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DialogBench b;
        // 5 is a position in the list, not a type code; applying that entry selects type 9.
        b.state.setDeviceListIndex(5);
        b.state.SelectDeviceTypeFromList(); // type 9 goes into the frame
        if (c.field)
            b.calibration.setValue(QString::fromLatin1(c.field), c.value);

        (b.actions.*c.action)();

        // Sent before the pause went on, with the selected type in the frame.
        ASSERT_EQ(b.port.written.size(), 1);
        EXPECT_EQ(b.port.written[0],
                  reportOf(BuildCommandFrame(9, QByteArray::fromHex(c.payloadHex))));
        EXPECT_TRUE(b.supervisor.isShown());
        EXPECT_TRUE(b.supervisor.timerRunning());
        EXPECT_EQ(b.supervisor.label(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(b.state.transferPause());
    }
}

// The time-out does not lift the pause, so the second action's frame is held back, yet its caption
// and a new countdown replace the first ones.
TEST(DialogActionsTest, SecondTransferWhileTheDialogWaitsIsNotSentButRestartsTheDialog)
{
    DialogBench b;
    b.actions.readCellTrim();
    for (int i = 0; i < 31; ++i)
        b.supervisor.Timer1Timer();
    ASSERT_TRUE(b.supervisor.resendEnabled());

    b.actions.writeTempTrim();

    EXPECT_EQ(b.port.written.size(), 1);
    EXPECT_EQ(b.supervisor.label(), QStringLiteral("Schreibe Abgleichdaten"));
    EXPECT_EQ(b.supervisor.TickCount(), 0);
    EXPECT_FALSE(b.supervisor.resendEnabled());
}

// A known reported code decides the list entry; otherwise the current entry is applied. Either way
// the frame carries the type that ends up selected, so selecting has to come before sending.
TEST(DialogActionsTest, ChecksumQuerySelectsTheReportedTypeAndSendsC)
{
    struct Case
    {
        int reported;
        int listBefore;
        int listAfter;
        int typeAfter;
    };
    // In the row {9, 1, 5, 9} the list moves from entry 1 to entry 5 and the frame carries 9. In
    // {5, 6, 6, 10} the code 5 is unknown, so entry 6 stays and gives type 10.
    const Case cases[] = {
        {11, 0, 4, 11}, // a known code picks its list entry
        {9, 1, 5, 9},   {1, 6, 0, 1},
        {0, 2, 2, 3},  // nothing reported yet: the list keeps its entry, which is applied
        {5, 6, 6, 10}, // not one of the seven codes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        DialogBench b;
        b.state.setPolling(true);
        b.state.setDeviceListIndex(c.listBefore);
        b.readings.ReportedDeviceType = c.reported;
        b.logs.append(LogList::MemoLog, QStringLiteral("old line"));

        b.actions.queryChecksums();

        EXPECT_FALSE(b.state.polling());
        EXPECT_EQ(b.state.deviceListIndex(), c.listAfter);
        EXPECT_EQ(b.state.selectedDeviceType(), c.typeAfter);
        EXPECT_TRUE(b.state.deviceTypeChosen());
        EXPECT_TRUE(b.logs.lines(LogList::MemoLog).isEmpty());
        // Only MemoLog is emptied; the dump of the query follows the placeholder.
        EXPECT_EQ(b.logs.lines(LogList::MemoSend).value(0), QStringLiteral("MemoSend"));
        ASSERT_EQ(b.port.written.size(), 1);
        EXPECT_EQ(b.port.written[0], reportOf(BuildCommandFrame(c.typeAfter, "C")));
        EXPECT_EQ(b.supervisor.label(), QStringLiteral("Frage CRC Summen ab"));
        EXPECT_TRUE(b.state.transferPause());
    }
}

TEST(DialogActionsTest, ChecksumQueryOfType11ShowsTheLed1000mSEntry)
{
    DialogBench b;
    b.readings.ReportedDeviceType = 11;
    b.actions.queryChecksums();
    const DeviceType* shown = DeviceCatalog::byListIndex(b.state.deviceListIndex());
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->listEntry, "VKT-LED-1000mS");
}

// With the port disconnected the two actions differ: the loop test writes nothing, while the
// identify request is written regardless. Polling must stop and the logs must be cleared in both
// cases.
TEST(DialogActionsTest, LoopTestAndIdentifyStopPollingAndClearTrafficButNotTheCrcDebugList)
{
    struct Case
    {
        const char* label;
        Action action;
        QList<QByteArray> written; ///< with no transmitter connected
    };
    const Case cases[] = {
        {"loop test", &DialogActions::loopTest, {}},
        // The raw request bypasses the sender's guards.
        {"identify", &DialogActions::identifyOld, {IdentifyOldReport()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DialogBench b;
        b.port.connected = false;
        b.state.setPolling(true);
        // Each list gets a line first, as an empty one would pass the check below without being
        // cleared.
        for (LogList list : kTraffic)
            b.logs.append(list, QStringLiteral("line"));
        b.logs.append(LogList::Memo_CRC_Debug, QStringLiteral("CRC: 1234"));

        (b.actions.*c.action)();

        EXPECT_FALSE(b.state.polling());
        for (LogList list : kTraffic)
            EXPECT_TRUE(b.logs.lines(list).isEmpty()) << Logs::name(list).toStdString();
        EXPECT_EQ(b.logs.lines(LogList::Memo_CRC_Debug), QStringList{QStringLiteral("CRC: 1234")});
        EXPECT_EQ(b.port.written, c.written);
    }
}

// If clearing came after sending, the dump and checksum lines of the new frame would be wiped too.
TEST(DialogActionsTest, LoopTestClearsBeforeItSends)
{
    DialogBench b;
    b.actions.loopTest();
    ASSERT_EQ(b.port.written.size(), 1);
    EXPECT_EQ(b.port.written[0], reportOf(BuildLoopTestFrame()));
    // Only the new frame's lines remain: nine dump lines and one checksum line.
    EXPECT_EQ(b.logs.lines(LogList::MemoSend).size(), 9);
    EXPECT_EQ(b.logs.lines(LogList::MemoCRC_Last), QStringList{QStringLiteral("CRC Send: B0AA")});
}

TEST(DialogActionsTest, ClearAndPollingButtons)
{
    DialogBench b;
    b.logs.append(LogList::Memo_CRC_Debug, QStringLiteral("CRC: 1234"));
    const QStringList debug = b.logs.lines(LogList::Memo_CRC_Debug);

    b.actions.clearTraffic();
    for (LogList list : kTraffic)
        EXPECT_TRUE(b.logs.lines(list).isEmpty()) << Logs::name(list).toStdString();
    EXPECT_EQ(b.logs.lines(LogList::Memo_CRC_Debug), debug);

    b.actions.startPolling();
    EXPECT_TRUE(b.state.polling());
    b.actions.stopPolling();
    EXPECT_FALSE(b.state.polling());
    // Starting to poll only sets the flag; it sends no frame by itself.
    EXPECT_TRUE(b.port.written.isEmpty());
}

} // namespace
