/*
 * Prepares and exports a report for each listed pair of device type and language, and checks the
 * prepared text, the pictures, the PDF and the text file. Each row of a table becomes one test
 * case: it fills an editor model, lets the report actions pick a template, prepares the report
 * once and then exports that same report twice. Several expected values are asked from the same
 * actions that fill the report, so they follow the model instead of being written down here. A
 * last test compares the table with the template folder.
 */
#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_engine.h"
#include "model/editor_model.h"
#include "translation/language_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// One row gives the type and language to set and the template file that must be chosen for them.
// Types 7 and 8 share their files, as do 9 and 10, so a file name alone does not identify a row.
struct Shipped
{
    int type;
    const char* language;
    const char* file;
};

// Every device type in both languages, and a type outside the catalogue.
const Shipped kShipped[] = {
    {1, "de", "vkt_lf_led_de.lrf"},  {1, "en", "vkt_lf_led_en.lrf"},
    {3, "de", "vkt_lf_opto_de.lrf"}, {3, "en", "vkt_lf_opto_en.lrf"},
    {7, "de", "vkt_lf_2i_de.lrf"},   {7, "en", "vkt_lf_2i_en.lrf"},
    {8, "de", "vkt_lf_2i_de.lrf"},   {8, "en", "vkt_lf_2i_en.lrf"},
    {9, "de", "wox_lf_2i_de.lrf"},   {9, "en", "wox_lf_2i_en.lrf"},
    {10, "de", "wox_lf_2i_de.lrf"},  {10, "en", "wox_lf_2i_en.lrf"},
    {11, "de", "wox_lf_led_de.lrf"}, {11, "en", "wox_lf_led_en.lrf"},
    {2, "de", "default.lrf"},        {1, "fr", "default.lrf"},
};

QString sourceDir()
{
    return QStringLiteral(KONFIG_SOURCE_DIR);
}

/// How many images a PDF holds, by poppler's pdfimages; -1 when the tool is missing.
int pdfImageCount(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (tool.isEmpty())
        return -1;
    QProcess p;
    p.start(tool, {QStringLiteral("-list"), pdf});
    // -2 stands for a tool that is there but timed out or failed. The caller skips its check for
    // -1 alone, so -2 reaches the comparison with 2 and fails the test.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -2;
    // Two header lines, then one line per image.
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // With two images the tool prints four lines, which gives 2; the header lines alone give 0.
    return static_cast<int>(lines.size()) - 2;
}

class ShippedTemplate : public ::testing::TestWithParam<Shipped>
{
};

