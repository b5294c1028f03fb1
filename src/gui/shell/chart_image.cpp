#include "gui/shell/chart_image.h"

#include "base/version.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <qcustomplot.h>

namespace {

/// What the chart's pens and fonts were made for: one pixel per 1/96 inch.
constexpr double kScreenDpi = 96.0;

QPageLayout page()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
}

} // namespace

namespace ChartImage {

QByteArray png(QCustomPlot& chart)
{
    const QSize pixels = page().fullRectPixels(kChartPrintDpi).size();
    const double scale = kChartPrintDpi / kScreenDpi;
    QImage image =
        chart.toPixmap(qRound(pixels.width() / scale), qRound(pixels.height() / scale), scale)
            .toImage();
    const int dotsPerMeter = qRound(kChartPrintDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return buffer.data();
}

QByteArray pdf(QCustomPlot& chart, const QString& title)
{
    // Into memory first: QPdfWriter on a file writes in place and cannot say why it failed.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kChartPrintDpi);
        writer.setPageLayout(page());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Konfigurationssoftware ") + GetFileVersion());
        QCPPainter painter;
        if (!painter.begin(&writer))
            return {};
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        const double scale = kChartPrintDpi / kScreenDpi;
        painter.scale(scale, scale);
        chart.toPainter(&painter, qRound(writer.width() / scale), qRound(writer.height() / scale));
        painter.end();
    }
    return buffer.data();
}

} // namespace ChartImage
