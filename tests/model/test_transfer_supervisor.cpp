/*
 * Drives a TransferSupervisor by hand and checks what its dialog shows, which signals it emits and
 * what happens to the transfer pause in AppState. StartTransfer opens the dialog, sets the pause
 * and starts the timer; ticks then move the position until an answer, a failure or the time-out
 * ends the wait. An answer or a closing click hides the dialog and lifts the pause, while a
 * failure or time-out leaves both in place and enables resending. The fixture calls the timer
 * handler directly, so no event loop runs and no real time passes.
 */
#include "base/texts.h"
#include "model/app_state.h"
#include "model/transfer_supervisor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Compared with the label character by character. The fixture loads no catalogue into its Texts,
// so this is the wording shown without a translation.
const QString kTimeout = QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem.");
const QString kCaption = QStringLiteral("Lese Konfiguration");

class TransferSupervisorTest : public ::testing::Test
{
  protected:
    // Stands in for n timer intervals by calling the handler itself. The handler runs even if the
    // timer has stopped, so the caller has to choose n with the 31-tick limit in mind.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            supervisor.Timer1Timer();
    }

    // Declaration order matters here: state and texts must exist before the supervisor is built
    // from them, and they are destroyed after it. GoogleTest makes a new fixture for each test, so
    // nothing carries over between tests.
    AppState state;
    Texts texts;
    TransferSupervisor supervisor{state, texts};
};

// The state before the first StartTransfer. The log starts out visible with one placeholder line,
// which the next test shows being emptied and hidden by the first start.
TEST_F(TransferSupervisorTest, StartsWithTheFormDefaults)
{
    EXPECT_EQ(supervisor.label(), QStringLiteral("Label1"));
    EXPECT_EQ(supervisor.logLines(), QStringList{QStringLiteral("Log")});
    EXPECT_TRUE(supervisor.logVisible());
    EXPECT_EQ(supervisor.position(), 0);
    EXPECT_FALSE(supervisor.resendEnabled());
    EXPECT_FALSE(supervisor.isShown());
    EXPECT_FALSE(supervisor.timerRunning());
}

TEST_F(TransferSupervisorTest, StartTransferSetsPauseAndWaits)
{
    // A spy records only what is emitted after its construction, so it has to be made before the
    // call under test.
    QSignalSpy started(&supervisor, &TransferSupervisor::started);
    supervisor.StartTransfer(kCaption);

    EXPECT_TRUE(state.transferPause());
    EXPECT_TRUE(supervisor.isShown());
    EXPECT_TRUE(supervisor.timerRunning());
    EXPECT_EQ(supervisor.TickCount(), 0);
    EXPECT_EQ(supervisor.label(), kCaption);
    EXPECT_TRUE(supervisor.logLines().isEmpty());
    EXPECT_FALSE(supervisor.logVisible());
    EXPECT_FALSE(supervisor.resendEnabled());
    // ASSERT rather than EXPECT, because the next line reads the first recorded emission and must
    // not run when there is none.
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toString(), kCaption);
}

TEST_F(TransferSupervisorTest, AcknowledgementAfterTwoSecondsClosesAndLiftsPause)
{
    QSignalSpy closed(&supervisor, &TransferSupervisor::closed);
    QSignalSpy done(&supervisor, &TransferSupervisor::done);
    supervisor.StartTransfer(kCaption);
    // 20 ticks of 100 ms are the two seconds in the test's name; the interval itself is checked in
    // the last test.
    ticks(20);
    EXPECT_EQ(supervisor.position(), 20);

    supervisor.TransferDone();

    EXPECT_FALSE(supervisor.isShown());
    EXPECT_FALSE(state.transferPause());
    EXPECT_FALSE(supervisor.timerRunning());
    EXPECT_FALSE(supervisor.resendEnabled());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(done.count(), 1);
}

// The position stops at 30. Tick 31 does not move it but swaps the label for the time-out text,
// stops the timer and enables resending, about 3.1 s after the start.
TEST_F(TransferSupervisorTest, TimesOutOnTheThirtyFirstTick)
{
    struct Checkpoint
    {
        // Counted from StartTransfer, not from the previous checkpoint.
        int tick;
        int position;
        QString label;
        bool resend;
        bool running;
        int timeouts;
    };
    const std::vector<Checkpoint> checkpoints = {
        {1, 1, kCaption, false, true, 0},
        {29, 29, kCaption, false, true, 0},
        {30, 30, kCaption, false, true, 0},
        {31, 30, kTimeout, true, false, 1},
    };
    QSignalSpy timedOut(&supervisor, &TransferSupervisor::timedOut);
    supervisor.StartTransfer(kCaption);
    int done = 0;
    for (const Checkpoint& c : checkpoints) {
        // Runs only the ticks still due since the last checkpoint: 1, 28, 1 and 1.
        ticks(c.tick - done);
        done = c.tick;
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(supervisor.position(), c.position);
        EXPECT_EQ(supervisor.label(), c.label);
        EXPECT_EQ(supervisor.resendEnabled(), c.resend);
        EXPECT_EQ(supervisor.timerRunning(), c.running);
        EXPECT_EQ(timedOut.count(), c.timeouts);
        // Holds at the time-out too: running out of time neither closes the dialog nor lifts the
        // pause.
        EXPECT_TRUE(state.transferPause());
        EXPECT_TRUE(supervisor.isShown());
    }
}

