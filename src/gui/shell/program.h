#pragma once

#include "gui/shell/intro_form.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class AbgleichTempForm;
class AbgleichZKForm;
class AlteHwForm;
class CalibrationAssistantForm;
class CertificateActions;
class CompareForm;
class HelpWindow;
class HistoryForm;
class SeparateConfigRead;
class SingleInstance;
class KommunikationForm;
class LogForm;
class MainForm;
class ReportActions;
class Workbench;

/// Where the program finds what lies beside its executable.
struct ProgramGuiOptions
{
    IntroFormOptions intro;
    /// The folder whose "reports" holds the report templates; empty: the executable's folder.
    QString programDir;
};

/// The program's windows: creates the seven windows in their fixed order (the start window
/// first, so it is the main window), wires them to each other and to the workbench, and hides
/// the others when the start window ends the program.
class ProgramGui : public QObject
{
    Q_OBJECT
  public:
    explicit ProgramGui(Workbench& bench, const ProgramGuiOptions& options = {},
                        QObject* parent = nullptr);
    ~ProgramGui() override;

    /// Shows the start window, the only window shown at start.
    void show();

    /// Opens the configuration window of the selected device type (as Start does, unless it
    /// is open already) and loads `path` into it, with the file menu's messages for a bad
    /// file. Unsaved changes are asked about first.
    void openConfigFile(const QString& path);
    /// A later start handed over its command line: with a file, the configuration window
    /// comes forward (restored when minimised) and opens it; without, the start window.
    void raiseWithFile(const QString& path);
    /// Every command line a later start hands to `instance` goes to raiseWithFile.
    void takeHandOvers(SingleInstance& instance);

    IntroForm& intro() { return *m_intro; }
    MainForm& mainForm() { return *m_mainForm; }
    LogForm& logForm() { return *m_logForm; }
    KommunikationForm& kommunikationForm() { return *m_kommunikationForm; }
    AbgleichZKForm& abgleichZKForm() { return *m_abgleichZKForm; }
    AbgleichTempForm& abgleichTempForm() { return *m_abgleichTempForm; }
    AlteHwForm& alteHWForm() { return *m_alteHWForm; }
    ReportActions& reports() { return *m_reports; }
    /// "Kalibrieren": the calibration assistant, and its certificate.
    CalibrationAssistantForm& calibrationForm() { return *m_calibrationForm; }
    CertificateActions& certificates() { return *m_certificates; }
    /// The comparison window of the configuration window's "Datei" menu.
    CompareForm& compareForm() { return *m_compareForm; }
    /// The history window "Verlauf".
    HistoryForm& historyForm() { return *m_historyForm; }
    /// The built-in help page.
    HelpWindow& helpWindow() { return *m_helpWindow; }

    /// The seven windows in the order they were created.
    QList<QWidget*> windows() const;

  signals:
    /// The start window has closed and the other windows are hidden: the program ends.
    void ended();

  private:
    void wire();
    /// Restores a minimised window, shows, raises and activates it.
    static void bringForward(QWidget& window);
    void endProgram();
    void compareWithFile();
    void compareWithDevice();
    void buildStartHelpMenu();

    Workbench& m_bench;
    // Declared in creation order; destroyed in reverse, the start window last.
    std::unique_ptr<IntroForm> m_intro;
    std::unique_ptr<MainForm> m_mainForm;
    std::unique_ptr<LogForm> m_logForm;
    std::unique_ptr<KommunikationForm> m_kommunikationForm;
    std::unique_ptr<AbgleichZKForm> m_abgleichZKForm;
    std::unique_ptr<AbgleichTempForm> m_abgleichTempForm;
    std::unique_ptr<AlteHwForm> m_alteHWForm;
    std::unique_ptr<ReportActions> m_reports;
    std::unique_ptr<CompareForm> m_compareForm;
    std::unique_ptr<SeparateConfigRead> m_deviceRead;
    std::unique_ptr<HistoryForm> m_historyForm;
    std::unique_ptr<HelpWindow> m_helpWindow;
    std::unique_ptr<CertificateActions> m_certificates;
    std::unique_ptr<CalibrationAssistantForm> m_calibrationForm;
};

/// Shows a window that may be hidden or behind others, without making it modal.
void ShowWindow(QWidget& window);

/// The program's reverse-DNS id: desktop entry, metainfo, icon and window class.
inline constexpr char kApplicationId[] = "example.kez.Konfigsoftware";

/// The program's icon at the sizes it ships in.
QIcon ProgramIcon();

/// The name the single-instance check uses: one per settings store, so a program started with
/// another store (another user, a test) is another instance.
QString ProgramInstanceKey();

/// Creates every window without showing it, so each has asked for its texts, and writes the
/// translation template with every named text and every window text to `path`. Returns "" or
/// an error text. `catalogues` receives the catalogues the start window found, the ones a
/// translator merges the template into.
QString WriteTranslationTemplate(const QString& path, QStringList* catalogues = nullptr);
