// Every window opens inside the screen it is on, no larger than it: the test screens include
// 1366x768 at 150 % and 1600x1000 at 200 % (logical 910x512 and 800x500).

#include "gui/test_program_support.h"

#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_preview_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace programtest;

namespace {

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

TEST_F(WindowsFitTest, EveryWindowOpensInsideASmallScreenAndNoLargerThanIt)
{
    start(1, shippedLanguages());
    gui->reports().setProgramDir(QStringLiteral(KONFIG_SOURCE_DIR));
    for (const char* name : {"laptop-150", "desk-200"}) {
        QScreen* screen = screenNamed(name);
        ASSERT_NE(screen, nullptr) << name << ": the tests run on the offscreen test screens";
        const QRect available = screen->availableGeometry();
        SCOPED_TRACE(name);

        struct Opened
        {
            const char* what;
            std::function<QWidget*()> open;
        };
        const std::vector<Opened> windows = {
            {"start window", [&]() -> QWidget* { return &gui->intro(); }},
            {"configuration window", [&]() -> QWidget* { return &gui->mainForm(); }},
            {"log window", [&]() -> QWidget* { return &gui->logForm(); }},
            {"cell-constant trim", [&]() -> QWidget* { return &gui->abgleichZKForm(); }},
            {"preview", [&]() -> QWidget* { return gui->reports().BtnDruckenClick(nullptr); }},
            {"designer", [&]() -> QWidget* { return gui->reports().BtnReportEditClick(nullptr); }},
        };
        for (const Opened& w : windows) {
            SCOPED_TRACE(w.what);
            QWidget* window = w.open();
            ASSERT_NE(window, nullptr);
            window->hide();
            window->setScreen(screen);
            window->move(available.topLeft() + QPoint(40, 40));
            window->show();
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(available.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                << " on " << available.width() << "x" << available.height();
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
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible() ||
                content->minimumSizeHint().height() <= scroll->viewport()->height());
}

TEST_F(WindowsFitTest, TheLogWindowOpensCentredNotOverTheStartWindowsCorner)
{
    start(1, shippedLanguages());
    LogForm& log = gui->logForm();
    ShowWindow(log);
    const QRect available = log.screen()->availableGeometry();
    EXPECT_LE(std::abs(log.frameGeometry().center().x() - available.center().x()), 2);
    EXPECT_LE(std::abs(log.frameGeometry().center().y() - available.center().y()), 2);
}

} // namespace
