// Every save dialog suggests a name from the device type and the date, as "Speichern unter"
// does for a configuration, in the folder last used; and a saved chart says what it shows.

#include "gui/test_program_support.h"

#include "editor/config_file_actions.h"
#include "editor/recent_files.h"
#include "gui/dialogs/diagnose_save.h"
#include "gui/dialogs/history_form.h"
#include "gui/editor/compare_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_preview_window.h"
#include "gui/shell/live_chart_widget.h"
#include "gui/shell/trend_controls.h"
#include "model/readings.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <qcustomplot.h>

using namespace programtest;

namespace {

// Uses a fixed date, so the expected names can be written out. With a known type the order is
// type, date, subject; type 0 gives subject, then date. Characters unfit for a file name turn into
// underscores, and neighbours share one: the colon and space in "a/b: c" give "a_b_c".
TEST(SuggestedExportName, TypeDateAndWhatIsSaved)
{
    const QDate day(2026, 12, 21);
    EXPECT_EQ(SuggestedExportName(9, day, QStringLiteral("Bericht"), QStringLiteral(".pdf")),
              QStringLiteral("WOX40_2026-12-21_Bericht.pdf"));
    EXPECT_EQ(SuggestedExportName(7, day, QStringLiteral("Verlauf"), QStringLiteral(".png")),
              QStringLiteral("VKT-2x_Analog_1000mS_2026-12-21_Verlauf.png"));
    // No known type: what and date.
    EXPECT_EQ(SuggestedExportName(0, day, QStringLiteral("Verlauf"), QStringLiteral(".csv")),
              QStringLiteral("Verlauf_2026-12-21.csv"));
    // Nothing from a translation that a file name cannot hold.
    EXPECT_EQ(SuggestedExportName(9, day, QStringLiteral("a/b: c"), QStringLiteral(".csv")),
              QStringLiteral("WOX40_2026-12-21_a_b_c.csv"));
}

class SaveNamesTest : public ProgramFixture
{
  protected:
    // Sees only the newest dialog, so a check has to follow its call directly. With no dialog
    // recorded, value() returns an empty string for index -1, and the comparison fails instead of
    // the program crashing. The folder is cut off here and checked separately at the end of the
    // test.
    QString lastSuggestion() const
    {
        return QFileInfo(messages.dialogStarts.value(messages.dialogStarts.size() - 1)).fileName();
    }
};

TEST_F(SaveNamesTest, EachSaveDialogSuggestsTypeDateAndWhat)
{
    // A history is kept, so that its window has something to export.
    QTemporaryDir historyDir;
    start(simulated(9), shippedLanguages(), historyDir.filePath(QStringLiteral("history.sqlite")));
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(5);
    gui->reports().setProgramDir(QStringLiteral(KONFIG_SOURCE_DIR));
    // The first poll tells the trend which transmitter it shows.
    gui->intro().TimerAutogetTimer();
    // The trend's names carry the reported type, so the answer has to be in before the first trend
    // export.
    ASSERT_TRUE(waitFor([this] { return bench->readings().ReportedDeviceType == 9; }));
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // Builds the expected name for the simulated WOX40: "Bericht" and ".pdf" give WOX40, the day
    // and Bericht.pdf, joined by underscores.
    const auto name = [&day](const char* what, const char* suffix) {
        return QStringLiteral("WOX40_%1_%2%3").arg(day, QLatin1String(what), QLatin1String(suffix));
    };

    ReportPreviewWindow* preview = gui->reports().BtnDruckenClick(nullptr);
    ASSERT_NE(preview, nullptr);
    preview->exportPdfClicked();
    EXPECT_EQ(lastSuggestion(), name("Bericht", ".pdf"));
    preview->exportTextClicked();
    EXPECT_EQ(lastSuggestion(), name("Bericht", ".txt"));
    preview->close();

    auto* trend = gui->intro().findChild<TrendControls*>();
    ASSERT_NE(trend, nullptr);
    trend->saveCsv();
    EXPECT_EQ(lastSuggestion(), name("Verlauf", ".csv"));
    trend->savePng();
    EXPECT_EQ(lastSuggestion(), name("Verlauf", ".png"));
    trend->savePdf();
    EXPECT_EQ(lastSuggestion(), name("Verlauf", ".pdf"));
    // Starting a recording asks for its file at once, so this call leaves a suggestion just like
    // the exports.
    trend->setRecording(true);
    EXPECT_EQ(lastSuggestion(), name("Aufzeichnung", ".csv"));

    gui->compareForm().saveCsv();
    EXPECT_EQ(lastSuggestion(), name("Vergleich", ".csv"));
    gui->historyForm().exportCsv();
    // The history's name leaves out the device type, although a type is known here.
    EXPECT_EQ(lastSuggestion(), QStringLiteral("Verlauf_%1.csv").arg(day));
    SaveDiagnosisInteractively(*bench, &gui->intro());
    // Only the beginning is fixed; whatever follows the day is left open.
    EXPECT_TRUE(lastSuggestion().startsWith(QStringLiteral("diagnose_") + day))
        << lastSuggestion().toStdString();

    // Once a configuration was saved in a folder, the dialogs open there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Switched on before the save, because the save is what makes the folder the last one used.
    bench->fileActions().setRememberFiles(true);
    ASSERT_TRUE(bench->fileActions().SaveConfigFile(dir.filePath(QStringLiteral("a.kez"))));
    trend->savePng();
    // Compares the full path this time, because the folder is the point and lastSuggestion() would
    // drop it.
    EXPECT_EQ(messages.dialogStarts.last(), QDir(dir.path()).filePath(name("Verlauf", ".png")));
}

TEST_F(SaveNamesTest, ASavedChartCarriesTitleDeviceTimeSpanUnitsAndLegend)
{
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    for (int i = 0; i < 3; ++i) {
        // Counted anew on each pass, so that every poll is answered before the next one goes out
        // and three polls give three samples.
        const qsizetype before = bench->readings().sampleTimes().size();
        gui->intro().TimerAutogetTimer();
        ASSERT_TRUE(waitFor([&] { return bench->readings().sampleTimes().size() == before + 1; }));
    }
    auto* trend = gui->intro().findChild<TrendControls*>();
    const ChartPrint print = trend->printOfChart();
    EXPECT_EQ(print.title, QStringLiteral("Messwertverlauf"));
    EXPECT_TRUE(print.subtitle.startsWith(QStringLiteral("WOX40 / WOXT57 · ")))
        << print.subtitle.toStdString();
    const SampleTimes& times = bench->readings().sampleTimes();
    const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    // The span runs from the first to the last sample. No poll comes between printOfChart() and
    // this line, so both see the same times.
    EXPECT_TRUE(print.subtitle.endsWith(
        QDateTime::fromMSecsSinceEpoch(times.at(0)).toString(format) + QString::fromUtf8(" – ") +
        QDateTime::fromMSecsSinceEpoch(times.at(times.size() - 1)).toString(format)))
        << print.subtitle.toStdString();
    EXPECT_TRUE(print.valueAxis.contains(QStringLiteral("nS/cm")));
    EXPECT_TRUE(print.temperatureAxis.contains(QString::fromUtf8("°C")));

    // Drawn on the page: the title above the plot, the legend in it; the window's chart keeps
    // its own look.
    auto* chart = gui->intro().findChild<LiveChartWidget*>()->chart();
    // Label and row count are noted before the chart is drawn, to show afterwards that png() left
    // the window's chart as it was.
    const QString label = chart->yAxis->label();
    const int rows = chart->plotLayout()->rowCount();
    // An empty print gives the chart without title and other additions, as the picture to compare
    // with.
    const QImage bare = QImage::fromData(ChartImage::png(*chart, {}), "PNG");
    const QImage dressed = QImage::fromData(ChartImage::png(*chart, print), "PNG");
    // Data that cannot be decoded gives a null image, and a null image differs from a valid one.
    // Without these two checks a failed export could pass as a difference.
    ASSERT_FALSE(bare.isNull());
    ASSERT_FALSE(dressed.isNull());
    EXPECT_NE(bare, dressed);
    EXPECT_EQ(chart->yAxis->label(), label);
    EXPECT_EQ(chart->plotLayout()->rowCount(), rows);
    EXPECT_FALSE(chart->legend->visible());
}

} // namespace
