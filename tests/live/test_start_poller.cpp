/*
 * Drives StartPoller with a clock advanced by hand, so that its one-shot selection unlock and its
 * repeating measurement poll can be checked to the millisecond. Polls go through the CommandSender
 * into a recording port, where the tests read the written reports. A simulated reply enters by the
 * dispatcher and changes the state shared with the poller.
 */
#include "live/start_poller.h"

#include "link/command_sender.h"
#include "sim/reply_builder.h"
#include "support/manual_ticks.h"
#include "support/receive_path.h"
#include "support/recording_port.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ManualTicks;
using testsupport::RecordingPort;

// ReadMeasurement for type 1, with the report number in front.
const QByteArray kPoll =
    QByteArray(1, '\0') + QByteArray::fromHex("4208010302074D63A5") + QByteArray(55, '\0');

class StartPollerTest : public ::testing::Test, protected testsupport::DispatchPath
{
  protected:
    // Port and ticks come before sender and poller, which receive them in their constructors; the
    // inherited state, logs and presenter are built earlier still.
    RecordingPort port;
    CommandSender sender{port, state, logs};
    ManualTicks ticks;
    StartPoller poller{state, sender, presenter, ticks};
};

TEST_F(StartPollerTest, SelectionUnlocksTwoSecondsAfterStart)
{
    poller.startUnlockCount();
    ticks.advance(1999);
    EXPECT_FALSE(state.selectionEnabled());
    EXPECT_TRUE(poller.unlockCounting());
    ticks.advance(1);
    EXPECT_TRUE(state.selectionEnabled());
    EXPECT_FALSE(poller.unlockCounting());

    // Single shot: a selection locked again later stays locked.
    state.setSelectionEnabled(false);
    ticks.advance(10000);
    EXPECT_FALSE(state.selectionEnabled());
}

TEST_F(StartPollerTest, UnlockIsRefusedWhileTheOwnerSaysNo)
{
    bool allowed = false;
    poller.setUnlockAllowed([&allowed] { return allowed; });
    poller.startUnlockCount();
    ticks.advance(2000);
    EXPECT_FALSE(state.selectionEnabled());
    EXPECT_FALSE(poller.unlockCounting());
    allowed = true;
    ticks.advance(2000);
    EXPECT_FALSE(state.selectionEnabled()) << "the count ran once";
}

TEST_F(StartPollerTest, AutomaticSelectionStopsTheUnlockCount)
{
    poller.startUnlockCount();
    ticks.advance(500);
    QByteArray body(28, '\0');
    body[0] = 'M';
    dispatcher.HidLink1RecvData(BuildReply(9, body), 64);
    ASSERT_EQ(state.selectedDeviceType(), 9);
    EXPECT_FALSE(poller.unlockCounting());

    // Locked by hand so that a count still running would show: 500 + 5000 ms is well past its 2000
    // ms.
    state.setSelectionEnabled(false);
    ticks.advance(5000);
    EXPECT_FALSE(state.selectionEnabled());
}

TEST_F(StartPollerTest, PollAsksForTheMeasuredValuesEveryIntervalWhilePolling)
{
    const struct
    {
        int intervalMs; // 0: the default
        int elapsedMs;
        int polls;
    } cases[] = {
        {0, 999, 0}, {0, 1000, 1}, {0, 3500, 3}, {50, 49, 0}, {50, 1000, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.intervalMs << " ms interval, " << c.elapsedMs);
        ManualTicks clock;
        // The fixture's poller shares this polling state, but its own ticks stand still here, so
        // the reports in the port come from this one.
        StartPoller own(state, sender, presenter, clock);
        if (c.intervalMs > 0)
            own.setPollInterval(c.intervalMs);
        port.written.clear();
        state.setPolling(true);
        clock.advance(c.elapsedMs);
        // Only whole intervals count: 3500 ms at the default 1000 ms gives 3 polls. Comparing
        // lists checks the bytes of each report as well as their number.
        EXPECT_EQ(port.written, QList<QByteArray>(c.polls, kPoll));
        state.setPolling(false);
    }
}

TEST_F(StartPollerTest, PollStopsWithThePollingStateAndResumesWithAFullInterval)
{
    state.setPolling(true);
    ticks.advance(1000);
    ASSERT_EQ(port.written.size(), 1);
    EXPECT_TRUE(poller.pollRunning());

    state.setPolling(false);
    EXPECT_FALSE(poller.pollRunning());
    ticks.advance(5000);
    EXPECT_EQ(port.written.size(), 1);

    state.setPolling(true);
    // The interval starts afresh at the resume, so 999 ms bring nothing and the next one brings
    // the second poll.
    ticks.advance(999);
    EXPECT_EQ(port.written.size(), 1);
    ticks.advance(1);
    EXPECT_EQ(port.written.size(), 2);
}

} // namespace
