/*
 * Drives the dialogs against a DialogBench and checks both sides of each: what the window shows
 * and what reaches the bench's models, supervisor, message stub and port. Transfers are simulated
 * by calling the supervisor's timer slot by hand, so time-outs need no waiting. Clicks and keys go
 * through QTest, and the frames they cause are compared with the port's written list, which is why
 * tests that look at it build a new bench for each case. The last test swaps the text catalogue
 * under open windows and checks that captions follow while live texts stay.
 */
#include "dialogs/dialog_bench.h"
#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/log_view.h"
#include "link/command_frame.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace dialogtest;

// Finds a control by object name and type; a wrong type gives null just as a wrong name does. The
// EXPECT records the failure but does not stop the test, so a caller that uses the result without
// a check crashes when the control is gone.
template <typename T> T* child(QWidget& window, const char* name)
{
    T* w = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// QTest delivers the click synchronously, so its effects can be checked on the next line. A button
// that cannot be found has already been reported by child() and is skipped.
void click(QWidget& window, const char* button)
{
    if (auto* b = child<QPushButton>(window, button))
        QTest::mouseClick(b, Qt::LeftButton);
}

// Shown in place of the transfer's own text from the 31st tick on.
const QString kTimeout = QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem.");

/// Both calibration dialogs over one bench; `holding` is the one with the given field.
struct CalibrationForms
{
    // Both dialogs are bound to the same calibration model, so the bench has to outlive this
    // struct.
    explicit CalibrationForms(DialogBench& b)
        : zk(b.calibration, b.actions, b.texts), temp(b.calibration, b.actions, b.texts)
    {
    }
    QDialog& holding(const char* field)
    {
        // Any name other than FSE_ZK yields the temperature dialog. The casts give both branches
        // of the conditional one common type, which two unrelated dialog classes would not have.
        return QString::fromLatin1(field) == QLatin1String("FSE_ZK") ? static_cast<QDialog&>(zk)
                                                                     : static_cast<QDialog&>(temp);
    }
    AbgleichZKForm zk;
    AbgleichTempForm temp;
};

// progress dialog

class KommunikationFormTest : public ::testing::Test
{
  protected:
    // Stands in for n timeouts of the supervisor's timer, without real time passing.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            b.supervisor.Timer1Timer();
    }
    QString label1() { return child<QLabel>(form, "Label1")->text(); }
    bool resendEnabled() { return child<QPushButton>(form, "ResendButton")->isEnabled(); }

    // Members are built in the order they are declared and destroyed in reverse. The form takes
    // references into the bench, so the bench has to stand before it.
    DialogBench b;
    KommunikationForm form{b.supervisor, b.texts};
};

TEST_F(KommunikationFormTest, IsAStayOnTopNonModalWindowWithItsControls)
{
    EXPECT_EQ(form.objectName(), QStringLiteral("KommunikationForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Kommunikation"));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.isModal());
    EXPECT_FALSE(form.isVisible());
    // Until the first transfer the label and the log list hold their own names as placeholder
    // text; a user does not see them, as the window is still hidden.
    EXPECT_EQ(label1(), QStringLiteral("Label1"));
    EXPECT_EQ(child<QLabel>(form, "Label2")->text(), QStringLiteral("Fortschritt"));
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(form, "ResendButton")->text()),
              QStringLiteral("erneut senden"));
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(form, "Button1")->text()),
              QStringLiteral("Schließen"));
    EXPECT_FALSE(resendEnabled());
    auto* bar = child<QProgressBar>(form, "ProgressBar1");
    EXPECT_EQ(bar->minimum(), 0);
    // The bar counts ticks, so its maximum of 30 is also the last tick before the time-out.
    EXPECT_EQ(bar->maximum(), 30);
    EXPECT_EQ(bar->value(), 0);
    auto* log = child<QListWidget>(form, "Log");
    ASSERT_EQ(log->count(), 1);
    EXPECT_EQ(log->item(0)->text(), QStringLiteral("Log"));
    EXPECT_NE(child<QWidget>(form, "Panel1"), nullptr);
}

