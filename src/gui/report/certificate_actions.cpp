/*
 * Turns a calibration record into a certificate that can be previewed or exported. A template is
 * chosen by language, loaded, and filled by asking for the value of each variable it names. The
 * preview, the export and the designer's trial view all go through the same in-memory prepare(),
 * so they share layout, subject and footer. Showing a certificate also stores its record, and the
 * designer fills later trial views from it. Language and head line come from callbacks that are
 * asked anew each time, so a change takes effect with the next report.
 */
#include "gui/report/certificate_actions.h"

#include "base/data_folders.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_engine.h"
#include "gui/report/report_preview_window.h"
#include "history/audit_report.h"
#include "report/certificate_values.h"
#include "report/report_template.h"
#include "report/report_values.h"

#include <QDir>

CertificateActions::CertificateActions(const Texts& texts, UserMessages& messages, QObject* parent)
    : QObject(parent), m_texts(texts), m_messages(messages), m_lastRecord(exampleRecord())
{
    setTemplateFolders(DefaultTemplateFolders(),
                       QDir(UserDataFolder()).filePath(QStringLiteral("reports")));
}

CertificateActions::~CertificateActions() = default;

void CertificateActions::setLanguageCodeProvider(std::function<QString()> provider)
{
    m_languageCode = std::move(provider);
}

void CertificateActions::setTemplateFolders(const QStringList& folders, const QString& ownFolder)
{
    m_folders = folders;
    m_ownFolder = ownFolder;
}

QString CertificateActions::templatePath() const
{
    // The provider, if set, goes before the catalogue; an empty code from either of them becomes
    // "de".
    QString code = m_languageCode ? m_languageCode() : m_texts.languageCode();
    if (code.isEmpty())
        code = QStringLiteral("de");
    return FirstTemplate(m_folders, CertificateTemplateNames(code));
}

std::unique_ptr<PreparedReport> CertificateActions::prepare(const ReportTemplate& report,
                                                            const CalibrationRecord& record,
                                                            QString* error) const
{
    ReportCallbacks callbacks;
    // The record is captured by reference, so this callback is valid only while the caller's
    // record lives and must not be kept beyond this call.
    callbacks.value = [this, &record](const QString& name) {
        return CertificateValue(name, record, m_texts);
    };
    // The certificate has no pictures of its own: its picture boxes stay empty frames.
    callbacks.enterRect = [](const QStringList&, PreparedBox&) {};
    std::unique_ptr<PreparedReport> prepared =
        PreparedReport::prepare(report, callbacks, PreparedReport::kPrinterDpi, error);
    if (prepared) {
        prepared->setSubject(CertificateValue(QStringLiteral("Gereat"), record, m_texts));
        // Calling an empty std::function would throw, so without a head line the footer is left
        // out altogether.
        if (m_headLine)
            prepared->setFooter(m_headLine(), AuditReport::PageText(m_texts));
    }
    return prepared;
}

std::unique_ptr<PreparedReport> CertificateActions::prepare(const CalibrationRecord& record,
                                                            QString* error) const
{
    // Kept in a variable so that the message below names the very file that was tried; a second
    // templatePath() could answer differently after a change of language.
    const QString path = templatePath();
    QString why;
    const std::optional<ReportTemplate> report = ReportTemplate::load(path, &why);
    // Loading and filling share one reason text, since filling is only attempted after a
    // successful load. The caller's error is written only on failure and may be null.
    std::unique_ptr<PreparedReport> prepared = report ? prepare(*report, record, &why) : nullptr;
    if (!prepared && error)
        *error = TemplateLoadError(m_texts, path, why);
    return prepared;
}

bool CertificateActions::exportTo(const CalibrationRecord& record, const QString& path,
                                  QString* error) const
{
    const std::unique_ptr<PreparedReport> report = prepare(record, error);
    if (!report)
        return false;
    // The ending alone decides, in upper or lower case: "a.PDF" becomes a PDF file, while "a.txt"
    // or a name without an ending gets the text export.
    const bool pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    return pdf ? report->exportPdf(path, error) : report->exportText(path, error);
}

ReportPreviewWindow* CertificateActions::showCertificate(const CalibrationRecord& record,
                                                         QWidget* parent)
{
    // Stored before the template is loaded, so even after a failed load the designer's preview
    // uses this record.
    m_lastRecord = record;
    QString error;
    std::unique_ptr<PreparedReport> report = prepare(record, &error);
    if (!report) {
        m_messages.showMessage(error);
        return nullptr;
    }
    // The window takes over the report; the pointer here is empty afterwards.
    ReportPreviewWindow* window = ShowReportPreview(std::move(report), m_texts, m_messages, parent);
    window->setDeviceType(record.typeCode);
    return window;
}

