/*
 * Supplies the shared calibration dialog with the names and captions for the cable compensation
 * and ties its two buttons to the temperature trim actions.
 */
#include "gui/dialogs/abgleich_temp_form.h"

#include "dialogs/dialog_actions.h"

namespace {

// The base class keeps a reference to this table, not a copy, so it must outlive the dialog.
const CalibrationFormLayout kLayout = {
    .windowClass = "TAbgleichTempForm",
    .objectName = "AbgleichTempForm",
    .caption = "Abgleich Temp",
    .prompt = "Label41",
    .promptText = "Neuer Komp. Wert:",
    .field = "FSE_TKOMP",
    .unit = "Label43",
    .unitText = "Ohm",
    .readPanel = "Panel5",
    .writePanel = "Panel2",
};

} // namespace

// Both callbacks capture `actions` by reference, so it must outlive the dialog.
AbgleichTempForm::AbgleichTempForm(CalibrationModel& model, DialogActions& actions,
                                   const Texts& texts, QWidget* parent)
    : CalibrationForm(
          kLayout, model, texts, [&actions] { actions.readTempTrim(); },
          [&actions] { actions.writeTempTrim(); }, parent)
{
}
