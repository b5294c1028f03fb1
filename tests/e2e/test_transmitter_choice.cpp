// Choosing the transmitter in the start window, seeing which one the configuration window
// talks to and whether it is there, and what the window says after a transfer.

#include "gui/test_program_support.h"

#include "editor/editor_actions.h"
#include "gui/editor/main_form.h"
#include "link/hid_link.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "report/report_values.h"
#include "sim/simulated_hid_backend.h"
#include "sim/transmitter_simulator.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace programtest;

namespace {

// Order matters: the type 1 device comes first and shows up as SIM0001, the extra type 9 second as
// SIM0002. The tests reach that second one as `simulator(1)`.
WorkbenchOptions twoTransmitters()
{
    WorkbenchOptions options = simulated(1);
    options.moreSimulatedTypes = {9};
    return options;
}

// The helpers look everything up through `gui` and `bench` on each call and keep no pointers, so
// they still work after a test has torn the program down and started another.
class TransmitterChoiceTest : public ProgramFixture
{
  protected:
    QComboBox* list() { return find<QComboBox>(gui->intro(), "CB_Transmitter"); }
    QString serialInUse() { return bench->link().ConnectedDevice().serialNumber; }
    bool connectedTo(const char* serial)
    {
        // Both conditions are needed: after a switch the link may still be connected to the
        // previous transmitter, so `IsConnected()` alone could end the wait too early.
        return waitFor(
            [&] { return bench->link().IsConnected() && serialInUse() == QLatin1String(serial); });
    }
    QString transmitterPanel()
    {
        return find<QLabel>(gui->mainForm(), "StatusTransmitter")->text();
    }
};

TEST_F(TransmitterChoiceTest, TheTechnicianChoosesOneAndItIsRememberedBySerialNumber)
{
    start(twoTransmitters());
    ASSERT_TRUE(connectedTo("SIM0001"));
    ASSERT_EQ(list()->count(), 2);
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_TRUE(list()->itemText(0).startsWith(QStringLiteral("SIM0001 · ")))
        << list()->itemText(0).toStdString();
    EXPECT_TRUE(list()->itemText(1).startsWith(QStringLiteral("SIM0002 · sim:1 · ")))
        << list()->itemText(1).toStdString();
    EXPECT_EQ(list()->currentIndex(), 0);

    QSignalSpy activated(list(), &QComboBox::activated);
    list()->setCurrentIndex(1);
    // QComboBox emits `activated` only for a choice made by the user, not for `setCurrentIndex()`,
    // so the test emits it itself to act as the technician.
    emit list()->activated(1);
    ASSERT_TRUE(connectedTo("SIM0002"));
    EXPECT_EQ(TemporarySettings::store()->value(QStringLiteral("transmitter")).toString(),
              QStringLiteral("SIM0002"));

    // The configuration window, the report and the history's source name it.
    openConfiguration(5);
    EXPECT_EQ(transmitterPanel(), QStringLiteral("Transmitter SIM0002"));
    EXPECT_EQ(bench->transmitterSerial(), QStringLiteral("SIM0002"));
    EXPECT_EQ(Report1GetValue(QStringLiteral("Seriennummer"), bench->editor(), bench->texts()),
              QStringLiteral("SIM0002"));

    // The next run takes it again without being asked.
    TearDown();
    // The same options led to SIM0001 in the first run, so ending up at SIM0002 now can only come
    // from the stored serial number.
    start(twoTransmitters());
    ASSERT_TRUE(connectedTo("SIM0002"));
    EXPECT_EQ(list()->currentIndex(), 1);
}

TEST_F(TransmitterChoiceTest, PullingOutTheChosenOneFallsBackAndPluggingItInTakesItAgain)
{
    // Stored before the start, so that the very first connection already has to go to SIM0002 and
    // not to the first entry in the list.
    TemporarySettings::store()->setValue(QStringLiteral("transmitter"), QStringLiteral("SIM0002"));
    start(twoTransmitters());
    ASSERT_TRUE(connectedTo("SIM0002"));

    bench->simulator(1)->unplug();
    gui->intro().refreshTransmitters();
    EXPECT_EQ(list()->count(), 1);
    // With a single entry there is nothing to choose, so the box is disabled; with two it was
    // enabled in the test above.
    EXPECT_FALSE(list()->isEnabled());
    ASSERT_TRUE(connectedTo("SIM0001"));

    bench->simulator(1)->replug();
    gui->intro().refreshTransmitters();
    EXPECT_EQ(list()->count(), 2);
    // The fallback to SIM0001 must not count as a new choice. If it did, plugging SIM0002 in again
    // would leave the link where it was.
    ASSERT_TRUE(connectedTo("SIM0002"));
    EXPECT_EQ(list()->currentIndex(), 1);
}

TEST_F(TransmitterChoiceTest, TheWindowSaysWhetherATransmitterIsThereAndReadsOnlyWhenOneIs)
{
    // Workbench and windows are put together by hand here, because the backend has to be unplugged
    // after the bench exists but before the windows show their first state.
    bench = std::make_unique<Workbench>(simulated(1), *userMessages);
    bench->simulatedBackend()->setPlugged(false);
    ProgramGuiOptions options;
    options.intro = {QStringList{shippedLanguages()}, QStringLiteral("konfigsoftware")};
    gui = std::make_unique<ProgramGui>(*bench, options);
    bench->state().setPolling(false);
    gui->show();
    openConfiguration(0);
    auto* read = find<QPushButton>(gui->mainForm(), "BtnLesen");
    auto* write = find<QPushButton>(gui->mainForm(), "BtnSchreiben");
    EXPECT_EQ(transmitterPanel(), QStringLiteral("kein Transmitter"));
    EXPECT_FALSE(read->isEnabled());
    EXPECT_FALSE(write->isEnabled());
    EXPECT_EQ(find<QComboBox>(gui->intro(), "CB_Transmitter")->currentText(),
              QStringLiteral("kein Transmitter"));

    bench->simulatedBackend()->setPlugged(true);
    ASSERT_TRUE(waitConnected(*bench));
    EXPECT_EQ(transmitterPanel(), QStringLiteral("Transmitter SIM0001"));
    EXPECT_TRUE(read->isEnabled());
    EXPECT_TRUE(write->isEnabled());

    bench->simulator()->unplug();
    ASSERT_TRUE(waitFor([this] { return !bench->link().IsConnected(); }));
    // Losing a transmitter reads differently from never having had one: "getrennt" here, "kein
    // Transmitter" at the start of the test.
    EXPECT_EQ(transmitterPanel(), QStringLiteral("getrennt"));
    EXPECT_FALSE(read->isEnabled());
    EXPECT_EQ(bench->transmitterSerial(), QString());
}

TEST_F(TransmitterChoiceTest, WrongHardwareEndsTheTransferAtOnce)
{
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0); // "VKT-LED" while a WOX40 is attached
    TransferSupervisor& supervisor = bench->supervisor();
    QSignalSpy failed(&supervisor, &TransferSupervisor::failed);
    QSignalSpy timedOut(&supervisor, &TransferSupervisor::timedOut);
    bench->editorActions().readConfiguration();
    // Well before the three seconds of the time-out.
    ASSERT_TRUE(failed.wait(1500));
    EXPECT_EQ(failed.first().at(0).toString(), QStringLiteral("Falsche Hardware"));
    // The failure must also stop the supervisor's timer; left running, it could report a time-out
    // for a transfer that has already ended.
    EXPECT_FALSE(supervisor.timerRunning());
    EXPECT_EQ(timedOut.count(), 0);
}

