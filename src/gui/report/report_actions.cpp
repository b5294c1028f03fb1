/*
 * Turns a report template and the device model into a prepared report and sends it to a preview
 * window or to a PDF or text file. Preparing hands the engine two callbacks: one answers template
 * variables from the model, the other paints charts into picture boxes. The charts come from the
 * window's own widgets when both are set, otherwise from a hidden pair drawn from the model for
 * that report. The designer is opened from here too, and its preview signal leads back into the
 * same preparation, so an edited template and one loaded from disk are treated alike.
 */
#include "gui/report/report_actions.h"

#include "base/data_folders.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/editor/switch_point_chart_widget.h"
#include "gui/report/certificate_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_engine.h"
#include "gui/report/report_insert_dialog.h"
#include "gui/report/report_preview_window.h"
#include "history/audit_report.h"
#include "model/editor_model.h"
#include "report/report_values.h"

#include <QDir>

OffscreenSwitchPointCharts::OffscreenSwitchPointCharts(const EditorModel& model)
    : m_lf(std::make_unique<SwitchPointChartWidget>()),
      m_temp(std::make_unique<SwitchPointChartWidget>())
{
    m_lf->setObjectName(QStringLiteral("ChartLF"));
    m_temp->setObjectName(QStringLiteral("ChartTemp"));
    m_lf->setTexts(&model.texts());
    m_temp->setTexts(&model.texts());
    // The geometry is worked out in a local value first: start scale, then the range, then the
    // curves. The widgets receive it only when it is complete.
    SwitchPointCharts charts = SwitchPointGeometry::initialCharts();
    // A factor of 0 means no range was ever applied: the axis keeps its first scale.
    if (model.RangeFactor != 0)
        SwitchPointGeometry::RescaleConductivityChart(model.RangeFullScale, charts);
    SwitchPointGeometry::DrawSwitchPointCharts(model, charts);
    m_lf->setChartGeometry(charts.ChartLF);
    m_temp->setChartGeometry(charts.ChartTemp);
}

// Defaulted here and not in the header, because destroying the unique_ptr members needs the full
// SwitchPointChartWidget type, which the header only forward-declares.
OffscreenSwitchPointCharts::~OffscreenSwitchPointCharts() = default;

ReportActions::ReportActions(const EditorModel& model, const Texts& texts, Logs& logs,
                             UserMessages& messages, QObject* parent)
    : QObject(parent), m_model(model), m_texts(texts), m_logs(logs), m_messages(messages)
{
    const QString own = QDir(UserDataFolder()).filePath(QStringLiteral("reports"));
    setTemplateFolders(DefaultTemplateFolders(), own);
    retranslate();
    connect(&m_texts, &Texts::changed, this, &ReportActions::retranslate);
}

ReportActions::~ReportActions() = default;

void ReportActions::setProgramDir(const QString& dir)
{
    setTemplateFolders({QDir(dir).filePath(QStringLiteral("reports"))}, QString());
}

void ReportActions::setTemplateFolders(const QStringList& folders, const QString& ownFolder)
{
    // Both values are replaced together, so folders set earlier, the constructor's defaults
    // included, no longer count.
    m_templateFolders = folders;
    m_ownTemplateFolder = ownFolder;
}

void ReportActions::setLanguageCaptionProvider(std::function<QString()> provider)
{
    m_languageCaption = std::move(provider);
}

void ReportActions::setCharts(SwitchPointChartWidget* chartLF, SwitchPointChartWidget* chartTemp)
{
    // The members are QPointers: they do not own the widgets and turn null when the widgets are
    // destroyed, which switches later reports to the offscreen charts.
    m_chartLF = chartLF;
    m_chartTemp = chartTemp;
}

QString ReportActions::templatePath()
{
    const QString caption = m_languageCaption ? m_languageCaption() : m_texts.languageCode();
    const QString path =
        ReportTemplatePath(m_model.deviceType(), caption, m_templateFolders, m_logs);
    emit templateChosen(path);
    return path;
}

QString ReportActions::Report1GetValue(const QString& name) const
{
    return ::Report1GetValue(name, m_model, m_texts);
}

void ReportActions::Report1EnterRect(const QStringList& lines, PreparedBox& box)
{
    // The empty check has to come first, since lines.first() is read below.
    if (lines.isEmpty() || box.box.kind != ReportBoxKind::Picture)
        return;
    SwitchPointChartWidget* chart = nullptr;
    // One missing widget is enough to use the offscreen pair for both charts, so a report does not
    // mix the two sources.
    const bool ownCharts = m_chartLF && m_chartTemp;
    // During prepare() the pair already exists. This covers a direct call from outside it.
    if (!ownCharts && !m_offscreen)
        m_offscreen = std::make_unique<OffscreenSwitchPointCharts>(m_model);
    if (lines.first() == QLatin1String("Chart1"))
        chart = ownCharts ? m_chartLF.data() : &m_offscreen->chartLF();
    else if (lines.first() == QLatin1String("Chart2"))
        chart = ownCharts ? m_chartTemp.data() : &m_offscreen->chartTemp();
    if (!chart)
        return;
    // The ratio of paper to screen resolution: 300 dpi over 96 dpi, for instance, gives 3.125.
    const double scale = box.printerDpi / box.screenDpi;
    chart->clearMarker();
    box.picture =
        chart->renderPixmap(qRound(box.sizePx.width()), qRound(box.sizePx.height()), scale)
            .toImage();
}

