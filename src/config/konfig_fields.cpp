/*
 * Holds one table row per configuration value and uses it to turn editor controls into file text
 * and back. FieldsOfType picks a type's rows in write order and valueText formats each from the
 * model; loadOrder picks them in kLoadOrder's sequence and applyValueText sets the controls,
 * falling back to the row's defaults. What differs between values is data in the row (kind,
 * binding, second control, flags), and the switches on the kind do the rest. Decimal numbers use a
 * comma in the file, whatever the system's locale. The delay parsers at the end serve both the
 * file and the sending side.
 */
#include "config/konfig_fields.h"

#include "base/texts.h"

#include "model/editor_model.h"
#include "model/output_controls.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

using F = FieldId;
using S = Section;

namespace Out = OutputControls;

// For rows that are no radio group; only Binding::RadioGroup looks at these names.
constexpr std::array<const char*, 3> kNoRadios = {nullptr, nullptr, nullptr};

// Fills KonfigField by position, so a member added or moved there has to be followed here.
// `initial` goes in twice, the second time as the value for the 1000 mS controls. readDefault and
// initial are independent: the first stands in for a missing or unreadable file value, the second
// is what initialOf gives.
constexpr KonfigField row(F id, S s, const char* name, const char* key, FieldKind kind,
                          Binding binding, double readDefault, double initial, const char* control,
                          const char* control1S = nullptr)
{
    return {id,      s,       name,    key,       kind,    binding,   readDefault, initial,
            initial, nullptr, control, control1S, nullptr, kNoRadios, false,       false};
}

// A combo box whose list index is the file value, so reordering a list changes the meaning of
// files already saved.
constexpr KonfigField choice(F id, S s, const char* name, const char* key, double readDefault,
                             double initial, const char* control)
{
    return row(id, s, name, key, FieldKind::Choice, Binding::Combo, readDefault, initial, control);
}

// Marks a row whose value ApplyMeasuringRange depends on. LoadKezDocument runs the range after a
// run of such rows, before the first row without the mark. Works on a copy, so it can be nested
// with zeroOutside.
constexpr KonfigField drives(KonfigField f)
{
    f.drivesRange = true;
    return f;
}

// For lists where only index 0 and 1 count on loading: a file value of 5 or -1 selects entry 0.
// Without the mark such an index goes to setIndex and the control may keep its old entry.
constexpr KonfigField zeroOutside(KonfigField f)
{
    f.zeroOutsideList = true;
    return f;
}

// The defaults are bool here but numbers in the row, where applyValueText tests readDefault
// against 0.
constexpr KonfigField flagRadio(F id, S s, const char* name, const char* key, bool readDefault,
                                bool initial, const char* control, const char* control1S = nullptr)
{
    return row(id, s, name, key, FieldKind::Flag, Binding::Radio, readDefault ? 1 : 0,
               initial ? 1 : 0, control, control1S);
}

constexpr KonfigField flagCheck(F id, S s, const char* name, const char* key, bool readDefault,
                                bool initial, const char* control)
{
    return row(id, s, name, key, FieldKind::Flag, Binding::Check, readDefault ? 1 : 0,
               initial ? 1 : 0, control);
}

// Two radio buttons behind one flag: "0" is loaded by checking the partner instead of unchecking
// this one. The defaults differ on purpose of the table: a file without the key selects the
// partner, while the initial state is this control.
constexpr KonfigField out1k(F id, S s, const char* name, const char* control,
                            const char* partner100)
{
    KonfigField f = flagRadio(id, s, name, "Out1k", false, true, control);
    f.falseControl = partner100;
    return f;
}

constexpr KonfigField point(F id, S s, const char* name, const char* key, double readDefault,
                            double initial, const char* control)
{
    return row(id, s, name, key, FieldKind::Point, Binding::Spin, readDefault, initial, control);
}

// A missing key reads as 0 whatever the initial value is: PIEZO.VerzEin starts at 8 but loads as 0
// from a file that lacks it.
constexpr KonfigField seconds(F id, S s, const char* name, const char* key, double initial,
                              const char* control)
{
    return row(id, s, name, key, FieldKind::Seconds, Binding::Edit, 0, initial, control);
}

