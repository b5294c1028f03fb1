#pragma once

#include <QByteArray>
#include <QString>

class QCustomPlot;

/// The live chart as a file for print: an A4 landscape page, laid out as the window lays it
/// out on a screen that size.
namespace ChartImage {

inline constexpr int kChartPrintDpi = 300;

/// PNG of kChartPrintDpi pixels per inch, the page's size in pixels (3508 x 2480).
QByteArray png(QCustomPlot& chart);
/// A one-page PDF with the chart drawn as vectors (exact at any printer's resolution); `title`
/// names the document.
QByteArray pdf(QCustomPlot& chart, const QString& title);

} // namespace ChartImage
