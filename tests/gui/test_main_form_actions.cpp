/*
 * Follows commands from the window to their effect: a button, menu entry or colour panel is
 * operated, and the result is read from the port's written frames, the transfer supervisor, the
 * recorded messages or the form's own signals. Dialogs are answered from values stored in the
 * messages object, which must be set before the click because the question is asked during it. A
 * transfer is ended by hand with TransferDone before the next command starts.
 */
#include "gui/test_main_form_fixture.h"
#include "gui/widgets/keyboard_access.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace mainformtest;

namespace {

// The delay is checked before anything is sent, so a refused value leaves no frame, no started
// transfer and exactly one message. The three inputs are no number, a number that is refused, and
// nothing at all.
TEST_F(MainFormTest, SchreibenWithAnUnusableDelayShowsTheMessageAndSendsNothing)
{
    for (const char* typed : {"abc", "300", ""}) {
        layOut(1);
        QLineEdit* delay = widget<QLineEdit>("edit_relais_verz_aus");
        delay->selectAll();
        QTest::keyClicks(delay, typed);
        // Typing an empty string presses no key and leaves the old text selected; Backspace then
        // removes it.
        if (QByteArray(typed).isEmpty())
            QTest::keyClick(delay, Qt::Key_Backspace);
        // Makes sure the model has the bad text, so the refusal below is due to it and not to an
        // edit that never arrived.
        ASSERT_EQ(model.text("edit_relais_verz_aus"), QLatin1String(typed));
        messages.messages.clear();
        QSignalSpy started(&supervisor, &TransferSupervisor::started);

        widget<QPushButton>("BtnSchreiben")->click();

        EXPECT_TRUE(port.written.isEmpty()) << typed;
        EXPECT_EQ(started.size(), 0) << typed;
        ASSERT_EQ(messages.messages.size(), 1) << typed;
        // The message quotes the input, so an empty field appears as a pair of quotation marks
        // with nothing between them.
        EXPECT_TRUE(messages.messages[0].contains('"' + QLatin1String(typed) + '"'))
            << messages.messages[0].toStdString();
    }
}

TEST_F(MainFormTest, CommandButtonsGoThroughTheActions)
{
    layOut(8);
    QSignalSpy started(&supervisor, &TransferSupervisor::started);
    widget<QPushButton>("BtnSchreiben")->click();
    ASSERT_EQ(port.written.size(), 1);
    EXPECT_EQ(static_cast<quint8>(port.written[0].at(1 + 2)), 8); // frame byte 2: device type
    // One byte precedes the frame in what is written, so frame byte 6, the command letter, is at
    // index 7.
    EXPECT_EQ(port.written[0].at(1 + 6), 'W');
    // Nothing answers the frame in this test, so the transfer is ended here to let the next button
    // start its own.
    supervisor.TransferDone();

    for (const char* button : {"BtnLesen", "Btn4mA", "BtnMesswert4"}) {
        widget<QPushButton>(button)->click();
        supervisor.TransferDone();
    }
    ASSERT_EQ(port.written.size(), 4);
    EXPECT_EQ(port.written[1].at(1 + 6), 'R');
    // Frame bytes 6 to 9 are compared together: the letters TA, then two bytes that differ between
    // the two buttons.
    EXPECT_EQ(port.written[2].mid(1 + 6, 4), QByteArray("TA\x01\x28", 4));
    EXPECT_EQ(port.written[3].mid(1 + 6, 4), QByteArray("TA\x02\xFA", 4));
    ASSERT_EQ(started.size(), 4);
    EXPECT_EQ(started[1][0].toString(), "Lese Konfiguration");
}

TEST_F(MainFormTest, AMismatchedTransmitterTurnsTheButtonBarRed)
{
    auto* bar = widget<QGroupBox>("GroupBox1");
    auto* write = widget<QPushButton>("BtnSchreiben");
    auto* read = widget<QPushButton>("BtnLesen");
    // Kept before the change, as the button bar has to return to exactly this colour.
    const QColor normal = bar->palette().color(QPalette::Window);

    actions.markDeviceMatch(false);
    EXPECT_TRUE(bar->autoFillBackground());
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
    EXPECT_FALSE(write->isEnabled());
    EXPECT_FALSE(read->isEnabled());
    // Only writing and reading are locked; the "USB Log" button stays usable while the device does
    // not match.
    EXPECT_TRUE(widget<QPushButton>("Button1")->isEnabled());

    actions.markDeviceMatch(true);
    EXPECT_FALSE(bar->autoFillBackground());
    EXPECT_EQ(bar->palette().color(QPalette::Window), normal);
    EXPECT_TRUE(write->isEnabled());
    EXPECT_TRUE(read->isEnabled());
}

TEST_F(MainFormTest, ALanguageSwitchKeepsTheRelayFunctionAndTranslatesTheWindow)
{
    layOut(1);
    auto* function = widget<QComboBox>("CB_relais_funktion");
    // Index 1 is the pulse function, which shows the frequency box. Both have to outlast the
    // language switch.
    function->setCurrentIndex(1);
    ASSERT_EQ(model.index("CB_relais_funktion"), 1);
    ASSERT_FALSE(widget<QWidget>("GroupBoxFrequenz")->isHidden());
    model.markUnmodified();
    // Created after the choice above, so it counts only signals caused by switching the language.
    QSignalSpy charts(&model, &EditorModel::switchPointChartsChanged);

    // The first map goes by the key of a control, the second by the German text itself.
    // "Schreiben" is in neither and stays German, as the last check shows.
    texts.setCatalog({{"tmainform.btnlesen.caption", "Read"},
                      {"tmainform.tabsheetrelais1.caption", "Relay"},
                      {"tmainform.caption", "Configuration"}},
                     {{"Schaltpunkt", "Switch point"},
                      {"Impulse prop Messwert", "Pulses proportional to value"},
                      {"Datei", "File"}});
    // The lists are refilled from the new catalogue, so the catalogue has to be set first.
    model.TranslateChoiceLists();

    EXPECT_EQ(function->currentIndex(), 1);
    EXPECT_EQ(function->currentText(), "Pulses proportional to value");
    EXPECT_EQ(function->itemText(0), "Switch point");
    // Refilling the list is no user choice: the function handler did not run again.
    EXPECT_EQ(model.index("CB_relais_funktion"), 1);
    EXPECT_EQ(charts.size(), 0);
    EXPECT_FALSE(widget<QWidget>("GroupBoxFrequenz")->isHidden());

    EXPECT_EQ(WithoutMnemonic(widget<QPushButton>("BtnLesen")->text()), "Read");
    EXPECT_EQ(pages()->tabText(4), "Relay");
    EXPECT_EQ(WithoutMnemonic(widget<QMenu>("Datei1")->title()), "File");
    EXPECT_EQ(form.windowTitle(), "Configuration");
    EXPECT_EQ(WithoutMnemonic(widget<QPushButton>("BtnSchreiben")->text()), "Schreiben");
}

TEST_F(MainFormTest, TheCaptionMarksUnsavedChanges)
{
    layOut(8);
    form.setBaseCaption("Konfiguration - VKT-2x Analog");
    EXPECT_EQ(form.windowTitle(), "Konfiguration - VKT-2x Analog");

    widget<QComboBox>("CB_Analog1Out")->setCurrentIndex(1);
    // The mark is added to the base caption; the caption itself stays as it was set.
    EXPECT_EQ(form.windowTitle(), "Konfiguration - VKT-2x Analog *");
    // Back to the unmodified value: no mark.
    widget<QComboBox>("CB_Analog1Out")->setCurrentIndex(0);
    EXPECT_EQ(form.windowTitle(), "Konfiguration - VKT-2x Analog");

    widget<QComboBox>("CB_Analog1Out")->setCurrentIndex(1);
    // Makes the present state the reference, so the mark goes although the value is still the
    // changed one.
    model.markUnmodified();
    EXPECT_EQ(form.windowTitle(), "Konfiguration - VKT-2x Analog");
}

// Goes through the answers to the question about unsaved changes. Without a change nothing is
// asked; with one, the program may end after discarding or after a save that really took place.
TEST_F(MainFormTest, EndingTheProgramWithChangesAsksFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("anlage");
    struct Case
    {
        bool modified;
        UserMessages::UnsavedChoice answer;
        QString saveAs; // empty: the save dialog is cancelled
        bool mayEnd;
        bool asked;
    };
    using C = UserMessages::UnsavedChoice;
    // The fourth row is the subtle one: "save" was chosen but the file dialog was cancelled, so
    // the changes are still unsaved and the program must not end.
    const std::vector<Case> cases = {
        {false, C::Cancel, {}, true, false}, {true, C::Cancel, {}, false, true},
        {true, C::Discard, {}, true, true},  {true, C::Save, {}, false, true},
        {true, C::Save, file, true, true},
    };
    // Counts up, so every modified case sets a value that no earlier case has used.
    double point = 0;
    for (const Case& c : cases) {
        layOut(8);
        if (c.modified)
            model.userSetValue("FloatSpinEdit_gr_min", ++point);
        messages.questions.clear();
        messages.unsavedAnswer = c.answer;
        messages.saveAnswers = c.saveAs.isEmpty() ? QStringList() : QStringList{c.saveAs};

        EXPECT_EQ(form.confirmDiscardChanges(), c.mayEnd) << static_cast<int>(c.answer);
        EXPECT_EQ(messages.questions.size(), c.asked ? 1 : 0);
    }
    // The name chosen was "anlage", so the extension was added while saving.
    EXPECT_TRUE(QFile::exists(file + ".kez"));
    EXPECT_FALSE(model.isModified());
}

TEST_F(MainFormTest, EveryColourPanelOpensTheColourDialog)
{
    layOut(1);
    const QStringList panels = {"ColorPanelLED1",    "ColorPanelLED2",   "ColorPanelRelais",
                                "ColorPanelOpto1",   "ColorPanelOpto2",  "ColorPanelPiezo",
                                "ColorPanelAnalog1", "ColorPanelAnalog2"};
    // Raised by one per panel, so no panel can pass with the colour of the one before.
    int color = 0x102030;
    for (const QString& name : panels) {
        auto* panel = form.findChild<QFrame*>(name);
        ASSERT_NE(panel, nullptr) << name.toStdString();
        const int before = model.color(name);
        // A new spy for each panel, so the counts below start from zero: 1 after the cancelled
        // dialog, 2 after the answered one.
        QSignalSpy charts(&model, &EditorModel::switchPointChartsChanged);

        // Cancelled: the colour stays, the charts are redrawn all the same.
        messages.colorAnswer.reset();
        QTest::mouseClick(panel, Qt::LeftButton);
        EXPECT_EQ(model.color(name), before) << name.toStdString();
        EXPECT_EQ(charts.size(), 1) << name.toStdString();

        messages.colorAnswer = ++color;
        QTest::mouseClick(panel, Qt::LeftButton);
        EXPECT_EQ(model.color(name), color) << name.toStdString();
        // Red is the lowest byte: 0x102031, the first colour used, has red 0x31, green 0x20 and
        // blue 0x10. Eight steps never carry into the green byte.
        EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(color & 0xFF, 0x20, 0x10));
        EXPECT_EQ(charts.size(), 2) << name.toStdString();
    }
    EXPECT_EQ(messages.colorDialogs, 2 * panels.size());
}

