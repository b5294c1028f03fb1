/*
 * Builds the buttons that save the chart's samples or record them as they arrive, and ties them to
 * the workbench's recorder, messages and texts. A save goes from a menu action through
 * askTarget(), which settles the path, to a CSV export that reads through ChartSamples, or to an
 * image rendered in memory and then written. Recording goes through setRecording() into the
 * recorder, whose signals come back to set the button and the status label. The recorder holds the
 * recording state: showStatus() works the label out from it afresh on each call.
 */
#include "gui/shell/trend_controls.h"

#include "base/file_extension.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "editor/recent_files.h"
#include "gui/shell/chart_image.h"
#include "gui/shell/live_chart_widget.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"
#include "live/trend_export.h"
#include "live/trend_recorder.h"
#include "model/device_catalog.h"
#include "model/readings.h"
#include "shell/workbench.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

namespace {

/// As wide as the device list above them.
constexpr int kButtonWidth = 174;

/// The chart's samples with their wall-clock times; the three grow together, one entry per
/// measured-values reply.
class ChartSamples : public TrendSource
{
  public:
    // Keeps references and copies nothing, so the chart's two containers and the times must
    // outlive this object. Samples that arrive while it is in use show through it.
    ChartSamples(const LiveChartWidget& chart, const SampleTimes& times)
        : m_conductivity(*chart.conductivitySeries()->data()),
          m_temperature(*chart.temperatureSeries()->data()), m_times(times)
    {
    }

    qsizetype sampleCount() const override
    {
        // The smallest of the three sizes, so that an index below it is valid in each: sizes of
        // 100, 100 and 99 give 99.
        return std::min<qsizetype>({m_conductivity.size(), m_temperature.size(), m_times.size()});
    }

    TrendSample sample(qsizetype index) const override
    {
        const int i = static_cast<int>(index);
        const QCPGraphData& c = *m_conductivity.at(i);
        // The key is a double and loses its fraction here: 1500.7 becomes 1500. The index must be
        // below sampleCount(); it is not checked.
        return {static_cast<qint64>(c.key), m_times.at(index), c.value, m_temperature.at(i)->value};
    }

