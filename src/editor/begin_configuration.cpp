#include "editor/begin_configuration.h"

#include "model/app_state.h"
#include "model/editor_model.h"

void BeginConfiguration(EditorModel& editor, AppState& state)
{
    // Started again for the same type, the working copy keeps its unsaved changes.
    const bool keepsChanges =
        editor.isModified() && editor.deviceType() == state.selectedDeviceType();
    editor.setDeviceType(state.selectedDeviceType());
    editor.ShowDeviceTabs();
    editor.ApplyMeasuringRange();
    if (!keepsChanges)
        editor.markUnmodified();
    state.setDeviceTypeChosen(true);
}