// Closing the window and choosing "Beenden" both end in a hidden window that can be shown again
// with its contents, and each change raises its signal once.
TEST_F(MainFormTest, ClosingOnlyHidesTheWindow)
{
    QSignalSpy shown(&form, &MainForm::shown);
    QSignalSpy hidden(&form, &MainForm::hidden);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(shown.size(), 1);

    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(hidden.size(), 1);

    // Set while the window is hidden, to see that the widgets keep following the model in that
    // state.
    model.setText("edit_relais_verz_ein", "9");
    form.show();
    widget<QAction>("Beenden1")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(hidden.size(), 2);
    // The contents survive.
    EXPECT_EQ(widget<QLineEdit>("edit_relais_verz_ein")->text(), "9");
}

TEST_F(MainFormTest, ButtonsForOtherWindowsRaiseTheirSignals)
{
    QSignalSpy cell(&form, &MainForm::showCellTrimRequested);
    QSignalSpy temp(&form, &MainForm::showTempTrimRequested);
    QSignalSpy log(&form, &MainForm::logWindowRequested);
    widget<QPushButton>("Button5")->click();
    widget<QPushButton>("Button8")->click();
    widget<QPushButton>("Button7")->click();
    widget<QPushButton>("Button1")->click();
    // Button5 and Button8 ask for the same window, Button7 for the temperature one.
    EXPECT_EQ(cell.size(), 2);
    EXPECT_EQ(temp.size(), 1);
    EXPECT_EQ(log.size(), 1);
}

TEST_F(MainFormTest, ReportButtonsWaitForTheirHandlers)
{
    auto* print = widget<QPushButton>("BtnDrucken");
    auto* edit = widget<QPushButton>("BtnReportEdit");
    // A disabled report button has to carry a tooltip, which goes again once the button can be
    // used.
    for (QPushButton* b : {print, edit}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    int printed = 0;
    // Setting one handler enables the button that belongs to it; the other one stays disabled.
    form.setPrintHandler([&printed] { ++printed; });
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(print->toolTip().isEmpty());
    EXPECT_FALSE(edit->isEnabled());
    print->click();
    EXPECT_EQ(printed, 1);
}

} // namespace
