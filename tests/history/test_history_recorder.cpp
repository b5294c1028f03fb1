// The history of transfers on the simulated transmitter: one entry per read, write, trim write
// and output test, whatever their outcome, and a history that cannot be kept never stops one.

#include "base/account_name.h"
#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "config/config_block.h"
#include "config/config_compare.h"
#include "dialogs/dialog_actions.h"
#include "editor/editor_actions.h"
#include "history/history_details.h"
#include "history/history_recorder.h"
#include "link/hid_link.h"
#include "model/app_state.h"
#include "model/change_reasons.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "shell/workbench.h"
#include "sim/transmitter_simulator.h"
#include "support/sqlite_driver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The longest wait for a signal. A wait ends as soon as its signal comes, so a large value costs
// time just when a test fails.
constexpr int kWaitMs = 5000;

// A test calls start() for a device type, then runs its commands through transfer(), which hands
// back the entry as the store holds it. Tests that must look at the moment before an entry exists,
// or at a history that cannot be kept, use their own signal spies instead.
class HistoryRecorderTest : public ::testing::Test
{
  protected:
    // A fatal failure here keeps the test body from running, so a missing SQLite driver is
    // reported once and not as a row of odd history errors.
    void SetUp() override { ASSERT_TRUE(testsupport::SqliteDriverInstalled()); }

    QString historyPath() const { return m_dir.filePath(QStringLiteral("history.sqlite")); }

    /// A workbench on a simulated transmitter of `type`, connected, with the window's model
    /// laid out for it.
    void start(int type = 1, const QString& path = QString())
    {
        bench = std::make_unique<Workbench>(WorkbenchOptions{true, type, 0, 1}, messages);
        // The history is set before init and before the link goes active, so it is in place when
        // the first transfer runs. A test may pass another path to get a history that cannot be
        // opened.
        bench->keepHistory(path.isEmpty() ? historyPath() : path);
        // Created before the link is activated so that the connection signal cannot slip past.
        QSignalSpy connected(&bench->link(), &THidLink::OnConnectionEvent);
        ASSERT_TRUE(bench->init());
        bench->setLinkActive(true);
        ASSERT_TRUE(connected.wait(kWaitMs));
        bench->state().setDeviceTypeChosen(true);
        // The type is chosen as the start window would, not taken from the poll.
        bench->state().setDeviceListIndex(DeviceCatalog::byCode(type)->listIndex);
        // Acts on the list index set just above, so the two calls must stay in this order.
        bench->state().SelectDeviceTypeFromList();
        ConfigCompare::prepareModel(bench->editor(), type);
    }

    /// Runs `start` and waits until the history has one more entry; that entry.
    HistoryEntry transfer(const std::function<void()>& begin)
    {
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // an entry. The failure is added by hand and an empty entry goes back.
        if (!bench->history()) {
            ADD_FAILURE() << "no history";
            return {};
        }
        // Listens before the transfer begins. The wait below looks for a signal that comes after
        // begin has returned, so an entry added inside begin would not satisfy it.
        QSignalSpy added(bench->history(), &HistoryRecorder::added);
        begin();
        EXPECT_TRUE(added.wait(kWaitMs))
            << bench->logs().lines(LogList::MemoLog).join('\n').toStdString();
        HistoryEntry e;
        // The signal's first argument is the entry's number. The entry is read back from the
        // store, so the tests check what was really kept. The empty check comes first because
        // first() needs an element.
        if (added.isEmpty() || bench->history()->store().entry(added.first().at(0).toLongLong(),
                                                               e) != HistoryLookup::Found)
            ADD_FAILURE() << "no entry";
        return e;
    }

    /// Lets the progress dialog run into its time-out without waiting three seconds.
    void timeOut()
    {
        // Runs one tick more than kMaxTicks, which takes the supervisor past its limit.
        for (int i = 0; i <= TransferSupervisor::kMaxTicks; ++i)
            bench->supervisor().Timer1Timer();
        // Closes the dialog, which ends the transfer and lets its entry be written. The resend
        // test leaves this step out for that reason.
        bench->supervisor().Button1Click();
    }

