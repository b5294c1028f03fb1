/*
 * Runs the report actions against a temporary program folder whose "reports" subfolder holds the
 * templates a test puts there. A request first picks a template by device type and language, then
 * prepares the report from the model's values and the two charts, and ends in a preview window or
 * an exported file; the designer opens the chosen template for editing instead. The buttons return
 * the window they opened, or null after telling the user why not, while prepare() and exportTo()
 * hand their reason back through an error string. Messages go to a recorder, so no box blocks a
 * test. Windows that were opened are removed after each test, while the model and texts they were
 * built on still exist.
 */
#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/editor/switch_point_chart_widget.h"
#include "gui/picture_colour.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_engine.h"
#include "gui/report/report_preview_window.h"
#include "model/editor_model.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

/// A program folder with one template for type 1 in German.
class ReportActionsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_program.filePath(QStringLiteral("reports"))));
        // The device type comes first, as the tabs and the measuring range are set up for it. The
        // reports then name the device "VKT-LED" with the range 0..100µS.
        model.setDeviceType(1);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
        actions.setProgramDir(m_program.path());
    }

    void TearDown() override
    {
        // A preview opened from the designer goes with it.
        QList<QPointer<QWidget>> windows;
        // The windows are collected before any is deleted, since deleting changes the list of
        // top-level windows. A preview owned by the designer may be in the list as well; its
        // QPointer turns null when the designer goes, and deleting null does nothing, so it is not
        // deleted twice.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreviewWindow*>(w) || qobject_cast<ReportDesignerWindow*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }

    // The default name is the one chosen for device type 1 in German. The body is put between
    // fixed tags, behind a leading comment that the report must not show.
    void writeTemplate(const QByteArray& body, const char* file = "vkt_lf_led_de.lrf")
    {
        QFile f(m_program.filePath(QStringLiteral("reports/") + QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!-- Vorlage -->\n<html><body>" + body + "</body></html>");
    }

    // Lies beside the "reports" folder, not in it.
    QString path(const char* name) const { return m_program.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_program;
    Texts texts;
    Logs logs;
    RecordingUserMessages messages;
    // The order of declaration counts: the model takes the texts, and the actions take everything
    // above them, so those must be built earlier and destroyed later.
    EditorModel model{texts};
    ReportActions actions{model, texts, logs, messages};
};

// Looks for an exact match in every second pixel of every second row. Any area of 2 x 2 pixels is
// sure to be hit, but a line one pixel wide on an odd row or column is missed, so it suits filled
// areas.
bool hasColor(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

TEST_F(ReportActionsTest, OnlyPictureBoxesNamedChart1OrChart2GetACharts)
{
    // Only the first two qualify. In the second, %0A is an encoded line break, and what follows it
    // does not belong to the name. The others fail by one detail each: a frame instead of a box, a
    // blank before the name, a small letter, another name.
    writeTemplate("<p><img src=\"box:Chart1\" width=\"100\" height=\"40\" />"
                  "<img src=\"box:Chart2%0Aeine Notiz\" width=\"100\" height=\"40\" />"
                  "<img src=\"frame:Chart1\" width=\"100\" height=\"40\" />"
                  "<img src=\"box: Chart1\" width=\"100\" height=\"40\" />"
                  "<img src=\"box:chart2\" width=\"100\" height=\"40\" />"
                  "<img src=\"box:Logo\" width=\"100\" height=\"40\" /></p>");
    QString error;
    const std::unique_ptr<PreparedReport> report = actions.prepare(&error);
    ASSERT_TRUE(report) << error.toStdString();
    // Boxes without a chart are kept in the list too, in the order of the template, so the index
    // below matches the position above.
    ASSERT_EQ(report->boxes().size(), 6);
    const QList<bool> expected = {true, true, false, false, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(!report->boxes()[i].picture.isNull(), expected[i]) << i;

    // Painted at printer resolution, the conductivity chart into Chart1 (red LED band), the
    // temperature chart into Chart2 (lime analog ramp).
    const PreparedBox& lf = report->boxes()[0];
    const double scale = lf.printerDpi / lf.screenDpi;
    // A picture has the box's size in screen pixels times the ratio of the two resolutions; from
    // 96 to 600 dpi, for example, 100 pixels become 625. The tolerance is one screen pixel, which
    // allows for rounding.
    EXPECT_NEAR(lf.picture.width(), lf.sizePx.width() * scale, scale);
    EXPECT_NEAR(lf.picture.height(), lf.sizePx.height() * scale, scale);
    EXPECT_TRUE(hasColor(lf.picture, QColor(255, 0, 0)));
    // Checking that the other chart's colour is absent shows that the two charts were not swapped.
    EXPECT_FALSE(hasColor(lf.picture, QColor(0, 255, 0)));
    const QImage& temp = report->boxes()[1].picture;
    EXPECT_TRUE(hasColor(temp, QColor(0, 255, 0)));
    EXPECT_FALSE(hasColor(temp, QColor(255, 0, 0)));
}

TEST_F(ReportActionsTest, TheWindowsChartsArePrintedWithoutTheirMarker)
{
    writeTemplate("<p><img src=\"box:Chart1\" width=\"100\" height=\"40\" />"
                  "<img src=\"box:Chart2\" width=\"100\" height=\"40\" /></p>");
    // The three steps work on the same object: the empty charts, then the curves, then the markers
    // for the live values on top.
    SwitchPointCharts charts = SwitchPointGeometry::initialCharts();
    SwitchPointGeometry::DrawSwitchPointCharts(model, charts);
    SwitchPointGeometry::DrawPositionMarkers(model, LiveValues{}, charts);
    SwitchPointChartWidget lf;
    SwitchPointChartWidget temp;
    lf.setChartGeometry(charts.ChartLF);
    temp.setChartGeometry(charts.ChartTemp);
    // Without this the check at the end would prove nothing, as a marker that was never there is
    // also absent after printing.
    ASSERT_FALSE(lf.markerCurve()->data()->isEmpty());
    actions.setCharts(&lf, &temp);

    QString error;
    const std::unique_ptr<PreparedReport> report = actions.prepare(&error);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->pictureCount(), 2);
    // The marker is gone from the window's own chart after preparing, not merely left out of the
    // printed picture.
    EXPECT_TRUE(lf.markerCurve()->data()->isEmpty());
    EXPECT_TRUE(temp.markerCurve()->data()->isEmpty());
}

TEST_F(ReportActionsTest, ChoosesTheTemplateByTypeAndLanguage)
{
    writeTemplate("<p>deutsch [Gereat]</p>");
    writeTemplate("<p>english [Gereat]</p>", "vkt_lf_led_en.lrf");
    writeTemplate("<p>default</p>", "default.lrf");
    const QString reports = m_program.filePath(QStringLiteral("reports/"));

    // Without a caption the catalogue in force decides: none is German.
    EXPECT_EQ(actions.templatePath(), reports + QStringLiteral("vkt_lf_led_de.lrf"));
    texts.setLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(actions.templatePath(), reports + QStringLiteral("vkt_lf_led_en.lrf"));
    // A caption takes precedence over the catalogue's language. Its part before the " - " is the
    // code, here "fr"; as no template exists for it, default.lrf is chosen.
    actions.setLanguageCaptionProvider([] { return QStringLiteral("fr - French"); });
    EXPECT_EQ(actions.templatePath(), reports + QStringLiteral("default.lrf"));
    EXPECT_EQ(logs.lines(LogList::IntroMemoLog).first(), QStringLiteral("SP:fr"));

    actions.setLanguageCaptionProvider([] { return QStringLiteral("en - English"); });
    const QString txt = path("bericht.txt");
    QString error;
    ASSERT_TRUE(actions.exportTo(txt, &error)) << error.toStdString();
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The ending .txt selects plain text: the placeholder is replaced by the device name and the
    // paragraph ends in a line break.
    EXPECT_EQ(file.readAll(), QByteArray("english VKT-LED\n"));
}

TEST_F(ReportActionsTest, EveryChoiceOfTemplateIsSignalledWithItsPath)
{
    writeTemplate("<p>[Gereat]</p>", "vkt_lf_led_en.lrf");
    const QString reports = m_program.filePath(QStringLiteral("reports/"));
    // Connected before the first export, so both choices are counted.
    QSignalSpy chosen(&actions, &ReportActions::templateChosen);
    QString error;

    // The choice falls back to default.lrf, which is missing: still chosen, then refused.
    EXPECT_FALSE(actions.exportTo(path("a.txt"), &error));
    actions.setLanguageCaptionProvider([] { return QStringLiteral("en - English"); });
    EXPECT_TRUE(actions.exportTo(path("b.txt"), &error)) << error.toStdString();
    // One signal for each export, including the one that was refused.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0][0].toString(), reports + QStringLiteral("default.lrf"));
    EXPECT_EQ(chosen[1][0].toString(), reports + QStringLiteral("vkt_lf_led_en.lrf"));
}

TEST_F(ReportActionsTest, AMissingTemplateIsReportedAndOpensNothing)
{
    // With no template at all the choice ends at default.lrf, which is why the message names that
    // file and not the German one.
    EXPECT_EQ(actions.BtnDruckenClick(), nullptr);
    EXPECT_EQ(actions.BtnReportEditClick(), nullptr);
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_TRUE(
        messages.messages[0].contains(m_program.filePath(QStringLiteral("reports/default.lrf"))));
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("Die Berichtsvorlage")));
    QString error;
    EXPECT_FALSE(actions.exportTo(path("x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(QFile::exists(path("x.pdf")));
}

TEST_F(ReportActionsTest, DruckenShowsThePreparedReport)
{
    writeTemplate(
        "<p>[Gereat] [MBAW]</p><p><img src=\"box:Chart1\" width=\"100\" height=\"40\" /></p>");
    ReportPreviewWindow* preview = actions.BtnDruckenClick();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->objectName(), QStringLiteral("Report1"));
    EXPECT_TRUE(preview->isVisible());
    // The window deletes itself when closed, so the pointer returned by the button must not be
    // used after that.
    EXPECT_TRUE(preview->testAttribute(Qt::WA_DeleteOnClose));
    // [Gereat] gives the device name and [MBAW] the measuring range.
    EXPECT_TRUE(preview->report().plainText().contains(QString::fromUtf8("VKT-LED 0..100µS")));
    EXPECT_EQ(preview->report().pictureCount(), 1);
}

TEST_F(ReportActionsTest, TheDesignersPreviewShowsTheEditedTemplate)
{
    writeTemplate("<p>[Gereat]</p>");
    ReportDesignerWindow* designer = actions.BtnReportEditClick();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->objectName(), QStringLiteral("ReportDesigner1"));
    EXPECT_EQ(designer->filePath(),
              m_program.filePath(QStringLiteral("reports/vkt_lf_led_de.lrf")));
    // The change is made only in the designer and not saved by the test, so the preview has to
    // take the text from the editor and not from the file.
    designer->insertVariable(QStringLiteral("ZK"));
    designer->requestPreview();
    // The preview is a child of the designer, which is how it is found here and why it goes away
    // together with it.
    ReportPreviewWindow* preview = designer->findChild<ReportPreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    // The variable went in where the cursor stood, at the start.
    EXPECT_EQ(preview->report().plainText(), QStringLiteral("1VKT-LED\n"));
}

TEST_F(ReportActionsTest, ATemplateBeyondABoundIsNamedWithTheBoundAndOpensNothing)
{
    const QString fixtures = QStringLiteral(KONFIG_SOURCE_DIR "/tests/report/templates/");
    const QString target = m_program.filePath(QStringLiteral("reports/vkt_lf_led_de.lrf"));
    // Each fixture goes beyond one bound; the second entry is the part of the message that has to
    // name it.
    const struct
    {
        const char* fixture;
        const char* why;
    } cases[] = {
        {"too_many_boxes.lrf", "mehr als 24 Boxen"},
        {"boxes_too_large.lrf", "die Boxen sind zusammen größer als"},
        {"too_many_pages.lrf", "mehr als 30 Seiten"},
        {"too_much_text.lrf", "mehr als 100.000 Zeichen Text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // QFile::copy() does not overwrite, so the template of the previous case has to go first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(fixtures + QLatin1String(c.fixture), target));
        messages.messages.clear();
        EXPECT_EQ(actions.BtnDruckenClick(), nullptr);
        QString error;
        EXPECT_FALSE(actions.exportTo(path("bericht.pdf"), &error));
        EXPECT_FALSE(QFile::exists(path("bericht.pdf")));
        // The button and the export have both been refused by now, yet there is one message: only
        // the button tells the user, the export answers through its error string.
        ASSERT_EQ(messages.messages.size(), 1);
        // Both ways must give the same information: the template's full path at the start and the
        // bound that was exceeded.
        for (const QString& said : {messages.messages.first(), error}) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("Die Berichtsvorlage \"") + target))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.why))) << said.toStdString();
        }
    }
}

