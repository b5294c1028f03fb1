#pragma once

#include "gui/dialogs/calibration_form.h"

class DialogActions;

/// "Abgleich ZK" (TAbgleichZKForm): the cell-constant correction FSE_ZK in per cent.
class AbgleichZKForm : public CalibrationForm
{
    Q_OBJECT
  public:
    AbgleichZKForm(CalibrationModel& model, DialogActions& actions, const Texts& texts,
                   QWidget* parent = nullptr);
};
