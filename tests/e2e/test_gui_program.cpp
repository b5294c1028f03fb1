/*
 * Runs the program end to end against a simulated transmitter and checks what its windows, logs
 * and models show after transfers, timeouts, a lost link, polls and answers from old devices. A
 * test first calls start() with the simulated device, waits for the connection, and only then
 * opens a configuration or polls. From there it clicks buttons or calls timer slots directly,
 * which saves waiting for real intervals, and waits for a visible result. It reaches the models
 * and the simulator through bench, the windows through gui, and recorded questions, messages and
 * opened addresses through messages.
 */
#include "gui/test_program_support.h"

#include "base/logs.h"
#include "base/texts.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/editor/main_form.h"
#include "gui/shell/live_chart_widget.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"
#include "sim/transmitter_simulator.h"

#include <QDoubleSpinBox>
#include <QLabel>

#include <qcustomplot.h>

using namespace programtest;

namespace {

/// The whole program on the simulated transmitter, driven through its windows.
class GuiProgramTest : public ProgramFixture
{
  protected:
    KommunikationForm& dialog() { return gui->kommunikationForm(); }
    QPushButton* button(const char* name) { return find<QPushButton>(gui->mainForm(), name); }

    /// Clicks a command button and waits until the progress dialog has closed again.
    bool clickAndWaitForTheAnswer(const char* name)
    {
        // The click runs its handlers before it returns, so the dialog has to be open by the next
        // line. Without that check a button that started nothing would pass as answered, because a
        // dialog that never opened ends the wait at once.
        QTest::mouseClick(button(name), Qt::LeftButton);
        EXPECT_TRUE(dialog().isVisible()) << name;
        return waitFor([this] { return !dialog().isVisible(); });
    }

    bool logged(LogList list, const QString& line)
    {
        return bench->logs().lines(list).contains(line);
    }
};

TEST_F(GuiProgramTest, WrittenConfigurationIsReadBackIntoTheWindow)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    auto* redFrom = find<QDoubleSpinBox>(gui->mainForm(), "FloatSpinEdit_r_min");
    EditorModel& editor = bench->editor();

    // The spin box hands its value to the editor model by itself; the two assertions make sure it
    // arrived there before anything is written.
    redFrom->setValue(33);
    ASSERT_EQ(editor.value(QStringLiteral("FloatSpinEdit_r_min")), 33);
    ASSERT_TRUE(editor.isModified());
    ASSERT_TRUE(clickAndWaitForTheAnswer("BtnSchreiben"));
    EXPECT_TRUE(logged(LogList::MemoLog, QStringLiteral("Konfig Schreiben")));
    EXPECT_FALSE(editor.isModified()) << "the verified echo is the device's state";