  private:
    const QCPGraphDataContainer& m_conductivity;
    const QCPGraphDataContainer& m_temperature;
    const SampleTimes& m_times;
};

// Hands the same button back, so that it can be created, named and stored in one expression.
QPushButton* named(QPushButton* button, const char* name)
{
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The order counts: retranslate() at the end reaches into the menu, both buttons, the recorder and
// the status label, so all of them must be set up before it.
TrendControls::TrendControls(Workbench& bench, LiveChartWidget& chart, QLabel& status,
                             QWidget* parent)
    : QWidget(parent), m_bench(bench), m_chart(chart), m_status(status)
{
    setObjectName(QStringLiteral("TrendControls"));
    m_recorder = &m_bench.trendRecorder();
    m_save = named(new QPushButton(this), "BtnVerlaufSpeichern");
    // setMenu() below does not take ownership; the menu is deleted through its parent, the button.
    m_menu = new QMenu(m_save);
    m_menu->setObjectName(QStringLiteral("MenuVerlaufSpeichern"));
    // The order of the entries is the order in the menu, and retranslate() finds the actions by
    // that position.
    const struct
    {
        const char* name;
        void (TrendControls::*slot)();
    } actions[] = {{"ActionSaveCsv", &TrendControls::saveCsv},
                   {"ActionSavePng", &TrendControls::savePng},
                   {"ActionSavePdf", &TrendControls::savePdf}};
    for (const auto& a : actions) {
        QAction* action = m_menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(a.name));
        connect(action, &QAction::triggered, this, a.slot);
    }
    m_save->setMenu(m_menu);
    m_record = named(new QPushButton(this), "BtnAufzeichnen");
    m_record->setCheckable(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {m_save, m_record}) {
        button->setMinimumWidth(kButtonWidth);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }

    // toggled also fires when code calls setChecked(), which is why the places that only correct
    // the button block its signals.
    connect(m_record, &QPushButton::toggled, this, &TrendControls::setRecording);
    connect(m_recorder, &TrendRecorder::countChanged, this, &TrendControls::showStatus);
    // Cut again to the room the status is given: when first laid out and when the window's
    // width changes.
    m_status.installEventFilter(this);
    connect(m_recorder, &TrendRecorder::recordingChanged, this, [this](bool on) {
        // Unblocked, setChecked(true) would run setRecording(true) and ask for a file although the
        // recording is already running.
        const QSignalBlocker block(m_record);
        m_record->setChecked(on);
        showStatus();
    });
    // Met inside the handling of a report: the workbench's messages show it after that.
    connect(m_recorder, &TrendRecorder::failed, this,
            [this](const QString& message) { m_bench.messages().showMessage(message); });
    connect(&m_bench.texts(), &Texts::changed, this, &TrendControls::retranslate);
    // The status takes the room the fixed panels leave and shows its text shortened.
    m_status.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status.setVisible(false);
    retranslate();
}

TrendControls::~TrendControls() = default;

// Looks a caption up under the form's prefix, so "btnaufzeichnen.caption" is asked for as
// "tintroform.btnaufzeichnen.caption". The German text goes along as UTF-8.
QString TrendControls::text(const char* control, const char* german) const
{
    return m_bench.texts().window(QStringLiteral("tintroform.") + QLatin1String(control),
                                  QString::fromUtf8(german));
}

// Runs once from the constructor and again on each change of the texts. The filters and dialog
// texts are kept in members, so a new one must be filled here or it stays empty.
void TrendControls::retranslate()
{
    m_save->setText(text("btnverlaufspeichern.caption", "Verlauf speichern"));
    const QList<QAction*> actions = m_menu->actions();
    actions[0]->setText(text("actionsavecsv.caption", "Als CSV speichern…"));
    actions[1]->setText(text("actionsavepng.caption", "Als PNG speichern…"));
    actions[2]->setText(text("actionsavepdf.caption", "Als PDF speichern…"));
    m_record->setText(text("btnaufzeichnen.caption", "Aufzeichnen"));
    // In the order of Kind, whose value askTarget() uses as the index; setRecording() takes entry
    // 0 for CSV.
    m_filters = {text("csvfilter.caption", "CSV-Datei|*.csv"),
                 text("pngfilter.caption", "PNG-Bild|*.png"),
                 text("pdffilter.caption", "PDF-Datei|*.pdf")};
    statusText(2); // asked once, so the translation template lists it
    m_progressText = text("exportprogress.caption", "Der Verlauf wird gespeichert…");
    m_cancelText = text("exportcancel.caption", "Abbrechen");
    m_pdfTitle = text("pdftitle.caption", "Messwertverlauf");
    printOfChart(); // asked once, so the translation template lists its texts
    text("filename.trend", "Verlauf");
    text("filename.recording", "Aufzeichnung");
    // The status text is translated too, so a running recording changes its language at once.
    showStatus();
}

// Builds the subtitle from the device and, when there are samples, the times of the first and the
// last one. The title comes from m_pdfTitle for PNG and PDF alike, so retranslate() must have set
// it before.
ChartPrint TrendControls::printOfChart() const
{
    const Readings& readings = m_bench.readings();
    // Null when the catalogue does not know the reported code; the subtitle then says that the
    // type is unknown.
    const DeviceType* type = DeviceCatalog::byCode(readings.ReportedDeviceType);
    QString subtitle = type ? QString::fromUtf8(type->listEntry)
                            : text("printunknowntype.caption", "Gerätetyp unbekannt");
    const SampleTimes& times = readings.sampleTimes();
    // Without samples there is no first or last time to read, and the subtitle is the device
    // alone. A single sample gives the same time twice.
    if (times.size() > 0) {
        const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
        subtitle += QStringLiteral(" · ") +
                    QDateTime::fromMSecsSinceEpoch(times.at(0)).toString(format) +
                    QStringLiteral(" – ") +
                    QDateTime::fromMSecsSinceEpoch(times.at(times.size() - 1)).toString(format);
    }
    return {m_pdfTitle,
            subtitle,
            text("printvalueaxis.caption", "Leitfähigkeit kompensiert (nS/cm)"),
            text("printtemperatureaxis.caption", "Temperatur (°C)"),
            text("printvaluelegend.caption", "Leitfähigkeit kompensiert"),
            text("printtemperaturelegend.caption", "Temperatur")};
}

// Only watches: the resize still reaches the label. Its horizontal policy is Ignored, so the text
// set here does not ask the layout for another width and start a new round.
bool TrendControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_status && event->type() == QEvent::Resize)
        showStatus();
    return QWidget::eventFilter(watched, event);
}

