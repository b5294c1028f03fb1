/*
 * Turns a template into a laid-out A4 document and delivers it as painted pages, a PDF or plain
 * text. prepareFile loads a template and hands it to prepare, which offers the boxes to the
 * callback, builds HTML with variable values and box images, registers the images and lays the
 * document out within limits. The preview, printer and PDF paths share paintPage, so they show the
 * same pages. Lengths given in millimetres become screen pixels through mmToPx, the unit of the
 * layout, and are scaled to a device only while painting. The footer is not part of the document:
 * it is kept beside it and drawn into the bottom margin.
 */
#include "gui/report/report_engine.h"

#include "base/safe_file.h"
#include "base/texts.h"
#include "base/version.h"
#include "gui/widgets/rich_text_resources.h"
#include "report/report_pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>

#include <cmath>

namespace {

/// Dublin Core title and description (the subject) and the creating tool, as XMP.
QByteArray xmpMetadata(const QString& title, const QString& subject, const QString& creator)
{
    // The values are escaped because they land inside XML. Passing all three to a single arg call
    // fills the places in one pass, so a title that itself contains "%2" is not replaced again.
    const QString xmp =
        QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "<rdf:Description rdf:about=\"\" "
                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                       "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                       "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                       "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                       "</dc:title>\n"
                       "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%2</rdf:li>"
                       "</rdf:Alt></dc:description>\n"
                       "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
                       "<pdf:Producer>%3</pdf:Producer>\n"
                       "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n"
                       "<?xpacket end=\"w\"?>")
            .arg(title.toHtmlEscaped(), subject.toHtmlEscaped(), creator.toHtmlEscaped());
    return xmp.toUtf8();
}

// The image tags written into the HTML and the pictures registered in prepare must both use this
// prefix, or the document would ask loadResource for the boxes instead.
const QString kBoxScheme = QStringLiteral("reportbox:");

// Converts by 25.4 mm to the inch: at 96 dpi the page width of 210 mm becomes about 793.7 px.
double mmToPx(double mm)
{
    return mm * PreparedReport::screenDpi() / 25.4;
}

// The index is the box's place in m_boxes, so box 0 is "reportbox:0".
QUrl boxUrl(int index)
{
    return QUrl(kBoxScheme + QString::number(index));
}