// The text passes through as it stands, with no integer check on saving: CheckKezDelays looks at
// FieldKind::Seconds only. The default is a text as well and applies when the key is missing.
constexpr KonfigField secondsText(F id, S s, const char* name, const char* key, const char* control)
{
    KonfigField f = row(id, s, name, key, FieldKind::SecondsText, Binding::Edit, 0, 0, control);
    f.readDefaultText = "0";
    return f;
}

// The key is the same in each section that has one colour. The LED section has two, so its rows
// name their own keys and call row directly.
constexpr KonfigField colour(F id, S s, const char* name, double readDefault, double initial,
                             const char* control)
{
    return row(id, s, name, "color", FieldKind::Colour, Binding::ColorPanel, readDefault, initial,
               control);
}

// Has no single control, so controlOf gives an empty name for it. The file value is the position
// in `radios`, which must therefore keep its order.
constexpr KonfigField cellConstant()
{
    KonfigField f = row(F::Zellenkonstante, S::Device, "Device.Zellenkonstante", "Zellenkonstante",
                        FieldKind::Choice, Binding::RadioGroup, 0, 0, nullptr);
    f.radios = {"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"};
    f.drivesRange = true;
    return f;
}

// The 1000 mS type has its own range list in a second combo box, with index 1 as the initial entry
// instead of 10.
constexpr KonfigField measuringRange()
{
    KonfigField f =
        row(F::Messbereich, S::Device, "Device.Messbereich", "Messbereich", FieldKind::Choice,
            Binding::Combo, 0, 10, "CB_Messbereich", "CB_Messbereich_1S");
    f.initial1S = 1;
    f.drivesRange = true;
    return f;
}

