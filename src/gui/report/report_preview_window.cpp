/*
 * Shows a prepared report as pages in a scroll area, with a toolbar of actions over it. The page
 * view turns document coordinates into widget pixels by its zoom, and it alone holds the current
 * match as a text cursor. Searching reads that cursor to know where to go on, writes the new match
 * back and scrolls to it. The window owns the report and the view only refers to it. Every visible
 * text passes through retranslate, which finds the toolbar actions by object name, so it can run
 * only once all widgets exist.
 */
#include "gui/report/report_preview_window.h"

#include "base/file_extension.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "editor/recent_files.h"
#include "gui/report/report_engine.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/window_support.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

/// The pages one below the other on a grey desk.
class ReportPageView : public QWidget
{
  public:
    // Desk left around the pages and between them, in screen pixels; it does not grow with the
    // zoom, which zoomToFit relies on.
    static constexpr int kGap = 16;

    // Keeps only a reference: the report must already exist here and stay alive as long as the
    // view paints.
    ReportPageView(const PreparedReport& report, QWidget* parent)
        : QWidget(parent), m_report(report)
    {
        // Qt no longer clears the background before painting, so paintEvent has to fill the whole
        // exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        updateSize();
    }

    double zoom() const { return m_zoom; }
    // Takes the factor as given; the limits are applied by ReportPreviewWindow::setZoom. The
    // widget is resized as well, so the scroll range follows the zoom.
    void setZoom(double zoom)
    {
        m_zoom = zoom;
        updateSize();
        update();
    }

    // Place of a zero-based page in the view. With pages 1000 pixels high at zoom 1, page 0 starts
    // at 16 and page 1 at 16 + 1016 = 1032. Size, painting and match position all come from here,
    // so they stay in step.
    QRectF pageRect(int page) const
    {
        const QSizeF size = m_report.pageSize() * m_zoom;
        return QRectF(kGap, kGap + page * (size.height() + kGap), size.width(), size.height());
    }

    /// The found text to mark, or none.
    void setHighlight(const QTextCursor& found)
    {
        m_highlight = found;
        update();
    }
    // A reference to the live cursor: the next setHighlight changes what it shows.
    const QTextCursor& highlight() const { return m_highlight; }

    /// A rectangle of the document (pages one below the other) in this view.
    QRect viewRect(const QRectF& inDocument) const
    {
        // The document knows no gaps and no zoom, so the page is found first and the rest is
        // scaled on it. With pages 1000 high, a top of 2300 is page 2, 300 down; at zoom 0.5 that
        // gives 1048 + 150 = 1198. The top alone decides the page, and a page height of zero falls
        // back to page 0 instead of dividing.
        const double pageHeight = m_report.pageSize().height();
        const int page = pageHeight > 0 ? int(inDocument.top() / pageHeight) : 0;
        const QRectF onPage = inDocument.translated(0, -page * pageHeight);
        const QRectF paper = pageRect(page);
        return QRectF(paper.left() + onPage.left() * m_zoom, paper.top() + onPage.top() * m_zoom,
                      onPage.width() * m_zoom, onPage.height() * m_zoom)
            .toAlignedRect();
    }

  protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(128, 128, 128));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Pages outside the exposed area are skipped, so scrolling through a long report paints
        // just what comes into view.
        for (int page = 0; page < m_report.pageCount(); ++page) {
            const QRectF rect = pageRect(page);
            if (rect.intersects(event->rect()))
                m_report.paintPage(painter, page, rect, m_highlight);
        }
    }

  private:
    void updateSize()
    {
        // A report without pages still gets the desk of one page, as pageRect(-1) would lie above
        // the view.
        const int pages = std::max(1, m_report.pageCount());
        const QRectF last = pageRect(pages - 1);
        setFixedSize(qCeil(last.right()) + kGap, qCeil(last.bottom()) + kGap);
    }

    const PreparedReport& m_report;
    double m_zoom = 1.0;
    QTextCursor m_highlight;
};

