#pragma once

#include "editor/switch_point_geometry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class EditorModel;
class Logs;
class PreparedReport;
class ReportDesignerWindow;
class ReportPreviewWindow;
class ReportTemplate;
class SwitchPointChartWidget;
class Texts;
class UserMessages;
class QWidget;
struct PreparedBox;

/// Both switch-point charts built from the model alone, never shown: what a report prints when
/// there is no configuration window (the command-line tool). No live-value marker.
class OffscreenSwitchPointCharts
{
  public:
    explicit OffscreenSwitchPointCharts(const EditorModel& model);
    ~OffscreenSwitchPointCharts();

    SwitchPointChartWidget& chartLF() { return *m_lf; }
    SwitchPointChartWidget& chartTemp() { return *m_temp; }

  private:
    std::unique_ptr<SwitchPointChartWidget> m_lf;
    std::unique_ptr<SwitchPointChartWidget> m_temp;
};

/// The configuration window's "Drucken" and "Report Edit": picks the template, answers its
/// variables from the model, paints the charts into its picture boxes and opens the preview
/// or the designer.
class ReportActions : public QObject
{
    Q_OBJECT
  public:
    ReportActions(const EditorModel& model, const Texts& texts, Logs& logs, UserMessages& messages,
                  QObject* parent = nullptr);
    ~ReportActions() override;

    /// The caption of the start window's selected language ("en - English"); asked each time
    /// a template is chosen. Without one the current catalogue's code is used.
    void setLanguageCaptionProvider(std::function<QString()> provider);
    /// The history's head line printed at the foot of every page, with the page number;
    /// asked for each report. Without one the pages have no foot.
    void setHeadLine(std::function<QString()> headLine) { m_headLine = std::move(headLine); }
    /// The folder that holds the program file; the templates are in its "reports" only, and
    /// the designer saves beside them.
    void setProgramDir(const QString& dir);
    /// The template folders in search order and the user's own, where the designer saves a
    /// template whose folder cannot be written. Defaults: the user's own "reports", then the
    /// first one the program ships (DataSearchPath).
    void setTemplateFolders(const QStringList& folders, const QString& ownFolder);
    /// The window's charts. Without them (or once they are gone) the charts are drawn from
    /// the model for every report.
    void setCharts(SwitchPointChartWidget* chartLF, SwitchPointChartWidget* chartTemp);

    /// ReportTemplatePath for the selected device type and language.
    QString templatePath();
    /// The value of one template variable.
    QString Report1GetValue(const QString& name) const;
    /// Paints ChartLF into a picture box whose first line is "Chart1", ChartTemp into one
    /// whose first line is "Chart2"; every other box is left alone.
    void Report1EnterRect(const QStringList& lines, PreparedBox& box);

    /// Loads the template afresh and prepares the report; nothing and a message for the user
    /// in `error` when the template cannot be loaded.
    std::unique_ptr<PreparedReport> prepare(QString* error);
    /// Prepares a report from a template in memory (the designer's preview); nothing, and in
    /// `error` why in one line, for a template that makes too large a report.
    std::unique_ptr<PreparedReport> prepare(const ReportTemplate& report, QString* error);

    /// Prepares the report and writes it to a file without a window: a PDF for a name ending
    /// in ".pdf", else the text export. False with a message in `error`.
    [[nodiscard]] bool exportTo(const QString& path, QString* error);

    /// "Drucken": prepares the report and shows it in the preview window Report1, from which
    /// the user prints. Returns the window (it deletes itself when closed), nullptr after a
    /// failed load, which the user was told about.
    ReportPreviewWindow* BtnDruckenClick(QWidget* parent = nullptr);
    /// "Report Edit": opens the designer ReportDesigner1 on the same template.
    ReportDesignerWindow* BtnReportEditClick(QWidget* parent = nullptr);
    /// Shows a prepared report in a new preview window.
    ReportPreviewWindow* showPreview(std::unique_ptr<PreparedReport> report, QWidget* parent);

    /// Asks the message texts in the current language.
    void retranslate();

  signals:
    /// templatePath() chose this template file.
    void templateChosen(const QString& path);

  private:
    QString loadError(const QString& path, const QString& why) const;

    const EditorModel& m_model;
    const Texts& m_texts;
    Logs& m_logs;
    UserMessages& m_messages;
    std::function<QString()> m_languageCaption;
    QStringList m_templateFolders;
    QString m_ownTemplateFolder;
    QPointer<SwitchPointChartWidget> m_chartLF;
    QPointer<SwitchPointChartWidget> m_chartTemp;
    /// Charts drawn from the model for the report being prepared.
    std::unique_ptr<OffscreenSwitchPointCharts> m_offscreen;
    std::function<QString()> m_headLine;
};

/// Builds the preview, the designer and an insert dialog once without showing them, so each
/// has asked for all of its texts (for the translation template).
void AskEveryReportText(const Texts& texts, UserMessages& messages);
