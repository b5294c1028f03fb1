// Every window opens inside the screen it is on, no larger than it: the test screens include
// 1366x768 at 150 % and 1600x1000 at 200 % (logical 910x512 and 800x500).

#include "gui/test_program_support.h"

#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/calibration_assistant_form.h"
#include "gui/dialogs/history_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/compare_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_insert_dialog.h"
#include "gui/report/report_preview_window.h"
#include "gui/widgets/help_window.h"
#include "model/readings.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace programtest;

namespace {

// Gives null when no screen has that name, as on an ordinary desktop; callers assert on it before
// they use the screen.
QScreen* screenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name))
            return screen;
    return nullptr;
}

class WindowsFitTest : public ProgramFixture
{
};

TEST_F(WindowsFitTest, EveryWindowOpensInsideASmallScreenWithItsActionsInView)
{
    start(1, shippedLanguages());
    gui->reports().setProgramDir(QStringLiteral(KONFIG_SOURCE_DIR));
    openConfiguration(0);
    // The windows are made once and shown on one screen after the other, so on the second they
    // must fit whatever size the first has left them with.
    ReportInsertDialog pictureBox(ReportInsertDialog::Kind::PictureBox, bench->texts());
    ReportInsertDialog table(ReportInsertDialog::Kind::Table, bench->texts());
    QWidget* preview = gui->reports().BtnDruckenClick(nullptr);
    QWidget* designer = gui->reports().BtnReportEditClick(nullptr);
    for (const char* name : {"laptop-150", "desk-200"}) {
        QScreen* screen = screenNamed(name);
        ASSERT_NE(screen, nullptr) << name << ": the tests run on the offscreen test screens";
        const QRect available = screen->availableGeometry();
        SCOPED_TRACE(name);

        struct Window
        {
            const char* what;
            QWidget* window;
            /// What must stay in view whatever the window's size: never in a scrolling area.
            std::vector<const char*> actions;
        };
        // An empty list of actions means that only the window's frame is checked, as for the help,
        // the preview and the designer. The pointers are tested for null in the loop below.
        const std::vector<Window> windows = {
            {"start window", &gui->intro(), {"BitBtn1", "CB_Gereateauswahl"}},
            {"configuration window", &gui->mainForm(), {"BtnSchreiben", "BtnLesen", "Panel1"}},
            {"log window", &gui->logForm(), {"BtnVerlauf", "BtnDiagnose"}},
            {"progress dialog", &gui->kommunikationForm(), {"Button1"}},
            {"cell-constant trim", &gui->abgleichZKForm(), {"Panel5", "Panel4"}},
            {"cable trim", &gui->abgleichTempForm(), {"Panel5", "Panel2"}},
            {"calibration assistant", &gui->calibrationForm(), {"BtnStart", "BtnClose"}},
            {"old-hardware notice", &gui->alteHWForm(), {"Button1"}},
            {"comparison", &gui->compareForm(), {"BtnTakeOver", "BtnSaveCsv", "BtnClose"}},
            {"history", &gui->historyForm(), {"BtnTakeOver", "BtnExportCsv", "BtnClose"}},
            {"help", &gui->helpWindow(), {}},
            {"preview", preview, {}},
            {"designer", designer, {}},
            {"picture box dialog", &pictureBox, {"DialogButtons"}},
            {"table dialog", &table, {"DialogButtons"}},
        };
        for (const Window& w : windows) {
            SCOPED_TRACE(w.what);
            QWidget* window = w.window;
            ASSERT_NE(window, nullptr);
            // `show()` does nothing for a window that is already visible, so it is hidden first;
            // what is tested is the opening.
            window->hide();
            window->setScreen(screen);
            // The offset puts wide windows in the wrong place on purpose: on a screen 800 wide, a
            // window wider than 760 would stick out on the right unless opening it moves or
            // shrinks it.
            window->move(available.topLeft() + QPoint(40, 40));
            window->show();
            // Moves, resizes and layouts may be waiting as events; without this the geometry could
            // be measured too early.
            QCoreApplication::processEvents();
            // The frame includes the title bar and borders, which `geometry()` leaves out, so a
            // window whose bar lies off the screen is caught too.
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(available.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                << " on " << available.width() << "x" << available.height();
            for (const char* action : w.actions) {
                auto* widget = window->findChild<QWidget*>(QString::fromLatin1(action));
                ASSERT_NE(widget, nullptr) << action;
                EXPECT_TRUE(widget->isVisible()) << action;
                // `isVisible()` stays true for a widget that its window cuts off, so its rectangle
                // is moved into window coordinates and compared with the window's own.
                const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
                EXPECT_TRUE(window->rect().contains(inWindow)) << action << " is cut off";
                // Climbs from the action to the window, leaving out the window itself. Any scroll
                // area on the way could move the action out of sight, even if it is in view right
                // now.
                for (QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
                    EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(p), nullptr)
                        << action << " scrolls away in " << p->objectName().toStdString();
            }
            window->hide();
        }
    }
}

TEST_F(WindowsFitTest, TheConfigurationWindowScrollsInsteadOfSqueezingItsControls)
{
    start(1, shippedLanguages());
    openConfiguration(0);
    MainForm& form = gui->mainForm();
    auto* scroll = find<QScrollArea>(form, "MainFormScroll");
    ASSERT_NE(scroll, nullptr);
    form.resize(800, 500);
    QCoreApplication::processEvents();
    QWidget* content = scroll->widget();
    // The controls keep the room they need; the window shows scroll bars for the rest.
    EXPECT_GE(content->height(), content->minimumSizeHint().height());
    EXPECT_GE(content->width(), content->minimumSizeHint().width());
    // A missing scroll bar is accepted only if the content's minimum height fits into the viewport
    // anyway.
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible() ||
                content->minimumSizeHint().height() <= scroll->viewport()->height());
}

