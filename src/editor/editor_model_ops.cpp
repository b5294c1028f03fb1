// Placeholder: the editor operations are being written (range rules, pages, handlers).
#include "editor/editor_model.h"

// Passes the userSet calls on to the model's plain setters, so a value entered by the user takes
// the same path as one set by code. An empty array from outputTestPayload makes EditorActions send
// nothing and open no progress dialog.
void EditorModel::ShowDeviceTabs() {}
void EditorModel::ApplyMeasuringRange() {}
void EditorModel::UpdateAnalogScaleLabels() {}
void EditorModel::TranslateChoiceLists() {}
void EditorModel::userSetIndex(const QString& name, int index) { setIndex(name, index); }
void EditorModel::userSetValue(const QString& name, double value) { setValue(name, value); }
void EditorModel::userSetChecked(const QString& name, bool on) { setChecked(name, on); }
void EditorModel::userSetText(const QString& name, const QString& text) { setText(name, text); }
void EditorModel::userSetColor(const QString& name, int color) { setColor(name, color); }
void EditorModel::onChanged(const QString&) {}
QByteArray EditorModel::outputTestPayload(const QString&) const { return {}; }
