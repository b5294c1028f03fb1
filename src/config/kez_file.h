#pragma once

#include <QString>

class EditorModel;
class IniDocument;
class UserMessages;

/// The file name a configuration is saved under: ".kez" is appended unless the file name's
/// extension (from its last ".") is exactly ".kez"; case counts.
QString WithKezExtension(const QString& path);

/// Checks every delay that the file stores as an integer (relay and signaller) before
/// anything is written. On failure, `error` names the offending text.
[[nodiscard]] bool CheckKezDelays(const EditorModel& model, int code, QString* error);

/// Writes the configuration of a type into a document: Prog first, then the type's keys in
/// file order. Keys the type does not write stay as they are. The delays must have passed
/// CheckKezDelays.
void WriteKez(IniDocument& doc, const EditorModel& model, int code);

/// Saves the configuration into a .kez file, keeping what the old file holds beyond it. The
/// file is replaced as a whole, so a failed save leaves the old file as it was. False with a
/// message in `error` (an invalid delay, the file system's error); false for an unknown code.
[[nodiscard]] bool SaveKez(const QString& path, const EditorModel& model, int code, QString* error);

/// Loads a document into the model for a type: checks Prog.Type (message and nothing loaded
/// when it is not "Konfigsoftware") and Prog.Version (message, loading goes on), applies the
/// type's fields, lays out range and pages again. False when nothing was loaded.
[[nodiscard]] bool LoadKezDocument(const IniDocument& doc, EditorModel& model, int code,
                                   UserMessages& messages);
/// The same from a file; a missing file reads as empty.
[[nodiscard]] bool LoadKez(const QString& path, EditorModel& model, int code,
                           UserMessages& messages);
