// "Diagnose speichern…" in the log window: the file dialog's answer, the bundle it writes, and
// what the technician is told when it works, is cancelled or fails.

#include "gui/dialogs/log_form.h"
#include "gui/widgets/keyboard_access.h"
#include "link/command_sender.h"
#include "support/zip_entries.h"
#include "test_program_support.h"

#include <QFileInfo>

using namespace programtest;

namespace {

class DiagnoseActionTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start();
        ASSERT_TRUE(waitConnected(*bench));
        // One poll answered, so the log and the frame record hold something.
        bench->sender().SendCommand("M");
        ASSERT_TRUE(waitFor([this] { return bench->link().frames().frames().size() == 2; }));
        ShowWindow(gui->logForm());
    }

    void clickDiagnose()
    {
        QPushButton* button = find<QPushButton>(gui->logForm(), "BtnDiagnose");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DiagnoseActionTest, WritesTheBundleWhereTheDialogSaysAndSaysSo)
{
    EXPECT_EQ(WithoutMnemonic(find<QPushButton>(gui->logForm(), "BtnDiagnose")->text()),
              QString::fromUtf8("Diagnose speichern…"));
    messages.saveAnswers << dir.filePath(QStringLiteral("fault"));
    clickDiagnose();
    const QString path = dir.filePath(QStringLiteral("fault.zip"));
    EXPECT_EQ(messages.filters, QStringList{QStringLiteral("Diagnose|*.zip")});
    EXPECT_TRUE(messages.dialogStarts.value(0).endsWith(QStringLiteral(".zip")));
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("Diagnose gespeichert: ") +
                                             QDir::toNativeSeparators(path)});
    EXPECT_TRUE(messages.questions.isEmpty());

    const auto entries = ReadZipEntries(path);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->contains(QStringLiteral("configuration.kez")));
    EXPECT_TRUE(entries->contains(QStringLiteral("log/IntroMemoLog.txt")));
    const QString summary = QString::fromUtf8(entries->value("summary.txt"));
    EXPECT_TRUE(summary.contains(QStringLiteral("program: konfigsoftware ")));
    EXPECT_TRUE(summary.contains(QStringLiteral("link: simulated transmitter, connected")));
    EXPECT_TRUE(summary.contains(QStringLiteral("frames: the last 2 of at most 500 reports")))
        << summary.toStdString();
    // The progress dialog has gone.
    EXPECT_EQ(gui->logForm().findChild<QWidget*>(QStringLiteral("DiagnoseProgress")), nullptr);
}

TEST_F(DiagnoseActionTest, CancelledDialogWritesNothing)
{
    clickDiagnose();
    EXPECT_EQ(messages.filters.size(), 1);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(DiagnoseActionTest, AFolderInTheWayIsAskedAboutAndTheFailureNamed)
{
    const QString taken = dir.filePath(QStringLiteral("taken.zip"));
    ASSERT_TRUE(QDir().mkpath(taken));
    messages.saveAnswers << taken;
    clickDiagnose();
    // Asked whether to replace it, as any save is; the failure names the file.
    EXPECT_EQ(messages.questions.size(), 1);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QDir::toNativeSeparators(taken)))
        << messages.messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken.zip")});

    // Declining the question writes nothing and says nothing more.
    messages.yesNoAnswer = false;
    messages.saveAnswers << taken;
    clickDiagnose();
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(messages.messages.size(), 1);
}
