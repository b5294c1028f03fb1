// Unsaved edits live with the working copy: hiding and showing the configuration window keeps
// them, and whatever would replace or drop them asks Speichern / Verwerfen / Abbrechen first.

#include "gui/test_program_support.h"

#include "editor/config_file_actions.h"
#include "editor/editor_actions.h"
#include "gui/dialogs/history_form.h"
#include "gui/editor/compare_form.h"
#include "gui/editor/main_form.h"
#include "history/history_recorder.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"

#include <QAction>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

using namespace programtest;

namespace {

using Choice = UserMessages::UnsavedChoice;
// The one value the tests follow: 44 stands for the unsaved edit and 20 for what was transferred
// or saved, so reading it tells whose values the model holds.
const QString kRedFrom = QStringLiteral("FloatSpinEdit_r_min");

class UnsavedChangesTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The history database lies in this test's own temporary folder, so it starts empty. The
        // folder has to be valid before its path is used here.
        start(simulated(1), shippedLanguages(), m_dir.filePath(QStringLiteral("history.sqlite")));
        ASSERT_TRUE(waitConnected(*bench));
        gui->intro().StartTimerTimer();
        find<QComboBox>(gui->intro(), "CB_Gereateauswahl")->setCurrentIndex(0);
        gui->intro().BitBtn1Click();
    }

    EditorModel& editor() { return bench->editor(); }

    /// Runs a supervised transfer to its end.
    bool transfer(const std::function<void()>& begin)
    {
        // `begin` may only start the transfer: `wait()` sees signals that arrive while it runs, so
        // a transfer that closed inside `begin()` would give false, as would one that takes longer
        // than five seconds.
        QSignalSpy done(&bench->supervisor(), &TransferSupervisor::closed);
        begin();
        return done.wait(5000);
    }

    /// The technician's edit: "LEDs: rot von" = 44, not saved.
    void edit()
    {
        editor().userSetValue(kRedFrom, 44);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(editor().isModified());
    }

    QTemporaryDir m_dir;
};

TEST_F(UnsavedChangesTest, HidingAndStartingAgainKeepTheChangesAndTheirMark)
{
    edit();
    MainForm& form = gui->mainForm();
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" *")));
    find<QAction>(form, "Beenden1")->trigger();
    ASSERT_FALSE(form.isVisible());

    // The list still stands on the type chosen in `SetUp()`, so Start only shows the window again
    // and has nothing to replace.
    gui->intro().BitBtn1Click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_DOUBLE_EQ(editor().value(kRedFrom), 44);
    EXPECT_TRUE(editor().isModified());
    EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral(" *")));

    // With the window hidden, ending the program still asks.
    form.close();
    messages.unsavedAnswer = Choice::Cancel;
    EXPECT_FALSE(gui->intro().close());
    // One question for the whole test: neither hiding the window nor the second Start may have
    // asked, only the attempt to end the program.
    EXPECT_EQ(messages.questions.size(), 1);
}

