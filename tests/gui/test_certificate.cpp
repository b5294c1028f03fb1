// The calibration certificate: the shipped templates filled from a record, as a PDF whose text
// holds the values, and the template chosen by language with the user's own first.

#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/report/certificate_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_engine.h"
#include "report/certificate_values.h"
#include "report/report_template.h"
#include "support/pdf_text.h"
#include "translation/language_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString reports()
{
    return QStringLiteral(KONFIG_SOURCE_DIR "/reports");
}

using testsupport::pdfText;

// Starts from the example record and pins the fields whose printed form is checked, so the
// expected strings stay fixed. The comment carries markup on purpose, to show that it is printed
// literally. Measured values not set here come from exampleRecord(), so changing them there also
// changes what the PDF test must expect.
CalibrationRecord passedRecord()
{
    CalibrationRecord r = CertificateActions::exampleRecord();
    r.timeUtc = QDateTime(QDate(2026, 12, 21), QTime(9, 30), Qt::UTC);
    r.lot = QStringLiteral("LOT-4711");
    r.expiry = QDate(2027, 6, 30);
    r.technician = QStringLiteral("Erika Mustermann");
    r.comment = QStringLiteral("Becken 2 <b>nicht fett</b>");
    return r;
}

// One case: the language code, the template file expected for it, and a phrase that must appear in
// the PDF to show which language the template is written in.
struct Shipped
{
    const char* language;
    const char* file;
    const char* asFoundWord;
};

class ShippedCertificate : public ::testing::TestWithParam<Shipped>
{
};

TEST_P(ShippedCertificate, PdfHoldsTheRecordsValues)
{
    const Shipped s = GetParam();
    Texts texts;
    Logs logs;
    RecordingUserMessages messages;
    // The catalogue of the language where there is one (none for "fr").
    static_cast<void>(
        SwitchLanguage(QString::fromLatin1(s.language),
                       BuildLanguageList(QStringLiteral(KONFIG_SOURCE_DIR "/languages"),
                                         QStringLiteral("konfigsoftware")),
                       texts, logs));
    CertificateActions certificates(texts, messages);
    certificates.setTemplateFolders({reports()}, QString());
    // The lambda refers to `s`, which is declared before `certificates` and so outlives it.
    certificates.setLanguageCodeProvider([&s] { return QString::fromLatin1(s.language); });
    // For "fr" the name carries no language code: calibration.lrf is the fallback when no template
    // exists for the language.
    EXPECT_EQ(QFileInfo(certificates.templatePath()).fileName(), QString::fromLatin1(s.file));

    // Within the bounds every template must keep, with no picture of its own.
    QString error;
    const std::optional<ReportTemplate> report =
        ReportTemplate::load(certificates.templatePath(), &error);
    ASSERT_TRUE(report) << error.toStdString();
    for (const ReportBox& box : report->boxes())
        EXPECT_EQ(box.kind, ReportBoxKind::Picture);
    // An unknown variable yields a text starting with "Var n/f:", which is exactly the eight
    // characters compared. This finds a misspelt name in the template even where pdftotext is
    // missing.
    for (const ReportVariableUse& use : report->variables())
        EXPECT_NE(CertificateValue(use.name, passedRecord(), texts).left(8),
                  QStringLiteral("Var n/f:"))
            << use.name.toStdString();

    const CalibrationRecord record = passedRecord();
    // The PDFs go to the build folder instead of a temporary one, so they can be looked at after
    // the run. The language in the name keeps the three cases from overwriting each other.
    const QString out = QStringLiteral(KONFIG_BUILD_DIR "/report-renders");
    QDir().mkpath(out);
    const QString pdf = out + QStringLiteral("/certificate_%1.pdf").arg(QLatin1String(s.language));
    ASSERT_TRUE(certificates.exportTo(record, pdf, &error)) << error.toStdString();
    // The report is prepared a second time because exportTo() does not hand out the page count.
    const std::unique_ptr<PreparedReport> prepared = certificates.prepare(record, &error);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->pageCount(), 1);

    // Comes after the checks that need no external tool, so a skip here loses only the comparison
    // of the printed text.
    const QString text = pdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The numbers keep the decimal comma in all three languages. The deviations follow from the
    // readings against 1.273,0: 1.327,2 is 54,2 more, which is +4,26 %, and 1.273,1 is 0,1 more,
    // which rounds to +0,01 %.
    for (const char* value :
         {"1.327,2 µS/cm", "1.273,0 µS/cm", "+4,26 %", "1.273,1 µS/cm", "+0,01 %", "1,2 %",
          "-2,9 %", "LOT-4711", "30.06.2027", "21.12.2026", "Erika Mustermann", "±1,00 %",
          "KCl 0,01 mol/kg (1413 µS/cm)", "WOX40", "20,0 °C"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(s.asFoundWord))) << text.toStdString();
    // Outside text is printed as text, never as markup.
    EXPECT_TRUE(text.contains(QStringLiteral("<b>nicht fett</b>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Var n/f:")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedCertificate,
                         ::testing::Values(Shipped{"de", "calibration_de.lrf", "Wie vorgefunden"},
                                           Shipped{"en", "calibration_en.lrf", "As found"},
                                           Shipped{"fr", "calibration.lrf", "As found"}));

TEST(Certificate, TemplateOfTheUserComesFirstAndTheDesignerOffersItsVariables)
{
    QTemporaryDir own;
    // Only the German template is copied, so German must be found in the user's folder while
    // English has to come from the shipped one.
    ASSERT_TRUE(QFile::copy(reports() + QStringLiteral("/calibration_de.lrf"),
                            own.filePath(QStringLiteral("calibration_de.lrf"))));
    Texts texts;
    RecordingUserMessages messages;
    CertificateActions certificates(texts, messages);
    certificates.setTemplateFolders({own.path(), reports()}, own.path());
    certificates.setLanguageCodeProvider([] { return QStringLiteral("de"); });
    EXPECT_EQ(certificates.templatePath(),
              QDir(own.path()).filePath(QStringLiteral("calibration_de.lrf")));
    // The folders stay as they are: templatePath() has to ask the current provider again instead
    // of keeping its earlier result.
    certificates.setLanguageCodeProvider([] { return QStringLiteral("en"); });
    EXPECT_EQ(certificates.templatePath(), reports() + QStringLiteral("/calibration_en.lrf"));

    ReportDesignerWindow* designer = certificates.editTemplate();
    ASSERT_NE(designer, nullptr);
    auto* variables = designer->findChild<QToolButton*>(QStringLiteral("BtnInsertVariable"));
    ASSERT_NE(variables, nullptr);
    QStringList offered;
    // The variable names are read from the data of the menu's actions, not from their visible
    // captions.
    for (const QAction* action : variables->menu()->actions())
        offered << action->data().toString();
    EXPECT_TRUE(offered.contains(QStringLiteral("KalVorher")));
    EXPECT_TRUE(offered.contains(QStringLiteral("KalAbgleichNeu")));
    EXPECT_FALSE(offered.contains(QStringLiteral("MBAW"))); // the configuration report's
    designer->close();

    // A template that cannot be loaded is named to the technician.
    certificates.setTemplateFolders({own.filePath(QStringLiteral("missing"))}, QString());
    // Neither a template for "en" nor the fallback exists in this folder, so no window is
    // returned. The single message must name calibration.lrf, the last file that could have
    // served.
    EXPECT_EQ(certificates.showCertificate(passedRecord()), nullptr);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().contains(QStringLiteral("calibration.lrf")));
}

