// The history window "Verlauf" on the whole program with a simulated transmitter.

#include "gui/test_program_support.h"

#include "base/logs.h"
#include "base/texts.h"
#include "config/config_block.h"
#include "config/config_compare.h"
#include "config/kez_file.h"
#include "dialogs/dialog_actions.h"
#include "editor/editor_actions.h"
#include "editor/recent_files.h"
#include "gui/dialogs/history_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "history/history_details.h"
#include "history/history_recorder.h"
#include "model/calibration_model.h"
#include "model/editor_model.h"
#include "sim/transmitter_simulator.h"
#include "support/local_zone.h"
#include "support/sqlite_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>

#include "history/history_table_model.h"

using namespace programtest;

namespace {

// Produces history entries through real transfers with a simulated transmitter and then works the
// history window as a user would: filtering, exporting, saving, taking over and restoring. The
// workbench records each transfer in a database in a temporary folder, and the window lists the
// entries with the newest first. Tests go through `transfer`, which returns once the entry has
// been added, so the rows are complete when the window is opened. Expected results are mostly
// configuration blocks, built from a model or read from the simulator, which are compared byte for
// byte.
class HistoryFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // These assertions stop the setup early, so a missing database driver is reported as such
        // and not as an empty list later on.
        ASSERT_TRUE(testsupport::SqliteDriverInstalled());
        ASSERT_TRUE(m_settings.valid());
        bench = std::make_unique<Workbench>(simulated(1), messages);
        bench->keepHistory(m_dir.filePath(QStringLiteral("history.sqlite")));
        ProgramGuiOptions options;
        options.intro = {QStringList{shippedLanguages()}, QStringLiteral("konfigsoftware")};
        gui = std::make_unique<ProgramGui>(*bench, options);
        bench->state().setPolling(false);
        gui->show();
        ASSERT_TRUE(waitConnected(*bench));
        // The timer's slot is called directly, so the test need not wait for a tick before
        // pressing the button that opens the configuration window.
        gui->intro().StartTimerTimer();
        QTest::mouseClick(find<QPushButton>(gui->intro(), "BitBtn1"), Qt::LeftButton);
        ASSERT_TRUE(gui->mainForm().isVisible());
    }
    void TearDown() override
    {
        // The windows were built on a reference to the workbench, so they have to go first.
        gui.reset();
        bench.reset();
    }

    /// Runs a transfer and waits for its history entry.
    void transfer(const std::function<void()>& begin)
    {
        // wait() counts only signals that arrive while it is running. The transfer must therefore
        // merely be started by `begin` and add its entry later, from the event loop; an entry
        // added before `begin` returns would end in a failure after five seconds.
        QSignalSpy added(bench->history(), &HistoryRecorder::added);
        begin();
        ASSERT_TRUE(added.wait(5000));
    }

    HistoryForm& form() { return gui->historyForm(); }
    QTableView* table() { return find<QTableView>(form(), "HistoryTable"); }
    int rows() { return table()->model()->rowCount(); }
    QString cell(int row, int column)
    {
        // Reads the text shown in the table, not the entry behind it, so translated words and
        // local times are checked as the user sees them.
        return table()->model()->index(row, column).data().toString();
    }

    TemporarySettings m_settings;
    // Holds the database and the exported files. It outlives the workbench, which TearDown
    // destroys while the fixture's members still exist.
    QTemporaryDir m_dir;
    RecordingUserMessages messages;
    std::unique_ptr<Workbench> bench;
    std::unique_ptr<ProgramGui> gui;
};

} // namespace