TEST_F(KommunikationFormTest, MirrorsStartTimeOutAndDone)
{
    b.supervisor.StartTransfer(QStringLiteral("Lese Konfiguration"));
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus is on the window itself and not on one of its buttons, so a stray space bar does
    // not press one.
    EXPECT_TRUE(form.hasFocus());
    EXPECT_EQ(label1(), QStringLiteral("Lese Konfiguration"));
    EXPECT_FALSE(child<QListWidget>(form, "Log")->isVisible());
    EXPECT_FALSE(resendEnabled());

    // The boundary from below: the 30th tick fills the bar, but the transfer still counts as
    // running, with its own text and no resend.
    ticks(30);
    EXPECT_EQ(child<QProgressBar>(form, "ProgressBar1")->value(), 30);
    EXPECT_EQ(label1(), QStringLiteral("Lese Konfiguration"));
    EXPECT_FALSE(resendEnabled());

    // The 31st tick is the first one past the full bar. It changes the text and enables the resend
    // button.
    ticks(1);
    EXPECT_EQ(label1(), kTimeout);
    EXPECT_TRUE(resendEnabled());
    // The spy has to be connected before the click, since it counts just what is emitted while it
    // exists.
    QSignalSpy resend(&b.supervisor, &TransferSupervisor::resendRequested);
    click(form, "ResendButton");
    EXPECT_EQ(resend.count(), 1);
    // The button does no more than emit the request. The text stays at the time-out, because a new
    // StartTransfer, and not the click, resets the dialog.
    EXPECT_EQ(label1(), kTimeout);

    // A late answer still closes the dialog.
    b.supervisor.TransferDone();
    EXPECT_FALSE(form.isVisible());
    // The pause set for the transfer is lifted by TransferDone even after the time-out, so polling
    // is not held up by an answer that came late.
    EXPECT_FALSE(b.state.transferPause());
}

TEST_F(KommunikationFormTest, FailureShowsTheMessageWithItsLineBreaksAndStaysOpen)
{
    b.supervisor.StartTransfer(QStringLiteral("Schreibe Konfiguration"));
    ticks(5);
    // The message separates its lines with carriage returns, and the list has to show them as line
    // feeds. One message stays one row, however many lines it has, so the two failures give a
    // count of 2 and not 4.
    b.supervisor.TransferFailed(QStringLiteral("CRC Fehler. \rErwartet: 1234\rEmpfangen: 5678"));
    b.supervisor.TransferFailed(QStringLiteral("Versionskonflikt."));

    EXPECT_TRUE(form.isVisible());
    auto* log = child<QListWidget>(form, "Log");
    EXPECT_TRUE(log->isVisible());
    ASSERT_EQ(log->count(), 2);
    EXPECT_EQ(log->item(0)->text(),
              QStringLiteral("CRC Fehler. \nErwartet: 1234\nEmpfangen: 5678"));
    EXPECT_EQ(log->item(1)->text(), QStringLiteral("Versionskonflikt."));
    EXPECT_TRUE(resendEnabled());
    EXPECT_EQ(label1(), QStringLiteral("Schreibe Konfiguration"));
    // A failure does not end the pause; it lasts until the dialog is closed or a transfer
    // succeeds.
    EXPECT_TRUE(b.state.transferPause());

    // The next transfer starts with an empty, hidden log.
    b.supervisor.StartTransfer(QStringLiteral("Lese Konfiguration"));
    // The list is emptied as well as hidden. If it were just hidden, old failures would come back
    // together with the next one.
    EXPECT_EQ(log->count(), 0);
    EXPECT_FALSE(log->isVisible());
}