    // The 21 stays local while the transmitter holds the written 33, so the read below has to
    // bring back 33 and not leave 21.
    redFrom->setValue(21);
    // The unsaved 21 is asked about; discarded, the read replaces it.
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    // The answer has to be set before this click, because the question comes up while the click is
    // still being handled.
    ASSERT_TRUE(clickAndWaitForTheAnswer("BtnLesen"));
    // This is the total for the test, so neither opening nor writing the configuration may have
    // asked anything.
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(logged(LogList::MemoLog, QStringLiteral("Konfig empfangen")));
    EXPECT_EQ(editor.value(QStringLiteral("FloatSpinEdit_r_min")), 33);
    EXPECT_EQ(redFrom->value(), 33);
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(gui->mainForm().windowTitle(), QStringLiteral("Konfiguration - VKT-LED"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
}

TEST_F(GuiProgramTest, ReportedTypeIsTakenAndItsConfigurationRead)
{
    start(10);
    ASSERT_TRUE(waitConnected(*bench));
    // Calling the slot sends a poll without waiting for the timer's interval. The type 10 in the
    // answer, and no choice made by the test, has to select the entry checked below.
    gui->intro().TimerAutogetTimer();
    ASSERT_TRUE(waitFor([&] { return selectionEnabled(); }));
    EXPECT_EQ(find<QComboBox>(gui->intro(), "CB_Gereateauswahl")->currentText(),
              QStringLiteral("WOX40-1000mS"));

    QTest::mouseClick(find<QPushButton>(gui->intro(), "BitBtn1"), Qt::LeftButton);
    ASSERT_TRUE(gui->mainForm().isVisible());
    EXPECT_TRUE(bench->editor().visible(QStringLiteral("TabSheetConfig1S")));
    EXPECT_TRUE(bench->editor().visible(QStringLiteral("TabSheetTemperatur")));
    ASSERT_TRUE(clickAndWaitForTheAnswer("BtnLesen"));
    EXPECT_TRUE(logged(LogList::MemoLog, QStringLiteral("Konfig empfangen")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(GuiProgramTest, AnotherTransmitterTypeIsRefusedAndMarked)
{
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0); // VKT-LED by hand, before any answer
    QTest::mouseClick(button("BtnLesen"), Qt::LeftButton);
    // A refusal is recognised by its message, so the wait is for that and not for the dialog to
    // close as in clickAndWaitForTheAnswer().
    ASSERT_TRUE(waitFor([&] { return !messages.messages.isEmpty(); }));
    // Comparing the whole list also fails on a second message, not only on a wrong text.
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("Falsche Hardware")});
    EXPECT_EQ(bench->editor().color(QStringLiteral("GroupBox1")), 0x0000FF);
    EXPECT_FALSE(button("BtnLesen")->isEnabled());
    EXPECT_FALSE(button("BtnSchreiben")->isEnabled());
    // openConfiguration(0) chose type 1 while the simulator answers as type 9; the answer must not
    // replace the choice.
    EXPECT_EQ(bench->editor().deviceType(), 1) << "the technician's choice stays";
}

TEST_F(GuiProgramTest, UnansweredReadTimesOutAndTheResendIsAnswered)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    // One lost reply is enough: the first read runs into the timeout and the resend gets its
    // answer. This has to be set before the click that sends the command.
    bench->simulator()->dropReplies(1);
    QTest::mouseClick(button("BtnLesen"), Qt::LeftButton);
    auto* resend = find<QPushButton>(dialog(), "ResendButton");
    EXPECT_FALSE(resend->isEnabled());

    TransferSupervisor& supervisor = bench->supervisor();
    // Takes the place of the running timer. Counting from 0 up to and including the limit makes
    // kMaxTicks + 1 calls, so a limit of 10 would give 11.
    for (int tick = 0; tick <= TransferSupervisor::kMaxTicks; ++tick)
        supervisor.Timer1Timer();
    EXPECT_EQ(find<QLabel>(dialog(), "Label1")->text(), bench->texts().rs(u"rstimeout"));
    ASSERT_TRUE(resend->isEnabled());
    EXPECT_TRUE(dialog().isVisible());

    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialog().isVisible(); }));
    EXPECT_TRUE(logged(LogList::MemoLog, QStringLiteral("Konfig empfangen")));
    // A pause left set after the resend would mean that the transfer ended only on the screen.
    EXPECT_FALSE(bench->state().transferPause());
}