TEST_F(HistoryFormTest, ListsFiltersExportsAndTakesAConfigurationBack)
{
    EditorModel& editor = bench->editor();
    transfer([&] { bench->editorActions().BtnLesenClick(); });
    // A value that differs from the one just read, so the write has a change to record. The read
    // becomes the older entry and the write the newer one, in row 1 and row 0.
    editor.userSetValue(QStringLiteral("FloatSpinEdit_r_max"), 66);
    transfer([&] { bench->editorActions().BtnSchreibenClick(1); });
    Logs scratch;
    // Kept as the reference for the rest of the test: the editor's values change later, but the
    // saved file and the configuration taken back must both give exactly these bytes.
    const QByteArray written = BuildConfigurationBlock(editor, 1, scratch).block;

    // The list shows local time; the file keeps UTC.
    const LocalZone zone("America/St_Johns");
    find<QAction>(gui->mainForm(), "Verlauf1")->trigger();
    ASSERT_TRUE(form().isVisible());
    ASSERT_EQ(rows(), 2);
    const QDateTime written0 = form().model().listed(0).timeUtc;
    EXPECT_EQ(cell(0, 0), written0.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The zone set above is never level with UTC: noon UTC is 08:30 or 09:30 there. The two texts
    // therefore differ at any time of year, and a list showing UTC would be caught.
    EXPECT_NE(cell(0, 0), written0.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Zeit"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Schreiben"));
    EXPECT_EQ(cell(0, 3), QString::fromUtf8("bestätigt"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Lesen"));

    // Index 0 of each box means no restriction. Every filter is set back before the next one is
    // tried, so each row count belongs to one filter alone.
    find<QComboBox>(form(), "CB_Action")->setCurrentIndex(1); // Lesen
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(form().model().listed(0).action, QStringLiteral("read"));
    find<QComboBox>(form(), "CB_Action")->setCurrentIndex(0);
    // Both transfers succeeded, so nothing is left in the list.
    find<QComboBox>(form(), "CB_Outcome")->setCurrentIndex(2); // fehlgeschlagen
    EXPECT_EQ(rows(), 0);
    find<QComboBox>(form(), "CB_Outcome")->setCurrentIndex(0);
    find<QCheckBox>(form(), "CB_Dates")->setChecked(true);
    // The range runs from tomorrow to the day after, so it can't contain entries made just now.
    // Once the box is cleared the dates no longer count and both rows return.
    find<QDateEdit>(form(), "DE_From")->setDate(QDate::currentDate().addDays(1));
    find<QDateEdit>(form(), "DE_To")->setDate(QDate::currentDate().addDays(2));
    EXPECT_EQ(rows(), 0);
    find<QCheckBox>(form(), "CB_Dates")->setChecked(false);
    ASSERT_EQ(rows(), 2);

    const QString csv = m_dir.filePath(QStringLiteral("history.csv"));
    messages.saveAnswers << csv;
    QTest::mouseClick(find<QPushButton>(form(), "BtnExportCsv"), Qt::LeftButton);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Two entries and one heading line. Empty parts are skipped because a line break at the end
    // would otherwise count as a fourth line.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts).size(), 3);

    // The selected write's configuration saved as a file: the window's values stay, and the
    // file is what was written.
    auto* saveKez = find<QPushButton>(form(), "BtnSaveKez");
    EXPECT_FALSE(saveKez->isEnabled());
    // A read entry holds a configuration too, so the button works for either row; the write in row
    // 0 is the one saved below.
    table()->selectRow(1);
    ASSERT_TRUE(saveKez->isEnabled());
    table()->selectRow(0);
    const QString kez = m_dir.filePath(QStringLiteral("aus-dem-verlauf.kez"));
    // Typed without an extension, while the file is expected with ".kez" added.
    messages.saveAnswers << m_dir.filePath(QStringLiteral("aus-dem-verlauf"));
    QTest::mouseClick(saveKez, Qt::LeftButton);
    // Named after the entry's type and day.
    EXPECT_EQ(messages.dialogStarts.last(),
              SuggestedFileName(1, form().model().listed(0).timeUtc.toLocalTime().date()));
    ASSERT_TRUE(QFile::exists(kez)) << messages.messages.join('\n').toStdString();
    {
        Texts texts;
        // The file is loaded into a separate model, prepared for type 1 first, and turned back
        // into a block. This compares the configuration itself and not the file's text, and leaves
        // the window's editor untouched.
        EditorModel fromFile(texts);
        ConfigCompare::prepareModel(fromFile, 1);
        ASSERT_TRUE(LoadKez(kez, fromFile, 1, messages));
        EXPECT_EQ(BuildConfigurationBlock(fromFile, 1, scratch).block, written);
    }
    // Still the value from before, so saving an entry as a file did not load it into the window.
    EXPECT_EQ(editor.valueText(QStringLiteral("FloatSpinEdit_r_max")), QStringLiteral("66,0"));
    table()->clearSelection();

    // The window changes again; the written configuration is taken back from the history.
    editor.userSetValue(QStringLiteral("FloatSpinEdit_r_max"), 12);
    // A selection is changed as well as a number, so taking the entry back has to restore both
    // kinds of control.
    editor.userSetIndex(QStringLiteral("CB_Messbereich"), 4);
    auto* takeOver = find<QPushButton>(form(), "BtnTakeOver");
    // The selection was just cleared, and without an entry there is nothing to take over.
    EXPECT_FALSE(takeOver->isEnabled());
    table()->selectRow(0);
    // The details in words: the changed field with its value, no bytes.
    const QString details = find<QPlainTextEdit>(form(), "MemoDetails")->toPlainText();
    EXPECT_TRUE(details.contains(QString::fromUtf8("Geändert:\n  LEDs: rot bis = 66,0")))
        << details.toStdString();
    // The block written as spaced hex in capitals must not turn up among the details.
    EXPECT_FALSE(details.contains(QString::fromLatin1(written.toHex(' ').toUpper())));
    ASSERT_TRUE(takeOver->isEnabled());
    // The window's own changes are asked about first; discarded, the entry's values come in.
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    messages.questions.clear();
    QTest::mouseClick(takeOver, Qt::LeftButton);
    EXPECT_EQ(messages.questions.size(), 1);
    // The block covers every setting that goes to the transmitter, including the changed
    // selection; the next check covers the text shown for the number.
    EXPECT_EQ(BuildConfigurationBlock(editor, 1, scratch).block, written);
    EXPECT_EQ(editor.valueText(QStringLiteral("FloatSpinEdit_r_max")), QStringLiteral("66,0"));

    const QDir dir(QStringLiteral(KONFIG_BUILD_DIR "/screenshots"));
    // Creates the folder itself with any missing parents, and also succeeds if it is already
    // there.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(form().grab().save(dir.filePath(QStringLiteral("history_form.png"))));

    auto* close = find<QAction>(form(), "ActionClose");
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    close->trigger();
    EXPECT_FALSE(form().isVisible());
    // The log window's button must bring back the same form that was just closed.
    QTest::mouseClick(find<QPushButton>(gui->logForm(), "BtnVerlauf"), Qt::LeftButton);
    EXPECT_TRUE(form().isVisible());
}

TEST_F(HistoryFormTest, TrimsAndOutputTestsAreShownInWords)
{
    // The details below show this as "1,2 %", with a decimal comma.
    bench->calibration().setValue(QStringLiteral("FSE_ZK"), 1.2);
    transfer([&] { bench->dialogActions().writeCellTrim(); });
    transfer([&] { bench->editorActions().outputTest("Btn20mA"); });
    find<QAction>(gui->mainForm(), "Verlauf1")->trigger();
    ASSERT_EQ(rows(), 2);
    auto* details = find<QPlainTextEdit>(form(), "MemoDetails");
    // The output test ran last and is in row 0; the trim is in row 1.
    table()->selectRow(0);
    EXPECT_TRUE(details->toPlainText().contains(QString::fromUtf8("Analogausgang 1 → 20 mA")))
        << details->toPlainText().toStdString();
    table()->selectRow(1);
    EXPECT_TRUE(details->toPlainText().contains(QString::fromUtf8("ZK-Abgleich = 1,2 %")))
        << details->toPlainText().toStdString();
    EXPECT_FALSE(details->toPlainText().contains(QStringLiteral("54 5A")));
    // The trim is still selected. It carries no complete configuration, so there is nothing to
    // save or take over.
    EXPECT_FALSE(find<QPushButton>(form(), "BtnSaveKez")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(form(), "BtnTakeOver")->isEnabled());
}

// "Zurückschreiben": the selected entry's configuration goes back to the
// transmitter, asked why, and the history names the entry it came from, with the entry's
// reason and its details in the window.
TEST_F(HistoryFormTest, AnEntryIsWrittenBackToTheTransmitterAsARestore)
{
    EditorModel& editor = bench->editor();
    transfer([&] { bench->editorActions().BtnLesenClick(); });
    // What the transmitter held at the time of the read, and so what the restore has to bring
    // back.
    const QByteArray read = bench->simulator()->block();
    editor.userSetValue(QStringLiteral("FloatSpinEdit_r_max"), 66);
    transfer([&] { bench->editorActions().BtnSchreibenClick(1); });
    // Without a real difference the comparison after the restore would prove nothing.
    ASSERT_NE(bench->simulator()->block(), read);

    find<QAction>(gui->mainForm(), "Verlauf1")->trigger();
    ASSERT_EQ(rows(), 2);
    auto* restore = find<QPushButton>(form(), "BtnRestore");
    EXPECT_TRUE(restore->isVisible());
    table()->selectRow(1); // the read
    ASSERT_TRUE(restore->isEnabled());
    // The answer is queued before the click. Its code "reset" appears in the details as
    // "Rücksetzen", followed by the free text "zurück".
    messages.reasonAnswers = {AuditReason{QStringLiteral("reset"), QStringLiteral("zurück")}};
    transfer([&] { QTest::mouseClick(restore, Qt::LeftButton); });
    EXPECT_EQ(messages.reasonQuestions.back().change,
              QStringLiteral("Konfiguration wiederherstellen"));
    // The first byte is left out on both sides; everything after it must match the block that was
    // read.
    EXPECT_EQ(bench->simulator()->block().mid(1), read.mid(1));

    // The window was already open when the restore was recorded, so the list is reloaded before
    // its rows are counted.
    form().refresh();
    ASSERT_EQ(rows(), 3);
    const HistoryEntry restored = form().model().listed(0);
    EXPECT_EQ(restored.action, QStringLiteral("restore"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Wiederherstellen"));
    table()->selectRow(0);
    const QString details = find<QPlainTextEdit>(form(), "MemoDetails")->toPlainText();
    EXPECT_TRUE(details.contains(QStringLiteral("Grund: Rücksetzen: zurück")))
        << details.toStdString();
    // The entry restored from is the read, the first one recorded in this test's new database,
    // hence number 1.
    EXPECT_TRUE(details.contains(QStringLiteral("Wiederhergestellt aus Eintrag #1")))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Alt → neu:"))) << details.toStdString();
}