// Rows in file write order; a row's position is its FieldId.
const std::array kFields = {
    cellConstant(),
    measuringRange(),
    flagRadio(F::TK_Nat, S::Device, "Device.TK_Nat", "TK_Nat", true, true, "RB_TK_NAT",
              "RB_TK_NAT_1S"),
    flagRadio(F::TK_Lin, S::Device, "Device.TK_Lin", "TK_Lin", false, false, "RB_TK_LIN",
              "RB_TK_LIN_1S"),
    row(F::LinWert, S::Device, "Device.LinWert", "LinWert", FieldKind::Coefficient, Binding::Spin,
        0, 0, "SE_TK_LIN", "SE_TK_LIN_1S"),

    flagRadio(F::Temp_PTC, S::Temp, "Temp.PTC", "PTC", true, false, "RB_ST_PTC"),
    flagRadio(F::Temp_NTC, S::Temp, "Temp.NTC", "NTC", false, true, "RB_ST_NTC"),

    point(F::LED_rot_von, S::LED, "LED.rot_von", "rot_von", 160, 20, Out::kRedLed.lower),
    point(F::LED_rot_bis, S::LED, "LED.rot_bis", "rot_bis", 200, 100, Out::kRedLed.upper),
    row(F::LED_rot_color, S::LED, "LED.rot_color", "rot_color", FieldKind::Colour,
        Binding::ColorPanel, 255, 255, Out::kRedLed.colorPanel),
    point(F::LED_gruen_von, S::LED, "LED.gruen_von", "gruen_von", 40, 0, Out::kGreenLed.lower),
    point(F::LED_gruen_bis, S::LED, "LED.gruen_bis", "gruen_bis", 120, 50, Out::kGreenLed.upper),
    row(F::LED_gruen_color, S::LED, "LED.gruen_color", "gruen_color", FieldKind::Colour,
        Binding::ColorPanel, 32768, 32768, Out::kGreenLed.colorPanel),

    drives(zeroOutside(choice(F::RELAIS1_Quelle, S::RELAIS1, "RELAIS1.Quelle", "quelle", 0, 0,
                              Out::kRelay.source))),
    drives(zeroOutside(choice(F::RELAIS1_Funktion, S::RELAIS1, "RELAIS1.Funktion", "Funktion", 0, 0,
                              Out::kRelay.function))),
    point(F::RELAIS1_von, S::RELAIS1, "RELAIS1.von", "von", 120, 20, Out::kRelay.lower),
    point(F::RELAIS1_bis, S::RELAIS1, "RELAIS1.bis", "bis", 160, 100, Out::kRelay.upper),
    seconds(F::RELAIS1_VerzEin, S::RELAIS1, "RELAIS1.VerzEin", "VerzEin", 0, Out::kRelay.delayOn),
    seconds(F::RELAIS1_VerzAus, S::RELAIS1, "RELAIS1.VerzAus", "VerzAus", 0, Out::kRelay.delayOff),
    flagCheck(F::RELAIS1_Invertiert, S::RELAIS1, "RELAIS1.Invertiert", "Invertiert", false, false,
              Out::kRelay.invert),
    colour(F::RELAIS1_color, S::RELAIS1, "RELAIS1.color", 32768, 16711680, Out::kRelay.colorPanel),

    flagCheck(F::PIEZO_Aktiv, S::PIEZO, "PIEZO.Aktiv", "Aktiv", true, true, Out::kBuzzer.active),
    point(F::PIEZO_Von, S::PIEZO, "PIEZO.Von", "Von", 120, 95, Out::kBuzzer.lower),
    point(F::PIEZO_Bis, S::PIEZO, "PIEZO.Bis", "Bis", 200, 100, Out::kBuzzer.upper),
    seconds(F::PIEZO_VerzEin, S::PIEZO, "PIEZO.VerzEin", "VerzEin", 8, Out::kBuzzer.delayOn),
    seconds(F::PIEZO_VerzAus, S::PIEZO, "PIEZO.VerzAus", "VerzAus", 0, Out::kBuzzer.delayOff),
    flagCheck(F::PIEZO_Alarmfunktion, S::PIEZO, "PIEZO.Alarmfunktion", "Alarmfunktion", false,
              false, Out::kBuzzer.alarm),
    colour(F::PIEZO_color, S::PIEZO, "PIEZO.color", 32768, 16711935, Out::kBuzzer.colorPanel),

    choice(F::ANALOG1_Quelle, S::ANALOG1, "ANALOG1.Quelle", "Quelle", 1, 1, Out::kAnalog1.source),
    choice(F::ANALOG1_Scale, S::ANALOG1, "ANALOG1.Scale", "Scale", 0, 0, Out::kAnalog1.scale),
    colour(F::ANALOG1_color, S::ANALOG1, "ANALOG1.color", 65280, 65280, Out::kAnalog1.colorPanel),
    choice(F::ANALOG2_Quelle, S::ANALOG2, "ANALOG2.Quelle", "Quelle", 1, 0, Out::kAnalog2.source),
    choice(F::ANALOG2_Scale, S::ANALOG2, "ANALOG2.Scale", "Scale", 0, 0, Out::kAnalog2.scale),
    colour(F::ANALOG2_color, S::ANALOG2, "ANALOG2.color", 65535, 65535, Out::kAnalog2.colorPanel),

    drives(choice(F::OPTO1_Quelle, S::OPTO1, "OPTO1.Quelle", "quelle", 0, 0, Out::kOpto1.source)),
    drives(choice(F::OPTO1_Funktion, S::OPTO1, "OPTO1.Funktion", "Funktion", 0, 0,
                  Out::kOpto1.function)),
    point(F::OPTO1_von, S::OPTO1, "OPTO1.von", "von", 120, 4000, Out::kOpto1.lower),
    point(F::OPTO1_bis, S::OPTO1, "OPTO1.bis", "bis", 100, 5000, Out::kOpto1.upper),
    secondsText(F::OPTO1_VerzEin, S::OPTO1, "OPTO1.VerzEin", "VerzEin", Out::kOpto1.delayOn),
    secondsText(F::OPTO1_VerzAus, S::OPTO1, "OPTO1.VerzAus", "VerzAus", Out::kOpto1.delayOff),
    flagCheck(F::OPTO1_Invertiert, S::OPTO1, "OPTO1.Invertiert", "Invertiert", false, false,
              Out::kOpto1.invert),
    out1k(F::OPTO1_Out1k, S::OPTO1, "OPTO1.Out1k", Out::kOpto1.out1k, Out::kOpto1.out100),
    colour(F::OPTO1_color, S::OPTO1, "OPTO1.color", 14720512, 14720512, Out::kOpto1.colorPanel),

    drives(choice(F::OPTO2_Quelle, S::OPTO2, "OPTO2.Quelle", "quelle", 0, 0, Out::kOpto2.source)),
    drives(choice(F::OPTO2_Funktion, S::OPTO2, "OPTO2.Funktion", "Funktion", 0, 0,
                  Out::kOpto2.function)),
    point(F::OPTO2_von, S::OPTO2, "OPTO2.von", "von", 60, 4000, Out::kOpto2.lower),
    point(F::OPTO2_bis, S::OPTO2, "OPTO2.bis", "bis", 100, 5000, Out::kOpto2.upper),
    secondsText(F::OPTO2_VerzEin, S::OPTO2, "OPTO2.VerzEin", "VerzEin", Out::kOpto2.delayOn),
    secondsText(F::OPTO2_VerzAus, S::OPTO2, "OPTO2.VerzAus", "VerzAus", Out::kOpto2.delayOff),
    flagCheck(F::OPTO2_Invertiert, S::OPTO2, "OPTO2.Invertiert", "Invertiert", false, false,
              Out::kOpto2.invert),
    out1k(F::OPTO2_Out1k, S::OPTO2, "OPTO2.Out1k", Out::kOpto2.out1k, Out::kOpto2.out100),
    colour(F::OPTO2_color, S::OPTO2, "OPTO2.color", 1704162, 1704162, Out::kOpto2.colorPanel),
};

