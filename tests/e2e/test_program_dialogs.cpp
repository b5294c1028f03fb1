// The progress dialog, the calibration dialogs, the log window's buttons and the old-hardware
// notice in the running program, against the simulated transmitter.

#include "gui/test_program_support.h"

#include "base/crc.h"
#include "base/logs.h"
#include "base/texts.h"
#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"
#include "sim/default_block.h"
#include "sim/transmitter_simulator.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>

using namespace programtest;

namespace {

class ProgramDialogsTest : public ProgramFixture
{
  protected:
    KommunikationForm& dialog() { return gui->kommunikationForm(); }
    QPushButton* resendButton() { return find<QPushButton>(dialog(), "ResendButton"); }
    QListWidget* failureLog() { return find<QListWidget>(dialog(), "Log"); }
    // Read anew on each call, so a test sees the caption change from the transfer's text to the
    // time-out text.
    QString label1() { return find<QLabel>(dialog(), "Label1")->text(); }

    /// Clicks a button and waits until the progress dialog it opened has closed again.
    bool clickAndWaitForTheAnswer(QWidget& window, const char* button)
    {
        QTest::mouseClick(find<QPushButton>(window, button), Qt::LeftButton);
        // Without this check a click that opened nothing would pass as an answered one, as the
        // dialog is hidden then too.
        EXPECT_TRUE(dialog().isVisible()) << button;
        return waitFor([this] { return !dialog().isVisible(); });
    }

    bool memoLogHas(const QString& line)
    {
        return bench->logs().lines(LogList::MemoLog).contains(line);
    }
};

// One row per trim, so that both dialogs go through the same steps. The dialog works with decimals
// and the transmitter stores tenths: -7.5 written becomes -75, and 153 in the transmitter is read
// back as 15.3.
struct TrimCase
{
    const char* what;
    const char* field;
    const char* opener; ///< configuration window button that opens the dialog
    const char* writeButton;
    double written;
    qint16 storedTenths;
    // Differs from storedTenths, so that the value shown after reading cannot be the one typed in
    // before.
    qint16 deviceTenths; ///< put into the transmitter before Lesen
    qint16 (TransmitterSimulator::*stored)() const;
    void (TransmitterSimulator::*store)(qint16);
};

// Type 9 answers both trims; the cable compensation only exists on the WOX types.
TEST_F(ProgramDialogsTest, TrimsAreWrittenAndReadThroughTheirDialogs)
{
    const std::vector<TrimCase> cases = {
        {"cell constant", "FSE_ZK", "Button5", "Panel4", -7.5, -75, 153,
         &TransmitterSimulator::cellTrim, &TransmitterSimulator::setCellTrim},
        {"cable", "FSE_TKOMP", "Button7", "Panel2", 42.3, 423, -987,
         &TransmitterSimulator::tempTrim, &TransmitterSimulator::setTempTrim},
    };
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    // The argument is a position in the selection, not a type number.
    openConfiguration(5);
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitterSimulator& sim = *bench->simulator();
        // The transmitter must not hold the target value yet, or the check after writing would
        // pass without a write.
        ASSERT_NE((sim.*c.stored)(), c.storedTenths);
        find<QPushButton>(gui->mainForm(), c.opener)->click();
        // The std::string makes this compare characters, where == on two char pointers would
        // compare addresses. Both branches are cast because the two forms need a common type.
        QDialog& form = std::string(c.field) == "FSE_ZK"
                            ? static_cast<QDialog&>(gui->abgleichZKForm())
                            : static_cast<QDialog&>(gui->abgleichTempForm());
        ASSERT_TRUE(form.isVisible());
        auto* spin = find<QDoubleSpinBox>(form, c.field);
        ASSERT_NE(spin, nullptr);

        spin->setValue(c.written);
        ASSERT_TRUE(clickAndWaitForTheAnswer(form, c.writeButton));
        // Checked in the transmitter, since the spin box would show the value even if nothing had
        // been sent.
        EXPECT_EQ((sim.*c.stored)(), c.storedTenths);

        (sim.*c.store)(c.deviceTenths);
        ASSERT_TRUE(clickAndWaitForTheAnswer(form, "Panel5"));
        EXPECT_DOUBLE_EQ(spin->value(), c.deviceTenths / 10.0);
        EXPECT_FALSE(bench->state().transferPause());

        // Closing and opening again keeps what was read.
        form.close();
        // The same spin pointer is used after reopening, so close() must hide the form and not
        // delete it.
        find<QPushButton>(gui->mainForm(), c.opener)->click();
        EXPECT_DOUBLE_EQ(spin->value(), c.deviceTenths / 10.0);
        form.close();
    }
    EXPECT_TRUE(memoLogHas(QStringLiteral("ZK Kompwert empfangen")));
    EXPECT_TRUE(memoLogHas(QStringLiteral("T Kompwert empfangen")));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
}