TEST_F(TransferSupervisorTest, LateAnswerAfterTimeOutStillCloses)
{
    supervisor.StartTransfer(kCaption);
    ticks(31);
    ASSERT_EQ(supervisor.label(), kTimeout);

    supervisor.TransferDone();

    EXPECT_FALSE(supervisor.isShown());
    EXPECT_FALSE(state.transferPause());
    EXPECT_FALSE(supervisor.resendEnabled());
}

TEST_F(TransferSupervisorTest, ChecksumMismatchKeepsDialogOpenWithMessage)
{
    // The carriage returns stay inside the message: the log gets one entry, not three.
    const QString crc = QStringLiteral("CRC Fehler. \rErwartet: 1234\rEmpfangen: 5678");
    QSignalSpy failed(&supervisor, &TransferSupervisor::failed);
    QSignalSpy closed(&supervisor, &TransferSupervisor::closed);
    supervisor.StartTransfer(kCaption);
    ticks(5);

    // Failing after 5 ticks freezes the run where it stands: position 5 and the caption remain,
    // and only the log and the resend button change.
    supervisor.TransferFailed(crc);

    EXPECT_TRUE(supervisor.isShown());
    EXPECT_TRUE(state.transferPause());
    EXPECT_FALSE(supervisor.timerRunning());
    EXPECT_TRUE(supervisor.resendEnabled());
    EXPECT_TRUE(supervisor.logVisible());
    EXPECT_EQ(supervisor.logLines(), QStringList{crc});
    EXPECT_EQ(supervisor.label(), kCaption);
    EXPECT_EQ(supervisor.position(), 5);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), crc);
    EXPECT_EQ(closed.count(), 0);

    // A further failure adds one entry; an empty message adds none.
    supervisor.TransferFailed(QStringLiteral("Versionskonflikt."));
    supervisor.TransferFailed(QString());
    EXPECT_EQ(supervisor.logLines(), (QStringList{crc, QStringLiteral("Versionskonflikt.")}));
    EXPECT_TRUE(supervisor.isShown());
}

// With no text there is nothing to log, so the log stays hidden as StartTransfer left it. The
// failure still counts: the timer stops and resending is enabled.
TEST_F(TransferSupervisorTest, EmptyFailureMessageLeavesLogHidden)
{
    supervisor.StartTransfer(kCaption);
    supervisor.TransferFailed(QString());
    EXPECT_FALSE(supervisor.logVisible());
    EXPECT_TRUE(supervisor.logLines().isEmpty());
    EXPECT_TRUE(supervisor.resendEnabled());
    EXPECT_FALSE(supervisor.timerRunning());
}

TEST_F(TransferSupervisorTest, SecondStartWhileOpenRestartsWithNewCaption)
{
    const QString second = QStringLiteral("Schreibe Konfiguration");
    supervisor.StartTransfer(kCaption);
    // Time-out and failure together leave the label, position, log and resend button all changed,
    // so the restart has something to reset in each.
    ticks(31);
    supervisor.TransferFailed(QStringLiteral("CRC Fehler. "));

    supervisor.StartTransfer(second);

    EXPECT_TRUE(state.transferPause());
    EXPECT_EQ(supervisor.label(), second);
    EXPECT_EQ(supervisor.TickCount(), 0);
    EXPECT_EQ(supervisor.position(), 0);
    EXPECT_TRUE(supervisor.timerRunning());
    EXPECT_FALSE(supervisor.resendEnabled());
    EXPECT_FALSE(supervisor.logVisible());
    EXPECT_TRUE(supervisor.logLines().isEmpty());
    // The second run can time out again after the same 31 ticks.
    ticks(31);
    EXPECT_EQ(supervisor.label(), kTimeout);
}

