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

void setDpi(QImage& image, double dpi)
{
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

/// Draws the chart filling `pixels`, laid out as on a screen `scale` times coarser.
void draw(QCustomPlot& chart, QCPPainter& painter, const QSize& pixels, double scale)
{
    painter.scale(scale, scale);
    chart.toPainter(&painter, qRound(pixels.width() / scale), qRound(pixels.height() / scale));
}

} // namespace

namespace ChartImage {

QByteArray png(QCustomPlot& chart)
{
    QImage image(page().fullRectPixels(kChartPrintDpi).size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Fonts are drawn at the screen's density and scaled with everything else, so text keeps
    // its size relative to the chart; the file then says 300 dpi.
    setDpi(image, kScreenDpi);
    {
        QCPPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(chart, painter, image.size(), kChartPrintDpi / kScreenDpi);
    }
    setDpi(image, kChartPrintDpi);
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
        // Vectors and text have no resolution of their own: the page is laid out in screen
        // units, so the chart keeps the proportions it has in the window.
        writer.setResolution(static_cast<int>(kScreenDpi));
        writer.setPageLayout(page());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Konfigurationssoftware ") + GetFileVersion());
        QCPPainter painter;
        if (!painter.begin(&writer))
            return {};
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        draw(chart, painter, QSize(writer.width(), writer.height()), 1.0);
        painter.end();
    }
    return buffer.data();
}

} // namespace ChartImage
