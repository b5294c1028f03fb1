/*
 * Drives a command sender against a recording port and checks the bytes written, the log lines and
 * the frame it keeps. The tests change the connection flag of the port and the pause flag of the
 * application state between calls, and the sender goes by their current values. Ordinary commands
 * and the loop test obey both flags, a resend obeys just the connection, and the old identify
 * request obeys neither. The kept frame is what a resend writes, so several tests send a command
 * first to give it known content.
 */
#include "base/logs.h"
#include "link/command_frame.h"
#include "link/command_sender.h"
#include "link/report_port.h"
#include "model/app_state.h"
#include "support/recording_port.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingPort;

class CommandSenderTest : public ::testing::Test
{
  protected:
    QStringList lines(LogList list) const { return logs.lines(list); }

    RecordingPort port;
    AppState state;
    Logs logs;
    // Declared last because it is built from the three members above and follows their later
    // changes: it must be constructed after them and destroyed before them.
    CommandSender sender{port, state, logs};
};

// Nine bytes and 55 zeros make the 64-byte frame. 4D is the letter M, and the checksum A563
// follows it low byte first, as 63 A5.
const QByteArray kReadMeasurement =
    QByteArray::fromHex("4208010302074D63A5") + QByteArray(55, '\0');

TEST_F(CommandSenderTest, SendCommandWritesLogsAndKeepsTheFrame)
{
    const QStringList sendBefore = lines(LogList::MemoSend);
    const QStringList crcBefore = lines(LogList::MemoCRC_Last);
    QSignalSpy sent(&sender, &CommandSender::frameSent);

    EXPECT_TRUE(sender.SendCommand("M"));

    ASSERT_EQ(port.written.size(), 1);
    // The port receives 65 bytes, one zero byte and then the frame. LastFrame leaves the leading
    // zero out.
    EXPECT_EQ(port.written[0], QByteArray(1, '\0') + kReadMeasurement);
    EXPECT_EQ(sender.LastFrame(), kReadMeasurement);
    EXPECT_EQ(lines(LogList::MemoCRC_Last),
              crcBefore + QStringList{QStringLiteral("CRC Send: A563")});
    // Lines already in the list are skipped, so that just the dump of this send is compared.
    const QStringList dump = lines(LogList::MemoSend).mid(sendBefore.size());
    // At eight bytes a line, 65 bytes fill eight lines and leave one byte for the ninth.
    ASSERT_EQ(dump.size(), 9); // 64 frame bytes and one zero byte
    EXPECT_EQ(dump[0], QStringLiteral(" 42 08 01 03 02 07 4D 63 : B.....Mc"));
    // Seven missing bytes at three characters each give the 21 spaces that keep the text column
    // aligned.
    EXPECT_EQ(dump[8], QStringLiteral(" 00") + QString(21, QLatin1Char(' ')) +
                           QStringLiteral(" : .       "));
    // The checksum was computed with the diagnostic side effect.
    EXPECT_EQ(lines(LogList::Memo_CRC_Debug).last(), QStringLiteral("CRC: A563"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toByteArray(), kReadMeasurement);
}

TEST_F(CommandSenderTest, FrameCarriesTheSelectedDeviceType)
{
    state.setDeviceListIndex(5); // WOX40, code 9
    state.SelectDeviceTypeFromList();
    // Stops here if the list order changes, because the frame comparison below relies on code 9.
    ASSERT_EQ(state.selectedDeviceType(), 9);
    sender.SendCommand("R");
    ASSERT_EQ(port.written.size(), 1);
    EXPECT_EQ(port.written[0].mid(1), BuildCommandFrame(9, "R"));
}

TEST_F(CommandSenderTest, LoopTestUsesItsOwnFrameWithTheSameLogs)
{
    sender.SendLoopTest();
    ASSERT_EQ(port.written.size(), 1);
    EXPECT_EQ(port.written[0], QByteArray(1, '\0') + BuildLoopTestFrame());
    EXPECT_EQ(sender.LastFrame(), BuildLoopTestFrame());
    EXPECT_EQ(lines(LogList::MemoCRC_Last).last(), QStringLiteral("CRC Send: B0AA"));
}

struct GuardCase
{
    const char* what;
    bool connected;
    bool pause;
};

// A refused command leaves no trace: nothing written, logged or stored.
TEST_F(CommandSenderTest, GuardsDropCommandsSilently)
{
    const std::vector<GuardCase> cases = {
        {"not connected", false, false},
        {"transfer pause", true, true},
        {"both", false, true},
    };
    // One successful send comes first, so that LastFrame holds real content and a refused call
    // that overwrote it would be noticed.
    sender.SendCommand("M");
    const QByteArray last = sender.LastFrame();
    for (const GuardCase& c : cases) {
        port.connected = c.connected;
        state.setTransferPause(c.pause);
        port.written.clear();
        const QStringList sendBefore = lines(LogList::MemoSend);
        const QStringList crcBefore = lines(LogList::MemoCRC_Last);
        const QStringList debugBefore = lines(LogList::Memo_CRC_Debug);

        EXPECT_FALSE(sender.SendCommand("R")) << c.what;
        EXPECT_FALSE(sender.SendLoopTest()) << c.what;

        EXPECT_TRUE(port.written.isEmpty()) << c.what;
        EXPECT_EQ(lines(LogList::MemoSend), sendBefore) << c.what;
        EXPECT_EQ(lines(LogList::MemoCRC_Last), crcBefore) << c.what;
        EXPECT_EQ(lines(LogList::Memo_CRC_Debug), debugBefore) << c.what;
        EXPECT_EQ(sender.LastFrame(), last) << c.what;
    }
}

// A resend passes the pause that stops SendCommand and repeats the kept frame, checksum included.
TEST_F(CommandSenderTest, ResendWritesTheLastFrameDuringThePauseWithoutLogging)
{
    sender.SendCommand("M");
    state.setTransferPause(true);
    port.written.clear();
    const QStringList sendBefore = lines(LogList::MemoSend);

    sender.ResendLastFrame();

    ASSERT_EQ(port.written.size(), 1);
    EXPECT_EQ(port.written[0], QByteArray(1, '\0') + kReadMeasurement);
    EXPECT_EQ(lines(LogList::MemoSend), sendBefore);
}

TEST_F(CommandSenderTest, ResendNeedsAConnection)
{
    sender.SendCommand("M");
    port.connected = false;
    port.written.clear();
    EXPECT_FALSE(sender.ResendLastFrame());
    EXPECT_TRUE(port.written.isEmpty());
}

// The kept frame starts as 64 zero bytes, and the zero byte in front makes 65.
TEST_F(CommandSenderTest, ResendBeforeAnySendWritesZeros)
{
    sender.ResendLastFrame();
    ASSERT_EQ(port.written.size(), 1);
    EXPECT_EQ(port.written[0], QByteArray(65, '\0'));
}

TEST_F(CommandSenderTest, IdentifyOldIsRawUnguardedAndLeavesLastFrame)
{
    sender.SendCommand("M");
    // Both conditions that make SendCommand refuse are set, and the request below is written all
    // the same.
    port.connected = false;
    state.setTransferPause(true);
    port.written.clear();
    const QStringList sendBefore = lines(LogList::MemoSend);

    // Written although unconnected, so the port's failure comes back.
    EXPECT_FALSE(sender.SendIdentifyOld());

    ASSERT_EQ(port.written.size(), 1);
    EXPECT_EQ(port.written[0], QByteArray::fromHex("0042014D") + QByteArray(61, '\0'));
    EXPECT_EQ(sender.LastFrame(), kReadMeasurement);
    EXPECT_EQ(lines(LogList::MemoSend), sendBefore);
}

// The port is connected and no pause is set, so it is the 56-byte payload that causes the refusal.
// The kept frame still has its initial zeros, so a later resend cannot pick up a half-built
// command.
TEST_F(CommandSenderTest, OversizedPayloadIsNotSent)
{
    EXPECT_FALSE(sender.SendCommand(QByteArray(56, 'W')));
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_EQ(sender.LastFrame(), QByteArray(64, '\0'));
}

} // namespace
