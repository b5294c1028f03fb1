/*
 * Supplies the shared calibration dialog with the names and captions for the cell trim and ties
 * its two buttons to the matching read and write actions.
 */
#include "gui/dialogs/abgleich_zk_form.h"

#include "dialogs/dialog_actions.h"

namespace {

// `prompt` stays null, so the base class creates no label before the field.
const CalibrationFormLayout kLayout = {
    .windowClass = "TAbgleichZKForm",
    .objectName = "AbgleichZKForm",
    .caption = "Abgleich ZK",
    .field = "FSE_ZK",
    .unit = "Label69",
    .unitText = "%",
    .readPanel = "Panel5",
    .writePanel = "Panel4",
};

} // namespace

AbgleichZKForm::AbgleichZKForm(CalibrationModel& model, DialogActions& actions, const Texts& texts,
                               QWidget* parent)
    : CalibrationForm(
          kLayout, model, texts, [&actions] { actions.readCellTrim(); },
          [&actions] { actions.writeCellTrim(); }, parent)
{
}
