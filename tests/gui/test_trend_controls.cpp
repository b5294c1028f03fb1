/*
 * Drives the start window's live chart against a simulated transmitter and checks recording to a
 * file, saving the chart as CSV, PNG or PDF, and the images themselves. Samples usually enter
 * through poll(), which fires the window's timer by hand and waits until the chart holds the
 * answer; a test then reads the written file back and compares it with the chart's series. File
 * and question dialogs are answered by the recording message object: a test sets saveAnswers or
 * yesNoAnswer before the click and looks at messages, questions or filters afterwards. The image
 * test needs no device and fills a chart widget directly.
 */
#include "gui/test_program_support.h"
#include "gui/widgets/keyboard_access.h"

#include "gui/shell/chart_image.h"
#include "gui/shell/intro_form.h"
#include "gui/shell/live_chart_widget.h"
#include "model/readings.h"
#include "sim/transmitter_simulator.h"
#include "support/file_faults.h"
#include "support/test_marks.h"
#include "support/trend_files.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <qcustomplot.h>

using namespace programtest;
using namespace trendtest;

namespace {

// Starts the program with device type 9 and waits for the connection, so that each test begins
// with a chart ready to be polled. The temporary folder is new for each test and goes away with
// it.
class TrendControlsTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start(9);
        ASSERT_TRUE(waitConnected(*bench));
        chart = gui->intro().findChild<LiveChartWidget*>();
        ASSERT_NE(chart, nullptr);
    }

    /// One poll of the start window, answered.
    void poll()
    {
        // Waiting for exactly one sample more than before makes each call add one known sample,
        // which the tests rely on when they count rows.
        const int before = chart->conductivitySeries()->dataCount();
        gui->intro().TimerAutogetTimer();
        ASSERT_TRUE(
            waitFor([&] { return chart->conductivitySeries()->dataCount() == before + 1; }));
    }

    // Read from the tool tip because the label itself may show a shortened text when the window is
    // narrow.
    QString status() { return find<QLabel>(gui->intro(), "StatusRecording")->toolTip(); }
    bool statusShown() { return find<QLabel>(gui->intro(), "StatusRecording")->isVisible(); }
    QPushButton* recordSwitch() { return find<QPushButton>(gui->intro(), "BtnAufzeichnen"); }
    QAction* action(const char* name)
    {
        return gui->intro().findChild<QAction*>(QString::fromLatin1(name));
    }

    /// The chart's samples with the times the readings kept for them.
    std::vector<TrendSample> chartSamples()
    {
        std::vector<TrendSample> samples;
        const SampleTimes& times = bench->readings().sampleTimes();
        const QCPGraphDataContainer& c = *chart->conductivitySeries()->data();
        const QCPGraphDataContainer& t = *chart->temperatureSeries()->data();
        // Joins three stores by position: sample i has its number and conductivity in one series,
        // its temperature in the other and its time in the readings. This holds as long as all
        // three grow together.
        for (int i = 0; i < c.size(); ++i)
            samples.push_back(
                {static_cast<qint64>(c.at(i)->key), times.at(i), c.at(i)->value, t.at(i)->value});
        return samples;
    }

    QTemporaryDir dir;
    LiveChartWidget* chart = nullptr;
};

} // namespace