/// What a box without a picture prints: an empty frame, or for a frame box its text.
QImage placeholder(const PreparedBox& box)
{
    // Drawn finer than the screen so it prints crisp, but never huge.
    const double scale = std::clamp(box.printerDpi / box.screenDpi, 1.0, 4.0);
    // At 300 dpi on a 96 dpi screen the scale is 3.125, so a box 10 mm wide (37.8 px) gets 118
    // image pixels. The lower bound of one pixel keeps a tiny box from producing a null image.
    const QSize size(std::max(1, qRound(box.sizePx.width() * scale)),
                     std::max(1, qRound(box.sizePx.height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // From here on the drawing uses the box's screen pixels, whatever the finer size of the image.
    p.scale(scale, scale);
    p.setPen(QPen(QColor(150, 150, 150), 1.0));
    // The half-pixel inset keeps the whole width of the one-pixel pen inside the image; on the
    // outer edge, half of it would be cut off.
    p.drawRect(QRectF(QPointF(0.5, 0.5), box.sizePx - QSizeF(1, 1)));
    if (box.box.kind == ReportBoxKind::Frame) {
        p.setPen(Qt::black);
        p.drawText(QRectF(QPointF(4, 4), box.sizePx - QSizeF(8, 8)),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, box.box.text);
    }
    return image;
}

} // namespace

QImage TemplatePicture(const QString& folder, const QUrl& source, qint64* budget)
{
    const std::optional<QByteArray> bytes = ReadTemplatePicture(folder, source);
    if (!bytes)
        return QImage();
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Sized before decoding: a small file may claim a picture of gigabytes.
    const QSize size = reader.size();
    // Multiplied in 64 bits, so large claimed dimensions cannot overflow an int. At four bytes per
    // pixel, 4096 x 4096 comes to exactly 64 MiB and still passes. A size the reader cannot tell
    // is invalid and is refused by the check below.
    const qint64 needed = qint64(size.width()) * size.height() * 4;
    if (!size.isValid() || needed > ReportDocument::kMaxPictureBytes ||
        (budget && needed > *budget))
        return QImage();
    // The reader takes its limit in megabytes, hence the division, which gives 64 here. It bounds
    // the decoder itself in addition to the check of the claimed size.
    reader.setAllocationLimit(ReportDocument::kMaxPictureBytes / (1024 * 1024));
    QImage image = reader.read();
    // Only a picture that was really decoded uses up budget; a failed read leaves it as it was.
    if (budget && !image.isNull())
        *budget -= image.sizeInBytes();
    return image;
}

QVariant ReportDocument::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return UnloadedResource(type);
    // m_decodedBytes is the running total for this document. After pictures of 100 MiB, the next
    // one may take at most 28 MiB of the 128.
    qint64 budget = kMaxPicturesBytes - m_decodedBytes;
    const QImage image = TemplatePicture(m_folder, name, &budget);
    if (image.isNull())
        return UnloadedResource(type);
    // TemplatePicture has lowered the budget, so the difference is the new total. A refused
    // picture returns above and does not change it.
    m_decodedBytes = kMaxPicturesBytes - budget;
    return image;
}

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

double PreparedReport::screenDpi()
{
    // The text layout works in the screen's logical pixels; this is the resolution it uses.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96.0;
    // Rounded to whole dots per inch, so mmToPx and the box sizes work from an integer resolution.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    // Without a primary screen, a fixed resolution keeps the conversions from millimetres usable.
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

// May be called after prepare, since the footer is read only when a page is painted or text is
// produced; it changes neither the layout nor the page count.
void PreparedReport::setFooter(const QString& left, const QString& pageText)
{
    m_footerLeft = left;
    m_footerPage = pageText;
}

QString PreparedReport::footerText(int page) const
{
    // `page` counts from 0 but is shown from 1: page 0 of 3 with "Seite %1 von %2" gives "Seite 1
    // von 3". The first arg fills the lowest place, the second the next one.
    const QString number =
        m_footerPage.isEmpty() ? QString() : m_footerPage.arg(page + 1).arg(pageCount());
    if (m_footerLeft.isEmpty())
        return number;
    return number.isEmpty() ? m_footerLeft : m_footerLeft + QStringLiteral("   ") + number;
}

// Expects the painter's origin at the top left corner of the page being painted, which paintPage
// arranges. Unlike footerText, it may shorten the left text.
void PreparedReport::paintFooter(QPainter& painter, int page) const
{
    if (m_footerLeft.isEmpty() && m_footerPage.isEmpty())
        return;
    const QSizeF size = pageSize();
    // In the bottom margin, below the text, in the page's own units.
    const double side = mmToPx(kSideMarginMm);
    // The text area ends at 297 - 15 = 282 mm. The rule lies 4 mm below it at 286 mm and the
    // rectangle ends at 292 mm, leaving 5 mm to the paper's edge. A smaller bottom margin must
    // keep room for this.
    const QRectF line(side, size.height() - mmToPx(kBottomMarginMm) + mmToPx(4.0),
                      size.width() - 2 * side, mmToPx(6.0));
    // Monospaced and without ligatures, so the head's digits read (and copy out of the PDF)
    // one by one; sized in the page's own units, so it prints whole on any device, to be
    // checked against later.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPixelSize(qRound(mmToPx(2.2)));
    painter.setFont(font);
    painter.setPen(QColor(90, 90, 90));
    painter.drawLine(line.topLeft(), line.topRight());
    const QRectF text = line.adjusted(0, mmToPx(1.0), 0, 0);
    const QString number =
        m_footerPage.isEmpty() ? QString() : m_footerPage.arg(page + 1).arg(pageCount());
    painter.drawText(text, Qt::AlignRight | Qt::AlignTop, number);
    // The page number is placed first and its width plus a 4 mm gap is taken from the left text,
    // so the two cannot overlap. A left text that is too long loses its middle and keeps both
    // ends.
    const double numberWidth = painter.fontMetrics().horizontalAdvance(number) + mmToPx(4.0);
    painter.drawText(text.adjusted(0, 0, -numberWidth, 0), Qt::AlignLeft | Qt::AlignTop,
                     painter.fontMetrics().elidedText(m_footerLeft, Qt::ElideMiddle,
                                                      qRound(text.width() - numberWidth)));
}

// The layout holds the pages one below the other in a single coordinate system. This moves the
// wanted page to the target, draws the document clipped to it and then adds the footer. The
// painter's state is restored at the end, so callers can paint page after page.
void PreparedReport::paintPage(QPainter& painter, int page, const QRectF& target,
                               const QTextCursor& highlight) const
{
    const QSizeF size = pageSize();
    painter.save();
    painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    // With a page height of about 1122.5 px, page 2 starts at 2245 px. Moving up by that amount
    // brings its top edge to the target's top.
    const QRectF pageRect(QPointF(0, page * size.height()), size);
    painter.translate(0, -pageRect.top());
    // Keeps content of the neighbouring pages out of the target; the same rectangle in the paint
    // context tells the layout which part is wanted.
    painter.setClipRect(pageRect);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = pageRect;
    // Paper is white whatever the desktop's colour scheme.
    context.palette.setColor(QPalette::Text, Qt::black);
    if (highlight.hasSelection()) {
        QAbstractTextDocumentLayout::Selection found;
        found.cursor = highlight;
        found.format.setBackground(QColor(255, 220, 0));
        found.format.setForeground(Qt::black);
        context.selections.append(found);
    }
    m_document.documentLayout()->draw(&painter, context);
    painter.setClipping(false);
    // The footer works in the coordinates of a single page, so the page's offset is taken back
    // before it is drawn.
    painter.translate(0, pageRect.top());
    paintFooter(painter, page);
    painter.restore();
}

QTextCursor PreparedReport::find(const QString& text, int from) const
{
    if (text.isEmpty())
        return QTextCursor();
    QTextCursor found = m_document.find(text, from);
    // The second search starts at the beginning and covers the whole document, so the result is
    // null only when the text occurs nowhere.
    if (found.isNull())
        found = m_document.find(text, 0);
    return found;
}

QRectF PreparedReport::rectOf(const QTextCursor& found) const
{
    const QTextBlock block = found.block();
    const QRectF blockRect = m_document.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    // Cursor positions count through the whole document while a text layout counts from its
    // block's start, so the block's position is subtracted here and for the end of the selection.
    const int inBlock = found.selectionStart() - block.position();
    if (!layout || layout->lineCount() == 0)
        return blockRect;
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return blockRect;
    const double x = line.cursorToX(inBlock);
    const double end = line.cursorToX(found.selectionEnd() - block.position());
    // Covers the line on which the match begins, even if the match runs on to the next one. The
    // width is at least one unit, so the rectangle is never empty in that direction.
    return QRectF(blockRect.left() + x, blockRect.top() + line.y(), std::max(1.0, end - x),
                  line.height());
}

bool PreparedReport::print(QPagedPaintDevice& device, int first, int last) const
{
    // The default of -1, like a page beyond the end, means up to the last page.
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
        // The device already has its first page open when painting starts, so a new one is
        // requested only before the following pages.
        if (page > std::max(0, first))
            device.newPage();
        paintPage(painter, page, target);
    }
    return true;
}

bool PreparedReport::exportPdf(const QString& path, QString* error, const Texts* texts) const
{
    // Rendered into memory first: QPdfWriter on a file writes in place and cannot say why it
    // failed.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is finished with the buffer before the data is
        // read below.
        QPdfWriter writer(&pdf);
        writer.setResolution(static_cast<int>(kPrinterDpi));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        // The margins are already part of the document's root frame. With none on the device, its
        // area is the full A4 page and print does not shrink the report.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        const QString creator = QStringLiteral("Konfigurationssoftware ") + GetFileVersion();
        writer.setTitle(title());
        writer.setCreator(creator);
        // The PDF information Qt writes has no subject; the XMP metadata carries all three.
        writer.setDocumentXmpMetadata(xmpMetadata(title(), m_subject, creator));
        if (!print(writer)) {
            if (error)
                *error = (texts ? texts->message(u"savefailed") : Texts::messageBase(u"savefailed"))
                             .arg(QDir::toNativeSeparators(path),
                                  QStringLiteral("PDF kann nicht erzeugt werden"));
            return false;
        }
    }
    return WriteFileAtomically(path, pdf.data(), error, texts);
}