// The page view is built from m_report, which has taken over the report by then; the parameter
// itself is empty after the move.
ReportPreviewWindow::ReportPreviewWindow(std::unique_ptr<PreparedReport> report, const Texts& texts,
                                         UserMessages& messages, QWidget* parent)
    : QMainWindow(parent), m_report(std::move(report)), m_texts(texts), m_messages(messages)
{
    setObjectName(QStringLiteral("Report1"));
    resize(900, 1000);
    placeWhenShown(*this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PreviewPages"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The scroll area does not resize its widget by default, so the fixed size set by updateSize
    // decides when scroll bars appear.
    m_pages = new ReportPageView(*m_report, m_scroll);
    m_scroll->setWidget(m_pages);
    setCentralWidget(m_scroll);

    auto* bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
    bar->addAction(addButton("BtnZoomIn", [this] { zoomIn(); }));
    bar->addAction(addButton("BtnZoomOut", [this] { zoomOut(); }));
    bar->addAction(addButton("BtnZoomFit", [this] { zoomToFit(); }));
    bar->addSeparator();
    bar->addAction(addButton("BtnPrint", [this] { printReport(); }));
    bar->addAction(addButton("BtnPdf", [this] { exportPdfClicked(); }));
    bar->addAction(addButton("BtnText", [this] { exportTextClicked(); }));
    bar->addSeparator();
    m_findText = new QLineEdit(bar);
    m_findText->setObjectName(QStringLiteral("EditFind"));
    m_findText->setClearButtonEnabled(true);
    m_findText->setMaximumWidth(220);
    bar->addWidget(m_findText);
    bar->addAction(addButton("BtnFind", [this] { findNext(); }));
    connect(m_findText, &QLineEdit::returnPressed, this, &ReportPreviewWindow::findNext);
    // A changed search text drops the old match, so the next search starts at the top of the
    // report and not behind a match of another word.
    connect(m_findText, &QLineEdit::textChanged, this, [this] { m_pages->setHighlight({}); });
    bar->addSeparator();
    bar->addAction(addButton("BtnHelp", [this] { showHelp(); }));
    bar->addAction(addButton("BtnClose", [this] { close(); }));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("PreviewPageCount"));
    MakePlainText(*m_status);
    statusBar()->addWidget(m_status);

    // The actions are looked up by the names given to addButton above. The result is used
    // unchecked, so a name changed in one place must be changed here and in retranslate too.
    findChild<QAction*>(QStringLiteral("BtnZoomIn"))->setShortcut(QKeySequence::ZoomIn);
    findChild<QAction*>(QStringLiteral("BtnZoomOut"))->setShortcut(QKeySequence::ZoomOut);
    findChild<QAction*>(QStringLiteral("BtnPrint"))->setShortcut(QKeySequence::Print);
    findChild<QAction*>(QStringLiteral("BtnClose"))->setShortcut(QKeySequence::Close);
    findChild<QAction*>(QStringLiteral("BtnFind"))->setShortcut(QKeySequence::FindNext);
    findChild<QAction*>(QStringLiteral("BtnHelp"))->setShortcut(QKeySequence::HelpContents);
    // Has no button. Adding it to the window is what makes its shortcut work.
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_findText->setFocus(Qt::ShortcutFocusReason);
        m_findText->selectAll();
    });
    addAction(focusFind);
    // Needs all actions, the find field and the status label, so it comes after them.
    retranslate();
    connect(&m_texts, &Texts::changed, this, &ReportPreviewWindow::retranslate);
}

// Defined here because destroying the unique_ptr needs the complete PreparedReport, which the
// header only declares.
ReportPreviewWindow::~ReportPreviewWindow() = default;

// The action becomes a child of the window, which lets findChild reach it; the caller still has to
// put it on the toolbar. Its object name is also the root of its text key.
QAction* ReportPreviewWindow::addButton(const char* objectName, std::function<void()> slot)
{
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(objectName));
    connect(action, &QAction::triggered, this, std::move(slot));
    return action;
}

QString ReportPreviewWindow::text(const char* key, const char* german) const
{
    return m_texts.window(QStringLiteral("treportpreview.") + QString::fromLatin1(key),
                          QString::fromUtf8(german));
}

void ReportPreviewWindow::retranslate()
{
    SetPlainWindowTitle(*this, text("caption", "Vorschau"));
    const struct
    {
        const char* name;
        const char* german;
    } buttons[] = {
        {"BtnZoomIn", "Vergrößern"}, {"BtnZoomOut", "Verkleinern"}, {"BtnZoomFit", "Seitenbreite"},
        {"BtnPrint", "Drucken"},     {"BtnPdf", "PDF speichern"},   {"BtnText", "Text speichern"},
        {"BtnFind", "Suchen"},       {"BtnHelp", "Hilfe"},          {"BtnClose", "Schließen"},
    };
    // The key is the object name in lower case: "BtnZoomIn" asks for
    // "treportpreview.btnzoomin.caption".
    for (const auto& b : buttons)
        findChild<QAction*>(QString::fromLatin1(b.name))
            ->setText(text((QByteArray(b.name).toLower() + ".caption").constData(), b.german));
    m_pdfFilter = text("pdffilter", "PDF-Datei|*.pdf");
    m_textFilter = text("textfilter", "Textdatei|*.txt");
    m_printError = text("printerror", "Der Bericht konnte nicht gedruckt werden.");
    m_findText->setPlaceholderText(text("editfind.placeholder", "Text im Bericht"));
    m_fileWord = text("filename", "Bericht");
    // Reads the placeholder back, so it must follow the line that sets it.
    NameInput(m_findText, m_findText->placeholderText());
    m_notFound = text("notfound", "\"%1\" kommt im Bericht nicht vor.");
    m_help = text(
        "help",
        "Vorschau: Vergrößern, Verkleinern und Seitenbreite ändern die Ansicht. Drucken öffnet "
        "den Druckdialog; PDF speichern und Text speichern schreiben den Bericht in eine Datei. "
        "Suchen findet den eingegebenen Text im Bericht und markiert ihn; jedes weitere Suchen "
        "(F3) springt zur nächsten Stelle.\n\n"
        "Designer (Report Edit): bearbeitet die Vorlage des Berichts. Variablen wie [Gereat] "
        "werden beim Drucken durch die Werte der Konfiguration ersetzt; Bildboxen Chart1 und "
        "Chart2 erhalten die Schaltpunkt-Diagramme. Speichern schreibt die Vorlage in den "
        "Ordner reports.");
    refreshPageCount();
}