// Polls five times around one recording: one sample before it, two during it, one after unplugging
// and replugging, and one after it was switched off. The file must hold the middle three.
TEST_F(TrendControlsTest, RecordingSwitchWritesEverySampleAndShowsFileAndCount)
{
    poll();
    const QString path = dir.filePath(QStringLiteral("aufzeichnung.csv"));
    EXPECT_EQ(WithoutMnemonic(recordSwitch()->text()), QStringLiteral("Aufzeichnen"));
    EXPECT_TRUE(recordSwitch()->isCheckable());
    EXPECT_FALSE(statusShown());

    // The file dialog cancelled: the switch stays off.
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    // No file name was queued, which the message object answers like a cancelled dialog.
    EXPECT_FALSE(recordSwitch()->isChecked());
    EXPECT_FALSE(statusShown());

    // The extension is added to the name chosen.
    messages.saveAnswers = {dir.filePath(QStringLiteral("aufzeichnung"))};
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    ASSERT_TRUE(recordSwitch()->isChecked());
    EXPECT_TRUE(statusShown());
    // The chart already holds one sample, yet the count starts at 0: what came before the switch
    // is not recorded.
    EXPECT_EQ(status(),
              QStringLiteral("Aufzeichnung: %1 (0 Messwerte)").arg(QDir::toNativeSeparators(path)));
    poll();
    poll();
    EXPECT_EQ(status(),
              QStringLiteral("Aufzeichnung: %1 (2 Messwerte)").arg(QDir::toNativeSeparators(path)));

    // Unplugged and back: the recording goes on with the next sample.
    QSignalSpy events(&bench->link(), &THidLink::OnConnectionEvent);
    // The spy has to exist before the device is pulled, or the event could be missed. The two
    // waits take the loss and the return in turn, and the last event must carry true for
    // connected.
    bench->simulator()->unplug();
    ASSERT_TRUE(events.wait(5000));
    bench->simulator()->replug();
    ASSERT_TRUE(events.wait(5000));
    ASSERT_TRUE(events.last().at(0).toBool());
    poll();
    EXPECT_TRUE(recordSwitch()->isChecked());
    EXPECT_TRUE(status().endsWith(QStringLiteral("(3 Messwerte)"))) << status().toStdString();

    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    EXPECT_FALSE(recordSwitch()->isChecked());
    EXPECT_FALSE(statusShown());
    // Adds a sample after the recording has ended, so that the file can be shown not to contain
    // it.
    poll();

    const ReadBack back = readTrendFile(path);
    EXPECT_EQ(back.faults, QStringList());
    EXPECT_TRUE(back.header.value(0).contains(QStringLiteral("device type: 9 WOX-2x Analog")))
        << back.header.value(0).toStdString();
    const std::vector<TrendSample> all = chartSamples();
    // 1 + 2 + 1 + 1 polls. Indices 1 up to but not including 4 are the three recorded ones.
    ASSERT_EQ(all.size(), 5u);
    // Samples 2 to 4 arrived while the switch was on.
    expectSameSamples(back.samples, {all.begin() + 1, all.begin() + 4});
    EXPECT_EQ(messages.messages, QStringList());
}

// The status is cut to the room it has once laid out, before any sample, and again when the
// window changes its width.
TEST_F(TrendControlsTest, RecordingStatusFitsTheRoomItIsGiven)
{
    messages.saveAnswers = {dir.filePath(QStringLiteral("kurz.csv"))};
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    ASSERT_TRUE(recordSwitch()->isChecked());
    auto* label = find<QLabel>(gui->intro(), "StatusRecording");
    const QString whole = QStringLiteral("Aufzeichnung: kurz.csv (0 Messwerte)");
    // The text is fitted during layout, which runs in the event loop, so the test waits for it and
    // does not read it at once.
    ASSERT_TRUE(waitFor([&] { return label->text() == whole; })) << label->text().toStdString();

    QWidget& window = gui->intro();
    const QSize before = window.size();
    window.resize(before.width() - 100, before.height());
    ASSERT_TRUE(waitFor([&] { return label->text() != whole; }))
        << "still whole in " << label->width() << " px";
    // A changed text alone could still be too wide; this compares its width with the room inside
    // the label.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
    // Back at the old size the whole text must return, so the shortened one may not replace what
    // is kept.
    window.resize(before);
    EXPECT_TRUE(waitFor([&] { return label->text() == whole; })) << label->text().toStdString();
}