    QTemporaryDir m_dir;
    RecordingUserMessages messages;
    // Built by start(), since the type and the history path differ from test to test. Declared
    // last, it is destroyed first, while the messages and the folder it uses still exist.
    std::unique_ptr<Workbench> bench;
};

} // namespace

TEST_F(HistoryRecorderTest, EveryKindOfTransferLeavesOneEntry)
{
    start(1);
    // The read comes first because the write after it is compared with it to find the changed
    // fields.
    const HistoryEntry read = transfer([&] { bench->editorActions().BtnLesenClick(); });
    EXPECT_EQ(read.action, QStringLiteral("read"));
    EXPECT_EQ(read.outcome, QStringLiteral("verified"));
    EXPECT_EQ(read.typeCode, 1);
    EXPECT_EQ(read.typeName, QStringLiteral("VKT-LED"));
    EXPECT_EQ(read.version, QStringLiteral("0.0.0.7"));
    // The account's name from the system, whatever the environment says.
    EXPECT_EQ(read.user, AccountName());
    EXPECT_FALSE(read.user.isEmpty());
    EXPECT_FALSE(read.host.isEmpty());
    EXPECT_FALSE(read.product.isEmpty());
    // The first byte tells a read from a write, so it is checked by itself and the simulator's
    // block is compared from the second byte on.
    EXPECT_EQ(read.block.left(1), "R");
    EXPECT_EQ(read.block.mid(1), bench->simulator()->block().mid(1));
    // Two checksum bytes written as four hex digits, as in the "1234" of the failure test.
    EXPECT_EQ(read.checksum.size(), 4);
    EXPECT_TRUE(read.timeUtc.isValid());

    // One field is changed, so exactly one key is expected in the write's list. The window's field
    // name and the configuration key differ: FloatSpinEdit_r_min is kept as LED.rot_von.
    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_r_min"), 4);
    // Deliberately relative, to show that the entry gets the full path.
    bench->editor().setFileName(QStringLiteral("anlage.kez"));
    const HistoryEntry write = transfer([&] { bench->editorActions().BtnSchreibenClick(1); });
    EXPECT_EQ(write.action, QStringLiteral("write"));
    EXPECT_EQ(write.outcome, QStringLiteral("verified"));
    // Named absolutely: the entry means the same file wherever the history is read.
    EXPECT_EQ(write.file, QDir::current().absoluteFilePath(QStringLiteral("anlage.kez")));
    EXPECT_EQ(write.changed, QStringList{QStringLiteral("LED.rot_von")});
    EXPECT_EQ(write.block.left(1), "W");
    EXPECT_EQ(write.block.mid(1), bench->simulator()->block().mid(1));

    const HistoryEntry test = transfer([&] { bench->editorActions().outputTest("Btn4mA"); });
    EXPECT_EQ(test.action, QStringLiteral("output-test"));
    EXPECT_EQ(test.outcome, QStringLiteral("verified"));
    // An output test is a short command without a checksum of its own, so the column stays empty.
    EXPECT_TRUE(test.checksum.isEmpty());
    // The button for 4 mA sends 28, which is 40 tenths of a milliampere.
    EXPECT_EQ(test.block, QByteArray("TA\x01\x28", 4));
    EXPECT_EQ(HistoryCommandText(test, bench->texts()),
              QString::fromUtf8("Analogausgang 1 → 4 mA"));

    const HistoryEntry trim = transfer([&] { bench->dialogActions().writeCellTrim(); });
    EXPECT_EQ(trim.action, QStringLiteral("trim-write"));

    // The poll and the checksum query are not transfers of a configuration.
    EXPECT_EQ(bench->history()->store().list().value().size(), 4u);
}