TEST_F(ProgramDialogsTest, ACorruptedAnswerKeepsTheDialogOpenWithTheMessageUntilTheResend)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    bench->simulator()->corruptNextChecksum();
    QTest::mouseClick(find<QPushButton>(gui->mainForm(), "BtnLesen"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return failureLog()->count() > 0; }));

    EXPECT_TRUE(dialog().isVisible());
    EXPECT_TRUE(failureLog()->isVisible());
    ASSERT_EQ(failureLog()->count(), 1);
    const QString message = failureLog()->item(0)->text();
    // Just the fixed parts of the message are compared; the two checksums in it depend on the data
    // sent.
    EXPECT_TRUE(message.startsWith(QStringLiteral("CRC Fehler. \nErwartet: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\nEmpfangen: "))) << message.toStdString();
    EXPECT_EQ(label1(), QStringLiteral("Lese Konfiguration"));
    EXPECT_TRUE(resendButton()->isEnabled());
    EXPECT_TRUE(bench->state().transferPause());
    // Shows that the line found after the resend belongs to the resend and not to the spoiled
    // answer.
    EXPECT_FALSE(memoLogHas(QStringLiteral("Konfig empfangen")));

    QTest::mouseClick(resendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialog().isVisible(); }));
    EXPECT_TRUE(memoLogHas(QStringLiteral("Konfig empfangen")));
    EXPECT_FALSE(bench->state().transferPause());
}

TEST_F(ProgramDialogsTest, AnAnswerAfterTheTimeOutStillClosesTheDialog)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    // The answer is held back but not dropped. The ticks below run back to back, so the supervisor
    // times out first.
    bench->simulator()->setReplyDelay(1000);
    QTest::mouseClick(find<QPushButton>(gui->mainForm(), "BtnLesen"), Qt::LeftButton);
    for (int tick = 0; tick <= TransferSupervisor::kMaxTicks; ++tick)
        bench->supervisor().Timer1Timer();
    ASSERT_EQ(label1(), bench->texts().rs(u"rstimeout"));
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_TRUE(resendButton()->isEnabled());

    // No resend is clicked: the late answer alone has to close the dialog, within the limit of
    // waitFor().
    ASSERT_TRUE(waitFor([&] { return !dialog().isVisible(); }));
    EXPECT_TRUE(memoLogHas(QStringLiteral("Konfig empfangen")));
    EXPECT_FALSE(bench->state().transferPause());
}

TEST_F(ProgramDialogsTest, TheChecksumQueryEndsWithItsLinesInsteadOfATimeOut)
{
    start(8);
    ASSERT_TRUE(waitConnected(*bench));
    gui->intro().TimerAutogetTimer();
    // Lets the poll's answer arrive first, so that it cannot mix with the answer to the query.
    ASSERT_TRUE(waitFor([&] { return bench->readings().ReportedDeviceType == 8; }));

    ASSERT_TRUE(clickAndWaitForTheAnswer(gui->logForm(), "Button2"));
    EXPECT_NE(label1(), bench->texts().rs(u"rstimeout"));
    EXPECT_EQ(failureLog()->count(), 0);
    EXPECT_FALSE(bench->state().transferPause());
    EXPECT_EQ(bench->state().selectedDeviceType(), 8);

    const QByteArray block = bench->simulator()->block();
    const QString stored = Hex4(StoredBlockChecksum(block));
    const QStringList lines = bench->logs().lines(LogList::MemoLog);
    // The second checksum leaves out the first byte and the last two. For a block of 10 bytes,
    // sliced(1, 7) covers bytes 1 to 7 and skips 0, 8 and 9.
    for (const QString& line :
         {QStringLiteral("Konfig CRC soll: ") + stored,
          QStringLiteral("Konfig CRC aktuel: ") +
              Hex4(CalcCrc16(QByteArrayView(block).sliced(1, block.size() - 3)))})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // filter() matches part of a line, so this counts the lines whatever value follows the prefix.
    EXPECT_EQ(lines.filter(QStringLiteral("Flash CRC ")).size(), 3);
}