TEST_F(TrendControlsTest, RecordingThatCannotStartSaysWhyAndStaysOff)
{
    // The folder "gone" is never created, so opening the file fails without any change of access
    // rights.
    messages.saveAnswers = {dir.filePath(QStringLiteral("gone/aufzeichnung.csv"))};
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    EXPECT_FALSE(recordSwitch()->isChecked());
    EXPECT_FALSE(statusShown());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().startsWith(QStringLiteral("Die Aufzeichnung in")))
        << messages.messages.first().toStdString();

    // A disk that fills up while recording: the switch goes off and says why, once.
    messages.messages.clear();
    messages.saveAnswers = {dir.filePath(QStringLiteral("aufzeichnung.csv"))};
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    ASSERT_TRUE(recordSwitch()->isChecked());
    {
        // The limit lasts for this block, so the write of one sample fails. The poll itself still
        // succeeds, because the chart takes the sample whether or not it could be recorded.
        const FileSizeLimit full;
        poll();
    }
    // A further sample after the failure must not bring a second message; the count of 1 below
    // depends on this poll.
    poll();
    ASSERT_TRUE(waitFor([&] { return !messages.messages.isEmpty(); }));
    EXPECT_FALSE(recordSwitch()->isChecked());
    EXPECT_FALSE(statusShown());
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().contains(QStringLiteral("ist beendet")))
        << messages.messages.first().toStdString();
}
KONFIG_FILE_FAULT(TrendControlsTest, RecordingThatCannotStartSaysWhyAndStaysOff);

// Saves the chart's history in one go, unlike the recording, which writes samples as they arrive.
// The name is given without an extension and the file is expected with one.
TEST_F(TrendControlsTest, SaveAsCsvWritesTheChartsSamples)
{
    EXPECT_EQ(WithoutMnemonic(find<QPushButton>(gui->intro(), "BtnVerlaufSpeichern")->text()),
              QStringLiteral("Verlauf speichern"));
    for (int i = 0; i < 4; ++i)
        poll();
    const QString path = dir.filePath(QStringLiteral("verlauf.csv"));
    messages.saveAnswers = {dir.filePath(QStringLiteral("verlauf"))};
    action("ActionSaveCsv")->trigger();
    EXPECT_EQ(messages.filters.last(), QStringLiteral("CSV-Datei|*.csv"));
    const ReadBack back = readTrendFile(path);
    EXPECT_EQ(back.faults, QStringList());
    expectSameSamples(back.samples, chartSamples());

    // An existing file: replaced only after Yes.
    messages.yesNoAnswer = false;
    poll();
    messages.saveAnswers = {path};
    action("ActionSaveCsv")->trigger();
    // The chart has five samples by now. Four in the file show that No left the old one alone;
    // after Yes the same action writes all five.
    EXPECT_EQ(readTrendFile(path).samples.size(), 4u);
    messages.yesNoAnswer = true;
    messages.saveAnswers = {path};
    action("ActionSaveCsv")->trigger();
    EXPECT_EQ(readTrendFile(path).samples.size(), 5u);
    // Declining to replace a file is no error, so no message may have been shown.
    EXPECT_EQ(messages.messages, QStringList());
}