std::unique_ptr<PreparedReport> ReportActions::prepare(const ReportTemplate& report, QString* error)
{
    // Built anew for each report so that it shows the model as it is now, and once per report so
    // that all its chart boxes share one pair.
    if (!m_chartLF || !m_chartTemp)
        m_offscreen = std::make_unique<OffscreenSwitchPointCharts>(m_model);
    ReportCallbacks callbacks;
    callbacks.value = [this](const QString& name) { return Report1GetValue(name); };
    callbacks.enterRect = [this](const QStringList& lines, PreparedBox& box) {
        Report1EnterRect(lines, box);
    };
    std::unique_ptr<PreparedReport> prepared =
        PreparedReport::prepare(report, callbacks, PreparedReport::kPrinterDpi, error);
    // Dropped before the result is looked at, so a failed preparation does not leave charts of an
    // old model state behind.
    m_offscreen.reset();
    if (prepared) {
        prepared->setSubject(Report1GetValue(QStringLiteral("Gereat")));
        if (m_headLine)
            prepared->setFooter(m_headLine(), AuditReport::PageText(m_texts));
    }
    return prepared;
}

std::unique_ptr<PreparedReport> ReportActions::prepare(QString* error)
{
    const QString path = templatePath();
    QString why;
    const std::optional<ReportTemplate> report = ReportTemplate::load(path, &why);
    // `why` is filled by whichever step fails, loading or preparing. Either way the caller gets
    // the reason wrapped in a message together with the path.
    std::unique_ptr<PreparedReport> prepared = report ? prepare(*report, &why) : nullptr;
    if (!prepared && error)
        *error = loadError(path, why);
    return prepared;
}

void ReportActions::retranslate()
{
    // Asked once here, so the translation template lists it.
    TemplateLoadError(m_texts, QString(), QString());
}

QString ReportActions::loadError(const QString& path, const QString& why) const
{
    return TemplateLoadError(m_texts, path, why);
}

bool ReportActions::exportTo(const QString& path, QString* error)
{
    const std::unique_ptr<PreparedReport> report = prepare(error);
    if (!report)
        return false;
    // The case of the ending does not matter: "A.PDF" becomes a PDF, while "a.txt" or a name
    // without an ending gets the text export.
    const bool pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    return pdf ? report->exportPdf(path, error) : report->exportText(path, error);
}

ReportPreviewWindow* ReportActions::BtnDruckenClick(QWidget* parent)
{
    QString error;
    std::unique_ptr<PreparedReport> report = prepare(&error);
    if (!report) {
        m_messages.showMessage(error);
        return nullptr;
    }
    return showPreview(std::move(report), parent);
}

ReportPreviewWindow* ReportActions::showPreview(std::unique_ptr<PreparedReport> report,
                                                QWidget* parent)
{
    ReportPreviewWindow* window = ShowReportPreview(std::move(report), m_texts, m_messages, parent);
    window->setDeviceType(m_model.deviceType());
    return window;
}

ReportDesignerWindow* ReportActions::BtnReportEditClick(QWidget* parent)
{
    ReportDesignerWindow* window =
        OpenReportDesigner(templatePath(), m_texts, m_messages, m_ownTemplateFolder, parent);
    // There is no window when the template could not be loaded. The lambda may hold the raw
    // pointer because the window itself sends the signal, and `this` as context ends the
    // connection with this object.
    if (window)
        connect(window, &ReportDesignerWindow::previewRequested, this,
                [this, window](const ReportTemplate& edited) {
                    QString reason;
                    // Uses the overload for a template in memory, so unsaved edits are previewed
                    // and the file is not read again. The designer becomes the parent of the
                    // preview.
                    if (std::unique_ptr<PreparedReport> prepared = prepare(edited, &reason))
                        showPreview(std::move(prepared), window);
                    else
                        m_messages.showMessage(loadError(window->filePath(), reason));
                });
    return window;
}

void AskEveryReportText(const Texts& texts, UserMessages& messages)
{
    // Each window asks for every text it has while it is built.
    const ReportPreviewWindow preview(std::make_unique<PreparedReport>(), texts, messages);
    const std::optional<ReportTemplate> blank =
        ReportTemplate::parse(QByteArrayLiteral("<html><body></body></html>"), nullptr);
    if (blank) {
        const ReportDesignerWindow designer(QString(), *blank, texts, messages);
    }
    const ReportInsertDialog insert(ReportInsertDialog::Kind::PictureBox, texts);
    // Every variable of a new window, so the texts they print are listed too.
    const EditorModel model(texts);
    // The returned values are dropped; the calls matter only for the texts they ask for on the
    // way.
    for (const ReportVariable& variable : ReportVariables())
        Report1GetValue(QString::fromLatin1(variable.name), model, texts, QDate());
    AskEveryCertificateText(texts, messages);
}