TEST_F(UnsavedChangesTest, EveryActionThatReplacesTheValuesAsksFirst)
{
    // A verified write and read for the history, with 20 as "rot von".
    ASSERT_TRUE(transfer([&] { bench->editorActions().BtnSchreibenClick(1); }));
    ASSERT_TRUE(transfer([&] { bench->editorActions().BtnLesenClick(); }));
    ASSERT_DOUBLE_EQ(editor().value(kRedFrom), 20);
    // Saved after the read, so this file holds 20 as well. Each source the actions load from thus
    // differs from the edited 44.
    const QString file = m_dir.filePath(QStringLiteral("other.kez"));
    ASSERT_TRUE(bench->fileActions().SaveConfigFile(file));
    bench->fileActions().setRememberFiles(true);

    struct Action
    {
        const char* what;
        std::function<void()> run;
        bool transfers; ///< ends in a supervised transfer once allowed
    };
    // Every `run` is called twice, first cancelled and then allowed, so it must prepare all it
    // needs by itself, such as the answer to the open dialog or the selected rows.
    const std::vector<Action> actions = {
        {"Öffnen",
         [&] {
             messages.openAnswers = {file};
             find<QAction>(gui->mainForm(), "ffnen1")->trigger();
         },
         false},
        {"a recent file", [&] { bench->fileActions().openRecent(file); }, false},
        {"Lesen",
         [&] { QTest::mouseClick(find<QPushButton>(gui->mainForm(), "BtnLesen"), Qt::LeftButton); },
         true},
        {"the history's take-over",
         [&] {
             HistoryForm& history = gui->historyForm();
             ShowWindow(history);
             auto* table = find<QTableView>(history, "HistoryTable");
             table->selectRow(0);
             history.takeOver();
         },
         false},
        {"the comparison's take-over",
         [&] {
             CompareForm& compare = gui->compareForm();
             // The other side gets the same type and a "rot von" of 20, so against the edited 44
             // there is a differing row to take over.
             compare.otherModel().setDeviceType(1);
             compare.otherModel().setValue(kRedFrom, 20);
             compare.showComparison(QStringLiteral("B"));
             auto* table = find<QTableWidget>(compare, "CompareTable");
             table->selectAll();
             compare.takeOverSelected();
         },
         false},
        {"a file handed over by a second start", [&] { gui->raiseWithFile(file); }, false},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        // The round before ended with the edit discarded, so 44 has to be entered again before
        // each action.
        edit();
        messages.questions.clear();
        messages.unsavedAnswer = Choice::Cancel;
        QSignalSpy started(&bench->supervisor(), &TransferSupervisor::started);
        a.run();
        EXPECT_EQ(messages.questions.size(), 1);
        // For "Lesen" a cancelled question must stop the action before the transfer starts, not
        // merely before its result is taken over.
        EXPECT_EQ(started.count(), 0);
        EXPECT_DOUBLE_EQ(editor().value(kRedFrom), 44);
        EXPECT_TRUE(editor().isModified());

        messages.unsavedAnswer = Choice::Discard;
        // Only "Lesen" finishes later, through the event loop; the other actions have replaced the
        // values by the time `run()` returns.
        if (a.transfers)
            ASSERT_TRUE(transfer(a.run));
        else
            a.run();
        // The list is not cleared between the two runs: one question from the cancelled run and
        // one from the allowed run make 2. A third would mean that one action asked twice.
        EXPECT_EQ(messages.questions.size(), 2);
        EXPECT_NE(editor().value(kRedFrom), 44);
        gui->compareForm().hide();
        gui->historyForm().hide();
    }
}

TEST_F(UnsavedChangesTest, SavingFromTheQuestionWritesTheCurrentFileAndGoesOn)
{
    const QString file = m_dir.filePath(QStringLiteral("anlage.kez"));
    // This makes the file the current one. Without a current file, Save would have to ask for a
    // name first.
    ASSERT_TRUE(bench->fileActions().SaveConfigFile(file));
    edit();
    messages.unsavedAnswer = Choice::Save;
    ASSERT_TRUE(transfer([&] { bench->editorActions().BtnLesenClick(); }));
    // Saved under its name without a dialog, then replaced by the transmitter's values.
    EXPECT_TRUE(messages.filters.isEmpty());
    // The 44 is looked up on disk, because by now the model already holds the values read from the
    // transmitter. Finding it there shows that saving came before the read.
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("rot_von=44"));
    EXPECT_NE(editor().value(kRedFrom), 44);
    EXPECT_FALSE(editor().isModified());
}

TEST_F(UnsavedChangesTest, StartForAnotherTypeAsksAndCancelKeepsTheWindow)
{
    edit();
    gui->mainForm().close();
    auto* devices = find<QComboBox>(gui->intro(), "CB_Gereateauswahl");
    // Entry 5 is a different type from the entry 0 chosen in `SetUp()`, so this Start has to lay
    // the model out anew and would drop the edit.
    devices->setCurrentIndex(5);
    messages.unsavedAnswer = Choice::Cancel;
    gui->intro().BitBtn1Click();
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_FALSE(gui->mainForm().isVisible());
    // Still laid out for the VKT-LED.
    EXPECT_TRUE(editor().visible(QStringLiteral("TabSheetLED1")));
    EXPECT_DOUBLE_EQ(editor().value(kRedFrom), 44);

    messages.unsavedAnswer = Choice::Discard;
    // The list still stands on entry 5 and the edit is still there, so the same click asks again;
    // only the answer differs.
    gui->intro().BitBtn1Click();
    EXPECT_TRUE(gui->mainForm().isVisible());
    EXPECT_FALSE(editor().visible(QStringLiteral("TabSheetLED1")));
    EXPECT_TRUE(editor().visible(QStringLiteral("TabSheetTemperatur")));
    EXPECT_FALSE(editor().isModified());
}

} // namespace