// Also serves to replace a "not found" message, since both use the same label.
void ReportPreviewWindow::refreshPageCount()
{
    m_status->setText(text("pagecount", "Seiten: %1").arg(m_report->pageCount()));
}

void ReportPreviewWindow::findNext()
{
    const QString wanted = m_findText->text();
    if (wanted.isEmpty()) {
        m_findText->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Searching goes on from the end of the last match: one covering 10 to 14 continues at 14.
    // Without a match it starts at 0. The reference is read before setHighlight overwrites the
    // cursor behind it.
    const QTextCursor& last = m_pages->highlight();
    const QTextCursor found = m_report->find(wanted, last.isNull() ? 0 : last.selectionEnd());
    m_pages->setHighlight(found);
    // The null cursor has already cleared the mark, so another try starts from the top.
    if (found.isNull()) {
        m_status->setText(m_notFound.arg(wanted));
        return;
    }
    refreshPageCount();
    const QRect where = m_pages->viewRect(m_report->rectOf(found));
    // ensureVisible takes a point and margins. Half the size plus a surplus keeps the whole match
    // in view with some surroundings: a match 100 wide gets a margin of 90 on either side of its
    // centre.
    m_scroll->ensureVisible(where.center().x(), where.center().y(), where.width() / 2 + 40,
                            where.height() / 2 + 80);
}

QString ReportPreviewWindow::foundText() const
{
    return m_pages->highlight().selectedText();
}

int ReportPreviewWindow::foundPosition() const
{
    const QTextCursor& found = m_pages->highlight();
    return found.isNull() ? -1 : found.selectionStart();
}

void ReportPreviewWindow::showHelp()
{
    m_messages.showMessage(m_help);
}

double ReportPreviewWindow::zoom() const
{
    return m_pages->zoom();
}

void ReportPreviewWindow::setZoom(double zoom)
{
    m_pages->setZoom(std::clamp(zoom, kMinZoom, kMaxZoom));
}

void ReportPreviewWindow::zoomIn()
{
    setZoom(zoom() * kZoomStep);
}

void ReportPreviewWindow::zoomOut()
{
    setZoom(zoom() / kZoomStep);
}

void ReportPreviewWindow::zoomToFit()
{
    // Takes off the gap left and right of the page. A viewport of 832 leaves 800, so a page 800
    // wide is shown at zoom 1.
    const double room = m_scroll->viewport()->width() - 2 * ReportPageView::kGap;
    setZoom(room / m_report->pageSize().width());
}

void ReportPreviewWindow::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Puts the origin at the paper's edge instead of the printable area's.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_report->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Passed on unchanged unless the user picks a page range. The dialog counts from 1 and the
    // report from 0, so pages 2 to 4 become 1 to 3.
    int first = 0;
    int last = -1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    }
    if (!m_report->print(printer, first, last))
        m_messages.showMessage(m_printError);
}

void ReportPreviewWindow::exportPdfClicked()
{
    exportTo(true);
}

void ReportPreviewWindow::exportTextClicked()
{
    exportTo(false);
}

// Shared path of both exports; the flag picks suffix, filter and writer together, so they cannot
// disagree.
void ReportPreviewWindow::exportTo(bool pdf)
{
    const QLatin1String suffix = pdf ? QLatin1String(".pdf") : QLatin1String(".txt");
    // Has to be set before chooseSaveFile opens the dialog.
    m_messages.setFileDialogStart(SuggestedSavePath(
        SuggestedExportName(m_deviceType, QDate::currentDate(), m_fileWord, QString(suffix))));
    QString path = m_messages.chooseSaveFile(pdf ? m_pdfFilter : m_textFilter);
    // An empty path means no file was chosen; that is no error, so nothing is said.
    if (path.isEmpty())
        return;
    path = WithExtension(path, suffix);
    QString error;
    const bool ok = pdf ? m_report->exportPdf(path, &error, &m_texts)
                        : m_report->exportText(path, &error, &m_texts);
    // The error names the file and says why, once.
    if (!ok)
        m_messages.showMessage(error);
}

// The window deletes itself on closing, so callers must not delete it afterwards or use the
// returned pointer beyond that.
ReportPreviewWindow* ShowReportPreview(std::unique_ptr<PreparedReport> report, const Texts& texts,
                                       UserMessages& messages, QWidget* parent)
{
    auto* window = new ReportPreviewWindow(std::move(report), texts, messages, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
