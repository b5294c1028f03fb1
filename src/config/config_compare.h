#pragma once

#include "config/konfig_fields.h"

#include <QString>
#include <QStringList>

#include <vector>

class EditorModel;
class Texts;
class UserMessages;

/// One field of two configurations of the same device type, as the window would show them.
struct FieldComparison
{
    const KonfigField* field = nullptr;
    QString caption; ///< "LEDs: rot von" in the current language
    QString valueA;  ///< display value without unit ("20,0", "100µS", "ja")
    QString valueB;
    QString unitA; ///< "µS", "°C", "%", "s" or empty
    QString unitB;
    bool sent = true; ///< carried in the configuration block (false: kept only in the file)
    bool differs = false;
};

namespace ConfigCompare {

/// Lays a model out for a type as Start does for the window: type, pages, range state, and the
/// values taken as unmodified.
void prepareModel(EditorModel& model, int code);

/// Loads a .kez file into a model prepared for the type, with the loader's rules. False with the
/// reason in `error` when the file cannot be read or the loader rejected it.
[[nodiscard]] bool loadFile(EditorModel& model, const QString& path, int code,
                            UserMessages& messages, QString* error);

/// Whether the transmitter receives the field; colours live only in the file.
bool isSent(const KonfigField& f);

/// The field's caption as the window's page and control show it ("Relais: Einschaltverzögerung").
QString caption(const KonfigField& f, int code, const Texts& texts);
/// `message` about the field held by `control`, led by the field's caption ("Relais:
/// Einschaltverzögerung: ..."); the message alone for a control of no field.
QString fieldMessage(const QString& control, int code, const Texts& texts, const QString& message);
/// Asks the texts for every caption and word the comparison uses (so they reach the template).
void askEveryText(const Texts& texts);

/// The field's value in display units, without its unit.
QString displayValue(const EditorModel& model, const KonfigField& f, int code, const Texts& texts);
/// The field's unit as shown beside its control; empty when it has none.
QString displayUnit(const EditorModel& model, const KonfigField& f, int code);

/// Every field of the type's field table, in file order. Two sides are equal in a field when
/// the value as the file stores it and the unit are the same.
std::vector<FieldComparison> compare(const EditorModel& a, const EditorModel& b, int code,
                                     const Texts& texts);
/// True when no field differs.
bool allEqual(const std::vector<FieldComparison>& rows);

/// One line per row: "SECTION.key: <a> → <b> unit" ("... = ..." for an equal row); a field that
/// is not sent ends in " [file only]".
QStringList textLines(const std::vector<FieldComparison>& rows);
/// Semicolon-separated with a header line; values keep the program's decimal comma.
QString csv(const std::vector<FieldComparison>& rows, const QString& nameA, const QString& nameB);

/// Takes the values of `fields` from `source` into `target` the way the loader would, in load
/// order, then lays out range and charts again. Other fields stay as they are.
void takeOver(EditorModel& target, const EditorModel& source,
              const std::vector<const KonfigField*>& fields, int code);

/// What a take-over with its range did beyond the fields asked for.
struct TakeOverResult
{
    /// Range fields taken along (range, cell constant, an output's source or function): a
    /// switch point of the other side means its value in the other side's range.
    std::vector<const KonfigField*> alsoTaken;
    /// Fields asked for that still differ afterwards (a value the working copy cannot hold).
    std::vector<const KonfigField*> notTaken;
};

/// takeOver() for fields picked in the comparison: a switch point whose range differs between
/// the sides brings the differing range fields of the device and of its output along, so it
/// keeps the value it shows there. Says what it took along and what it could not take.
[[nodiscard]] TakeOverResult takeOverWithRange(EditorModel& target, const EditorModel& source,
                                               const std::vector<const KonfigField*>& fields,
                                               int code);

} // namespace ConfigCompare
