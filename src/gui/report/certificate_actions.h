#pragma once

#include "calibration/calibration_record.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PreparedReport;
class ReportDesignerWindow;
class ReportPreviewWindow;
class ReportTemplate;
class Texts;
class UserMessages;
class QWidget;

/// The calibration certificate: a report template (reports/calibration_<code>.lrf, else
/// calibration.lrf, the user's own folder first) filled from a calibration record, shown in the
/// report preview (print, PDF) and edited in the report designer like the other templates.
class CertificateActions : public QObject
{
    Q_OBJECT
  public:
    CertificateActions(const Texts& texts, UserMessages& messages, QObject* parent = nullptr);
    ~CertificateActions() override;

    /// The two-letter code of the language the certificate is printed in; asked each time a
    /// template is chosen. Without one the current catalogue's code is used.
    void setLanguageCodeProvider(std::function<QString()> provider);
    /// The history's head line printed at the foot of every page, with the page number;
    /// asked for each report. Without one the pages have no foot.
    void setHeadLine(std::function<QString()> headLine) { m_headLine = std::move(headLine); }
    /// The template folders in search order, and the user's own where the designer saves a
    /// template whose folder cannot be written. Defaults as for the configuration report.
    void setTemplateFolders(const QStringList& folders, const QString& ownFolder);

    /// The template for the current language.
    QString templatePath() const;
    /// Loads the template afresh and fills it from `record`; nothing and a message for the
    /// technician in `error` when the template cannot be loaded.
    std::unique_ptr<PreparedReport> prepare(const CalibrationRecord& record, QString* error) const;
    /// The same for a template in memory (the designer's preview); nothing, with the reason in
    /// `error`, when it makes too large a report.
    std::unique_ptr<PreparedReport> prepare(const ReportTemplate& report,
                                            const CalibrationRecord& record,
                                            QString* error = nullptr) const;
    /// Writes the certificate of `record` as a PDF file (or the text export for another name).
    bool exportTo(const CalibrationRecord& record, const QString& path, QString* error) const;

    /// Shows the certificate of `record` in a preview window, from which it is printed or saved
    /// as PDF; nullptr after a failed load, which the technician was told about.
    ReportPreviewWindow* showCertificate(const CalibrationRecord& record,
                                         QWidget* parent = nullptr);
    /// Opens the designer on the certificate template; its preview is filled from the last
    /// record shown (or an example).
    ReportDesignerWindow* editTemplate(QWidget* parent = nullptr);

    /// A record to preview a template with before any calibration was made.
    static CalibrationRecord exampleRecord();

  private:
    const Texts& m_texts;
    UserMessages& m_messages;
    std::function<QString()> m_languageCode;
    QStringList m_folders;
    QString m_ownFolder;
    CalibrationRecord m_lastRecord;
    std::function<QString()> m_headLine;
};

/// Builds the certificate's designer once and prints every variable of a cell-constant and a
/// temperature record, so each text is asked (for the translation template).
void AskEveryCertificateText(const Texts& texts, UserMessages& messages);