// Closing has to reach the supervisor and not just hide the window. Otherwise the pause would stay
// set and its timer would keep running with no dialog left to end them.
TEST_F(KommunikationFormTest, EveryWayOfClosingLiftsThePause)
{
    struct Case
    {
        const char* label;
        std::function<void(KommunikationForm&)> close;
    };
    const Case cases[] = {
        {"close box", [](KommunikationForm& f) { f.close(); }},
        {"Schließen", [](KommunikationForm& f) { click(f, "Button1"); }},
        {"Escape", [](KommunikationForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The same form is used for each way of closing, so this also shows that a closed dialog
        // can be opened again by the next transfer.
        b.supervisor.StartTransfer(QStringLiteral("Lese Abgleichdaten"));
        // One tick past the full bar, so the dialog is closed from its timed-out state.
        ticks(31);
        ASSERT_TRUE(form.isVisible());
        ASSERT_TRUE(b.state.transferPause());

        c.close(form);

        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(b.supervisor.isShown());
        EXPECT_FALSE(b.state.transferPause());
        EXPECT_FALSE(b.supervisor.timerRunning());
    }
}

// log window

class LogFormTest : public ::testing::Test
{
  protected:
    QString text(const char* list) { return child<LogView>(form, list)->toPlainText(); }

    // As above, the bench comes first because the form refers to its parts.
    DialogBench b;
    LogForm form{b.logs, b.readings, b.actions, b.texts};
};

// The lists that Button1 empties. Memo_CRC_Debug is left out on purpose: it starts without a
// placeholder and keeps its lines when the others are cleared.
const char* const kTrafficLists[] = {"MemoLog",
                                     "MemoSend",
                                     "MemoEmpf",
                                     "MemoCRC_Last",
                                     "MemoCRC_Konfig_Empf",
                                     "MemoCRC_Konfig_send"};

TEST_F(LogFormTest, ListsAreReadOnlyFixedPitchUnwrappedAndBounded)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Log"));
    for (const char* name : {"MemoLog", "MemoSend", "MemoEmpf", "MemoCRC_Last",
                             "MemoCRC_Konfig_Empf", "MemoCRC_Konfig_send", "Memo_CRC_Debug"}) {
        SCOPED_TRACE(name);
        auto* view = child<LogView>(form, name);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(view->wordWrap());
        EXPECT_EQ(view->textElideMode(), Qt::ElideNone);
        // With uniform item sizes Qt measures one row and uses that height for the rest, which
        // keeps long lists quick. It holds because lines are not wrapped.
        EXPECT_TRUE(view->uniformItemSizes());
        const QFontMetrics metrics(view->font());
        // Four narrow characters are as wide as four broad ones only in a fixed-pitch font, so
        // this checks the font that was really chosen, not the one asked for. Hex dumps need it to
        // stay in columns.
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("i.i.")),
                  metrics.horizontalAdvance(QStringLiteral("WMWM")));
    }
}

TEST_F(LogFormTest, ShowsPlaceholdersAppendsAndClearLeavesTheCrcDebugList)
{
    for (const char* name : kTrafficLists) {
        // The placeholder is the list's own name except for MemoCRC_Konfig_send, which starts with
        // "Memo1".
        const QString expected = QString::fromLatin1(name) == QLatin1String("MemoCRC_Konfig_send")
                                     ? QStringLiteral("Memo1")
                                     : QString::fromLatin1(name);
        EXPECT_EQ(text(name), expected) << name;
    }
    EXPECT_EQ(text("Memo_CRC_Debug"), QString());

    b.logs.append(LogList::MemoLog, QStringLiteral("Looptest OK"));
    b.logs.appendHexDump(LogList::MemoSend, QByteArray::fromHex("4208"));
    b.logs.append(LogList::Memo_CRC_Debug, QStringLiteral("CRC: A563"));
    EXPECT_EQ(text("MemoLog"), QStringLiteral("MemoLog\nLooptest OK"));
    // The expected line is read back from the model, so the test checks that view and model agree
    // and does not tie itself to the layout of a dump line.
    EXPECT_EQ(text("MemoSend"),
              QStringLiteral("MemoSend\n") + b.logs.lines(LogList::MemoSend).last());
    EXPECT_EQ(text("Memo_CRC_Debug"), QStringLiteral("CRC: A563"));

    click(form, "Button1");
    for (const char* name : kTrafficLists)
        EXPECT_EQ(text(name), QString()) << name;
    EXPECT_EQ(text("Memo_CRC_Debug"), QStringLiteral("CRC: A563"));

    // A line after clearing is the first line, not one below an empty one.
    b.logs.append(LogList::MemoCRC_Last, QStringLiteral("CRC Send: A563"));
    EXPECT_EQ(text("MemoCRC_Last"), QStringLiteral("CRC Send: A563"));
}

