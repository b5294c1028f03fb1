#pragma once

#include "calibration/calibration_record.h"
#include "calibration/calibration_settings.h"
#include "calibration/platinum_sensor.h"
#include "calibration/standard_solution.h"
#include "dialogs/calibration_run.h"
#include "gui/widgets/window_support.h"

#include <QDialog>
#include <QList>
#include <QScrollArea>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class Texts;
class UserMessages;

/// What the assistant needs beyond the run: the selected type, the transmitter's name, what
/// the certificate buttons do (the report windows live above this window), and the settings it
/// starts with and hands back to be kept (the program's root reads and writes the store).
struct CalibrationAssistantHooks
{
    std::function<int()> selectedType;
    std::function<QString()> product;
    std::function<void(const CalibrationRecord&)> showCertificate;
    std::function<void()> editCertificate;
    /// Where the standards' data files are; empty: the shipped folder the program finds.
    QString standardsFolder{};
    CalibrationSettings settings{};
    std::function<void(const CalibrationSettings&)> keepSettings{};
};

/// "Kalibrieren": the calibration assistant for the cell constant (beside "Feintuning" of
/// "ZK Abgleich") or for the cable compensation (beside "Feintuning" of "Kabelkompensation").
/// Three pages: what to calibrate against, the live reading with its stability, the result
/// with the certificate. Not modal; it lives for the whole program like the fine-tuning
/// dialogs. The work is done by the CalibrationRun; this window only shows it.
class CalibrationAssistantForm : public QDialog
{
    Q_OBJECT
  public:
    CalibrationAssistantForm(CalibrationRun& run, const Texts& texts, UserMessages& messages,
                             CalibrationAssistantHooks hooks, QWidget* parent = nullptr);
    ~CalibrationAssistantForm() override;

    /// Shows the first page for `kind`, unless a run is under way (then its page stays).
    void openFor(CalibrationKind kind);
    CalibrationKind kind() const { return m_kind; }

    /// Sets every text in the current language.
    void retranslate();

    /// The page shown: 0 what to calibrate against, 1 the reading, 2 the result.
    int page() const { return m_page; }
    /// The standards found: the shipped ones, then the technician's own (reloaded on openFor).
    const QList<StandardSolution>& standards() const { return m_standards; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Caption
    {
        std::function<void(const QString&)> apply;
        QString key;
        QString german;
    };

    void buildSetupPage();
    void buildMeasurePage();
    void buildResultPage();
    QLabel* label(const char* name, const char* german);
    QPushButton* button(const char* name, const char* german);
    QGroupBox* group(const char* name, const char* german);
    QString text(const char* key, const char* german) const;
    void caption(const char* key, const char* german, std::function<void(const QString&)> apply);

    void loadReferenceData();
    void fillStandardList();
    void showStandardInfo();
    void showSensorInfo();
    void showKind();
    std::optional<StandardSolution> chosenStandard(QString* error) const;
    void saveOwnStandard();
    void startRun();
    void showPhase();
    void showReading();
    void showResult(const CalibrationRecord& record);
    QString valueText(double value) const;
    QString verdictText(CalibrationVerdict verdict) const;
    void showPage(int page);
    void fitToPage();

    CalibrationRun& m_run;
    const Texts& m_textsRef;
    WindowTexts m_texts;
    UserMessages& m_messages;
    CalibrationAssistantHooks m_hooks;
    CalibrationKind m_kind = CalibrationKind::CellConstant;
    std::vector<Caption> m_captions;
    QList<StandardSolution> m_standards;
    std::optional<PlatinumSensor> m_platinum;
    QString m_dataProblem;
    std::optional<CalibrationRecord> m_lastRecord;

    QList<QWidget*> m_pages;
    int m_page = 0;
    // Setup.
    QGroupBox* m_standardGroup = nullptr;
    QComboBox* m_standardList = nullptr;
    QLabel* m_standardInfo = nullptr;
    QWidget* m_ownBox = nullptr;
    QLineEdit* m_ownName = nullptr;
    QDoubleSpinBox* m_ownNominal = nullptr;
    QRadioButton* m_ownByTable = nullptr;
    QRadioButton* m_ownByCoefficient = nullptr;
    QPlainTextEdit* m_ownTable = nullptr;
    QDoubleSpinBox* m_ownCoefficient = nullptr;
    QLineEdit* m_lot = nullptr;
    QCheckBox* m_hasExpiry = nullptr;
    QDateEdit* m_expiry = nullptr;
    QLabel* m_expiryWarning = nullptr;
    QGroupBox* m_referenceGroup = nullptr;
    QDoubleSpinBox* m_reference = nullptr;
    QComboBox* m_sensorList = nullptr;
    QLabel* m_sensorInfo = nullptr;
    QDoubleSpinBox* m_tolerance = nullptr;
    QLabel* m_toleranceUnit = nullptr;
    QDoubleSpinBox* m_stableSeconds = nullptr;
    QDoubleSpinBox* m_stablePercent = nullptr;
    QLabel* m_stablePercentLabel = nullptr;
    QLabel* m_stablePercentUnit = nullptr;
    QDoubleSpinBox* m_stableKelvin = nullptr;
    QCheckBox* m_dryRun = nullptr;
    QLineEdit* m_technician = nullptr;
    QLineEdit* m_comment = nullptr;
    QLabel* m_setupProblem = nullptr;
    QScrollArea* m_setupScroll = nullptr; ///< the setup's inputs, scrolling on a short screen
    QPushButton* m_start = nullptr;
    // Measure.
    QLabel* m_phase = nullptr;
    QLabel* m_measureAgainst = nullptr;
    QLabel* m_valueCaption = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_temperature = nullptr;
    QLabel* m_referenceCaption = nullptr;
    QLabel* m_referenceValue = nullptr;
    QLabel* m_deviation = nullptr;
    QProgressBar* m_stability = nullptr;
    QLabel* m_stabilityText = nullptr;
    QLabel* m_roundText = nullptr;
    // Result.
    QLabel* m_verdict = nullptr;
    QLabel* m_reason = nullptr;
    QLabel* m_asFound = nullptr;
    QLabel* m_trims = nullptr;
    QLabel* m_asLeft = nullptr;
    QLabel* m_resultStandard = nullptr;
    QPushButton* m_certificate = nullptr;
};