TEST_F(HistoryRecorderTest, FailuresAreKeptWithTheirOutcome)
{
    start(9);
    // The next reply is swallowed, so the read stays open until the ticks in timeOut() end it.
    bench->simulator()->dropReplies(1);
    const HistoryEntry timedOut = transfer([&] {
        bench->editorActions().BtnLesenClick();
        timeOut();
    });
    EXPECT_EQ(timedOut.outcome, QStringLiteral("timed-out"));
    EXPECT_EQ(timedOut.message, bench->texts().rs(u"rstimeout"));

    // The checksum bytes of the code 9 block replaced by 34 12 (low byte first): "1234".
    QByteArray broken = bench->simulator()->block();
    broken[broken.size() - 2] = '\x34';
    broken[broken.size() - 1] = '\x12';
    ASSERT_TRUE(bench->simulator()->setBlock(broken));
    // The wait for failed must come before the close. Closing while nothing has arrived would give
    // "abandoned", as in the last case of this test. A fatal failure inside the lambda leaves just
    // the lambda, so transfer() still goes on to look for an entry.
    const HistoryEntry crc = transfer([&] {
        QSignalSpy failed(&bench->supervisor(), &TransferSupervisor::failed);
        bench->editorActions().BtnLesenClick();
        ASSERT_TRUE(failed.wait(kWaitMs));
        bench->supervisor().Button1Click();
    });
    EXPECT_EQ(crc.outcome, QStringLiteral("failed"));
    EXPECT_TRUE(crc.message.startsWith(bench->texts().rs(u"rscrc1"))) << crc.message.toStdString();
    // The received bytes are kept although they failed, so the history can show what came.
    EXPECT_EQ(crc.block.mid(1), broken.mid(1));
    // This is the checksum that arrived in the block, not the one calculated from it.
    EXPECT_EQ(crc.checksum, QStringLiteral("1234"));

    // Closed before anything came: abandoned.
    bench->simulator()->dropReplies(1);
    // No ticks run here. That is the difference from the first case: the same lost reply is
    // "timed-out" after the limit and "abandoned" when the dialog is closed earlier.
    const HistoryEntry closed = transfer([&] {
        bench->editorActions().BtnLesenClick();
        bench->supervisor().Button1Click();
    });
    EXPECT_EQ(closed.outcome, QStringLiteral("abandoned"));
}

