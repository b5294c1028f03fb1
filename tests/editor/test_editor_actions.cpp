/*
 * Runs EditorActions with a working model, sender and supervisor, and records what leaves at the
 * two ends: reports to the port and messages to the user. A command takes its payload from the
 * model, goes through CommandSender to the port, and makes TransferSupervisor emit started() with
 * a caption while AppState holds the transfer pause. That pause keeps back the next command, so
 * tests that send several end each transfer first. Refused commands must leave both the port and
 * the supervisor untouched.
 */
#include "editor/editor_actions.h"

#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "config/config_block.h"
#include "link/command_frame.h"
#include "link/command_sender.h"
#include "model/app_state.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "support/recording_port.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

class EditorActionsTest : public ::testing::Test
{
  protected:
    // The type goes first because it decides which pages are shown and whether the standard or the
    // 1000 mS list supplies the range.
    void layOut(int code)
    {
        model.setDeviceType(code);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
    }
    /// The report HID would get for a command payload of the selected type.
    QByteArray reportFor(QByteArrayView payload) const
    {
        // The frame is built for the type held in AppState, which layOut() does not change; only
        // the payload follows the code a test passes.
        return QByteArray(1, '\0') + BuildCommandFrame(state.selectedDeviceType(), payload);
    }
    /// Ends the supervised transfer so the next command is not held back by the pause.
    void finishTransfer()
    {
        supervisor.TransferDone();
        port.written.clear();
    }

    // Order matters here: members are built from top to bottom, and the later ones take references
    // to the earlier ones.
    testsupport::RecordingPort port;
    AppState state;
    Logs logs;
    Texts texts;
    EditorModel model{texts};
    CommandSender sender{port, state, logs};
    TransferSupervisor supervisor{state, texts};
    RecordingUserMessages messages;
    EditorActions actions{model, sender, supervisor, logs, texts, messages};
};

TEST_F(EditorActionsTest, CommandButtonsSendTheirPayloadAndOpenTheProgressDialog)
{
    struct Case
    {
        const char* button;
        QByteArray payload;
        const char* caption;
    };
    // The explicit length 4 keeps payloads with a zero byte whole; read as a C string, the one for
    // Btn0mA would end after three bytes. For the mA buttons the last byte is ten times the number
    // in the name: 20 gives 0xC8 (200), 4 gives 0x28 (40).
    const std::vector<Case> cases = {
        {"BtnLesen", QByteArray("R"), "Lese Konfiguration"},
        {"Btn0mA", QByteArray("TA\x01\x00", 4), "Schreibe Testparameter"},
        {"Btn20mA", QByteArray("TA\x01\xC8", 4), "Schreibe Testparameter"},
        {"BtnMesswert", QByteArray("TA\x01\xFA", 4), "Schreibe Testparameter"},
        {"Btn4mA2", QByteArray("TA\x02\x28", 4), "Schreibe Testparameter"},
        {"BtnMesswert4", QByteArray("TA\x02\xFA", 4), "Schreibe Testparameter"},
        {"BtnMesswert2", QByteArray("TO\x01\xFF", 4), "Schreibe Testparameter"},
        {"BtnSetFrq", QByteArray("TO\x01\x03", 4), "Schreibe Testparameter"},
    };
    // BtnSetFrq reads this field when it is clicked, hence the 0x03 at the end of its payload.
    model.setValue("SpinEditFreq", 3);
    for (const Case& c : cases) {
        QSignalSpy started(&supervisor, &TransferSupervisor::started);
        if (QLatin1String(c.button) == QLatin1String("BtnLesen"))
            actions.BtnLesenClick();
        else
            actions.outputTest(QLatin1String(c.button));
        ASSERT_EQ(port.written.size(), 1) << c.button;
        EXPECT_EQ(port.written[0], reportFor(c.payload)) << c.button;
        ASSERT_EQ(started.size(), 1) << c.button;
        EXPECT_EQ(started[0][0].toString(), QString::fromUtf8(c.caption)) << c.button;
        EXPECT_TRUE(state.transferPause()) << c.button;
        finishTransfer();
    }
}

