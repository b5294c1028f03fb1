#pragma once

#include "model/device_catalog.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

class EditorModel;
class Texts;

/// Kinds of configuration values; they decide how a value is written and read.
enum class FieldKind {
    Choice,      ///< index into a fixed list, -1 for none
    Flag,        ///< boolean
    Point,       ///< switch point, double
    Coefficient, ///< Device.LinWert, double
    Seconds,     ///< whole seconds, edited as text, stored as an integer
    SecondsText, ///< whole seconds, stored as typed
    Colour,      ///< 0x00BBGGRR
};

/// How a field is held by the configuration window's controls.
enum class Binding {
    Combo,      ///< a list's selected index
    RadioGroup, ///< one of the buttons in `radios` is selected; its position is the value
    Radio,      ///< a radio button's checked state; `falseControl`, when set, is checked for false
    Check,      ///< a check box
    Spin,       ///< a number box's value
    Edit,       ///< a text field
    ColorPanel, ///< a colour panel's colour
};

/// Every field of the record TKonfig, in the order the file writes them.
enum class FieldId {
    Zellenkonstante,
    Messbereich,
    TK_Nat,
    TK_Lin,
    LinWert,
    Temp_PTC,
    Temp_NTC,
    LED_rot_von,
    LED_rot_bis,
    LED_rot_color,
    LED_gruen_von,
    LED_gruen_bis,
    LED_gruen_color,
    RELAIS1_Quelle,
    RELAIS1_Funktion,
    RELAIS1_von,
    RELAIS1_bis,
    RELAIS1_VerzEin,
    RELAIS1_VerzAus,
    RELAIS1_Invertiert,
    RELAIS1_color,
    PIEZO_Aktiv,
    PIEZO_Von,
    PIEZO_Bis,
    PIEZO_VerzEin,
    PIEZO_VerzAus,
    PIEZO_Alarmfunktion,
    PIEZO_color,
    ANALOG1_Quelle,
    ANALOG1_Scale,
    ANALOG1_color,
    ANALOG2_Quelle,
    ANALOG2_Scale,
    ANALOG2_color,
    OPTO1_Quelle,
    OPTO1_Funktion,
    OPTO1_von,
    OPTO1_bis,
    OPTO1_VerzEin,
    OPTO1_VerzAus,
    OPTO1_Invertiert,
    OPTO1_Out1k,
    OPTO1_color,
    OPTO2_Quelle,
    OPTO2_Funktion,
    OPTO2_von,
    OPTO2_bis,
    OPTO2_VerzEin,
    OPTO2_VerzAus,
    OPTO2_Invertiert,
    OPTO2_Out1k,
    OPTO2_color,
};

/// One row of the TKonfig field table.
struct KonfigField
{
    FieldId id;
    Section section;
    const char* name; ///< record name, "RELAIS1.Quelle"
    const char* key;  ///< key as the file writes it, "quelle"
    FieldKind kind;
    Binding binding;
    double readDefault;          ///< taken when the file lacks the field or its value is invalid
    double initial;              ///< value of a new window, standard variant
    double initial1S;            ///< value of a new window, 1000 mS variant
    const char* readDefaultText; ///< SecondsText: read default and initial text
    const char* control;         ///< control of the standard variant
    const char* control1S;       ///< control of the 1000 mS variant (codes 7, 10, 11)
    const char* falseControl;    ///< Radio: the partner checked when the flag is false
    std::array<const char*, 3> radios; ///< RadioGroup: buttons for the values 0, 1, 2
    /// ApplyMeasuringRange reads this field: limits of later fields depend on it.
    bool drivesRange;
    /// Choice whose value outside 0..1 becomes 0 instead of leaving the list as it is.
    bool zeroOutsideList;
};

namespace TKonfig {

/// The whole table in write order.
std::span<const KonfigField> all();
const KonfigField& field(FieldId id);
/// By record name ("LED.rot_von"), case-insensitive; nullptr when unknown.
const KonfigField* find(const QString& name);

/// Section name as the file writes it ("RELAIS1").
QString sectionName(Section s);

/// The field set of a type in file write order: the fields of its sections, less
/// Device.Zellenkonstante for types without a cell-constant choice. Empty for an unknown code.
std::vector<const KonfigField*> FieldsOfType(int code);
/// Fields the loader of a type applies, in load order (code 3 also reads Temp).
std::vector<const KonfigField*> loadOrder(int code);
/// Code 3 writes Device.Version=1 as the first key of its Device section.
bool writesDeviceVersion(int code);

/// The control that holds a scalar field for a type (empty for a RadioGroup field).
QString controlOf(const KonfigField& f, int code);
/// The value a new window holds for the field.
double initialOf(const KonfigField& f, int code);

/// The field's current value from the model as the file writes it.
QString valueText(const EditorModel& model, const KonfigField& f, int code);
/// Applies a value as read from a file (nothing: the key is missing) with the loader's rules:
/// read defaults, choice ranges, clamping, flag partners.
void applyValueText(EditorModel& model, const KonfigField& f, int code,
                    const std::optional<QString>& text);

/// A whole number, optionally signed, within 32 bits.
[[nodiscard]] std::optional<int> parseInteger(const QString& text);
/// A decimal with "," as separator and an optional exponent; "." or anything else -> nothing.
[[nodiscard]] std::optional<double> parseDecimal(const QString& text);
/// General decimal form: up to 15 significant digits, no trailing zeros, "," separator.
QString formatDecimal(double value);
/// A delay text as a file keeps it: any whole number. On failure, `error` names the text, in
/// the language of `texts` when given.
[[nodiscard]] std::optional<int> parseDelayInteger(const QString& text, QString* error,
                                                   const Texts* texts = nullptr);
/// Whether a delay fits the one byte it has on the wire.
constexpr bool sendableDelay(int seconds)
{
    return seconds >= 0 && seconds <= 255;
}
/// A delay as it is sent: whole seconds 0..255. On failure, `error` names the text.
[[nodiscard]] std::optional<int> parseDelay(const QString& text, QString* error,
                                            const Texts* texts = nullptr);

} // namespace TKonfig
