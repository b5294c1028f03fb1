#pragma once

#include <QByteArray>
#include <QString>

class QCustomPlot;

/// What a printed chart says beyond its curves: a title, what it shows (device type, date and
/// time span), its axes with their units and a legend of its two lines.
struct ChartPrint
{
    QString title;           ///< "Messwertverlauf"; also the PDF document's title
    QString subtitle;        ///< "WOX40 / WOXT57 · 21.12.2026 09:30:01 – 10:12:44"
    QString valueAxis;       ///< "Leitfähigkeit kompensiert (nS/cm)"
    QString temperatureAxis; ///< "Temperatur (°C)"
    QString valueLegend;     ///< the conductivity line's entry
    QString temperatureLegend;
};

/// The live chart as a file for print: an A4 landscape page, laid out as the window lays it
/// out on a screen that size, with `print`'s title, axes and legend; the chart on screen is
/// left as it was.
namespace ChartImage {

inline constexpr int kChartPrintDpi = 300;

/// PNG of kChartPrintDpi pixels per inch, the page's size in pixels (3508 x 2480).
QByteArray png(QCustomPlot& chart, const ChartPrint& print);
/// A one-page PDF with the chart drawn as vectors (exact at any printer's resolution).
QByteArray pdf(QCustomPlot& chart, const ChartPrint& print);

} // namespace ChartImage