ReportDesignerWindow* CertificateActions::editTemplate(QWidget* parent)
{
    ReportDesignerWindow* window =
        OpenReportDesigner(templatePath(), m_texts, m_messages, m_ownFolder, parent);
    if (!window)
        return nullptr;
    QList<ReportDesignerWindow::Variable> variables;
    for (const CertificateVariable& v : CertificateVariables())
        variables.append({QString::fromLatin1(v.name), QString::fromUtf8(v.description)});
    window->setVariables(variables);
    // With this object as context the connection ends when either side is destroyed, so the lambda
    // never runs on a deleted object. It reads m_lastRecord at the moment of the request: a
    // certificate shown while the designer is open changes its next preview.
    connect(window, &ReportDesignerWindow::previewRequested, this,
            [this, window](const ReportTemplate& edited) {
                QString reason;
                // The edited template is filled straight from memory, so changes can be previewed
                // before they are saved; the file path serves only the error message.
                if (std::unique_ptr<PreparedReport> prepared =
                        prepare(edited, m_lastRecord, &reason))
                    ShowReportPreview(std::move(prepared), m_texts, m_messages, window);
                else
                    m_messages.showMessage(TemplateLoadError(m_texts, window->filePath(), reason));
            });
    return window;
}

CalibrationRecord CertificateActions::exampleRecord()
{
    CalibrationRecord r;
    r.kind = CalibrationKind::CellConstant;
    r.verdict = CalibrationVerdict::Passed;
    r.timeUtc = QDateTime::currentDateTimeUtc();
    r.typeCode = 9;
    r.product = QStringLiteral("KEZ LF-Messumformer WOX-2x Analog");
    r.standardId = QStringLiteral("KCl-1413");
    r.standardName = QString::fromUtf8("KCl 0,01 mol/kg (1413 µS/cm)");
    r.standardSource = QStringLiteral("NIST");
    r.lot = QStringLiteral("A1234");
    // Counted from today, so the example's standard has not expired when the record is made.
    r.expiry = QDate::currentDate().addMonths(6);
    // The numbers fit together: 1327.2 lies 54.17 above 1273.03, which is 4.26 percent, and 1273.1
    // below lies 0.07 above it, about 0.01 percent. With a tolerance of 1.0 the first reading is
    // outside and the second inside, in keeping with the verdict Passed.
    r.asFound = CalibrationReading{1327.2, 1273.03, 20.0, 4.26};
    r.asLeft = CalibrationReading{1273.1, 1273.03, 20.0, 0.01};
    r.trimOld = 1.2;
    r.trimNew = -2.9;
    r.written = true;
    r.multiplies = true;
    r.rounds = 1;
    r.tolerance = 1.0;
    r.technician = QStringLiteral("M. Muster");
    return r;
}

void AskEveryCertificateText(const Texts& texts, UserMessages& messages)
{
    // An empty page is enough, as the designer is built only for the texts it asks for. Should
    // parsing fail, that part is skipped and the record texts below are still asked.
    const std::optional<ReportTemplate> blank =
        ReportTemplate::parse(QByteArrayLiteral("<html><body></body></html>"), nullptr);
    if (blank) {
        // Lives on the stack without being shown and is gone at the end of this block.
        ReportDesignerWindow designer(QString(), *blank, texts, messages);
        QList<ReportDesignerWindow::Variable> variables;
        for (const CertificateVariable& v : CertificateVariables())
            variables.append({QString::fromLatin1(v.name), QString::fromUtf8(v.description)});
        designer.setVariables(variables);
    }
    CalibrationRecord cell = CertificateActions::exampleRecord();
    // Set before the copy is made, so the temperature record is a dry run too.
    cell.dryRun = true;
    CalibrationRecord temperature = cell;
    temperature.kind = CalibrationKind::Temperature;
    // The returned values are dropped; the calls matter only for the texts they look up. Two kinds
    // of record are used because a text may depend on the kind.
    for (const CalibrationRecord* record : {&cell, &temperature})
        for (const CertificateVariable& v : CertificateVariables())
            CertificateValue(QString::fromLatin1(v.name), *record, texts);
}
