#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class PreparedReport;
class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class ReportPageView;
class Texts;
class UserMessages;

/// Report1's preview: the prepared report's pages with zoom, print, export to PDF or text,
/// find and a short help.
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
    /// The device type the export dialogs name their file after ("WOX40_2026-12-21_Bericht").
    void setDeviceType(int code) { m_deviceType = code; }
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

    /// Finds the text of the find field after the last match (wrapping around), marks it and
    /// scrolls it into view; says so in the status bar when the report lacks it.
    void findNext();
    /// The text found last and where it starts in the report; "" and -1 for none.
    QString foundText() const;
    int foundPosition() const;
    /// A short page on the preview and the designer.
    void showHelp();

    /// Sets every text of the window in the current language, its messages included, so one
    /// window asks for all of them.
    void retranslate();

  private:
    QAction* addButton(const char* objectName, std::function<void()> slot);
    QString text(const char* key, const char* german) const;
    void exportTo(bool pdf);
    void refreshPageCount();

    std::unique_ptr<PreparedReport> m_report;
    const Texts& m_texts;
    UserMessages& m_messages;
    QScrollArea* m_scroll = nullptr;
    ReportPageView* m_pages = nullptr;
    QLabel* m_status = nullptr;
    int m_deviceType = 0;
    QString m_fileWord;
    QString m_pdfFilter;
    QString m_textFilter;
    QString m_printError;
    QLineEdit* m_findText = nullptr;
    QString m_notFound;
    QString m_help;
};

/// Shows a prepared report in a new preview window that deletes itself when closed.
ReportPreviewWindow* ShowReportPreview(std::unique_ptr<PreparedReport> report, const Texts& texts,
                                       UserMessages& messages, QWidget* parent = nullptr);