TEST_F(TransferSupervisorTest, EveryWayOfClosingLiftsThePause)
{
    struct Way
    {
        const char* name;
        std::function<void(TransferSupervisor&)> close;
    };
    const std::vector<Way> ways = {
        {"Schließen", [](TransferSupervisor& s) { s.Button1Click(); }},
        {"close box", [](TransferSupervisor& s) { s.FormClose(); }},
        {"answer", [](TransferSupervisor& s) { s.TransferDone(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // 3 ticks close a dialog that is still waiting, 31 one that has already timed out. The
        // same supervisor is reopened for all six combinations.
        for (int before : {3, 31}) {
            supervisor.StartTransfer(kCaption);
            ticks(before);
            // Made anew in each round, so it counts this closing alone.
            QSignalSpy closed(&supervisor, &TransferSupervisor::closed);

            way.close(supervisor);

            EXPECT_FALSE(state.transferPause());
            EXPECT_FALSE(supervisor.isShown());
            EXPECT_FALSE(supervisor.timerRunning());
            EXPECT_EQ(closed.count(), 1);
        }
    }
}

TEST_F(TransferSupervisorTest, SchliessenDisablesResend)
{
    supervisor.StartTransfer(kCaption);
    ticks(31);
    ASSERT_TRUE(supervisor.resendEnabled());
    supervisor.Button1Click();
    EXPECT_FALSE(supervisor.resendEnabled());
}

TEST_F(TransferSupervisorTest, ResendAsksForTheFrameAndChangesNothingElse)
{
    QSignalSpy resend(&supervisor, &TransferSupervisor::resendRequested);
    QSignalSpy changed(&supervisor, &TransferSupervisor::changed);
    supervisor.StartTransfer(kCaption);
    ticks(31);
    supervisor.TransferFailed(QStringLiteral("CRC Fehler. "));
    // Taken after the set-up, whose own changes would otherwise be counted against the resend
    // click.
    const int changesBefore = static_cast<int>(changed.count());

    // The click only emits the request. It does not restart the wait: the timer stays stopped and
    // the position stays at 30.
    supervisor.ResendButtonClick();

    EXPECT_EQ(resend.count(), 1);
    EXPECT_EQ(changed.count(), changesBefore);
    EXPECT_EQ(supervisor.label(), kTimeout);
    EXPECT_EQ(supervisor.position(), 30);
    EXPECT_EQ(supervisor.logLines(), QStringList{QStringLiteral("CRC Fehler. ")});
    EXPECT_FALSE(supervisor.timerRunning());
    EXPECT_TRUE(supervisor.resendEnabled());
    EXPECT_TRUE(state.transferPause());
    EXPECT_TRUE(supervisor.isShown());
}

TEST_F(TransferSupervisorTest, DisabledResendButtonDoesNothing)
{
    QSignalSpy resend(&supervisor, &TransferSupervisor::resendRequested);
    supervisor.StartTransfer(kCaption);
    // Called directly, past any disabled widget, so the supervisor itself has to ignore the click
    // while resending is off.
    supervisor.ResendButtonClick();
    EXPECT_EQ(resend.count(), 0);
}

TEST_F(TransferSupervisorTest, FailureWhileHiddenFillsLogThatNextStartEmpties)
{
    supervisor.StartTransfer(kCaption);
    supervisor.TransferDone();
    // Created after TransferDone so that the first closing is not counted.
    QSignalSpy closed(&supervisor, &TransferSupervisor::closed);

    supervisor.TransferFailed(QStringLiteral("Versionskonflikt."));

    EXPECT_FALSE(supervisor.isShown());
    EXPECT_FALSE(state.transferPause());
    EXPECT_EQ(supervisor.logLines(), QStringList{QStringLiteral("Versionskonflikt.")});
    EXPECT_TRUE(supervisor.logVisible());
    EXPECT_EQ(closed.count(), 0);

    supervisor.StartTransfer(kCaption);
    EXPECT_TRUE(supervisor.logLines().isEmpty());
    EXPECT_FALSE(supervisor.logVisible());
}

TEST_F(TransferSupervisorTest, AnswerWhileHiddenStillClearsThePause)
{
    QSignalSpy closed(&supervisor, &TransferSupervisor::closed);
    QSignalSpy done(&supervisor, &TransferSupervisor::done);
    // Sets the pause without StartTransfer, so the dialog was never open. The answer then reports
    // done but not closed.
    state.setTransferPause(true);

    supervisor.TransferDone();

    EXPECT_FALSE(state.transferPause());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(done.count(), 1);
}

TEST_F(TransferSupervisorTest, OwnsAHundredMillisecondTimer)
{
    // findChild sees the timer only because it is a QObject child of the supervisor.
    auto* timer = supervisor.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_FALSE(timer->isActive());
    supervisor.StartTransfer(kCaption);
    EXPECT_TRUE(timer->isActive());
}

} // namespace