// The loader's order. The range and cell constant come first so that the file's cell
// constant is judged by the file's range; the analog outputs read their span before the source.
const std::array kLoadOrder = {
    F::Messbereich,
    F::Zellenkonstante,
    F::LinWert,
    F::TK_Nat,
    F::TK_Lin,
    F::Temp_PTC,
    F::Temp_NTC,
    F::OPTO1_Quelle,
    F::OPTO1_Funktion,
    F::OPTO1_von,
    F::OPTO1_bis,
    F::OPTO1_VerzEin,
    F::OPTO1_VerzAus,
    F::OPTO1_Invertiert,
    F::OPTO1_Out1k,
    F::OPTO1_color,
    F::OPTO2_Quelle,
    F::OPTO2_Funktion,
    F::OPTO2_von,
    F::OPTO2_bis,
    F::OPTO2_VerzEin,
    F::OPTO2_VerzAus,
    F::OPTO2_Invertiert,
    F::OPTO2_Out1k,
    F::OPTO2_color,
    F::LED_rot_von,
    F::LED_rot_bis,
    F::LED_rot_color,
    F::LED_gruen_von,
    F::LED_gruen_bis,
    F::LED_gruen_color,
    F::RELAIS1_Quelle,
    F::RELAIS1_Funktion,
    F::RELAIS1_von,
    F::RELAIS1_bis,
    F::RELAIS1_VerzEin,
    F::RELAIS1_VerzAus,
    F::RELAIS1_Invertiert,
    F::RELAIS1_color,
    F::PIEZO_Aktiv,
    F::PIEZO_Von,
    F::PIEZO_Bis,
    F::PIEZO_VerzEin,
    F::PIEZO_VerzAus,
    F::PIEZO_Alarmfunktion,
    F::PIEZO_color,
    F::ANALOG1_Scale,
    F::ANALOG1_Quelle,
    F::ANALOG1_color,
    F::ANALOG2_Scale,
    F::ANALOG2_Quelle,
    F::ANALOG2_color,
};
// A new row needs an entry in the load order too. The sizes are compared, not the ids, so each id
// has to be listed exactly once by hand.
static_assert(kLoadOrder.size() == kFields.size());

