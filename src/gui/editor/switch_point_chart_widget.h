#pragma once

#include "editor/switch_point_geometry.h"

#include <qcustomplot.h>

#include <QHash>
#include <QPointer>

class PowerOfTenTicker;
class Texts;

/// One switch-point chart of the configuration window (objectName "ChartLF" or "ChartTemp"):
/// every active output series as a filled polygon in its colour, the legend below the plot
/// and the live-value marker on a layer of its own, so a measurement repaints the marker
/// and nothing else. Rebuilding the outputs queues one replot however often it is asked.
class SwitchPointChartWidget : public QCustomPlot
{
    Q_OBJECT
  public:
    /// Labels are never closer than this, where a power of ten allows it.
    static constexpr double kMinLabelDistancePx = 60.0;
    /// Every range gets at least this many labels where the chart's width allows them.
    static constexpr int kMinLabels = 5;

    explicit SwitchPointChartWidget(QWidget* parent = nullptr);
    ~SwitchPointChartWidget() override;

    /// The texts the legend titles are shown in; without any the legend shows the German
    /// titles of the geometry. The legend follows every change of language.
    void setTexts(const Texts* texts);
    /// Asks every legend title in the current language and renames the legend's entries.
    void retranslate();
    /// The legend text of a German series title ("Relais" -> "Relay" in English).
    QString legendTitle(const QString& german) const;
    /// The texts the legend shows, in its order.
    QStringList legendEntries() const;

    /// Rebuilds the output polygons, the axes and the legend from `geometry`; the marker too.
    void setChartGeometry(const ChartGeometry& geometry);
    /// Redraws only the marker.
    void setMarker(const ChartSeries& marker);
    /// Empties the marker (the printed chart shows none).
    void clearMarker();
    /// The chart drawn over a w x h area with fonts and lines scaled by `scale` (a picture of
    /// w x scale by h x scale pixels); the widget itself is left as it was.
    QPixmap renderPixmap(int width, int height, double scale);

    /// The curve drawn for an output series ("LF_ChartPolyLED1", ...), nullptr if unknown.
    QCPCurve* seriesCurve(const QString& seriesName) const;
    QCPCurve* markerCurve() const { return m_marker; }
    /// The layer the marker is drawn on.
    QCPLayer* markerLayer() const { return m_markerLayer; }

    /// A window colour value 0x00BBGGRR as a QColor.
    static QColor toColor(int bgr);

  private:
    QCPCurve* curveFor(const QString& seriesName);
    void rebuildLegend(const ChartGeometry& geometry);
    void applyLegendTitles();

    QPointer<const Texts> m_texts;
    /// Translated legend titles by German title, asked all at once so each is recorded.
    QHash<QString, QString> m_titles;
    /// The German title of every curve in the legend.
    QHash<QCPCurve*, QString> m_legendCurves;
    QHash<QString, QCPCurve*> m_curves;
    QCPCurve* m_marker = nullptr;
    QCPLayer* m_markerLayer = nullptr;
    QSharedPointer<PowerOfTenTicker> m_ticker;
};
