/*
 * Puts the start window into the states worth picturing, saves each as a PNG in the screenshots
 * folder of the build directory and checks the layout on the way. Both tests start the program,
 * wait for the connection and feed twenty polls into the live chart before shoot() is called.
 * shoot() lets the chart finish, looks for clipped controls, grabs the window and reads the file
 * back.
 */
#include "gui/test_program_support.h"

#include "gui/shell/live_chart_widget.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <qcustomplot.h>

using namespace programtest;

namespace {

/// Labels, buttons and lists whose text does not fit or that stick out of the window. The
/// status bar panels have fixed widths and show their full text as a tool tip.
QStringList clippedControls(QWidget& window)
{
    QStringList clipped;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Controls on a tab page that is not in front are not visible to the window and are
        // skipped, so a page is checked only while it is current.
        if (!w->isVisibleTo(&window) || w->objectName().startsWith(QStringLiteral("StatusPanel")))
            continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
            !qobject_cast<QComboBox*>(w))
            continue;
        // Positions are relative to the parent widget. Mapping them to the window lets deeply
        // nested controls be compared with the window's own rectangle.
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        if (!window.rect().contains(inWindow) || w->width() < w->minimumSizeHint().width() ||
            w->height() < w->minimumSizeHint().height())
            clipped << w->objectName();
    }
    return clipped;
}

class IntroScreenshotTest : public ProgramFixture
{
  protected:
    // Needs start() to have run, as it works on gui. A failing ASSERT here leaves shoot() but not
    // the calling test, which goes on to its next picture.
    void shoot(const QString& name)
    {
        QWidget& intro = gui->intro();
        auto* chart = intro.findChild<LiveChartWidget*>();
        // With no redraw pending, the direct replot below draws the final data, so the picture
        // does not depend on when the chart's timer fires.
        ASSERT_TRUE(waitFor([chart] { return !chart->replotPending(); }));
        chart->chart()->replot();
        EXPECT_EQ(clippedControls(intro), QStringList()) << name.toStdString();

        const QString folder = QDir(QStringLiteral(KONFIG_BUILD_DIR)).filePath("screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(intro.grab().save(path));
        const QImage written(path);
        EXPECT_EQ(written.size(), QSize(849, 450) * written.devicePixelRatio())
            << path.toStdString();
    }
};

TEST_F(IntroScreenshotTest, StartWindowInGermanAndEnglish)
{
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    auto* chart = gui->intro().findChild<LiveChartWidget*>();
    ASSERT_NE(chart, nullptr);
    // A short run of samples, so the chart shows both lines.
    for (int poll = 1; poll <= 20; ++poll) {
        gui->intro().TimerAutogetTimer();
        // Waiting for the count to equal the poll number keeps one sample per tick: the next tick
        // is not fired before this sample has arrived.
        ASSERT_TRUE(waitFor([&] { return chart->conductivitySeries()->dataCount() == poll; }));
    }
    gui->intro().StartTimerTimer();

    shoot(QStringLiteral("IntroForm_de"));
    auto* pages = find<QTabWidget>(gui->intro(), "PageControl1");
    pages->setCurrentIndex(1);
    shoot(QStringLiteral("IntroForm-Log_de"));
    // Back to the first page, so the English picture shows the same page as the first German one.
    pages->setCurrentIndex(0);

    QComboBox* languages = find<QComboBox>(gui->intro(), "Sprachwahl");
    const int english = languages->findText(QStringLiteral("en - English"));
    // findText() gives -1 for a missing entry, and setting that index would clear the selection
    // instead of switching the language.
    ASSERT_GE(english, 0);
    languages->setCurrentIndex(english);
    shoot(QStringLiteral("IntroForm_en"));
}

TEST_F(IntroScreenshotTest, StartWindowWhileRecording)
{
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    auto* chart = gui->intro().findChild<LiveChartWidget*>();
    ASSERT_NE(chart, nullptr);
    gui->intro().StartTimerTimer();
    QTemporaryDir dir;
    // The file name has to be waiting before the click, because switching the recording on asks
    // for it.
    messages.saveAnswers = {dir.filePath(QStringLiteral("Inbetriebnahme_Messstelle_3.csv"))};
    auto* record = find<QAbstractButton>(gui->intro(), "BtnAufzeichnen");
    record->click();
    ASSERT_TRUE(record->isChecked());
    for (int poll = 1; poll <= 20; ++poll) {
        gui->intro().TimerAutogetTimer();
        ASSERT_TRUE(waitFor([&] { return chart->conductivitySeries()->dataCount() == poll; }));
    }
    auto* status = find<QLabel>(gui->intro(), "StatusRecording");
    EXPECT_TRUE(status->isVisible());
    // The status shows the count whole, however the path is shortened.
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("(20 Messwerte)")))
        << status->text().toStdString();
    shoot(QStringLiteral("IntroForm-Aufzeichnung_de"));
}

} // namespace
