#pragma once

#include "gui/widgets/window_support.h"

#include <QDialog>

#include <functional>

class CalibrationModel;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class Texts;

/// How one calibration dialog names and labels its controls.
struct CalibrationFormLayout
{
    const char* windowClass;      ///< "TAbgleichZKForm"
    const char* objectName;       ///< "AbgleichZKForm"
    const char* caption;          ///< "Abgleich ZK"
    const char* prompt = nullptr; ///< label before the field, if any
    const char* promptText = nullptr;
    const char* field;      ///< the model's number field, "FSE_ZK"
    const char* unit;       ///< label after the field, "Label69"
    const char* unitText;   ///< "%"
    const char* readPanel;  ///< "Panel5", captioned "Lesen"
    const char* writePanel; ///< captioned "Schreiben"
};

/// A calibration fine-tuning dialog: one number field bound both ways to the CalibrationModel
/// and the panels "Lesen" and "Schreiben". Not modal; it lives for the whole program, so the
/// value survives closing and reopening.
class CalibrationForm : public QDialog
{
    Q_OBJECT
  public:
    /// Sets every fixed text in the current language.
    void retranslate();

  protected:
    CalibrationForm(const CalibrationFormLayout& layout, CalibrationModel& model,
                    const Texts& texts, std::function<void()> read, std::function<void()> write,
                    QWidget* parent);

  private:
    void showModelValue();

    const CalibrationFormLayout& m_layout;
    CalibrationModel& m_model;
    WindowTexts m_texts;
    QString m_field;
    QLabel* m_prompt = nullptr;
    QDoubleSpinBox* m_spin = nullptr;
    QLabel* m_unit = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_write = nullptr;
    bool m_showingModel = false;
};
