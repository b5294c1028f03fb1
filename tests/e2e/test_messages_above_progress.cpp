// Boxes and notices that come while the stay-on-top progress dialog supervises a transfer, with
// the real Qt dialogs against the simulated transmitter.

#include "gui/dialog_answerer.h"
#include "gui/test_program_support.h"

#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/editor/main_form.h"
#include "gui/widgets/qt_user_messages.h"
#include "sim/transmitter_simulator.h"

#include <QListWidget>
#include <QMessageBox>

using namespace programtest;
using dialogtest::DialogAnswerer;

namespace {

// Runs with real Qt message boxes in place of the recorded messages, because stacking, focus and
// activation can only be checked on real windows.
class MessagesAboveProgressTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // Has to be in place before a test calls start(), which brings up the program.
        userMessages = &qtMessages;
    }

    KommunikationForm& dialog() { return gui->kommunikationForm(); }

    /// "Schließen" of the progress dialog still ends the transfer.
    void expectTheProgressDialogClosesAsBefore()
    {
        ASSERT_TRUE(dialog().isVisible());
        // The transfer still counts as open here, although an answer or a notice has come; the
        // button below ends it.
        EXPECT_TRUE(bench->state().transferPause());
        QTest::mouseClick(find<QPushButton>(dialog(), "Button1"), Qt::LeftButton);
        EXPECT_FALSE(dialog().isVisible());
        EXPECT_FALSE(bench->state().transferPause());
    }

    // A fixture member, so it still exists while TearDown() takes the program down.
    QtUserMessages qtMessages;
};

TEST_F(MessagesAboveProgressTest, WrongHardwareBoxOpensAboveTheProgressDialogAndIsAnswered)
{
    // A WOX40 on the desk, "VKT-LED" chosen by hand, the cell-constant trim read.
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    find<QPushButton>(gui->mainForm(), "Button5")->click();
    ASSERT_TRUE(gui->abgleichZKForm().isVisible());

    QString boxText;
    // The box is modal, so its click has to come from this callback while it is shown. A failed
    // ASSERT leaves just the lambda: the box then stays unanswered and the wait below fails.
    DialogAnswerer answerer([&boxText](QDialog& shown) {
        auto* box = qobject_cast<QMessageBox*>(&shown);
        ASSERT_NE(box, nullptr);
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(find<QPushButton>(gui->abgleichZKForm(), "Panel5"), Qt::LeftButton);
    // Having seen the box is not enough, as it may still be open. A modal box blocks the progress
    // dialog's button, which is clicked at the end.
    ASSERT_TRUE(
        waitFor([&] { return answerer.seen().seen && !QApplication::activeModalWidget(); }));

    const auto& seen = answerer.seen();
    EXPECT_EQ(boxText, QStringLiteral("Falsche Hardware"));
    EXPECT_TRUE(seen.staysOnTop);
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.focusInside);
    EXPECT_EQ(seen.parent, &dialog());
    // The widget parent and the window-level parent are separate things; the latter tells the
    // window system to keep the box above the dialog.
    EXPECT_EQ(seen.transientParent, dialog().windowHandle());
    expectTheProgressDialogClosesAsBefore();
}

TEST_F(MessagesAboveProgressTest, ChecksumErrorStaysInFrontInTheProgressDialogUntilTheResend)
{
    start(1);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    // The configuration window was clicked last; the dialog must still come to the front.
    gui->mainForm().activateWindow();
    // Spoils a single reply, so the resend below succeeds.
    bench->simulator()->corruptNextChecksum();
    QTest::mouseClick(find<QPushButton>(gui->mainForm(), "BtnLesen"), Qt::LeftButton);
    auto* log = find<QListWidget>(dialog(), "Log");
    ASSERT_TRUE(waitFor([&] { return log->count() > 0; }));

    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(dialog().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(QApplication::activeWindow(), &dialog());
    // The error is a line in the dialog's own list and not a modal box, which leaves the Resend
    // button usable.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    auto* resend = find<QPushButton>(dialog(), "ResendButton");
    ASSERT_TRUE(resend->isEnabled());
    QTest::mouseClick(resend, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !dialog().isVisible(); }));
    EXPECT_FALSE(bench->state().transferPause());
}

TEST_F(MessagesAboveProgressTest, OldHardwareNoticeOpensInFrontOfTheProgressDialog)
{
    WorkbenchOptions options = simulated(1);
    options.oldFamily = 1;
    start(options);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    // The old transmitter answers "Lesen" with its error pattern and then its family.
    QTest::mouseClick(find<QPushButton>(gui->mainForm(), "BtnLesen"), Qt::LeftButton);
    AlteHwForm& notice = gui->alteHWForm();
    ASSERT_TRUE(waitFor([&] { return notice.isVisible(); }));

    EXPECT_TRUE(dialog().isVisible());
    EXPECT_TRUE(notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window system may activate a window some time after it is shown, hence the wait.
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &notice; }));
    // Closing the notice must not end the transfer; the helper below checks that before it closes
    // the progress dialog.
    QTest::mouseClick(find<QPushButton>(notice, "Button1"), Qt::LeftButton);
    EXPECT_FALSE(notice.isVisible());
    expectTheProgressDialogClosesAsBefore();
}

} // namespace
