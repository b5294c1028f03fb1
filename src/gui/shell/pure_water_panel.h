#pragma once

#include "calibration/pure_water.h"
#include "link/measured_values.h"

#include <QWidget>

#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class Workbench;

/// The start window's page "Reinwasser": checks for pure water on the live readings, worked
/// out only while the page is shown. The USP <645> stage 1 verdict on the uncompensated
/// conductivity with its margin, a relay switch point at a chosen share of the limit, the
/// linear temperature coefficient from readings at two temperatures (offered for LinWert of
/// the configuration window), and the total dissolved solids with a chosen factor.
class PureWaterPanel : public QWidget
{
    Q_OBJECT
  public:
    /// `standardsFolder` holds the USP data file.
    PureWaterPanel(Workbench& bench, const QString& standardsFolder, QWidget* parent = nullptr);

    /// Sets every text in the current language.
    void retranslate();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void reading(const MeasuredReading& reading);
    void refresh();
    void showAnswers();
    void takePoint(int index);
    void showCoefficient();
    void applyCoefficient();
    QString text(const char* key, const char* german) const;

    Workbench& m_bench;
    std::optional<UspStage1Limits> m_limits;
    QString m_limitsProblem;
    bool m_noFolder = false;
    std::optional<MeasuredReading> m_latest;
    struct Point
    {
        double kappa;
        double temperatureC;
    };
    std::optional<Point> m_points[2];
    std::optional<double> m_alpha;

    QLabel* m_values = nullptr;
    QLabel* m_uspCaption = nullptr;
    QLabel* m_uspVerdict = nullptr;
    QLabel* m_uspSource = nullptr;
    QLabel* m_switchCaption = nullptr;
    QDoubleSpinBox* m_switchPercent = nullptr;
    QLabel* m_switchPoint = nullptr;
    QLabel* m_alphaCaption = nullptr;
    QPushButton* m_point1 = nullptr;
    QPushButton* m_point2 = nullptr;
    QLabel* m_pointsText = nullptr;
    QLabel* m_alphaText = nullptr;
    QPushButton* m_applyAlpha = nullptr;
    QLabel* m_tdsCaption = nullptr;
    QLabel* m_tdsFactorCaption = nullptr;
    QDoubleSpinBox* m_tdsFactor = nullptr;
    QLabel* m_tds = nullptr;
};