/// What a type's file does beyond its catalogue sections.
struct FileExtras
{
    int code;
    // A mask of Section values, tested bit by bit in typeHasField.
    unsigned readOnlySections; ///< read on load, never written
    bool writesDeviceVersion;
};

// Type 3 takes the Temp keys from a file that has them but leaves them out when saving, and
// WriteKez adds a Version key to its Device section.
constexpr std::array kFileExtras = {
    FileExtras{3, static_cast<unsigned>(S::Temp), true},
};

// Null for a type without an entry, which callers take as no extras.
const FileExtras* extrasOf(int code)
{
    for (const FileExtras& e : kFileExtras)
        if (e.code == code)
            return &e;
    return nullptr;
}

// The cell constant is tested first: it lies in the Device section, so the section test alone
// would give it to types that offer no choice of it.
bool typeHasField(const DeviceType& type, const KonfigField& f, unsigned extraSections)
{
    if (f.id == F::Zellenkonstante && !type.hasCellConstantChoice())
        return false;
    return type.has(f.section) || (extraSections & static_cast<unsigned>(f.section)) != 0;
}

bool is1000mS(int code)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    // An unknown code counts as not 1000 mS and so gets the ordinary controls.
    return type && type->is1000mS;
}

QString name(const char* control)
{
    return controlName(control);
}

int radioGroupValue(const EditorModel& model, const KonfigField& f)
{
    // The first checked button wins, and its position is the value written.
    for (int i = 0; i < static_cast<int>(f.radios.size()); ++i)
        if (model.checked(name(f.radios[static_cast<std::size_t>(i)])))
            return i;
    return 0; // none selected is written as the first choice
}

} // namespace

