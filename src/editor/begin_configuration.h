#pragma once

class AppState;
class EditorModel;

/// Start: lays the configuration window's model out for the selected device type (type, pages,
/// range state) and takes that as its unmodified state, unless it has unsaved changes for that
/// same type, which it keeps; the type then counts as chosen. The
/// start window runs it before the window opens, the command-line tool before it touches a
/// configuration.
void BeginConfiguration(EditorModel& editor, AppState& state);