TEST_F(TrendControlsTest, CancelledOrFailedExportLeavesNoFile)
{
    // Enough samples for several progress steps, added as the dispatcher adds them.
    Readings& readings = bench->readings();
    // Each round adds to both series and stamps one time, which keeps the three stores the same
    // length for the export that joins them.
    for (int i = 0; i < 50000; ++i) {
        readings.addTemperaturePoint(20.0);
        readings.addConductivityPoint(1000.0);
        readings.stampSample(1766300000000 + i);
    }
    const QString path = dir.filePath(QStringLiteral("verlauf.csv"));
    messages.saveAnswers = {path};
    bool cancelled = false;
    // The progress dialog is modal: it serves events while it counts, so the cancel arrives.
    QTimer::singleShot(0, [&cancelled] {
        // The zero timer cannot run until events are served, which happens inside the export
        // started below. The dialog is found by its object name among the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w);
                progress && progress->objectName() == QLatin1String("TrendExportProgress")) {
                progress->cancel();
                cancelled = true;
            }
    });
    action("ActionSaveCsv")->trigger();
    // Without this a dialog that never appeared would be hard to tell from one whose cancel was
    // ignored.
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(QFileInfo::exists(path));

    // The three exports share one rule: a target that cannot be written gives one message naming
    // the full path, and no file.
    const struct
    {
        const char* action;
        const char* file;
    } failures[] = {{"ActionSaveCsv", "verlauf.csv"},
                    {"ActionSavePng", "verlauf.png"},
                    {"ActionSavePdf", "verlauf.pdf"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.action);
        messages.messages.clear();
        // Again a folder that does not exist; the message shows it with the platform's own
        // separators, so the path is converted before comparing.
        const QString missing = dir.filePath(QStringLiteral("gone/") + QLatin1String(f.file));
        messages.saveAnswers = {missing};
        action(f.action)->trigger();
        EXPECT_FALSE(QFileInfo::exists(missing));
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages.first().contains(QDir::toNativeSeparators(missing)))
            << messages.messages.first().toStdString();
    }
    // Looks at the whole folder with hidden files included, so a partial or temporary file left by
    // the cancelled export would be found too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

namespace {

/// Pixels of the chart's red conductivity line in an image.
int redPixels(const QImage& image)
{
    int count = 0;
    // In this format each pixel is one QRgb, which the cast of the scan line below relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        // The limits take clear red and leave out edges blended with white: (255, 0, 0) counts,
        // while (255, 128, 128) does not because green and blue are above 99.
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(line[x]) > 180 && qGreen(line[x]) < 100 && qBlue(line[x]) < 100)
                ++count;
    }
    return count;
}

} // namespace

