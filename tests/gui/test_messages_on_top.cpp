// Message boxes and questions asked while a stay-on-top window (the progress dialog) is up.

#include "gui/dialog_answerer.h"
#include "gui/widgets/qt_user_messages.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using dialogtest::DialogAnswerer;

/// Presses the button of a message box with the given role; other dialogs are accepted or
/// rejected.
std::function<void(QDialog&)> press(QMessageBox::StandardButton button)
{
    // The button is captured by value, because the returned function outlives this call.
    return [button](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            box->button(button)->click();
        else if (button == QMessageBox::Ok)
            dialog.accept();
        else
            dialog.reject();
    };
}

// One question put to the user: `ask` calls the messages object and turns its result into text, so
// that answers of different types fit one table.
struct Case
{
    const char* what;
    QMessageBox::StandardButton answer;
    std::function<QString(QtUserMessages&)> ask; ///< returns the answer as text
    const char* expected;
};

// Two windows on screen, a plain one that is active and a stay-on-top dialog above it, as the
// starting point for opening a box.
class MessagesOnTopTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Set before show(), since changing the flags of a visible window hides it.
        onTop.setWindowFlag(Qt::WindowStaysOnTopHint);
        onTop.setObjectName(QStringLiteral("KommunikationForm"));
        other.setObjectName(QStringLiteral("MainForm"));
        other.show();
        onTop.show();
        // The technician last clicked into another window.
        other.activateWindow();
        // Activation is up to the window system and arrives later. Going on without it would leave
        // open which window counts as active when the box opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }

    QWidget other;
    QDialog onTop;
};

// Runs each kind of box through the same checks: the answer reaches the caller, and while the box
// was open it stayed on top, was active, held the focus and belonged to the stay-on-top dialog.
TEST_F(MessagesOnTopTest, EveryBoxOpensAboveTheStayOnTopWindowFocusedAndAnswerable)
{
    const std::vector<Case> cases = {
        {"message", QMessageBox::Ok,
         [](QtUserMessages& m) {
             m.showMessage(QStringLiteral("Falsche Hardware"));
             return QStringLiteral("shown");
         },
         "shown"},
        {"yes/no answered yes", QMessageBox::Yes,
         [](QtUserMessages& m) {
             return m.askYesNo(QStringLiteral("t"), QStringLiteral("q")) ? QStringLiteral("yes")
                                                                         : QStringLiteral("no");
         },
         "yes"},
        {"yes/no answered no", QMessageBox::No,
         [](QtUserMessages& m) {
             return m.askYesNo(QStringLiteral("t"), QStringLiteral("q")) ? QStringLiteral("yes")
                                                                         : QStringLiteral("no");
         },
         "no"},
        {"save/discard/cancel answered discard", QMessageBox::Discard,
         [](QtUserMessages& m) {
             // The choice is compared as its number, and Discard is expected to be 1.
             return QString::number(
                 int(m.askSaveDiscardCancel(QStringLiteral("t"), QStringLiteral("q"))));
         },
         "1"},
        {"colour dialog cancelled", QMessageBox::Cancel,
         [](QtUserMessages& m) {
             return m.chooseColor().has_value() ? QStringLiteral("colour") : QStringLiteral("none");
         },
         "none"},
        {"file dialog cancelled", QMessageBox::Cancel,
         [](QtUserMessages& m) {
             // A cancelled file dialog is expected to give an empty string.
             return m.chooseOpenFile(QStringLiteral("Konfigurationsdatei|*.kez"));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtUserMessages messages;
        // Has to exist before the question is asked: the call blocks until its dialog is closed,
        // so nothing after it could press the button.
        DialogAnswerer answerer(press(c.answer));

        EXPECT_EQ(c.ask(messages), QString::fromLatin1(c.expected));

        // These values were recorded while the dialog was open. They mean nothing if no dialog was
        // seen, so that is asserted first.
        const auto& seen = answerer.seen();
        ASSERT_TRUE(seen.seen);
        EXPECT_TRUE(seen.staysOnTop) << seen.className.toStdString();
        EXPECT_TRUE(seen.active);
        EXPECT_TRUE(seen.focusInside);
        // Owned by the stay-on-top window, so the window manager stacks it above that one.
        EXPECT_EQ(seen.parent, &onTop);
        // The widget parent alone is Qt's view; the transient parent of the native window is what
        // the window manager goes by.
        EXPECT_EQ(seen.transientParent, onTop.windowHandle());
        // Afterwards the stay-on-top window takes input again.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(onTop.isVisible());
    }
}

// The counterpart to the test above: with the dialog hidden, the box must not get the stay-on-top
// flag, and its parent is the active plain window.
TEST_F(MessagesOnTopTest, WithoutAStayOnTopWindowABoxIsAnOrdinaryDialogOfTheActiveWindow)
{
    onTop.hide();
    QtUserMessages messages;
    DialogAnswerer answerer(press(QMessageBox::Ok));
    messages.showMessage(QStringLiteral("x"));
    ASSERT_TRUE(answerer.seen().seen);
    EXPECT_FALSE(answerer.seen().staysOnTop);
    EXPECT_EQ(answerer.seen().parent, &other);
    EXPECT_TRUE(answerer.seen().active);
}

} // namespace

namespace {

// Accepts the colour dialog untouched, which shows both its starting colour and the custom colours
// it was given.
TEST(ColourDialog, OffersTheWindowDefinitionsCustomColoursAndStartsWithBlack)
{
    // Custom colours are shared by the whole process, so an earlier dialog may already have set
    // them. White overwrites those leftovers.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    QtUserMessages messages;
    // Starts as an invalid colour, which is not equal to black, so the comparison below fails if
    // no colour dialog came up.
    QColor initial;
    DialogAnswerer answerer([&initial](QDialog& dialog) {
        if (auto* colours = qobject_cast<QColorDialog*>(&dialog))
            initial = colours->currentColor();
        dialog.accept();
    });
    // Accepted unchanged: black, with red in the low byte of the result.
    EXPECT_EQ(messages.chooseColor(), std::optional<int>(0x000000));
    EXPECT_EQ(initial, QColor(Qt::black));
    // A sample of the custom colours by index; the indices not listed are not checked.
    const struct
    {
        int index;
        QColor colour;
    } expected[] = {
        {0, QColor(0, 0, 0)},        // ColorA
        {1, QColor(128, 0, 0)},      // maroon
        {4, QColor(0, 0, 128)},      // navy
        {9, QColor(255, 0, 0)},      // red
        {12, QColor(0, 0, 255)},     // blue
        {15, QColor(255, 255, 255)}, // white
    };
    for (const auto& e : expected)
        EXPECT_EQ(QColorDialog::customColor(e.index), e.colour) << e.index;
}

} // namespace