QString PreparedReport::title() const
{
    const QString title = m_document.metaInformation(QTextDocument::DocumentTitle).trimmed();
    return title.isEmpty() ? QStringLiteral("Konfigurationsbericht") : title;
}

QString PreparedReport::plainText() const
{
    const QString text = ReportPlainText(m_document);
    if (m_footerLeft.isEmpty())
        return text;
    // The line break is added only where the text lacks one, so the footer stands on its own line
    // without an empty one before it. The page number is left out here.
    return text + (text.endsWith(QLatin1Char('\n')) ? QString() : QStringLiteral("\n")) +
           m_footerLeft + QLatin1Char('\n');
}

bool PreparedReport::exportText(const QString& path, QString* error, const Texts* texts) const
{
    return WriteFileAtomically(path, plainText().toUtf8(), error, texts);
}

// The order matters: the callback sees the boxes first, then the HTML is built from their sizes,
// the text is counted, the pictures are registered and only then is the layout measured. A refusal
// returns nothing and drops the half-built report.
std::unique_ptr<PreparedReport> PreparedReport::prepare(const ReportTemplate& report,
                                                        const ReportCallbacks& callbacks,
                                                        double printerDpi, QString* error,
                                                        const ReportLimits& limits)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    auto prepared = std::make_unique<PreparedReport>();
    const double dpi = screenDpi();
    for (const ReportBox& box : report.boxes()) {
        PreparedBox b{box, QSizeF(mmToPx(box.widthMm), mmToPx(box.heightMm)), printerDpi, dpi, {}};
        if (callbacks.enterRect)
            callbacks.enterRect(box.lines(), b);
        // Appended in the order of report.boxes(), because the index that substitute passes below
        // is used directly as an index into this list.
        prepared->m_boxes.append(b);
    }

    // An empty last table cell makes Qt drop the space above the next paragraph; an
    // invisible character keeps the cell from being empty.
    const auto asHtml = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("&#8203;") : ReportTemplate::valueHtml(value);
    };
    ReportRows rows = callbacks.rows;
    if (rows.value)
        rows.value = [&callbacks, &asHtml](const QString& name, int row) {
            // Calls the function in `callbacks` and not the copy in `rows`, which is this very
            // lambda and would call itself without end.
            return asHtml(callbacks.rows.value(name, row));
        };
    const QString html = report.substitute(
        [&](const QString& name) {
            return asHtml(callbacks.value ? callbacks.value(name) : QString());
        },
        [&](const ReportBox&, int index) {
            // The explicit width and height make the picture take the box's size on the page,
            // however many pixels the image itself has.
            const QSizeF size = prepared->m_boxes[index].sizePx;
            return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" />")
                .arg(boxUrl(index).toString(), QString::number(size.width(), 'f', 2),
                     QString::number(size.height(), 'f', 2));
        },
        rows.prefix.isEmpty() ? nullptr : &rows);

    ReportDocument& doc = prepared->m_document;
    // Set before the document can ask for an image, since loadResource looks up the template's
    // ordinary pictures in this folder.
    doc.setPictureFolder(report.folder());
    doc.setPageSize(QSizeF(mmToPx(kPageWidthMm), mmToPx(kPageHeightMm)));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setHtml(html);
    // Counted before anything is laid out: that is what takes the time.
    if (doc.characterCount() > limits.maxCharacters)
        return refuse(QStringLiteral("mehr als %1 Zeichen Text")
                          .arg(QLocale(QLocale::German).toString(limits.maxCharacters)));
    for (int i = 0; i < prepared->m_boxes.size(); ++i) {
        const PreparedBox& b = prepared->m_boxes[i];
        doc.addResource(QTextDocument::ImageResource, boxUrl(i),
                        b.picture.isNull() ? placeholder(b) : b.picture);
    }
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    // Sets all four sides at once, so it has to come before the individual margins or it would
    // overwrite them.
    root.setMargin(0);
    root.setLeftMargin(mmToPx(kSideMarginMm));
    root.setRightMargin(mmToPx(kSideMarginMm));
    root.setTopMargin(mmToPx(kTopMarginMm));
    root.setBottomMargin(mmToPx(kBottomMarginMm));
    doc.rootFrame()->setFrameFormat(root);
    // Laid out now, with the pictures in place. Measured in pixels, not pages: a picture
    // many kilometres high overflows the count of pages.
    const double height = doc.documentLayout()->documentSize().height();
    // Written as a negated comparison so that a height that is not a number is refused too. At 96
    // dpi the default 30 pages allow about 33,676 px.
    if (!(height <= limits.maxPages * doc.pageSize().height()) || doc.pageCount() < 1)
        return refuse(QStringLiteral("mehr als %1 Seiten").arg(limits.maxPages));
    return prepared;
}

std::unique_ptr<PreparedReport> PreparedReport::prepareFile(const QString& path,
                                                            const ReportCallbacks& callbacks,
                                                            QString* error, double printerDpi)
{
    // A failed load has left its reason in `error`, which is passed on untouched. A loaded
    // template is prepared with the default limits.
    const std::optional<ReportTemplate> report = ReportTemplate::load(path, error);
    if (!report)
        return nullptr;
    return prepare(*report, callbacks, printerDpi, error);
}
