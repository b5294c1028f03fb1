#pragma once

#include "report/report_template.h"

#include <QImage>
#include <QSizeF>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>

class QPainter;
class Texts;
class QPagedPaintDevice;

/// A box of a report being prepared, as the box callback sees it.
struct PreparedBox
{
    ReportBox box;
    QSizeF sizePx;           ///< the box in screen pixels
    double printerDpi = 0.0; ///< resolution the report is prepared for
    double screenDpi = 0.0;
    QImage picture; ///< set by the callback; a picture box without one prints an empty frame
};

/// What the engine asks while it prepares a report.
struct ReportCallbacks
{
    /// The text of a variable (plain text; line breaks allowed).
    std::function<QString(const QString& name)> value;
    /// Called for every box with the lines of its text, before the report is laid out.
    std::function<void(const QStringList& lines, PreparedBox& box)> enterRect;
    /// Rows the template repeats (the audit report's entries); their values are plain text
    /// too. No prefix: none.
    ReportRows rows;
};

/// What a report may grow to before it is refused: the configuration reports are a page or
/// two, an audit report of a year a few hundred.
struct ReportLimits
{
    int maxCharacters = 100000;
    int maxPages = 30;
};

/// The document of a report: its ordinary pictures come from the template's own folder
/// (ReadTemplatePicture) and nowhere else, each decoded within bounds; no style sheet or
/// other resource is loaded.
class ReportDocument : public QTextDocument
{
  public:
    /// Largest picture decoded, and all pictures of one report together, in bytes.
    static constexpr int kMaxPictureBytes = 64 * 1024 * 1024;
    static constexpr qint64 kMaxPicturesBytes = 128 * 1024 * 1024;

    /// `folder`: the template's folder; empty: no picture at all.
    void setPictureFolder(const QString& folder) { m_folder = folder; }

  protected:
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QString m_folder;
    qint64 m_decodedBytes = 0;
};

/// The picture a template names as `source`, read as ReportDocument reads it; a null image
/// when it may not be shown or is no picture. `budget`, when given, is the number of bytes
/// still to be decoded, lowered by what this picture takes.
QImage TemplatePicture(const QString& folder, const QUrl& source, qint64* budget = nullptr);

/// A report laid out on A4 portrait pages, ready for the preview, the printer, a PDF file or
/// a text file.
class PreparedReport
{
  public:
    /// Resolution reports are prepared for: fine enough for print, small enough for memory.
    static constexpr double kPrinterDpi = 300.0;
    static constexpr double kPageWidthMm = 210.0;
    static constexpr double kPageHeightMm = 297.0;
    static constexpr double kSideMarginMm = 20.0;
    static constexpr double kTopMarginMm = 15.0;
    static constexpr double kBottomMarginMm = 15.0;
    /// Most characters of text and most pages a report may have: the shipped ones have about
    /// 3,000 characters on one or two pages. One unbroken line takes time that grows with the
    /// square of its length to lay out, a second at 200,000 characters.
    static constexpr int kMaxCharacters = ReportLimits().maxCharacters;
    static constexpr int kMaxPages = ReportLimits().maxPages;

    PreparedReport();
    ~PreparedReport();

    const ReportDocument& document() const { return m_document; }
    int pageCount() const;
    /// One page in document units (screen pixels).
    QSizeF pageSize() const { return m_document.pageSize(); }
    const QList<PreparedBox>& boxes() const { return m_boxes; }
    /// How many boxes received a picture from the callback.
    int pictureCount() const;

    /// The line printed at the foot of every page, left (the history's chain head), and the
    /// page's number on the right ("Seite %1 von %2" with the page and the count).
    void setFooter(const QString& left, const QString& pageText);
    const QString& footerLeft() const { return m_footerLeft; }
    /// The foot of page `page` (0-based) as it is printed: left text and page number.
    QString footerText(int page) const;

    /// Paints one page (0-based) scaled into `target`, white paper included; `highlight`, when
    /// it has a selection, is marked like a found text.
    void paintPage(QPainter& painter, int page, const QRectF& target,
                   const QTextCursor& highlight = QTextCursor()) const;
    /// The next occurrence of `text` after position `from` (case ignored), wrapping around to
    /// the start; a null cursor when the report has no such text.
    QTextCursor find(const QString& text, int from) const;
    /// Where a found text lies, in document units (pages one below the other).
    QRectF rectOf(const QTextCursor& found) const;
    /// Paints pages first..last (0-based) onto a device, one device page each.
    bool print(QPagedPaintDevice& device, int first = 0, int last = -1) const;
    /// What the PDF file says about itself: the title (the template's title, else
    /// "Konfigurationsbericht") and the subject (the device type).
    QString title() const;
    const QString& subject() const { return m_subject; }
    void setSubject(const QString& subject) { m_subject = subject; }

    /// Writes the report as a PDF file with its title, subject and creator. False with
    /// `error`, which names the file and the reason in the language of `texts`, when the file
    /// cannot be written.
    [[nodiscard]] bool exportPdf(const QString& path, QString* error,
                                 const Texts* texts = nullptr) const;
    /// The laid-out text: paragraphs as lines, tables as aligned columns; the footer's left
    /// text last.
    QString plainText() const;
    [[nodiscard]] bool exportText(const QString& path, QString* error,
                                  const Texts* texts = nullptr) const;

    /// Logical resolution of the screen, the unit of the layout.
    static double screenDpi();

    /// Fills a template: every variable by callbacks.value, every box through
    /// callbacks.enterRect, then lays it out on A4 pages. Nothing, and in `error` one line
    /// why, when the report would have more than kMaxCharacters or kMaxPages.
    static std::unique_ptr<PreparedReport> prepare(const ReportTemplate& report,
                                                   const ReportCallbacks& callbacks,
                                                   double printerDpi = kPrinterDpi,
                                                   QString* error = nullptr,
                                                   const ReportLimits& limits = {});
    /// Loads a template file afresh and prepares it. Nothing and a one-line `error` when the
    /// file cannot be read, is no template or is too large a report.
    static std::unique_ptr<PreparedReport> prepareFile(const QString& path,
                                                       const ReportCallbacks& callbacks,
                                                       QString* error,
                                                       double printerDpi = kPrinterDpi);

  private:
    void paintFooter(QPainter& painter, int page) const;

    ReportDocument m_document;
    QList<PreparedBox> m_boxes;
    QString m_subject;
    QString m_footerLeft;
    QString m_footerPage;
};

/// The plain text of a laid-out document (used for the text export).
QString ReportPlainText(const QTextDocument& document);
