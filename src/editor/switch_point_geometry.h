#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class EditorModel;

/// One polygon series of a switch-point chart: a closed outline filled with its colour.
struct ChartSeries
{
    QString name;          ///< "LF_ChartPolyLED1", "TEMP_ChartPos", ...
    QString title;         ///< legend text; empty for the second bars and the marker
    QList<QPointF> points; ///< outline in drawing order
    int fillColor = 0;     ///< 0x00BBGGRR
    bool active = false;   ///< an inactive series is not drawn
    bool inLegend = false;
};

/// Horizontal axis of a switch-point chart: the visible range and where labels may appear.
struct HorizontalAxis
{
    double minimum = -10.0;
    double maximum = 110.0;
    double labelMinimum = 0.0;
    double labelMaximum = 100.0;
};

/// What one switch-point chart shows: the output series in table order followed by the marker.
struct ChartGeometry
{
    QString name; ///< "ChartLF" or "ChartTemp"
    std::vector<ChartSeries> series;
    /// Top of the vertical axis: the rows used by the last redraw (20 before the first).
    double verticalMax = 20.0;
    HorizontalAxis horizontal;

    /// The series of that name, or nullptr.
    const ChartSeries* find(const QString& seriesName) const;
    ChartSeries* find(const QString& seriesName);
    /// The position marker (the last series).
    const ChartSeries& marker() const { return series.back(); }
    ChartSeries& marker() { return series.back(); }
};

/// Both charts of the configuration window: ChartLF (conductivity) and ChartTemp (temperature).
struct SwitchPointCharts
{
    ChartGeometry ChartLF;
    ChartGeometry ChartTemp;
};

/// The live values the markers follow.
struct LiveValues
{
    double conductivityNs = 0.0; ///< LatestConductivityNs
    double temperature = 0.0;    ///< LatestTemperature in °C
    int reportedDeviceType = 0;  ///< ReportedDeviceType (0 before the first report)
    int selectedDeviceType = 0;  ///< the device type chosen in the start window
};

namespace SwitchPointGeometry {

inline constexpr int kMarkerGreen = 0x008000;
inline constexpr int kMarkerRed = 0x0000FF;
/// Neighbouring horizontal labels are never further apart than this.
inline constexpr double kMaxLabelDistancePx = 500.0;

/// Both charts as they are before the first redraw: all series empty, vertical maxima 20.
SwitchPointCharts initialCharts();

/// Rebuilds every output series of both charts from the model and sets both vertical maxima.
/// The markers and the horizontal axes are left as they are.
void DrawSwitchPointCharts(const EditorModel& model, SwitchPointCharts& charts);

/// Redraws both markers from the live values, the range state of the model and the charts'
/// current vertical maxima.
void DrawPositionMarkers(const EditorModel& model, const LiveValues& live,
                         SwitchPointCharts& charts);

/// Empties both markers (the printed charts show none).
void clearPositionMarkers(SwitchPointCharts& charts);

/// Horizontal axis of ChartLF for a full scale; none applied yet gives -10..110.
HorizontalAxis conductivityAxis(std::optional<int> fullScale);
/// Horizontal axis of ChartTemp (°C).
HorizontalAxis temperatureAxis();
/// Sets ChartLF's horizontal axis to the full scale.
void RescaleConductivityChart(int fullScale, SwitchPointCharts& charts);

/// The eight-point pin at x with foot half width a, needle half width c and top T.
QList<QPointF> pinShape(double x, double a, double c, double top);

/// A power of ten as label step for `span` axis units drawn over `pixelWidth` pixels: the
/// largest one whose neighbouring labels are at most kMaxLabelDistancePx apart.
double labelStep(double span, double pixelWidth);

/// The step between labelled ticks over [from, to] drawn on `pixelWidth` pixels, when no label
/// is wider than `labelPx`: the largest power of ten giving at least `minLabels` labels, taken
/// to 2 or 5 times (then 10 times, ...) where neighbouring labels would come closer than the
/// label width plus a gap, and smaller where they would be more than kMaxLabelDistancePx apart.
/// Labels never overlap; `minLabels` is met where the width allows it.
double readableLabelStep(double from, double to, double pixelWidth, double labelPx, int minLabels);

} // namespace SwitchPointGeometry