namespace TKonfig {

std::span<const KonfigField> all()
{
    // Views the static table, so the rows and pointers to them stay valid while the program runs.
    return kFields;
}

const KonfigField& field(FieldId id)
{
    // Direct indexing, with no search and no range check. It holds only while the rows of kFields
    // stand in the order of FieldId; a row put elsewhere would shift every later lookup.
    return kFields[static_cast<std::size_t>(id)];
}

// Searches the full record name such as "OPTO1.von", because a bare key like "von" occurs in
// several sections. Case is ignored; null when there is no such row.
const KonfigField* find(const QString& recordName)
{
    for (const KonfigField& f : kFields)
        if (recordName.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString sectionName(Section s)
{
    // These names are the section headers in the file. After renaming one, older files would still
    // load, but the keys of that section would count as missing and get their read defaults. The
    // return after the switch covers a value that is no single section, such as a mask of two.
    switch (s) {
    case S::Device:
        return QStringLiteral("Device");
    case S::Temp:
        return QStringLiteral("Temp");
    case S::LED:
        return QStringLiteral("LED");
    case S::RELAIS1:
        return QStringLiteral("RELAIS1");
    case S::PIEZO:
        return QStringLiteral("PIEZO");
    case S::ANALOG1:
        return QStringLiteral("ANALOG1");
    case S::ANALOG2:
        return QStringLiteral("ANALOG2");
    case S::OPTO1:
        return QStringLiteral("OPTO1");
    case S::OPTO2:
        return QStringLiteral("OPTO2");
    }
    return {};
}

// The rows that are saved, in table order. An unknown code gives an empty list.
std::vector<const KonfigField*> FieldsOfType(int code)
{
    std::vector<const KonfigField*> list;
    const DeviceType* type = DeviceCatalog::byCode(code);
    if (!type)
        return list;
    list.reserve(kFields.size());
    for (const KonfigField& f : kFields)
        if (typeHasField(*type, f, 0))
            list.push_back(&f);
    return list;
}

// The rows that are loaded. Unlike FieldsOfType it lets in the type's read-only sections, so for
// such a type this list can be longer than the one written.
std::vector<const KonfigField*> loadOrder(int code)
{
    std::vector<const KonfigField*> list;
    const DeviceType* type = DeviceCatalog::byCode(code);
    if (!type)
        return list;
    const FileExtras* extras = extrasOf(code);
    const unsigned extraSections = extras ? extras->readOnlySections : 0;
    list.reserve(kLoadOrder.size());
    for (FieldId id : kLoadOrder)
        if (typeHasField(*type, field(id), extraSections))
            list.push_back(&field(id));
    return list;
}

bool writesDeviceVersion(int code)
{
    const FileExtras* extras = extrasOf(code);
    return extras && extras->writesDeviceVersion;
}

QString controlOf(const KonfigField& f, int code)
{
    // The second control counts only when the row has one and the type is a 1000 mS one; all other
    // rows share a control between the types. Reading, writing and the delay check go through
    // here, so they agree on the control.
    if (f.control1S && is1000mS(code))
        return name(f.control1S);
    return f.control ? name(f.control) : QString();
}

double initialOf(const KonfigField& f, int code)
{
    // Tied to control1S like controlOf: an initial1S set on a row without a second control has no
    // effect.
    return f.control1S && is1000mS(code) ? f.initial1S : f.initial;
}

QString valueText(const EditorModel& model, const KonfigField& f, int code)
{
    const QString control = controlOf(f, code);
    switch (f.kind) {
    case FieldKind::Choice:
        if (f.binding == Binding::RadioGroup)
            return QString::number(radioGroupValue(model, f));
        return QString::number(model.index(control));
    case FieldKind::Flag:
        return model.checked(control) ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Point:
    case FieldKind::Coefficient:
        return formatDecimal(model.value(control));
    // A readable number is written in plain form, "007" as "7". Other text goes out unchanged,
    // which is why SaveKez runs CheckKezDelays before it writes.
    case FieldKind::Seconds: {
        const QString text = model.text(control);
        const std::optional<int> seconds = parseInteger(text);
        return seconds ? QString::number(*seconds) : text;
    }
    case FieldKind::SecondsText:
        return model.text(control);
    case FieldKind::Colour:
        return QString::number(model.color(control));
    }
    return {};
}

void applyValueText(EditorModel& model, const KonfigField& f, int code,
                    const std::optional<QString>& value)
{
    const QString control = controlOf(f, code);
    // A missing key and an empty value look the same from here on and both lead to the read
    // default. Only SecondsText asks `value` again: missing gives "0", while an empty text stays
    // empty.
    const QString text = value.value_or(QString());
    const auto integerOr = [&](double fallback) {
        return parseInteger(text).value_or(static_cast<int>(fallback));
    };
    switch (f.kind) {
    case FieldKind::Choice: {
        int index = integerOr(f.readDefault);
        if (f.binding == Binding::RadioGroup) {
            // Anything but 1 or 2, negative numbers included, picks the first button, so the array
            // index stays within the three names.
            const std::size_t button =
                (index == 1 || index == 2) ? static_cast<std::size_t>(index) : 0;
            model.setChecked(name(f.radios[button]), true);
            return;
        }
        if (f.zeroOutsideList && (index < 0 || index > 1))
            index = 0;
        model.setIndex(control, index); // an index the list does not hold is ignored
        return;
    }
    case FieldKind::Flag: {
        // Only the first character counts: "1" and "10" are on, "0" and "true" are off.
        const bool on = text.isEmpty() ? f.readDefault != 0 : text.at(0) == QLatin1Char('1');
        if (on)
            model.setChecked(control, true);
        else if (f.falseControl)
            model.setChecked(name(f.falseControl), true);
        else
            model.setChecked(control, false);
        return;
    }
    case FieldKind::Point:
    case FieldKind::Coefficient: {
        // Text that parseDecimal refuses is replaced by the default, not cut to its readable part:
        // "12.5" on LED.rot_von gives 160, "12,5" gives 12.5.
        const double v = parseDecimal(text).value_or(f.readDefault);
        model.setValue(control, v);
        return;
    }
    case FieldKind::Seconds:
        model.setText(control, QString::number(integerOr(f.readDefault)));
        return;
    case FieldKind::SecondsText:
        model.setText(control, value ? text : QString::fromLatin1(f.readDefaultText));
        return;
    case FieldKind::Colour:
        model.setColor(control, integerOr(f.readDefault));
        return;
    }
}

// Decimal digits only, so "0x10" is refused, as are empty text and numbers beyond the range of
// int.
std::optional<int> parseInteger(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> parseDecimal(const QString& text)
{
    // "." is the thousands separator of the program's number format; a value holding one was
    // written with another format and is not trusted.
    if (text.contains(QLatin1Char('.')))
        return std::nullopt;
    QString c = text;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(c, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString formatDecimal(double value)
{
    // Negative zero also equals 0 and loses its sign here. Infinity and NaN are written as words
    // that parseDecimal turns down, so on loading they end in the read default.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    // 'e' with 14 decimals rounds to 15 significant digits: "-d.ddddddddddddddde+XX". The
    // digits are gathered in place: a file write formats every point.
    const QString e = QString::number(value, 'e', 14);
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    // The part behind the "e" has a sign and at least two digits; toInt accepts "+01" as 1.
    const int exponent = QStringView(e).sliced(ePos + 1).toInt();
    bool negative = false;
    std::array<char16_t, 32> digits{};
    qsizetype count = 0;
    for (const QChar c : QStringView(e).first(ePos)) {
        if (c == QLatin1Char('-'))
            negative = true;
        else if (c != QLatin1Char('.') && count < static_cast<qsizetype>(digits.size()))
            digits[static_cast<std::size_t>(count++)] = c.unicode();
    }
    // Stops at one digit, so the branches below can count on a first digit.
    while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == u'0')
        --count;
    const QStringView all(digits.data(), count);

    QString out;
    out.reserve(count + 24);
    if (negative)
        out += QLatin1Char('-');
    // Very small and very large values keep an exponent: 1e15 gives "1E15" and 0.00000015 gives
    // "1,5E-7". parseDecimal reads this form back.
    if (exponent < -5 || exponent >= 15) {
        out += all.first(1);
        if (count > 1) {
            out += QLatin1Char(',');
            out += all.sliced(1);
        }
        out += QLatin1Char('E');
        out += QString::number(exponent);
    } else if (exponent < 0) {
        out += QLatin1String("0,");
        // Adds one zero fewer than the exponent's size, as the first digit takes the last place.
        // 0.00123 has exponent -3 and digits 123: "0," grows to "0,00" and ends as "0,00123".
        out.resize(out.size() - exponent - 1, QLatin1Char('0'));
        out += all;
    } else {
        // The number of digits before the comma. 95.5 has exponent 1 and digits 955, so two go in
        // front: "95,5". 1500 has exponent 3 but only the digits 15, so two zeros fill it up to
        // "1500".
        const qsizetype intDigits = exponent + 1;
        if (count <= intDigits) {
            out += all;
            out.resize(out.size() + intDigits - count, QLatin1Char('0'));
        } else {
            out += all.first(intDigits);
            out += QLatin1Char(',');
            out += all.sliced(intDigits);
        }
    }
    return out;
}

// Accepts any int and leaves the byte range to parseDelay, so a file may hold a delay that cannot
// be sent. `error` may be null and is written only on failure; without `texts` the message comes
// from the built-in messageBase.
std::optional<int> parseDelayInteger(const QString& text, QString* error, const Texts* texts)
{
    const std::optional<int> seconds = parseInteger(text);
    if (!seconds && error)
        *error = (texts ? texts->message(u"invalidinteger") : Texts::messageBase(u"invalidinteger"))
                     .arg(text);
    return seconds;
}

std::optional<int> parseDelay(const QString& text, QString* error, const Texts* texts)
{
    const std::optional<int> seconds = parseDelayInteger(text, error, texts);
    if (!seconds)
        return std::nullopt;
    // One byte on the wire: a longer delay would reach the device cut to its low 8 bits.
    if (!sendableDelay(*seconds)) {
        if (error)
            *error = (texts ? texts->message(u"delayrange") : Texts::messageBase(u"delayrange"))
                         .arg(text);
        return std::nullopt;
    }
    return seconds;
}

} // namespace TKonfig
