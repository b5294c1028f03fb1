/*
 * Prepares the editor model for the selected type, marking it unmodified only once the layout
 * steps are done.
 */
#include "editor/begin_configuration.h"

#include "model/app_state.h"
#include "model/editor_model.h"

void BeginConfiguration(EditorModel& editor, AppState& state)
{
    editor.setDeviceType(state.selectedDeviceType());
    editor.ShowDeviceTabs();
    editor.ApplyMeasuringRange();
    editor.markUnmodified();
    state.setDeviceTypeChosen(true);
}