TEST_F(LogFormTest, OpensWithTheCurrentContentAndKeepsItWhenClosed)
{
    b.logs.append(LogList::MemoCRC_Konfig_Empf, QStringLiteral("CRC Konfig: 1234"));
    // This window is built after the line was added, so it has to load what the model already
    // holds. Listening for new lines alone would leave it without this one.
    LogForm late(b.logs, b.readings, b.actions, b.texts);
    EXPECT_EQ(child<LogView>(late, "MemoCRC_Konfig_Empf")->toPlainText(),
              QStringLiteral("MemoCRC_Konfig_Empf\nCRC Konfig: 1234"));

    late.show();
    late.close();
    EXPECT_FALSE(late.isVisible());
    EXPECT_EQ(child<LogView>(late, "MemoCRC_Konfig_Empf")->toPlainText(),
              QStringLiteral("MemoCRC_Konfig_Empf\nCRC Konfig: 1234"));
}

TEST_F(LogFormTest, ListsShowTheNewestLineAndFollowItUnlessScrolledUp)
{
    // Lines that arrived while the window was hidden.
    for (int i = 0; i < 300; ++i)
        b.logs.append(LogList::MemoLog, QStringLiteral("Zeile %1").arg(i));
    form.resize(860, 560);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char* name : {"MemoLog", "MemoSend"}) {
        SCOPED_TRACE(name);
        auto* list = child<LogView>(form, name);
        QScrollBar* bar = list->verticalScrollBar();
        // Gives the list under test a newest line of its own. MemoLog is already long from the 300
        // lines above; MemoSend gets its length from the loop below.
        b.logs.append(name == std::string("MemoLog") ? LogList::MemoLog : LogList::MemoSend,
                      QStringLiteral("neu"));
        for (int i = 0; i < 100; ++i)
            b.logs.append(LogList::MemoSend, QStringLiteral("Sendung %1").arg(i));
        // Lets pending layout and scrolling finish; before that the scroll bar may still hold its
        // old range.
        QCoreApplication::processEvents();
        // Without this the next check would prove nothing: in a list that fits its view both value
        // and maximum are 0.
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum());

        // Scrolled up to read: new lines do not pull the list away.
        bar->setValue(3);
        // Both lists get a line in each pass, whichever of them is under test.
        b.logs.append(LogList::MemoLog, QStringLiteral("noch eine"));
        b.logs.append(LogList::MemoSend, QStringLiteral("noch eine"));
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), 3);

        // Back at the end, it follows again.
        bar->setValue(bar->maximum());
        b.logs.append(LogList::MemoLog, QStringLiteral("letzte"));
        b.logs.append(LogList::MemoSend, QStringLiteral("letzte"));
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), bar->maximum());
    }
}

TEST_F(LogFormTest, LabelsFollowTheReadings)
{
    EXPECT_EQ(child<QLabel>(form, "LabelZKLive")->text(), QStringLiteral("ZK: ?"));
    EXPECT_EQ(child<QLabel>(form, "LastRecv")->text(), QStringLiteral("Last Recv. OK: "));
    for (const char* name : {"LastRecv", "LabelZKLive", "Label43", "Label2", "Label3", "Label4",
                             "Label5", "LabelRecCount", "Label1"}) {
        const QString text = QStringLiteral("value of ") + QString::fromLatin1(name);
        // The key in the readings is also the label's object name. The text has to arrive within
        // the call, as no events are processed before the check.
        b.readings.setLabel(QString::fromLatin1(name), text);
        EXPECT_EQ(child<QLabel>(form, name)->text(), text);
    }
}

