/*
 * Opens the dialogs over one DialogBench, puts them into a filled state, checks that no control is
 * cut off and saves a picture of each view, first in German and then with an English catalogue.
 * fillLogs writes log lines, live labels and calibration values into the bench's models. shootAll
 * then builds the windows from those models, so the bench is filled and its catalogue set
 * beforehand. The views come from a table worked through in order. A view may carry a step that
 * changes its window first, and that change stays in force for later views.
 */
#include "dialogs/dialog_bench.h"
#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/window_checks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace dialogtest;

using windowchecks::clippedControls;

/// Shows the windows in a typical state, checks nothing is cut off and writes one PNG each.
void shootAll(DialogBench& b, const QString& language)
{
    KommunikationForm kommunikation(b.supervisor, b.texts);
    LogForm log(b.logs, b.readings, b.actions, b.texts);
    AbgleichZKForm zk(b.calibration, b.actions, b.texts);
    AbgleichTempForm temp(b.calibration, b.actions, b.texts);
    AlteHwForm notice(b.messages, b.texts);

    // StartTransfer opens the progress window, which is why kommunikation has no show() of its own
    // below. Twelve ticks stay short of the time-out, and the failure then adds a message that
    // breaks into three lines.
    b.supervisor.StartTransfer(b.texts.rs(u"rsschreibeconfig"));
    for (int i = 0; i < 12; ++i)
        b.supervisor.Timer1Timer();
    b.supervisor.TransferFailed(QStringLiteral("CRC Fehler. \rErwartet: 1A2B\rEmpfangen: 3C4D"));
    log.show();
    zk.show();
    temp.show();
    notice.showNotice(
        QStringLiteral("Die Messzelle scheint eine  alte alte VKT-2x Optorelais "
                       "zu sein."),
        QStringLiteral("https://download.kez.example/download/Setup_VKT-2x-Opto.exe"));

    struct Shot
    {
        QWidget* window;
        QString name;
        std::function<void()> prepare;
    };
    auto* logPages = log.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // A failed ASSERT leaves shootAll here, before the lambdas below could use a null tab widget.
    ASSERT_NE(logPages, nullptr);
    // The order matters: the last entry clicks the download button while no address can be opened,
    // and nothing puts the notice back, so its plain view has to be taken first.
    const Shot shots[] = {
        {&kommunikation, QStringLiteral("KommunikationForm"), {}},
        {&log, QStringLiteral("LogForm"), [logPages] { logPages->setCurrentIndex(0); }},
        {&log, QStringLiteral("LogForm-CRC"), [logPages] { logPages->setCurrentIndex(1); }},
        {&zk, QStringLiteral("AbgleichZKForm"), {}},
        {&temp, QStringLiteral("AbgleichTempForm"), {}},
        {&notice, QStringLiteral("alteHWForm"), {}},
        // No browser took the address: it is shown to copy.
        {&notice, QStringLiteral("alteHWForm-NoBrowser"),
         [&b, &notice] {
             b.messages.urlOpens = false;
             if (auto* download = notice.findChild<QPushButton*>(QStringLiteral("Button2")))
                 download->click();
         }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name.toStdString());
        // Entries with {} hold an empty std::function, and calling one would throw
        // std::bad_function_call.
        if (shot.prepare)
            shot.prepare();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shot.window));
        EXPECT_EQ(clippedControls(*shot.window), QStringList());
        // The language is part of the file name, as in LogForm-CRC_de, so the second run does not
        // overwrite the first.
        windowchecks::saveShot(*shot.window, shot.name + QLatin1Char('_') + language);
    }
}

void fillLogs(DialogBench& b)
{
    b.sender.SendCommand("M");
    b.logs.append(LogList::MemoLog, QStringLiteral("MESSDATEN:"));
    b.logs.append(LogList::MemoLog, QStringLiteral("ZK: 0,1"));
    b.logs.append(LogList::MemoLog, QStringLiteral("Temp: 21,4"));
    b.readings.setLabel(QStringLiteral("LastRecv"), QStringLiteral("Last Recv. OK: 14:03:22 MEZ"));
    b.readings.setLabel(QStringLiteral("LabelZKLive"), QStringLiteral("ZK: 0,1"));
    b.readings.setLabel(QStringLiteral("Label43"), QStringLiteral("Int. Shunt: 3"));
    b.readings.setLabel(QStringLiteral("LabelRecCount"), QStringLiteral("Rec_OK Count: 1234"));
    // Both values lie inside the ranges of their fields, so the pictures show them as given and
    // not a limit.
    b.calibration.setValue(QStringLiteral("FSE_ZK"), -1.5);
    b.calibration.setValue(QStringLiteral("FSE_TKOMP"), 12.3);
}

TEST(DialogScreenshotTest, WindowsFitTheirTextsInGermanAndEnglish)
{
    {
        // This bench ends with the block, so the English run gets fresh logs, a fresh supervisor
        // and a urlOpens that the last German view has not cleared.
        DialogBench b;
        fillLogs(b);
        shootAll(b, QStringLiteral("de"));
    }
    DialogBench b;
    fillLogs(b);
    // Keys are lower-case: window, then control, then property. A control without an entry here
    // keeps its German text.
    const QHash<QString, QString> english = {
        {QStringLiteral("tkommunikationform.caption"), QStringLiteral("Communication")},
        {QStringLiteral("tkommunikationform.label2.caption"), QStringLiteral("Progress")},
        {QStringLiteral("tkommunikationform.resendbutton.caption"), QStringLiteral("Send again")},
        {QStringLiteral("tkommunikationform.button1.caption"), QStringLiteral("Close")},
        {QStringLiteral("tlogform.button6.caption"), QStringLiteral("identify old transmitter")},
        {QStringLiteral("tlogform.groupbox1.caption"), QStringLiteral("CRC last received")},
        {QStringLiteral("tlogform.groupbox2.caption"),
         QStringLiteral("CRC configuration received")},
        {QStringLiteral("tabgleichzkform.caption"), QStringLiteral("Cell constant trim")},
        {QStringLiteral("tabgleichzkform.panel5.caption"), QStringLiteral("Read")},
        {QStringLiteral("tabgleichzkform.panel4.caption"), QStringLiteral("Write")},
        {QStringLiteral("tabgleichtempform.label41.caption"),
         QStringLiteral("New compensation value:")},
        {QStringLiteral("taltehwform.label2.caption"),
         QStringLiteral("Please download the matching software.")},
        {QStringLiteral("taltehwform.button1.caption"), QStringLiteral("Close")},
    };
    b.texts.setCatalog(english, {});
    shootAll(b, QStringLiteral("en"));
}

} // namespace
