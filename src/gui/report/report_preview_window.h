#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class PreparedReport;
class QAction;
class QLabel;
class QScrollArea;
class ReportPageView;
class Texts;
class UserMessages;

/// Report1's preview: the prepared report's pages with zoom, print, export to PDF or text.
class ReportPreviewWindow : public QMainWindow
{
    Q_OBJECT
  public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 4.0;
    static constexpr double kZoomStep = 1.25;

    ReportPreviewWindow(std::unique_ptr<PreparedReport> report, const Texts& texts,
                        UserMessages& messages, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    const PreparedReport& report() const { return *m_report; }
    /// Screen pixels per page pixel.
    double zoom() const;
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    /// Zooms so one page fills the width of the view.
    void zoomToFit();

    /// The printer dialog, then the chosen pages to the printer.
    void printReport();
    /// Asks for a file name, then writes it; a failure is told to the user.
    void exportPdfClicked();
    void exportTextClicked();

    /// Sets every text of the window in the current language, its messages included, so one
    /// window asks for all of them.
    void retranslate();

  private:
    QAction* addButton(const char* objectName, std::function<void()> slot);
    QString text(const char* key, const char* german) const;
    void exportTo(bool pdf);

    std::unique_ptr<PreparedReport> m_report;
    const Texts& m_texts;
    UserMessages& m_messages;
    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_pages = nullptr;
    QLabel* m_status = nullptr;
    QString m_pdfFilter;
    QString m_textFilter;
    QString m_exportError;
    QString m_printError;
};