TEST_F(ProgramDialogsTest, TheLoopTestIsAnsweredAndStopsThePoll)
{
    start(3);
    ASSERT_TRUE(waitConnected(*bench));
    // Polling and the older line are set up so that the checks below can see both go: the loop
    // test stops the poll and clears the old log line.
    bench->state().setPolling(true);
    bench->logs().append(LogList::MemoLog, QStringLiteral("older line"));

    find<QPushButton>(gui->logForm(), "Button5")->click();
    ASSERT_TRUE(waitFor([&] { return memoLogHas(QStringLiteral("Looptest OK")); }));
    EXPECT_FALSE(memoLogHas(QStringLiteral("older line")));
    EXPECT_FALSE(bench->state().polling());
    // Length 5 takes in the literal's closing zero byte, so the command is the four letters and a
    // 0.
    EXPECT_EQ(bench->simulator()->lastCommand(), QByteArray("TEST", 5));
    // The echo names no device type, so nothing was selected from it.
    EXPECT_EQ(bench->readings().ReportedDeviceType, 0);
}

struct OldFamilyCase
{
    int family;
    const char* name;
    const char* address; ///< "" when the family has no download
};

class OldFamilyTest : public ProgramFixture, public ::testing::WithParamInterface<OldFamilyCase>
{
};

TEST_P(OldFamilyTest, TheNoticeNamesTheFamilyAndOffersItsDownload)
{
    const OldFamilyCase& c = GetParam();
    WorkbenchOptions options = simulated(1);
    options.oldFamily = c.family;
    start(options);
    ASSERT_TRUE(waitConnected(*bench));
    bench->state().setPolling(true);
    bench->logs().append(LogList::MemoSend, QStringLiteral("older line"));
    gui->intro().TimerAutogetTimer();
    AlteHwForm& notice = gui->alteHWForm();
    ASSERT_TRUE(waitFor([&] { return notice.isVisible(); }));

    const QString name = QString::fromUtf8(c.name);
    const QString address = QString::fromUtf8(c.address);
    // The spacing counts: the label has two spaces after "eine", the log line one. For family 1
    // the name brings its own "alte" and a closing space, which gives "eine  alte alte VKT-LED  zu
    // sein."
    EXPECT_EQ(find<QLabel>(notice, "Label1")->text(),
              QStringLiteral("Die Messzelle scheint eine  alte ") + name +
                  QStringLiteral(" zu sein."));
    EXPECT_EQ(find<QPushButton>(notice, "Button2")->text(), address);
    const QStringList log = bench->logs().lines(LogList::MemoLog);
    // Keeps the start index of mid() below from going negative.
    ASSERT_GE(log.size(), 2);
    // Compares the last two lines, since connecting and polling may have logged others before.
    EXPECT_EQ(
        log.mid(log.size() - 2),
        (QStringList{
            QStringLiteral("Die Messzelle scheint eine alte ") + name + QStringLiteral(" zu sein."),
            QStringLiteral("Bitte laden Sie die passende Software hier herunter: ") + address}));
    EXPECT_FALSE(bench->logs().lines(LogList::MemoSend).contains(QStringLiteral("older line")));
    EXPECT_FALSE(bench->state().polling());

    find<QPushButton>(notice, "Button2")->click();
    // With no address the button must open nothing, not an empty URL.
    EXPECT_EQ(messages.openedUrls, address.isEmpty() ? QStringList() : QStringList{address});
    find<QPushButton>(notice, "Button1")->click();
    EXPECT_FALSE(notice.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Families, OldFamilyTest,
    ::testing::Values(OldFamilyCase{1, "alte VKT-LED ",
                                    "https://download.kez.example/download/Setup_VKT-LED.exe"},
                      OldFamilyCase{5, "alte Modbus", ""}),
    [](const ::testing::TestParamInfo<OldFamilyCase>& param) {
        // Test names may hold only letters, digits and underscores, and must differ between the
        // rows. The family number gives Family1 and Family5.
        return "Family" + std::to_string(param.param.family);
    });

} // namespace