TEST(CertificateValues, UnknownNamesAndTheTemperatureKind)
{
    Texts texts;
    CalibrationRecord r = passedRecord();
    // An unknown name is answered with a visible marker that quotes it, not with an empty string;
    // the PDF test relies on this prefix.
    EXPECT_EQ(CertificateValue(QStringLiteral("Nope"), r, texts),
              QStringLiteral("Var n/f:\"Nope\""));
    // The kind decides unit and decimals, so it is changed before the values are read. The last
    // number of the reading is the deviation, 20.8 - 20.0 = 0.8, printed as "+0,80 K" and not as a
    // percentage; the trim is given in Ohm with one decimal.
    r.kind = CalibrationKind::Temperature;
    r.asFound = CalibrationReading{20.8, 20.0, 20.8, 0.8};
    r.trimOld = -3.5;
    r.trimNew = -0.4;
    EXPECT_EQ(CertificateValue(QStringLiteral("KalVorher"), r, texts),
              QString::fromUtf8("20,80 °C"));
    EXPECT_EQ(CertificateValue(QStringLiteral("KalVorherAbw"), r, texts),
              QStringLiteral("+0,80 K"));
    EXPECT_EQ(CertificateValue(QStringLiteral("KalAbgleichNeu"), r, texts),
              QStringLiteral("-0,4 Ohm"));
    // Without a reading after the adjustment the certificate shows a dash, so the field is visibly
    // left open.
    r.asLeft.reset();
    EXPECT_EQ(CertificateValue(QStringLiteral("KalNachher"), r, texts), QString::fromUtf8("–"));
}

} // namespace