TEST_F(TransmitterChoiceTest, AVerifiedWriteIsSaidInTheStatusBarWithItsChecksumAndTime)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    QSignalSpy done(&bench->supervisor(), &TransferSupervisor::done);
    QTest::mouseClick(find<QPushButton>(gui->mainForm(), "BtnSchreiben"), Qt::LeftButton);
    ASSERT_TRUE(done.wait(5000));
    const QString said = find<QLabel>(gui->mainForm(), "StatusPanel0")->text();
    // Anchored at both ends, so extra text fails the match. Only the four upper-case hex digits
    // are captured; the time is checked for its shape, not its value.
    const QRegularExpression form(
        QString::fromUtf8("^Geschrieben und bestätigt: CRC ([0-9A-F]{4}), \\d\\d:\\d\\d:\\d\\d$"));
    const QRegularExpressionMatch match = form.match(said);
    ASSERT_TRUE(match.hasMatch()) << said.toStdString();
    const QByteArray block = bench->simulator()->block();
    // The checksum is the block's last two bytes, low byte first: 0x34 followed by 0x12 gives
    // 0x1234, shown as "1234". The casts to `quint8` come first because `char` may be signed, and
    // a byte such as 0xF0 would otherwise turn negative and set the upper bits.
    const int crc = static_cast<quint8>(block.at(block.size() - 2)) |
                    (static_cast<quint8>(block.at(block.size() - 1)) << 8);
    EXPECT_EQ(match.captured(1).toInt(nullptr, 16), crc);
}

TEST_F(TransmitterChoiceTest, ASecondStartWithAFileRaisesTheWindowThatShowsIt)
{
    start(1);
    openConfiguration(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("anlage.kez"));
    messages.saveAnswers = {file};
    find<QAction>(gui->mainForm(), "Speichernunter1")->trigger();
    ASSERT_TRUE(QFile::exists(file));
    gui->mainForm().showMinimized();
    // Both windows are minimised, so a visible configuration window afterwards can only be the
    // work of `raiseWithFile()`.
    gui->intro().showMinimized();

    gui->raiseWithFile(file);
    EXPECT_FALSE(gui->mainForm().isMinimized());
    EXPECT_TRUE(gui->mainForm().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&gui->mainForm()));
    EXPECT_EQ(bench->editor().fileName(), file);
}

} // namespace
