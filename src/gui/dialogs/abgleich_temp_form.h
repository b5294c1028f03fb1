#pragma once

#include "gui/dialogs/calibration_form.h"

class DialogActions;

/// "Abgleich Temp" (TAbgleichTempForm): the cable compensation FSE_TKOMP in ohms.
class AbgleichTempForm : public CalibrationForm
{
    Q_OBJECT
  public:
    AbgleichTempForm(CalibrationModel& model, DialogActions& actions, const Texts& texts,
                     QWidget* parent = nullptr);
};