TEST_F(EditorActionsTest, AnUnknownButtonDoesNothing)
{
    QSignalSpy started(&supervisor, &TransferSupervisor::started);
    // BtnLesen is listed although the model has a payload for it, "R": outputTest() has to refuse
    // it by name, as reading has its own method.
    for (const char* button : {"BtnDrucken", "", "BtnLesen"})
        actions.outputTest(QLatin1String(button));
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_EQ(started.size(), 0);
}

TEST_F(EditorActionsTest, SchreibenSendsTheBlockOfTheSelectedType)
{
    for (int code : {1, 3, 7, 8, 9, 10, 11}) {
        layOut(code);
        Logs scratch;
        // Built from the same model before the click, so this checks that the block is sent
        // unchanged, not what is in it. The separate log keeps this extra build out of the
        // fixture's log.
        const BlockResult expected = BuildConfigurationBlock(model, code, scratch);
        ASSERT_TRUE(expected.ok()) << code;
        QSignalSpy started(&supervisor, &TransferSupervisor::started);

        actions.BtnSchreibenClick(code);

        ASSERT_EQ(port.written.size(), 1) << code;
        EXPECT_EQ(port.written[0], reportFor(expected.block)) << code;
        ASSERT_EQ(started.size(), 1) << code;
        EXPECT_EQ(started[0][0].toString(), QStringLiteral("Schreibe Konfiguration"));
        EXPECT_TRUE(messages.messages.isEmpty()) << code;
        finishTransfer();
    }
}

TEST_F(EditorActionsTest, AnInvalidDelayStopsSchreibenWithItsMessage)
{
    struct Case
    {
        int code;
        const char* field;
        const char* text;
    };
    // One text that is no number, one too large, one negative and one with a fraction.
    const std::vector<Case> cases = {
        {1, "edit_relais_verz_ein", "abc"},
        {1, "edit_piezo_verz_aus", "300"},
        {3, "edit_opto_verz_aus2", "-1"},
        {11, "edit_relais_verz_aus", "2,5"},
    };
    for (const Case& c : cases) {
        layOut(c.code);
        model.setText(QLatin1String(c.field), QLatin1String(c.text));
        messages.messages.clear();
        QSignalSpy started(&supervisor, &TransferSupervisor::started);

        actions.BtnSchreibenClick(c.code);

        EXPECT_TRUE(port.written.isEmpty()) << c.field;
        EXPECT_EQ(started.size(), 0) << c.field;
        EXPECT_FALSE(state.transferPause()) << c.field;
        ASSERT_EQ(messages.messages.size(), 1) << c.field;
        EXPECT_TRUE(messages.messages[0].contains(QLatin1String(c.text)))
            << messages.messages[0].toStdString();
        // Puts a valid delay back. The first two cases share type 1, so a leftover "abc" would
        // also stop the second one.
        model.setText(QLatin1String(c.field), QStringLiteral("0"));
    }
}

TEST_F(EditorActionsTest, SchreibenForAnUnknownTypeSendsNothingAndSaysNothing)
{
    QSignalSpy started(&supervisor, &TransferSupervisor::started);
    actions.BtnSchreibenClick(5);
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_EQ(started.size(), 0);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(EditorActionsTest, DeviceMatchColoursTheButtonBar)
{
    for (bool matches : {false, true, false, true}) {
        actions.markDeviceMatch(matches);
        // Colours hold red in the lowest byte, so 0x0000FF is red.
        EXPECT_EQ(model.color("GroupBox1"), matches ? kDefaultColor : 0x0000FF) << matches;
        EXPECT_EQ(model.enabled("BtnSchreiben"), matches);
        EXPECT_EQ(model.enabled("BtnLesen"), matches);
    }
}

TEST_F(EditorActionsTest, ATransferredConfigurationCountsAsUnmodified)
{
    layOut(8);
    model.markUnmodified();
    model.userSetValue("FloatSpinEdit_r_min", 33);
    ASSERT_TRUE(model.isModified());
    // Attached after the edit, so the one signal counted is the return to unmodified.
    QSignalSpy modified(&model, &EditorModel::modifiedChanged);
    actions.configurationTransferred();
    EXPECT_FALSE(model.isModified());
    ASSERT_EQ(modified.size(), 1);
    EXPECT_FALSE(modified[0][0].toBool());
}

} // namespace
