#include "gui/shell/chart_image.h"

#include "base/version.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <qcustomplot.h>

#include <array>
#include <vector>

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

/// The chart dressed for print while it lives: title rows, axis labels with units, the
/// legend. Everything is put back as it was afterwards.
class Dressed
{
  public:
    Dressed(QCustomPlot& chart, const ChartPrint& print) : m_chart(chart)
    {
        m_valueLabel = chart.yAxis->label();
        m_temperatureLabel = chart.yAxis2->label();
        if (!print.valueAxis.isEmpty())
            chart.yAxis->setLabel(print.valueAxis);
        if (!print.temperatureAxis.isEmpty())
            chart.yAxis2->setLabel(print.temperatureAxis);
        QFont titleFont = chart.font();
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
        titleFont.setBold(true);
        int row = 0;
        for (const auto& [text, font] :
             {std::pair{print.title, titleFont}, std::pair{print.subtitle, chart.font()}}) {
            if (text.isEmpty())
                continue;
            chart.plotLayout()->insertRow(row);
            auto* element = new QCPTextElement(&chart, text, font);
            element->setTextFlags(Qt::AlignCenter | Qt::TextSingleLine);
            chart.plotLayout()->addElement(row++, 0, element);
            m_rows.push_back(element);
        }
        m_legendVisible = chart.legend->visible();
        const std::array<QString, 2> legends = {print.valueLegend, print.temperatureLegend};
        if (legends[0].isEmpty() && legends[1].isEmpty())
            return;
        for (int i = 0; i < chart.graphCount() && i < 2; ++i) {
            QCPGraph* graph = chart.graph(i);
            m_names.push_back(graph->name());
            graph->setName(legends[static_cast<std::size_t>(i)]);
            graph->addToLegend();
        }
        chart.legend->setVisible(true);
        chart.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    }

    ~Dressed()
    {
        for (QCPTextElement* element : m_rows)
            m_chart.plotLayout()->remove(element);
        m_chart.plotLayout()->simplify();
        for (int i = 0; i < static_cast<int>(m_names.size()); ++i)
            m_chart.graph(i)->setName(m_names[static_cast<std::size_t>(i)]);
        m_chart.legend->setVisible(m_legendVisible);
        m_chart.yAxis->setLabel(m_valueLabel);
        m_chart.yAxis2->setLabel(m_temperatureLabel);
    }

    Dressed(const Dressed&) = delete;
    Dressed& operator=(const Dressed&) = delete;

  private:
    QCustomPlot& m_chart;
    std::vector<QCPTextElement*> m_rows;
    std::vector<QString> m_names;
    QString m_valueLabel;
    QString m_temperatureLabel;
    bool m_legendVisible = false;
};

/// Draws the chart filling `pixels`, laid out as on a screen `scale` times coarser.
void draw(QCustomPlot& chart, QCPPainter& painter, const QSize& pixels, double scale)
{
    painter.scale(scale, scale);
    chart.toPainter(&painter, qRound(pixels.width() / scale), qRound(pixels.height() / scale));
}

} // namespace

namespace ChartImage {

QByteArray png(QCustomPlot& chart, const ChartPrint& print)
{
    const Dressed dressed(chart, print);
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

QByteArray pdf(QCustomPlot& chart, const ChartPrint& print)
{
    const Dressed dressed(chart, print);
    // Into memory first: QPdfWriter on a file writes in place and cannot say why it failed.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Vectors and text have no resolution of their own: the page is laid out in screen
        // units, so the chart keeps the proportions it has in the window.
        writer.setResolution(static_cast<int>(kScreenDpi));
        writer.setPageLayout(page());
        writer.setTitle(print.title);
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