TEST_F(HistoryRecorderTest, ATakenOverBlockIsWrittenAgainByteForByte)
{
    start(3);
    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_opto_min_1"), 12);
    const HistoryEntry write = transfer([&] { bench->editorActions().BtnSchreibenClick(3); });
    // Fatal because the rest of the test takes this block back; without a verified write there
    // would be nothing meaningful to compare.
    ASSERT_EQ(write.outcome, QStringLiteral("verified"));

    // Another configuration in the window, then the stored one taken back.
    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_opto_min_1"), 40);
    // A second field is moved as well, so taking the block over has to restore more than the value
    // the test wrote.
    bench->editor().userSetIndex(QStringLiteral("CB_Messbereich"), 3);
    QString error;
    ASSERT_TRUE(ApplyHistoryBlock(bench->receiver(), write, &error)) << error.toStdString();
    // A log of its own, which keeps the rebuild's lines out of the workbench's logs.
    Logs scratch;
    // Compares the complete block, first letter included: the editor must produce the written
    // bytes again from what it took over.
    EXPECT_EQ(BuildConfigurationBlock(bench->editor(), 3, scratch).block, write.block);

    // The bytes are still a valid configuration and just the action differs, so the refusal must
    // come from the action.
    HistoryEntry test = write;
    test.action = QStringLiteral("output-test");
    EXPECT_FALSE(ApplyHistoryBlock(bench->receiver(), test, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(HistoryRecorderTest, AHistoryThatCannotBeWrittenNeverStopsATransfer)
{
    // A folder in the file's place: it can be neither opened nor moved aside.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    // start() also asserts that init succeeds and the link connects, so a history that cannot be
    // opened must not hinder the start either.
    start(1, blocked);
    // One spy serves the three reads of this test: each wait looks for the next signal, not for
    // one already counted.
    QSignalSpy done(&bench->supervisor(), &TransferSupervisor::done);
    bench->editorActions().BtnLesenClick();
    ASSERT_TRUE(done.wait(kWaitMs));
    bench->editorActions().BtnLesenClick();
    ASSERT_TRUE(done.wait(kWaitMs));
    const QStringList said =
        bench->logs().lines(LogList::MemoLog).filter(QStringLiteral("Verlauf nicht verfügbar"));
    // Two reads went unrecorded, yet the log says so once.
    EXPECT_EQ(said.size(), 1) << bench->logs().lines(LogList::MemoLog).join('\n').toStdString();
    // No message box either, unlike the damaged history below, where the technician is told.
    EXPECT_TRUE(messages.messages.isEmpty());
    // Each entry that was not kept is said to whoever listens (the command-line tool).
    QSignalSpy lost(bench->history(), &HistoryRecorder::notRecorded);
    bench->editorActions().BtnLesenClick();
    ASSERT_TRUE(done.wait(kWaitMs));
    // A second wait, because the report that the entry was lost comes after the transfer is done.
    ASSERT_TRUE(lost.wait(kWaitMs));
    EXPECT_TRUE(lost.first().at(0).toString().contains(QStringLiteral("cannot be opened")));
}

TEST_F(HistoryRecorderTest, ADamagedHistoryIsKeptAsideAndTheTechnicianTold)
{
    // Written and closed before start(), which hands this path to the workbench. The filler bytes
    // lack the header of an SQLite file, so it cannot be read as a database.
    QFile damaged(historyPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(2048, '\x7f'));
    damaged.close();
    start(1);
    // Exactly one message, and it names the file the old history was moved to, so that it can be
    // found again.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().contains(QStringLiteral(".damaged-")));
    const QStringList aside =
        QDir(m_dir.path()).entryList({QStringLiteral("history.sqlite.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    // Shows that a fresh history has taken the original path: the entry is added and read back as
    // usual.
    const HistoryEntry read = transfer([&] { bench->editorActions().BtnLesenClick(); });
    EXPECT_EQ(read.outcome, QStringLiteral("verified"));
}

TEST_F(HistoryRecorderTest, AResendBelongsToTheTransferItRepeats)
{
    start(9);
    // One reply is dropped, so the first attempt runs out of time and the resend gets its answer.
    bench->simulator()->dropReplies(1);
    const HistoryEntry read = transfer([&] {
        bench->editorActions().BtnLesenClick();
        // The ticks of timeOut() without its closing click. Closing would end the transfer and
        // write an entry before the resend could belong to it.
        for (int i = 0; i <= TransferSupervisor::kMaxTicks; ++i)
            bench->supervisor().Timer1Timer();
        ASSERT_TRUE(bench->supervisor().resendEnabled());
        bench->supervisor().ResendButtonClick();
    });
    // The entry tells how the transfer ended: the time-out before the resend leaves no trace in
    // the outcome.
    EXPECT_EQ(read.outcome, QStringLiteral("verified"));
    EXPECT_EQ(read.action, QStringLiteral("read"));
    // Another command is another transfer.
    transfer([&] { bench->editorActions().BtnLesenClick(); });
    // Two entries for three attempts: the read with its resend is one, the later read is the
    // other.
    EXPECT_EQ(bench->history()->store().list().value().size(), 2u);
}

// Cut off by an unplug once the transmitter had the command: it may have applied it.
TEST_F(HistoryRecorderTest, AnUnplugDuringATransferIsKeptAsInterrupted)
{
    const struct
    {
        const char* action;
        // Takes the workbench as an argument because the table is built before start() creates it.
        std::function<void(Workbench&)> begin;
    } transfers[] = {
        {"read", [](Workbench& w) { w.editorActions().BtnLesenClick(); }},
        {"write", [](Workbench& w) { w.editorActions().BtnSchreibenClick(9); }},
        {"trim-write", [](Workbench& w) { w.dialogActions().writeCellTrim(); }},
        {"output-test", [](Workbench& w) { w.editorActions().outputTest("Btn20mA"); }},
    };
    // Started once for the four kinds of transfer. The history is shared, and transfer() picks out
    // the entry added in its own round.
    start(9);
    for (const auto& t : transfers) {
        SCOPED_TRACE(t.action);
        // False in the first round, where start() has just connected. Later rounds begin with the
        // transmitter still unplugged by the one before.
        if (!bench->link().IsConnected()) {
            QSignalSpy connected(&bench->link(), &THidLink::OnConnectionEvent);
            bench->simulator()->replug();
            ASSERT_TRUE(connected.wait(kWaitMs));
        }
        // Set once the link is up again and right before the transfer, so that the command cut off
        // is the one under test.
        bench->simulator()->unplugOnNextCommand();
        const HistoryEntry cut = transfer([&] {
            QSignalSpy lost(&bench->link(), &THidLink::OnConnectionEvent);
            t.begin(*bench);
            // The loss of the link must be known before the ticks run. Although the dialog then
            // passes its limit, the outcome is "interrupted" and not "timed-out".
            ASSERT_TRUE(lost.wait(kWaitMs));
            timeOut();
        });
        EXPECT_EQ(cut.action, QLatin1String(t.action));
        EXPECT_EQ(cut.outcome, QStringLiteral("interrupted"));
        EXPECT_TRUE(cut.message.contains(QStringLiteral("getrennt"))) << cut.message.toStdString();
        // The product name must still be in the entry although the transmitter is gone when it is
        // written.
        EXPECT_FALSE(cut.product.isEmpty());
    }
}

TEST_F(HistoryRecorderTest, AReadSavedToAFileWaitsForTheSaveAndSaysHowItWent)
{
    start(9);
    // The folder is not created, but no file is written here anyway: the test reports the failed
    // save itself through readSaved.
    const QString file = m_dir.filePath(QStringLiteral("nowhere/read.kez"));
    // A spy of its own instead of transfer(), since the test has to see that no entry exists yet
    // after the read is done.
    QSignalSpy added(bench->history(), &HistoryRecorder::added);
    QSignalSpy done(&bench->supervisor(), &TransferSupervisor::done);
    // Must come before the read: it marks the next one as having a file to wait for.
    bench->history()->setNextReadFile(file);
    bench->editorActions().BtnLesenClick();
    ASSERT_TRUE(done.wait(kWaitMs));
    // The verified read is not written before its file was saved (or not).
    QTest::qWait(50);
    EXPECT_TRUE(added.isEmpty());
    bench->history()->readSaved(file, false, QStringLiteral("the folder does not exist"));
    // No wait is needed: the entry is added before readSaved returns.
    ASSERT_EQ(added.size(), 1);
    HistoryEntry e;
    ASSERT_EQ(bench->history()->store().entry(added.first().at(0).toLongLong(), e),
              HistoryLookup::Found);
    // The transfer and the save are judged separately. The read stays "verified", while the failed
    // save goes into the file's outcome and the message.
    EXPECT_EQ(e.outcome, QStringLiteral("verified"));
    EXPECT_EQ(e.file, file);
    EXPECT_EQ(e.fileOutcome, QStringLiteral("save-failed"));
    EXPECT_EQ(e.message, QStringLiteral("the folder does not exist"));
}

TEST_F(HistoryRecorderTest, ACalibrationRecordIsAnEntryOfItsOwn)
{
    start(9);
    // User, host, version and time are left out on purpose; the checks below expect them to be
    // filled in when the entry is added.
    HistoryEntry e;
    e.typeCode = 9;
    e.action = QLatin1String(kCalibrationAction);
    e.outcome = QStringLiteral("verified");
    e.message = QStringLiteral("kind=cell\nverdict=passed");
    QSignalSpy added(bench->history(), &HistoryRecorder::added);
    // addEntry reports success by its return value and sends added before it returns, so the count
    // below needs no event loop.
    ASSERT_TRUE(bench->history()->addEntry(e));
    ASSERT_EQ(added.size(), 1);
    HistoryEntry kept;
    ASSERT_EQ(bench->history()->store().entry(added.first().at(0).toLongLong(), kept),
              HistoryLookup::Found);
    EXPECT_EQ(kept.action, QStringLiteral("calibration"));
    EXPECT_EQ(kept.message, e.message);
    // Who, where and with what, as for a transfer; the time when none was given.
    const HistoryEntry read = transfer([this] { bench->editorActions().BtnLesenClick(); });
    EXPECT_EQ(kept.user, read.user);
    EXPECT_EQ(kept.host, read.host);
    EXPECT_FALSE(kept.version.isEmpty());
    EXPECT_EQ(kept.version, read.version);
    // The distance is taken without its sign, and a minute of slack allows for a slow machine.
    EXPECT_LE(std::abs(kept.timeUtc.secsTo(QDateTime::currentDateTimeUtc())), 60);
    HistoryFilter filter;
    filter.action = QLatin1String(kCalibrationAction);
    // The filter finds the calibration alone, while the list without one also holds the read.
    EXPECT_EQ(bench->history()->store().list(filter).value().size(), 1u);
    EXPECT_EQ(bench->history()->store().list().value().size(), 2u);
}

TEST_F(HistoryRecorderTest, ACalibrationThatCannotBeKeptIsSaidOnce)
{
    const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    start(9, blocked);
    HistoryEntry e;
    e.action = QLatin1String(kCalibrationAction);
    // Both calls report the failure to their caller; just the line in the log is held back the
    // second time.
    EXPECT_FALSE(bench->history()->addEntry(e));
    EXPECT_FALSE(bench->history()->addEntry(e));
    EXPECT_EQ(bench->logs()
                  .lines(LogList::MemoLog)
                  .filter(QStringLiteral("Verlauf nicht verfügbar"))
                  .size(),
              1);
}

// Before each change the reason is asked and goes into its entry; a cancelled question or a
// required reason left out sends nothing. A restore writes an entry's configuration back and
// says which one, with old -> new against the read before it.
TEST_F(HistoryRecorderTest, EveryChangeIsAskedWhyAndARestoreNamesItsEntry)
{
    start(1);
    const HistoryEntry read = transfer([&] { bench->editorActions().BtnLesenClick(); });
    ASSERT_EQ(read.outcome, QStringLiteral("verified"));
    // A read changes nothing on the transmitter, so no reason is asked for it.
    EXPECT_TRUE(messages.reasonQuestions.empty());

    // The answer is laid down before the write, because the question is asked while the write is
    // being started.
    messages.reasonAnswers = {AuditReason{QStringLiteral("maintenance"), QStringLiteral("Pumpe")}};
    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_r_min"), 4);
    const HistoryEntry write = transfer([&] { bench->editorActions().BtnSchreibenClick(1); });
    ASSERT_EQ(messages.reasonQuestions.size(), 1u);
    EXPECT_EQ(messages.reasonQuestions.back().change, QStringLiteral("Konfiguration schreiben"));
    EXPECT_EQ(write.reasonKind, QStringLiteral("maintenance"));
    EXPECT_EQ(write.reason, QStringLiteral("Pumpe"));
    // The kind is stored as a fixed word and translated for display, "maintenance" becoming
    // "Wartung", with the free text after the colon.
    EXPECT_EQ(HistoryReasonText(write, bench->texts()), QStringLiteral("Wartung: Pumpe"));

    // Offered again for the output test; cancelled, nothing goes out and nothing is recorded.
    const qsizetype commands = bench->simulator()->receivedCommands().size();
    // No value means the question was cancelled. An empty AuditReason, used further down, means it
    // was answered with nothing filled in.
    messages.reasonAnswers = {std::nullopt};
    bench->editorActions().outputTest("Btn4mA");
    ASSERT_EQ(messages.reasonQuestions.size(), 2u);
    EXPECT_EQ(messages.reasonQuestions.back().change, QStringLiteral("Ausgangstest"));
    // The text given for the write comes back as the suggestion, so it need not be typed again.
    EXPECT_EQ(messages.reasonQuestions.back().suggestion.text, QStringLiteral("Pumpe"));
    // Leaves the event loop time to send a command, so that an unchanged count afterwards means
    // something.
    QTest::qWait(50);
    EXPECT_EQ(bench->simulator()->receivedCommands().size(), commands);

    // Required and left empty: refused with the reason, nothing sent.
    bench->reasons().setRequired(true);
    messages.reasonAnswers = {AuditReason{}};
    bench->dialogActions().writeCellTrim();
    EXPECT_TRUE(messages.reasonQuestions.back().required);
    // The message names the setting that makes the reason compulsory.
    EXPECT_TRUE(messages.messages.last().contains(QStringLiteral("audit/requireReason")));
    QTest::qWait(50);
    EXPECT_EQ(bench->simulator()->receivedCommands().size(), commands);
    // Switched off again so that the restore below runs under the same rule as the first write.
    bench->reasons().setRequired(false);

    // The read's configuration written back over the write.
    messages.reasonAnswers = {AuditReason{QStringLiteral("reset"), QString()}};
    QString error;
    // Caught by reference in the lambda, since transfer() hands back just the entry and the result
    // of the call is needed too.
    bool restored = false;
    const HistoryEntry restore =
        transfer([&] { restored = bench->restoreFromHistory(read.id, &error); });
    ASSERT_TRUE(restored) << error.toStdString();
    EXPECT_EQ(messages.reasonQuestions.back().change,
              QStringLiteral("Konfiguration wiederherstellen"));
    EXPECT_EQ(restore.action, QStringLiteral("restore"));
    EXPECT_EQ(restore.outcome, QStringLiteral("verified"));
    // The entry keeps the number of the read it came from, which the detail line further down
    // shows.
    EXPECT_EQ(restore.sourceEntry, read.id);
    EXPECT_EQ(restore.reasonKind, QStringLiteral("reset"));
    // Compared from the second byte on because the source is a read block, whose first letter is
    // R.
    EXPECT_EQ(restore.block.mid(1), read.block.mid(1));
    // Against the write before it, the one field comes back.
    const QStringList changes = HistoryChangeLines(restore, bench->texts());
    // Fatal because the next check takes the first line. One line is right: the write changed one
    // field and the restore undoes it.
    ASSERT_EQ(changes.size(), 1) << changes.join('\n').toStdString();
    // The old value is the 4 from the write, not the one from the read, so the comparison runs
    // against the latest known state.
    EXPECT_TRUE(changes.first().contains(QStringLiteral("4,0 → ")))
        << changes.first().toStdString();
    EXPECT_TRUE(HistoryDetailLines(restore, bench->texts())
                    .contains(QStringLiteral("Wiederhergestellt aus Eintrag #%1").arg(read.id)));

    // Another type's entry is not taken.
    HistoryEntry foreign = read;
    // A copy of a good read with another type code, so nothing but the type can be the reason for
    // the refusal.
    foreign.typeCode = 9;
    // The test relies on add putting the new entry's number into foreign.id; with the number of
    // the copied read, the restore would be of type 1.
    ASSERT_TRUE(bench->history()->store().add(foreign));
    EXPECT_FALSE(bench->restoreFromHistory(foreign.id, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("type 9"))) << error.toStdString();
}