// Only chooses the form for the count. The places %1 for the file and %2 for the number stay open
// until showStatus() fills them.
QString TrendControls::statusText(qint64 count) const
{
    return m_bench.texts().plural(QStringLiteral("tintroform.statusrecording"),
                                  QStringLiteral("Aufzeichnung: %1 (%2 Messwert)"),
                                  QStringLiteral("Aufzeichnung: %1 (%2 Messwerte)"), count);
}

void TrendControls::showStatus()
{
    if (!m_recorder->isRecording()) {
        m_status.setVisible(false);
        m_status.clear();
        return;
    }
    const QString count = QString::number(m_recorder->count());
    const QString pattern = statusText(m_recorder->count());
    // Both values go into one arg() call, so a "%2" inside a file name stays as it is. Two chained
    // calls would put the count there.
    const QString full = pattern.arg(QDir::toNativeSeparators(m_recorder->path()), count);
    m_status.setVisible(true);
    // The file's name in the bar, cut in the middle if it must be, so the count stays in
    // sight; the whole path in the tool tip.
    m_status.setText(m_status.fontMetrics().elidedText(
        pattern.arg(QFileInfo(m_recorder->path()).fileName(), count), Qt::ElideMiddle,
        m_status.contentsRect().width() - 4));
    m_status.setToolTip(PlainToolTip(full));
}

// The steps depend on each other: the suggested name must be set before the dialog opens, and the
// extension must be settled before the file is looked for.
QString TrendControls::askTarget(Kind kind)
{
    // In the order of Kind, like m_filters.
    static const char* const kSuffixes[] = {".csv", ".png", ".pdf"};
    const int k = static_cast<int>(kind);
    m_bench.messages().setFileDialogStart(SuggestedSavePath(
        SuggestedExportName(m_bench.readings().ReportedDeviceType, QDate::currentDate(),
                            text("filename.trend", "Verlauf"), QLatin1String(kSuffixes[k]))));
    QString path = m_bench.messages().chooseSaveFile(m_filters.value(k));
    if (path.isEmpty())
        return {};
    path = WithExtension(path, QLatin1String(kSuffixes[k]));
    // Asked here, on the final path, because WithExtension() may have changed the name chosen in
    // the dialog.
    if (QFileInfo::exists(path)) {
        const Texts& texts = m_bench.texts();
        if (!m_bench.messages().askYesNo(texts.rs(u"rsoverride"), texts.rs(u"rsfileexist")))
            return {};
    }
    return path;
}

