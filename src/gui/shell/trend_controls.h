#pragma once

#include <QStringList>
#include <QWidget>

#include "gui/shell/chart_image.h"

class LiveChartWidget;
class QLabel;
class QMenu;
class QPushButton;
class TrendRecorder;
class Workbench;
struct TrendSample;

/// The start window's trend controls beside the live chart: "Verlauf speichern" (the samples
/// as CSV, the chart as PNG or PDF) and the switch "Aufzeichnen", which appends every sample to
/// a CSV file as it arrives; `status` (in the status bar) names the file and the count while
/// it runs.
class TrendControls : public QWidget
{
    Q_OBJECT
  public:
    TrendControls(Workbench& bench, LiveChartWidget& chart, QLabel& status,
                  QWidget* parent = nullptr);
    ~TrendControls() override;

    TrendRecorder& recorder() { return *m_recorder; }

    void retranslate();
    /// The title, device, time span, axes and legend a saved chart carries.
    ChartPrint printOfChart() const;

  public slots:
    void saveCsv();
    void savePng();
    void savePdf();
    /// The switch: on asks for a file and starts; off stops.
    void setRecording(bool on);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Kind { Csv, Png, Pdf };
    /// The file to write, with its extension, after the overwrite question; empty: cancelled.
    QString askTarget(Kind kind);
    void saveImage(Kind kind);
    void showStatus();
    /// The status bar's text while recording, in the form for `count` samples.
    QString statusText(qint64 count) const;

    QString text(const char* control, const char* german) const;

    Workbench& m_bench;
    LiveChartWidget& m_chart;
    QLabel& m_status;
    TrendRecorder* m_recorder = nullptr;
    QPushButton* m_save = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_record = nullptr;
    QStringList m_filters; ///< CSV, PNG, PDF
    QString m_progressText;
    QString m_cancelText;
    QString m_pdfTitle;
};