TEST_P(ShippedTemplate, PrintsEveryVariableAndBothCharts)
{
    const Shipped s = GetParam();
    Texts texts;
    Logs logs;
    RecordingUserMessages messages;
    const QString language = QString::fromLatin1(s.language);
    // English values where the English catalogue is there; the template is chosen either way.
    static_cast<void>(SwitchLanguage(language,
                                     BuildLanguageList(sourceDir() + QStringLiteral("/languages"),
                                                       QStringLiteral("konfigsoftware")),
                                     texts, logs));
    EditorModel model(texts);
    model.setDeviceType(s.type);
    model.TranslateChoiceLists();
    model.ShowDeviceTabs();
    model.ApplyMeasuringRange();
    // The umlaut has to survive both the prepared text and the UTF-8 text export, where the name
    // is looked for again.
    model.setFileName(QStringLiteral("/home/service/anlagen/kläranlage-becken-2.kez"));

    ReportActions actions(model, texts, logs, messages);
    actions.setProgramDir(sourceDir());
    actions.setLanguageCaptionProvider([language] { return language + QStringLiteral(" - x"); });
    // Checked before preparing, so that a wrong choice of template is reported as such and not as
    // text missing further down.
    EXPECT_EQ(QFileInfo(actions.templatePath()).fileName(), QString::fromLatin1(s.file));

    QString error;
    const std::unique_ptr<PreparedReport> report = actions.prepare(&error);
    // The report is dereferenced from here on, so a null one has to end the test and show the
    // reason.
    ASSERT_TRUE(report) << error.toStdString();
    EXPECT_EQ(report->pictureCount(), 2);
    EXPECT_GE(report->pageCount(), 1);
    EXPECT_LE(report->pageCount(), 2);
    const QString text = report->plainText();
    EXPECT_FALSE(text.contains(QStringLiteral("Var n/f:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kläranlage-becken-2.kez")));
    EXPECT_TRUE(text.contains(actions.Report1GetValue(QStringLiteral("MBAW"))));

    // Every setting of the device's outputs is printed: inversion of relay and opto-couplers,
    // the opto-couplers' 100 Hz / 1 kHz; the opto report speaks of no analog output.
    const auto occurrences = [&text](const QString& value) { return text.count(value); };
    // For the rows that fall back to default.lrf both flags below become false, and the count
    // expected of the inversion text is 0.
    const bool ownTemplate = QString::fromLatin1(s.file) != QLatin1String("default.lrf");
    const bool relay = ownTemplate && model.visible(QStringLiteral("TabSheetRelais1"));
    const bool optos = ownTemplate && model.visible(QStringLiteral("TabSheetOpto1"));
    const QString notInverted = actions.Report1GetValue(QStringLiteral("REL1_Invert"));
    // A device showing both tabs must print this value 1 + 2 = 3 times, one with the relay tab
    // alone once. The count depends on relay and opto-couplers sharing one wording that the rest
    // of the report does not use.
    EXPECT_EQ(occurrences(notInverted), (relay ? 1 : 0) + (optos ? 2 : 0)) << text.toStdString();
    if (optos) {
        EXPECT_EQ(occurrences(QStringLiteral("1kHz")), 2);
        // The first letter is left out so that "Analog" and "analog" both match.
        EXPECT_FALSE(text.contains(QStringLiteral("nalog"))) << text.toStdString();
    }

    // Kept in the build tree so the pages can be looked at.
    const QString out = QStringLiteral(KONFIG_BUILD_DIR) + QStringLiteral("/report-renders");
    QDir().mkpath(out);
    // Type 7 in German becomes type7_de_vkt_lf_2i_de.pdf. The type has to be in the name because
    // types 7 and 8 print from the same template and would overwrite each other's file.
    const QString pdf = out + QStringLiteral("/type%1_%2_%3.pdf")
                                  .arg(s.type)
                                  .arg(language, QFileInfo(QString::fromLatin1(s.file)).baseName());
    ASSERT_TRUE(report->exportPdf(pdf, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 20000);
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QByteArray item = "<rdf:li xml:lang=\"x-default\">";
        // The metadata is searched in the raw bytes, which works as long as it is stored
        // uncompressed. No closing tag is included here, so an empty title would match as well;
        // the next check rules that out.
        EXPECT_TRUE(bytes.contains("<dc:title><rdf:Alt>" + item + report->title().toUtf8()));
        EXPECT_FALSE(report->title().isEmpty());
        EXPECT_TRUE(bytes.contains("<dc:description><rdf:Alt>" + item +
                                   actions.Report1GetValue(QStringLiteral("Gereat")).toUtf8() +
                                   "</rdf:li>"));
        EXPECT_TRUE(bytes.contains("<xmp:CreatorTool>Konfigurationssoftware "));
    }
    const int images = pdfImageCount(pdf);
    if (images != -1) {
        EXPECT_EQ(images, 2);
    }
    const QString textFile = out + QStringLiteral("/type%1_%2.txt").arg(s.type).arg(language);
    ASSERT_TRUE(report->exportText(textFile, &error));
    // The exported text, not only the prepared one, is free of unknown variables.
    QFile exported(textFile);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString exportedText = QString::fromUtf8(exported.readAll());
    EXPECT_FALSE(exportedText.contains(QStringLiteral("Var n/f:")));
    EXPECT_TRUE(exportedText.contains(QStringLiteral("kläranlage-becken-2.kez")));
    EXPECT_TRUE(exportedText.contains(actions.Report1GetValue(QStringLiteral("MBAW"))));
}

INSTANTIATE_TEST_SUITE_P(Reports, ShippedTemplate, ::testing::ValuesIn(kShipped));

// Both sides are sets, so templates shared by several types count once. The comparison works in
// both directions: a new template without a row fails, and so does a row whose file is gone from
// the folder.
TEST(ShippedTemplates, EveryFileIsCovered)
{
    QSet<QString> covered;
    for (const Shipped& s : kShipped)
        covered.insert(QString::fromLatin1(s.file));
    QStringList files =
        QDir(sourceDir() + QStringLiteral("/reports")).entryList({QStringLiteral("*.lrf")});
    // The calibration certificates are the certificate's tests' own, the audit reports those
    // of konfig-cli's history report.
    files.removeIf([](const QString& f) {
        return f.startsWith(QLatin1String("calibration")) || f.startsWith(QLatin1String("audit"));
    });
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()), covered);
}

} // namespace