TEST_F(LogFormTest, ButtonsRunTheirActions)
{
    // Each row gives the polling state before and after the click and the exact reports that must
    // reach the port. An empty list means that the button sends nothing.
    struct Case
    {
        const char* button;
        bool pollingBefore;
        bool pollingAfter;
        QList<QByteArray> written;
    };
    const Case cases[] = {
        {"Button1", true, true, {}},
        {"Button2", true, false, {reportOf(BuildCommandFrame(11, "C"))}},
        {"Button3", true, false, {}},
        {"Button4", false, true, {}},
        {"Button5", true, false, {reportOf(BuildLoopTestFrame())}},
        {"Button6", true, false, {IdentifyOldReport()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DialogBench bench;
        // The device type goes into the frame: with 11 here, the CRC button has to send the frame
        // built with 11.
        bench.readings.ReportedDeviceType = 11;
        bench.state.setPolling(c.pollingBefore);
        LogForm window(bench.logs, bench.readings, bench.actions, bench.texts);

        click(window, c.button);

        EXPECT_EQ(bench.state.polling(), c.pollingAfter);
        EXPECT_EQ(bench.port.written, c.written);
    }
}

TEST_F(LogFormTest, ButtonCaptions)
{
    const std::pair<const char*, const char*> captions[] = {
        {"Button1", "Clear"}, {"Button2", "CRC"},       {"Button3", "Stop"},
        {"Button4", "Start"}, {"Button5", "Loop Test"}, {"Button6", "alte MZ identifizieren"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(WithoutMnemonic(child<QPushButton>(form, name)->text()),
                  QString::fromUtf8(caption))
            << name;
}

// calibration dialogs

TEST(CalibrationFormTest, FieldIsBoundBothWaysAndKeepsItsValue)
{
    // writeHex is the payload of the write: two command bytes, then the value in tenths as a
    // signed 16-bit number, low byte first. For -20.0 that is -200, or FF38, sent as 38 FF; for
    // 100.0 it is 1000, or 03E8, sent as E8 03. readHex has the two command bytes alone.
    struct Case
    {
        const char* field;
        double minimum;
        double maximum;
        const char* writePanel;
        double value;
        const char* writeHex;
        const char* readHex;
    };
    const Case cases[] = {
        {"FSE_ZK", -20, 20, "Panel4", -20.0, "545A38FF", "547A"},
        {"FSE_TKOMP", -100, 100, "Panel2", 100.0, "544BE803", "5467"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DialogBench b;
        CalibrationForms forms(b);
        QDialog& form = forms.holding(c.field);
        const QString field = QString::fromLatin1(c.field);
        EXPECT_FALSE(form.isModal());
        auto* spin = child<QDoubleSpinBox>(form, c.field);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->minimum(), c.minimum);
        EXPECT_EQ(spin->maximum(), c.maximum);
        EXPECT_EQ(spin->decimals(), 1);
        EXPECT_EQ(spin->value(), 0.0);

        // Typed into the field: the model follows, and the value survives closing.
        form.show();
        spin->clear();
        // The text is formatted with the default locale, so that its decimal sign is the one the
        // field accepts.
        QTest::keyClicks(spin, QLocale().toString(c.value, 'f', 1));
        // The model has the value without Enter or a change of focus.
        EXPECT_DOUBLE_EQ(b.calibration.value(field), c.value);
        form.close();
        form.show();
        EXPECT_DOUBLE_EQ(spin->value(), c.value);

        click(form, c.writePanel);
        // Ends the transfer belonging to the write before the read is asked for.
        b.supervisor.TransferDone();
        click(form, "Panel5");
        // Exactly two reports: typing, closing and showing the dialog again must not send
        // anything.
        ASSERT_EQ(b.port.written.size(), 2);
        EXPECT_EQ(b.port.written[0],
                  reportOf(BuildCommandFrame(1, QByteArray::fromHex(c.writeHex))));
        EXPECT_EQ(b.port.written[1],
                  reportOf(BuildCommandFrame(1, QByteArray::fromHex(c.readHex))));
        EXPECT_EQ(b.supervisor.label(), QStringLiteral("Lese Abgleichdaten"));

        // An answer that reaches the model shows in the field, clamped.
        b.calibration.setValue(field, 1000.0);
        // The 1000.0 lies outside both ranges, so the field shows its own limit, 20 or 100. The
        // next value, -1.5, fits both and shows unchanged, which proves that the field still
        // follows the model after clamping.
        EXPECT_DOUBLE_EQ(spin->value(), c.maximum);
        b.calibration.setValue(field, -1.5);
        EXPECT_DOUBLE_EQ(spin->value(), -1.5);
    }
}

// Digits beyond the range are accepted while typing and corrected when the value is used. So "25"
// stays "25" in the field until the write button is clicked, then becomes "20,0" and goes out as
// 200, which is C8 00.
TEST(CalibrationFormTest, AValueTypedBeyondTheRangeIsWrittenAsTheLimit)
{
    struct Case
    {
        const char* field;
        const char* typed;
        const char* writePanel;
        const char* shown;
        const char* writeHex;
    };
    // As typed, "-25" used to become -2,0 % and "150" 15,0 Ohm.
    const Case cases[] = {
        {"FSE_ZK", "-25", "Panel4", "-20,0", "545A38FF"},
        {"FSE_ZK", "25", "Panel4", "20,0", "545AC800"},
        {"FSE_TKOMP", "150", "Panel2", "100,0", "544BE803"},
        {"FSE_TKOMP", "-1000", "Panel2", "-100,0", "544B18FC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        DialogBench b;
        CalibrationForms forms(b);
        QDialog& form = forms.holding(c.field);
        form.show();
        auto* spin = child<QDoubleSpinBox>(form, c.field);
        spin->setFocus();
        // Selecting the old text makes the first key replace it; otherwise the digits would be
        // added to the "0,0" already there.
        spin->selectAll();
        QTest::keyClicks(spin, c.typed);
        // The field must still show the digits as typed. If a key were refused at the limit, "-25"
        // would stop at "-2", a valid but wrong value.
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.typed));

        click(form, c.writePanel);

        // After the click the field shows the limit, so what the user sees matches what was sent.
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.shown));
        ASSERT_EQ(b.port.written.size(), 1);
        EXPECT_EQ(b.port.written[0],
                  reportOf(BuildCommandFrame(1, QByteArray::fromHex(c.writeHex))));
    }
}

TEST(CalibrationFormTest, TypedDecimalsReachTheModelUnchanged)
{
    // The field must not be rewritten from the model while the user is still typing.
    struct Case
    {
        const char* field;
        const char* typed;
        double value;
    };
    // Each value passes through shorter ones on its way: after "-7," the model already holds -7.
    // If that were written back, the field would turn into "-7,0" and the final 5 would land in
    // the wrong place. The comma needs a locale that uses it as decimal sign.
    const Case cases[] = {{"FSE_ZK", "-7,5", -7.5}, {"FSE_TKOMP", "42,3", 42.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        DialogBench b;
        CalibrationForms forms(b);
        QDialog& form = forms.holding(c.field);
        auto* spin = child<QDoubleSpinBox>(form, c.field);
        ASSERT_NE(spin, nullptr);
        form.show();
        spin->clear();
        QTest::keyClicks(spin, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(spin->value(), c.value);
        EXPECT_DOUBLE_EQ(b.calibration.value(QString::fromLatin1(c.field)), c.value);
    }
}

TEST(CalibrationFormTest, CaptionsAndLabels)
{
    DialogBench b;
    AbgleichZKForm zk(b.calibration, b.actions, b.texts);
    AbgleichTempForm temp(b.calibration, b.actions, b.texts);
    EXPECT_EQ(zk.objectName(), QStringLiteral("AbgleichZKForm"));
    EXPECT_EQ(zk.windowTitle(), QStringLiteral("Abgleich ZK"));
    EXPECT_EQ(child<QLabel>(zk, "Label69")->text(), QStringLiteral("%"));
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(zk, "Panel5")->text()), QStringLiteral("Lesen"));
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(zk, "Panel4")->text()),
              QStringLiteral("Schreiben"));
    EXPECT_EQ(temp.objectName(), QStringLiteral("AbgleichTempForm"));
    EXPECT_EQ(temp.windowTitle(), QStringLiteral("Abgleich Temp"));
    EXPECT_EQ(WithoutMnemonic(child<QLabel>(temp, "Label41")->text()),
              QStringLiteral("Neuer Komp. Wert:"));
    EXPECT_EQ(child<QLabel>(temp, "Label43")->text(), QStringLiteral("Ohm"));
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(temp, "Panel5")->text()), QStringLiteral("Lesen"));
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(temp, "Panel2")->text()),
              QStringLiteral("Schreiben"));
}