TEST_F(GuiProgramTest, UnplugDuringATransferShowsInTheStatusBarAndTheLinkComesBack)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    // Armed before the click, so that the link is lost by the read command itself and not while
    // the program is idle.
    bench->simulator()->unplugOnNextCommand();
    QTest::mouseClick(button("BtnLesen"), Qt::LeftButton);
    ASSERT_TRUE(
        waitFor([&] { return gui->intro().statusText(0) == QStringLiteral("USB Getrennt"); }));
    EXPECT_TRUE(dialog().isVisible());

    bench->simulator()->replug();
    // The link has to be back before the resend, which otherwise would have no device to reach.
    ASSERT_TRUE(
        waitFor([&] { return gui->intro().statusText(0) == QStringLiteral("USB Verbunden"); }));
    // The reconnect alone does not finish the read. The ticks bring on the timeout that enables
    // the resend button, and a click on a disabled button would do nothing.
    for (int tick = 0; tick <= TransferSupervisor::kMaxTicks; ++tick)
        bench->supervisor().Timer1Timer();
    QTest::mouseClick(find<QPushButton>(dialog(), "ResendButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dialog().isVisible(); }));
    EXPECT_TRUE(logged(LogList::MemoLog, QStringLiteral("Konfig empfangen")));
}

TEST_F(GuiProgramTest, OldTransmitterIsNamedAndPollingStops)
{
    WorkbenchOptions options = simulated(1);
    options.oldFamily = 5;
    start(options);
    ASSERT_TRUE(waitConnected(*bench));
    // Polling is switched on first, so that the check for false below shows a change and not just
    // the initial state.
    bench->state().setPolling(true);
    gui->intro().TimerAutogetTimer();
    AlteHwForm& notice = gui->alteHWForm();
    ASSERT_TRUE(waitFor([&] { return notice.isVisible(); }));
    EXPECT_TRUE(find<QLabel>(notice, "Label1")->text().contains(QStringLiteral("alte Modbus")));
    // Family 5 has no download address. Qt treats a null and an empty QString as equal, so either
    // one passes.
    EXPECT_EQ(notice.address(), QString());
    EXPECT_FALSE(bench->state().polling());
    // The timer is checked besides the flag, since a cleared flag alone would not prove that it
    // stopped ticking.
    EXPECT_FALSE(gui->intro().findChild<QTimer*>(QStringLiteral("TimerAutoget"))->isActive());
}

TEST_F(GuiProgramTest, OldTransmitterNoticeOffersTheConfiguredDownloadSite)
{
    struct Case
    {
        const char* base; // nullptr: no setting
        int family;
        const char* address;
    };
    // Without a setting the built-in base is used. The second base ends in a slash, which must not
    // be doubled in the address. The third is plain http and is passed over for the built-in base,
    // while the family still picks the file name.
    const std::vector<Case> cases = {
        {nullptr, 1, "https://download.kez.example/download/Setup_VKT-LED.exe"},
        {"https://files.example.org/", 7,
         "https://files.example.org/download/Setup_VKT-Analog_1009.exe"},
        {"http://plain.example.org", 2,
         "https://download.kez.example/download/Setup_VKT-Analog.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        {
            // The setting has to be stored before start(), and the block ends the local store
            // handle before the program comes up.
            auto store = TemporarySettings::store();
            if (c.base)
                store->setValue(QStringLiteral("DownloadBase"), QString::fromLatin1(c.base));
            else
                store->remove(QStringLiteral("DownloadBase"));
        }
        WorkbenchOptions options = simulated(1);
        options.oldFamily = c.family;
        start(options);
        ASSERT_TRUE(waitConnected(*bench));
        gui->intro().TimerAutogetTimer();
        ASSERT_TRUE(waitFor([&] { return gui->alteHWForm().isVisible(); }));
        EXPECT_EQ(gui->alteHWForm().address(), QString::fromLatin1(c.address));
        // Leaves only the address opened by this case's click for the comparison.
        messages.openedUrls.clear();
        find<QPushButton>(gui->alteHWForm(), "Button2")->click();
        EXPECT_EQ(messages.openedUrls, QStringList{QString::fromLatin1(c.address)});
        // Ends this case's program before the next start(). GoogleTest calls TearDown() once more
        // after the test body, so it has to bear a second call with nothing started in between.
        TearDown();
    }
}

TEST_F(GuiProgramTest, LiveChartGetsOnePointPerAnsweredPoll)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    auto* chart = gui->intro().findChild<LiveChartWidget*>();
    ASSERT_NE(chart, nullptr);
    for (int poll = 1; poll <= 3; ++poll) {
        gui->intro().TimerAutogetTimer();
        ASSERT_TRUE(waitFor([&] { return chart->conductivitySeries()->dataCount() == poll; }));
        // Asserted without a wait of its own: both series have to gain their point together.
        ASSERT_EQ(chart->temperatureSeries()->dataCount(), poll);
    }
    const Readings& readings = bench->readings();
    // Index 2 is the third point, and its key is the poll number 3, not a time. The counts
    // asserted in the loop guarantee that this point exists.
    const auto lastConductivity = chart->conductivitySeries()->data()->at(2);
    const auto lastTemperature = chart->temperatureSeries()->data()->at(2);
    EXPECT_EQ(lastConductivity->key, 3);
    EXPECT_DOUBLE_EQ(lastConductivity->value, readings.LatestConductivityNs);
    EXPECT_EQ(lastTemperature->key, 3);
    EXPECT_DOUBLE_EQ(lastTemperature->value, readings.LatestTemperature);
    // Rules out that chart and readings agree merely because both are still zero.
    EXPECT_GT(readings.LatestConductivityNs, 0);
}

} // namespace