TEST_F(ReportActionsTest, TheDesignerShowsAndPreviewsOnlyTheTemplatesOwnPictures)
{
    const QString reports = m_program.filePath(QStringLiteral("reports"));
    // Each picture has a single colour, so the colour found in a document tells which file was
    // loaded.
    const auto picture = [](const QString& file, const QColor& colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(file, "PNG"));
    };
    picture(reports + QStringLiteral("/logo.png"), Qt::green);
    picture(path("draussen.png"), Qt::red);
    // Three references: one inside the template's folder, one that climbs out of it by a relative
    // path, and one that names the same outside file by its absolute path.
    writeTemplate("<p><img src=\"logo.png\" /><img src=\"../draussen.png\" /><img src=\"" +
                  path("draussen.png").toUtf8() + "\" /></p>");
    ReportDesignerWindow* designer = actions.BtnReportEditClick();
    ASSERT_NE(designer, nullptr);
    QTextDocument* edited = designer->editor()->document();
    EXPECT_EQ(PictureColour(*edited, QStringLiteral("logo.png")), QColor(Qt::green));
    // Only red is ruled out, so it does not matter what is shown in place of a picture that was
    // not loaded.
    EXPECT_NE(PictureColour(*edited, QStringLiteral("../draussen.png")), QColor(Qt::red));
    EXPECT_NE(PictureColour(*edited, path("draussen.png")), QColor(Qt::red));

    // The preview builds a document of its own, so the rule that holds in the editor has to be
    // checked here again.
    designer->requestPreview();
    ReportPreviewWindow* preview = designer->findChild<ReportPreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    // The report hands out its document as const, while PictureColour() needs one that is not.
    auto& document = const_cast<ReportDocument&>(preview->report().document());
    EXPECT_EQ(PictureColour(document, QStringLiteral("logo.png")), QColor(Qt::green));
    EXPECT_NE(PictureColour(document, QStringLiteral("../draussen.png")), QColor(Qt::red));
    EXPECT_NE(PictureColour(document, path("draussen.png")), QColor(Qt::red));
}

} // namespace