// Renders the same chart widget to PNG and PDF for no samples, one, a whole day and values at the
// far ends of the ranges. The red line must show in both formats or in neither.
TEST(ChartImage, PngAndPdfAtPrintResolutionForEverySampleSet)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const struct
    {
        const char* name;
        int samples;
        bool rangeEnds;
        bool lineDrawn; ///< a single sample is a point without a line
    } cases[] = {
        {"empty", 0, false, false},
        {"one sample", 1, false, false},
        {"a day at 1 Hz", 86400, false, true},
        {"range ends", 10, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUserMessages messages;
        LiveChartWidget widget(messages);
        widget.resize(800, 450);
        for (int i = 1; i <= c.samples; ++i) {
            // For the range ends the values alternate: odd samples have 150 and 0, even ones -20
            // and 1e9, so each series jumps across its full span. Otherwise temperature stays
            // within 22 to 28 and conductivity within 80000 to 80012.
            widget.addTemperaturePoint(i, c.rangeEnds ? (i % 2 ? 150.0 : -20.0) : 22 + i % 7);
            widget.addConductivityPoint(i, c.rangeEnds ? (i % 2 ? 0.0 : 1e9) : 80000 + i % 13);
        }
        widget.fitAxes();

        const QImage png = QImage::fromData(ChartImage::png(*widget.chart(), {}), "PNG");
        ASSERT_FALSE(png.isNull());
        // A4 landscape at 300 dpi.
        EXPECT_EQ(png.size(), QSize(3508, 2479));
        // PNG stores whole dots per metre. 300 dpi becomes 11811, which converts back to 299.9994,
        // so an exact comparison would fail.
        EXPECT_NEAR(png.dotsPerMeterX() * 0.0254, 300.0, 0.5);
        EXPECT_EQ(redPixels(png) > 0, c.lineDrawn);

        QTemporaryDir dir;
        const QString pdfPath = dir.filePath(QStringLiteral("chart.pdf"));
        {
            // The block closes the file, which flushes it, before it is opened again for reading.
            QFile file(pdfPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ChartPrint print;
            print.title = QStringLiteral("Messwertverlauf");
            file.write(ChartImage::pdf(*widget.chart(), print));
        }
        QFile pdf(pdfPath);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        // Without the tool the PDF cannot be drawn back; the checks made so far in this round
        // still count.
        if (pdftoppm.isEmpty())
            continue;
        // Drawn back at 50 dpi: one A4 landscape page, the line there exactly when the PNG has it.
        const QString base = dir.filePath(QStringLiteral("page"));
        // -singlefile keeps the page number out of the name, so the result is exactly page.png.
        ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "50", "-png", "-singlefile", pdfPath, base}),
                  0);
        const QImage page(base + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        // 297 mm at 50 dpi are 584.6 pixels and 210 mm are 413.4; the tolerance of 2 leaves room
        // for rounding.
        EXPECT_NEAR(page.width(), 585, 2);
        EXPECT_NEAR(page.height(), 413, 2);
        EXPECT_EQ(redPixels(page) > 0, c.lineDrawn);
    }
}

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers compare against known, non-empty
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Switching on with an existing file that does not fit must leave the switch off, name the columns
// expected and not change a byte.
TEST_F(TrendControlsTest, AFileThatIsNoRecordingOfTheseColumnsIsRefusedUntouched)
{
    const QByteArray foreign[] = {
        "Name;Wert\nA;1\n",
        "sample,time,conductivity_uS_per_cm,temperature_C\n1,x,2,3\n", // no comment line
        "# konfigsoftware\nsample,time,temperature_C\n",               // other columns
    };
    for (const QByteArray& text : foreign) {
        SCOPED_TRACE(text.toStdString());
        const QString path = dir.filePath(QStringLiteral("fremd.csv"));
        writeFile(path, text);
        messages.messages.clear();
        messages.questions.clear();
        messages.saveAnswers = {path};
        QTest::mouseClick(recordSwitch(), Qt::LeftButton);
        EXPECT_FALSE(recordSwitch()->isChecked());
        // Refusal comes before the question whether to continue, so the user is not asked about a
        // file that cannot be continued.
        EXPECT_TRUE(messages.questions.isEmpty());
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages.first().contains(
            QStringLiteral("sample,time,conductivity_uS_per_cm,temperature_C")))
            << messages.messages.first().toStdString();
        // A sample after the refusal shows that nothing is written later either.
        poll();
        EXPECT_EQ(readAll(path), text);
    }
}

// Makes a recording with one sample, then picks the same file twice: first answering No, then Yes.
// Both rounds poll once, but just the second may add a row.
TEST_F(TrendControlsTest, AnEarlierRecordingIsContinuedOnlyWhenTheTechnicianSaysSo)
{
    const QString path = dir.filePath(QStringLiteral("aufzeichnung.csv"));
    messages.saveAnswers = {path};
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    ASSERT_TRUE(recordSwitch()->isChecked());
    poll();
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    const QByteArray before = readAll(path);
    // Three line feeds: the comment line, the column line and one sample.
    ASSERT_EQ(before.count('\n'), 3);

    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        messages.questions.clear();
        messages.yesNoAnswer = yes;
        messages.saveAnswers = {path};
        QTest::mouseClick(recordSwitch(), Qt::LeftButton);
        EXPECT_EQ(messages.questions.size(), 1);
        EXPECT_EQ(recordSwitch()->isChecked(), yes);
        poll();
    }
    // The Yes round left the switch on, so this click ends the recording before the file is read.
    QTest::mouseClick(recordSwitch(), Qt::LeftButton);
    const QByteArray after = readAll(path);
    // The earlier bytes must still stand unchanged at the front, which shows that the file was
    // appended to and not written anew.
    EXPECT_TRUE(after.startsWith(before));
    EXPECT_EQ(after.count('\n'), 4) << "one sample more, no second header";
}

} // namespace
