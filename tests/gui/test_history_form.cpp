// The history window "Verlauf" on the whole program with a simulated transmitter.

#include "gui/test_program_support.h"

#include "base/logs.h"
#include "config/config_block.h"
#include "config/config_compare.h"
#include "editor/editor_actions.h"
#include "gui/dialogs/history_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "history/history_recorder.h"
#include "model/editor_model.h"
#include "support/sqlite_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>

using namespace programtest;

namespace {

class HistoryFormTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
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
        gui->intro().StartTimerTimer();
        QTest::mouseClick(find<QPushButton>(gui->intro(), "BitBtn1"), Qt::LeftButton);
        ASSERT_TRUE(gui->mainForm().isVisible());
    }
    void TearDown() override
    {
        gui.reset();
        bench.reset();
    }

    /// Runs a transfer and waits for its history entry.
    void transfer(const std::function<void()>& begin)
    {
        QSignalSpy added(bench->history(), &HistoryRecorder::added);
        begin();
        ASSERT_TRUE(added.wait(5000));
    }

    HistoryForm& form() { return gui->historyForm(); }
    QTableWidget* table() { return find<QTableWidget>(form(), "HistoryTable"); }

    TemporarySettings m_settings;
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
    editor.userSetValue(QStringLiteral("FloatSpinEdit_r_max"), 66);
    transfer([&] { bench->editorActions().BtnSchreibenClick(1); });
    Logs scratch;
    const QByteArray written = BuildConfigurationBlock(editor, 1, scratch).block;

    find<QAction>(gui->mainForm(), "Verlauf1")->trigger();
    ASSERT_TRUE(form().isVisible());
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(table()->item(0, 1)->text(), QStringLiteral("Schreiben"));
    EXPECT_EQ(table()->item(0, 3)->text(), QString::fromUtf8("bestätigt"));
    EXPECT_EQ(table()->item(1, 1)->text(), QStringLiteral("Lesen"));

    find<QComboBox>(form(), "CB_Action")->setCurrentIndex(1); // Lesen
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(form().entries().front().action, QStringLiteral("read"));
    find<QComboBox>(form(), "CB_Action")->setCurrentIndex(0);
    find<QComboBox>(form(), "CB_Outcome")->setCurrentIndex(2); // fehlgeschlagen
    EXPECT_EQ(table()->rowCount(), 0);
    find<QComboBox>(form(), "CB_Outcome")->setCurrentIndex(0);
    find<QCheckBox>(form(), "CB_Dates")->setChecked(true);
    find<QDateEdit>(form(), "DE_From")->setDate(QDate::currentDate().addDays(1));
    find<QDateEdit>(form(), "DE_To")->setDate(QDate::currentDate().addDays(2));
    EXPECT_EQ(table()->rowCount(), 0);
    find<QCheckBox>(form(), "CB_Dates")->setChecked(false);
    ASSERT_EQ(table()->rowCount(), 2);

    const QString csv = m_dir.filePath(QStringLiteral("history.csv"));
    messages.saveAnswers << csv;
    QTest::mouseClick(find<QPushButton>(form(), "BtnExportCsv"), Qt::LeftButton);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts).size(), 3);

    // The window changes again; the written configuration is taken back from the history.
    editor.userSetValue(QStringLiteral("FloatSpinEdit_r_max"), 12);
    editor.userSetIndex(QStringLiteral("CB_Messbereich"), 4);
    auto* takeOver = find<QPushButton>(form(), "BtnTakeOver");
    EXPECT_FALSE(takeOver->isEnabled());
    table()->selectRow(0);
    EXPECT_TRUE(find<QPlainTextEdit>(form(), "MemoDetails")
                    ->toPlainText()
                    .contains(QStringLiteral("LED.rot_bis")));
    ASSERT_TRUE(takeOver->isEnabled());
    QTest::mouseClick(takeOver, Qt::LeftButton);
    EXPECT_EQ(BuildConfigurationBlock(editor, 1, scratch).block, written);
    EXPECT_EQ(editor.valueText(QStringLiteral("FloatSpinEdit_r_max")), QStringLiteral("66,0"));

    const QDir dir(QStringLiteral(KONFIG_BUILD_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(form().grab().save(dir.filePath(QStringLiteral("history_form.png"))));

    auto* close = find<QAction>(form(), "ActionClose");
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    close->trigger();
    EXPECT_FALSE(form().isVisible());
    QTest::mouseClick(find<QPushButton>(gui->logForm(), "BtnVerlauf"), Qt::LeftButton);
    EXPECT_TRUE(form().isVisible());
}