void TrendControls::saveCsv()
{
    const QString path = askTarget(Kind::Csv);
    if (path.isEmpty())
        return;
    // Reads the live series, not a snapshot: the export below lets events run, so the series can
    // grow meanwhile.
    const ChartSamples samples(m_chart, m_bench.readings().sampleTimes());
    // The range is thousandths of the work, so the sample count never has to fit the dialog's int.
    QProgressDialog progress(QString(), m_cancelText, 0, 1000, window());
    UsePlainLabel(progress);
    progress.setLabelText(m_progressText);
    progress.setObjectName(QStringLiteral("TrendExportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Reaching 1000 must neither hide nor reset the dialog while the export is still at work;
    // close() below ends it.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QString error;
    const PartsOutcome outcome = ExportTrendCsv(
        path, samples, {QStringLiteral("konfigsoftware"), m_bench.readings().ReportedDeviceType},
        [&progress](qsizetype done, qsizetype total) {
            // 250 of 2000 samples give 125. A total of zero counts as finished and avoids the
            // division. Once the modal dialog is showing, setValue() handles events itself, which
            // is how a click on cancel gets through.
            progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
            // Before the dialog shows itself the window goes on drawing and polling.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        },
        &error, &m_bench.texts());
    progress.close();
    // Only a failure is reported; any other outcome ends without a message.
    if (outcome == PartsOutcome::Failed)
        m_bench.messages().showMessage(error);
}

void TrendControls::savePng()
{
    saveImage(Kind::Png);
}

void TrendControls::savePdf()
{
    saveImage(Kind::Pdf);
}

// The common path of PNG and PDF; the kind decides the suffix, the renderer and the format named
// in the error.
void TrendControls::saveImage(Kind kind)
{
    const QString path = askTarget(kind);
    if (path.isEmpty())
        return;
    // This changes the chart on the screen as well, so it waits until the path is settled: a
    // cancelled save leaves the axes alone.
    m_chart.fitAxes();
    const ChartPrint print = printOfChart();
    const QByteArray bytes = kind == Kind::Png ? ChartImage::png(*m_chart.chart(), print)
                                               : ChartImage::pdf(*m_chart.chart(), print);
    QString error;
    // An empty result means that rendering failed, and the target file is then not touched. A
    // successful write returns, so the message below is reached only with an error.
    if (bytes.isEmpty())
        error = m_bench.texts()
                    .message(u"savefailed")
                    .arg(QDir::toNativeSeparators(path),
                         kind == Kind::Png ? QStringLiteral("PNG") : QStringLiteral("PDF"));
    else if (WriteFileAtomically(path, bytes, &error, &m_bench.texts()))
        return;
    m_bench.messages().showMessage(error);
}

// Called from the button's toggled signal, so the button already shows the new state and must be
// set back when no recording starts.
void TrendControls::setRecording(bool on)
{
    if (!on) {
        m_recorder->stop();
        return;
    }
    m_bench.messages().setFileDialogStart(SuggestedSavePath(
        SuggestedExportName(m_bench.readings().ReportedDeviceType, QDate::currentDate(),
                            text("filename.recording", "Aufzeichnung"), QStringLiteral(".csv"))));
    QString path = m_bench.messages().chooseSaveFile(m_filters.value(0));
    // A cancelled dialog must stay an empty path, so the extension is added only to a real one.
    if (!path.isEmpty())
        path = WithExtension(path, QLatin1String(".csv"));
    // An earlier recording is continued only when the technician says so.
    if (!path.isEmpty() && ClassifyTrendFile(path) == ExistingTrendFile::Recording &&
        !m_bench.messages().askYesNo(
            WithoutMnemonic(m_record->text()),
            m_bench.texts().message(u"recordappend").arg(QDir::toNativeSeparators(path))))
        path.clear();
    QString error;
    // A cancelled dialog, a refused continuation and a failed start all end here. An empty path
    // skips start(), which leaves the error empty, so the first two bring no message.
    if (path.isEmpty() ||
        !m_recorder->start(
            path, {QStringLiteral("konfigsoftware"), m_bench.readings().ReportedDeviceType}, &error,
            &m_bench.texts())) {
        // Unblocked, setChecked(false) would call setRecording(false) and stop a recorder that was
        // not started.
        const QSignalBlocker block(m_record);
        m_record->setChecked(false);
        if (!error.isEmpty())
            m_bench.messages().showMessage(error);
    }
}