// old-hardware notice

TEST(AlteHwFormTest, ShowsTheNoticeAndOpensOnlyAnAddress)
{
    // opened lists the addresses that must have been handed over for opening after one click on
    // Button2.
    struct Case
    {
        const char* label1;
        const char* address;
        QStringList opened;
    };
    // The texts contain double spaces and the last address a query with an ampersand; label and
    // address have to keep them exactly, and the ampersand must not be taken for a shortcut
    // marker.
    const Case cases[] = {
        {"Die Messzelle scheint eine  alte alte Modbus zu sein.", "", {}},
        {"Die Messzelle scheint eine  alte alte VKT-LED  zu sein.",
         "https://download.kez.example/download/Setup_VKT-LED.exe",
         {QStringLiteral("https://download.kez.example/download/Setup_VKT-LED.exe")}},
        {"Die Messzelle scheint eine  alte  zu sein.",
         "https://download.kez.example/a?x=1&y=2",
         {QStringLiteral("https://download.kez.example/a?x=1&y=2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        DialogBench b;
        AlteHwForm form(b.messages, b.texts);
        EXPECT_FALSE(form.isVisible());

        form.showNotice(QString::fromUtf8(c.label1), QString::fromUtf8(c.address));

        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.isModal());
        EXPECT_EQ(child<QLabel>(form, "Label1")->text(), QString::fromUtf8(c.label1));
        EXPECT_EQ(form.address(), QString::fromUtf8(c.address));
        click(form, "Button2");
        EXPECT_EQ(b.messages.openedUrls, c.opened);
        click(form, "Button1");
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(AlteHwFormTest, WithoutABrowserTheAddressIsShownToCopy)
{
    const QString address =
        QStringLiteral("https://download.kez.example/download/Setup_VKT-LED.exe");
    // Runs the same steps with and without a working browser, so the fallback is shown to depend
    // on the result of opening and not on the click.
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        DialogBench b;
        b.messages.urlOpens = opens;
        AlteHwForm form(b.messages, b.texts);
        form.showNotice(QStringLiteral("x"), address);
        auto* text = child<QLineEdit>(form, "EditAddress");
        auto* why = child<QLabel>(form, "LabelNoBrowser");
        EXPECT_FALSE(text->isVisible());

        click(form, "Button2");

        // The attempt is recorded in both cases. The fallback follows a failed attempt and does
        // not replace it.
        EXPECT_EQ(b.messages.openedUrls, QStringList{address});
        EXPECT_EQ(text->isVisible(), !opens);
        EXPECT_EQ(why->isVisible(), !opens);
        if (!opens) {
            EXPECT_EQ(text->text(), address);
            EXPECT_TRUE(text->isReadOnly());
            // The whole address is already selected, so the user can copy it at once; being
            // read-only, it cannot be altered by accident.
            EXPECT_EQ(text->selectedText(), address);
            EXPECT_FALSE(why->text().isEmpty());
        }
        // A new notice starts without the fallback.
        form.showNotice(QStringLiteral("y"), address);
        EXPECT_FALSE(text->isVisible());
    }
}

TEST(AlteHwFormTest, FixedTextsAndTheRedBoldNotice)
{
    DialogBench b;
    AlteHwForm form(b.messages, b.texts);
    EXPECT_EQ(form.objectName(), QStringLiteral("alteHWForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("alte Hardware"));
    // A fixed size to the pixel, so a change to the layout or the texts that moves it shows up
    // here.
    EXPECT_EQ(form.size(), QSize(562, 240));
    EXPECT_EQ(child<QLabel>(form, "Label2")->text(),
              QStringLiteral("Bitte laden Sie die passende Software herunter."));
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(form, "Button1")->text()),
              QStringLiteral("Schließen"));
    auto* label1 = child<QLabel>(form, "Label1");
    EXPECT_TRUE(label1->font().bold());
    EXPECT_EQ(label1->font().pixelSize(), 15);
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// translation

TEST(DialogTranslationTest, EveryWindowRetranslatesWhenTheCatalogueChanges)
{
    // The windows exist before the catalogue is set, so English text can only come from their
    // reaction to the change and not from their constructors.
    DialogBench b;
    KommunikationForm kommunikation(b.supervisor, b.texts);
    LogForm log(b.logs, b.readings, b.actions, b.texts);
    AbgleichZKForm zk(b.calibration, b.actions, b.texts);
    AbgleichTempForm temp(b.calibration, b.actions, b.texts);
    AlteHwForm notice(b.messages, b.texts);

    struct Case
    {
        QWidget* window;
        const char* control; ///< nullptr: the window's caption
        const char* key;
        const char* english;
    };
    const Case cases[] = {
        {&kommunikation, nullptr, "tkommunikationform.caption", "Communication"},
        {&kommunikation, "Button1", "tkommunikationform.button1.caption", "Close"},
        {&kommunikation, "ResendButton", "tkommunikationform.resendbutton.caption", "Resend"},
        {&kommunikation, "Label2", "tkommunikationform.label2.caption", "Progress"},
        {&log, nullptr, "tlogform.caption", "USB log"},
        {&log, "Button6", "tlogform.button6.caption", "identify old transmitter"},
        {&log, "LastRecv", "tlogform.lastrecv.caption", "Last received: "},
        {&zk, nullptr, "tabgleichzkform.caption", "Cell constant trim"},
        {&zk, "Panel4", "tabgleichzkform.panel4.caption", "Write"},
        {&temp, "Label41", "tabgleichtempform.label41.caption", "New compensation:"},
        {&temp, "Panel5", "tabgleichtempform.panel5.caption", "Read"},
        {&notice, nullptr, "taltehwform.caption", "old hardware"},
        {&notice, "Label2", "taltehwform.label2.caption", "Please download the matching software."},
    };
    // One catalogue holds the texts for every window and is set once, so each window has to pick
    // out its own keys.
    QHash<QString, QString> byKey;
    for (const Case& c : cases)
        byKey.insert(QString::fromLatin1(c.key), QString::fromUtf8(c.english));
    b.texts.setCatalog(byKey, {});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QString shown;
        // A row without a control is checked against the window title. Otherwise a label of that
        // name is tried first and then a button; if neither exists, shown stays empty and the
        // comparison fails.
        if (!c.control)
            shown = c.window->windowTitle();
        else if (auto* label = c.window->findChild<QLabel*>(QString::fromLatin1(c.control)))
            shown = label->text();
        else if (auto* button = c.window->findChild<QPushButton*>(QString::fromLatin1(c.control)))
            shown = button->text();
        EXPECT_EQ(WithoutMnemonic(shown), QString::fromUtf8(c.english));
    }

    // Live texts stay as they are.
    b.readings.setLabel(QStringLiteral("LastRecv"), QStringLiteral("Last Recv. OK: 12:00:00"));
    // LastRecv was translated above while it still held its placeholder. Now it holds a reading,
    // and setting the catalogue again must not put the caption back over it.
    b.texts.setCatalog(byKey, {});
    EXPECT_EQ(child<QLabel>(log, "LastRecv")->text(), QStringLiteral("Last Recv. OK: 12:00:00"));
    // Back to German.
    b.texts.setCatalog({}, {});
    // An empty catalogue brings back the built-in German texts, so the earlier translation must
    // not have overwritten them.
    EXPECT_EQ(WithoutMnemonic(child<QPushButton>(kommunikation, "Button1")->text()),
              QStringLiteral("Schließen"));
}

} // namespace