TEST_F(WindowsFitTest, TheLiveStripShowsTheWidestReadingsWholeInBothLanguages)
{
    // The widest texts the live strip gets from a transmitter, as the dispatcher writes them.
    const std::vector<std::pair<const char*, const char*>> readings = {
        {"TempLabel", "-20,5 °C"},
        {"LFLabelUnKomp", "1.000.000,000 µS"},
        {"LFLabelKomp", "999.999,999 µS"},
        {"OhmLabel", "10.000.000,0 Ohm"},
    };
    for (const int language : {0, 1}) {
        // Stored before `start()`, so that the program comes up in this language; each language
        // therefore needs a program of its own.
        TemporarySettings::remember(language, 0);
        start(1, shippedLanguages());
        openConfiguration(0);
        MainForm& form = gui->mainForm();
        // The texts go in through the readings model and not into the labels, so they take the
        // same way to the window as real readings. The text check below shows that they arrived.
        for (const auto& [label, text] : readings)
            bench->readings().setLabel(QString::fromLatin1(label), QString::fromUtf8(text));
        for (const char* name : {"desk", "desk-200"}) {
            SCOPED_TRACE(testing::Message() << "language " << language << " on " << name);
            QScreen* screen = screenNamed(name);
            ASSERT_NE(screen, nullptr);
            form.hide();
            form.setScreen(screen);
            form.show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(screen->availableGeometry().contains(form.frameGeometry()))
                << form.frameGeometry().width() << "x" << form.frameGeometry().height() << " "
                << find<QWidget>(form, "Panel1")->minimumSizeHint().width() << " "
                << find<QWidget>(form, "GroupBox1")->minimumSizeHint().width();
            for (const auto& [label, text] : readings) {
                auto* value = find<QLabel>(form, label);
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(value->text(), QString::fromUtf8(text));
                // `horizontalAdvance()` is the width the whole text needs in the label's font; a
                // narrower label would cut the reading off although `text()` still returns all of
                // it.
                EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text()))
                    << label;
            }
            // On the large screen the whole strip is in view, nothing to scroll sideways.
            if (QString::fromLatin1(name) == QLatin1String("desk")) {
                auto* strip = find<QWidget>(form, "Panel1");
                auto* scroll = find<QScrollArea>(form, "MainFormScroll");
                EXPECT_LE(strip->width(), scroll->viewport()->width());
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            }
        }
        // Ends this language's program before the next one starts. After the last pass the
        // framework calls `TearDown()` once more, so it has to cope with a fixture that is already
        // torn down.
        TearDown();
    }
}

TEST_F(WindowsFitTest, TheLogWindowOpensCentredNotOverTheStartWindowsCorner)
{
    start(1, shippedLanguages());
    LogForm& log = gui->logForm();
    ShowWindow(log);
    // Measured against the screen the log window is on, which need not be the first one.
    const QRect available = log.screen()->availableGeometry();
    // Two pixels are allowed for rounding: `QRect::center()` works in whole pixels, so a width of
    // 800 starting at 0 has its centre at 399.
    EXPECT_LE(std::abs(log.frameGeometry().center().x() - available.center().x()), 2);
    EXPECT_LE(std::abs(log.frameGeometry().center().y() - available.center().y()), 2);
}

} // namespace
