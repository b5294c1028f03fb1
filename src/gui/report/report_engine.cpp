#include "gui/report/report_engine.h"

#include "base/safe_file.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextFrame>
#include <QUrl>

#include <cmath>

namespace {

const QString kBoxScheme = QStringLiteral("reportbox:");

double mmToPx(double mm)
{
    return mm * PreparedReport::screenDpi() / 25.4;
}

QUrl boxUrl(int index)
{
    return QUrl(kBoxScheme + QString::number(index));
}

/// What a box without a picture prints: an empty frame, or for a frame box its text.
QImage placeholder(const PreparedBox& box)
{
    // Drawn finer than the screen so it prints crisp, but never huge.
    const double scale = std::clamp(box.printerDpi / box.screenDpi, 1.0, 4.0);
    const QSize size(std::max(1, qRound(box.sizePx.width() * scale)),
                     std::max(1, qRound(box.sizePx.height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(150, 150, 150), 1.0));
    p.drawRect(QRectF(QPointF(0.5, 0.5), box.sizePx - QSizeF(1, 1)));
    if (box.box.kind == ReportBoxKind::Frame) {
        p.setPen(Qt::black);
        p.drawText(QRectF(QPointF(4, 4), box.sizePx - QSizeF(8, 8)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, box.box.text);
    }
    return image;
}

} // namespace

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

double PreparedReport::screenDpi()
{
    // The text layout works in the screen's logical pixels; this is the resolution it uses.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100.0;
}

int PreparedReport::pageCount() const
{
    return m_document.pageCount();
}

int PreparedReport::pictureCount() const
{
    int n = 0;
    for (const PreparedBox& b : m_boxes)
        if (!b.picture.isNull())
            ++n;
    return n;
}

void PreparedReport::paintPage(QPainter& painter, int page, const QRectF& target) const
{
    const QSizeF size = pageSize();
    painter.save();
    painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    const QRectF pageRect(QPointF(0, page * size.height()), size);
    painter.translate(0, -pageRect.top());
    painter.setClipRect(pageRect);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = pageRect;
    // Paper is white whatever the desktop's colour scheme.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document.documentLayout()->draw(&painter, context);
    painter.restore();
}

bool PreparedReport::print(QPagedPaintDevice& device, int first, int last) const
{
    if (last < 0 || last >= pageCount())
        last = pageCount() - 1;
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = pageSize();
    // Fit the A4 page into the device's page, keeping its proportions.
    const double scale = std::min(device.width() / size.width(), device.height() / size.height());
    const QRectF target(0, 0, size.width() * scale, size.height() * scale);
    for (int page = std::max(0, first); page <= last; ++page) {
        if (page > std::max(0, first))
            device.newPage();
        paintPage(painter, page, target);
    }
    return true;
}

bool PreparedReport::exportPdf(const QString& path, QString* error) const
{
    // Rendered into memory first: QPdfWriter on a file writes in place and cannot say why it
    // failed.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(static_cast<int>(kPrinterDpi));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Konfigurationssoftware"));
        if (!print(writer)) {
            if (error)
                *error = QStringLiteral("PDF kann nicht geschrieben werden");
            return false;
        }
    }
    return WriteFileAtomically(path, pdf.data(), error);
}

QString PreparedReport::plainText() const
{
    return ReportPlainText(m_document);
}

bool PreparedReport::exportText(const QString& path, QString* error) const
{
    return WriteFileAtomically(path, plainText().toUtf8(), error);
}

std::unique_ptr<PreparedReport> PreparedReport::prepare(const ReportTemplate& report,
                                                        const ReportCallbacks& callbacks,
                                                        double printerDpi)
{
    auto prepared = std::make_unique<PreparedReport>();
    const double dpi = screenDpi();
    for (const ReportBox& box : report.boxes()) {
        PreparedBox b{box, QSizeF(mmToPx(box.widthMm), mmToPx(box.heightMm)), printerDpi, dpi, {}};
        if (callbacks.enterRect)
            callbacks.enterRect(box.lines(), b);
        prepared->m_boxes.append(b);
    }

    const QString html = report.substitute(
        [&](const QString& name) {
            const QString value = callbacks.value ? callbacks.value(name) : QString();
            // An empty last table cell makes Qt drop the space above the next paragraph; an
            // invisible character keeps the cell from being empty.
            return value.isEmpty() ? QStringLiteral("&#8203;") : ReportTemplate::valueHtml(value);
        },
        [&](const ReportBox&, int index) {
            const QSizeF size = prepared->m_boxes[index].sizePx;
            return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" />")
                .arg(boxUrl(index).toString(), QString::number(size.width(), 'f', 2),
                     QString::number(size.height(), 'f', 2));
        });

    QTextDocument& doc = prepared->m_document;
    doc.setPageSize(QSizeF(mmToPx(kPageWidthMm), mmToPx(kPageHeightMm)));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    for (int i = 0; i < prepared->m_boxes.size(); ++i) {
        const PreparedBox& b = prepared->m_boxes[i];
        doc.addResource(QTextDocument::ImageResource, boxUrl(i),
                        b.picture.isNull() ? placeholder(b) : b.picture);
    }
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setMargin(0);
    root.setLeftMargin(mmToPx(kSideMarginMm));
    root.setRightMargin(mmToPx(kSideMarginMm));
    root.setTopMargin(mmToPx(kTopMarginMm));
    root.setBottomMargin(mmToPx(kBottomMarginMm));
    doc.rootFrame()->setFrameFormat(root);
    doc.documentLayout(); // lays out now, with the pictures in place
    return prepared;
}

std::unique_ptr<PreparedReport> PreparedReport::prepareFile(const QString& path,
                                                            const ReportCallbacks& callbacks,
                                                            QString* error, double printerDpi)
{
    const std::optional<ReportTemplate> report = ReportTemplate::load(path, error);
    if (!report)
        return nullptr;
    return prepare(*report, callbacks, printerDpi);
}
