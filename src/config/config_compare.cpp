/*
 * Compares two configurations field by field, renders the result as text lines or CSV, and copies
 * chosen fields from one editor model to another. Both sides are models prepared for the same type
 * code; loadFile fills one from a .kez file. TKonfig supplies the fields and the value texts that
 * decide equality, while captions, display values and units are put together here. The take-over
 * functions apply those same value texts in load order and recompute the measuring range in
 * between, because points are clamped against it.
 */
#include "config/config_compare.h"

#include "base/csv_text.h"
#include "base/texts.h"
#include "config/kez_file.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/output_controls.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using F = FieldId;
namespace Out = OutputControls;

/// The control caption half of a field's caption: key suffix and German text.
struct ItemCaption
{
    FieldId id;
    const char* key;
    const char* german;
};

// A field that reaches caption() needs a row here, because itemOf dereferences its search result
// without a check. Keys may repeat, such as "von" for the relay and the opto-couplers: the page
// half of the caption tells the fields apart, and rows with the same key must carry the same
// German text.
constexpr ItemCaption kItems[] = {
    {F::Zellenkonstante, "zellenkonstante", "Zellkonstante"},
    {F::Messbereich, "messbereich", "Messbereich"},
    {F::TK_Nat, "tk_nat", "TK-Nat"},
    {F::TK_Lin, "tk_lin", "TK-Lin"},
    {F::LinWert, "linwert", "TK-Lin Wert"},
    {F::Temp_PTC, "ptc", "Pt1000"},
    {F::Temp_NTC, "ntc", "NTC"},
    {F::LED_rot_von, "rot_von", "rot von"},
    {F::LED_rot_bis, "rot_bis", "rot bis"},
    {F::LED_rot_color, "rot_color", "rot Farbe"},
    {F::LED_gruen_von, "gruen_von", "grün von"},
    {F::LED_gruen_bis, "gruen_bis", "grün bis"},
    {F::LED_gruen_color, "gruen_color", "grün Farbe"},
    {F::RELAIS1_Quelle, "quelle", "Quelle"},
    {F::RELAIS1_Funktion, "funktion", "Funktion"},
    {F::RELAIS1_von, "von", "von"},
    {F::RELAIS1_bis, "bis", "bis"},
    {F::RELAIS1_VerzEin, "verzein", "Einschaltverzögerung"},
    {F::RELAIS1_VerzAus, "verzaus", "Ausschaltverzögerung"},
    {F::RELAIS1_Invertiert, "invertiert", "Invertiert"},
    {F::RELAIS1_color, "farbe", "Farbe"},
    {F::PIEZO_Aktiv, "aktiv", "Aktiv"},
    {F::PIEZO_Von, "von", "von"},
    {F::PIEZO_Bis, "bis", "bis"},
    {F::PIEZO_VerzEin, "verzein", "Einschaltverzögerung"},
    {F::PIEZO_VerzAus, "verzaus", "Ausschaltverzögerung"},
    {F::PIEZO_Alarmfunktion, "alarm", "Alarm"},
    {F::PIEZO_color, "farbe", "Farbe"},
    {F::ANALOG1_Quelle, "quelle", "Quelle"},
    {F::ANALOG1_Scale, "scale", "Ausgangsbereich"},
    {F::ANALOG1_color, "farbe", "Farbe"},
    {F::ANALOG2_Quelle, "quelle", "Quelle"},
    {F::ANALOG2_Scale, "scale", "Ausgangsbereich"},
    {F::ANALOG2_color, "farbe", "Farbe"},
    {F::OPTO1_Quelle, "quelle", "Quelle"},
    {F::OPTO1_Funktion, "funktion", "Funktion"},
    {F::OPTO1_von, "von", "von"},
    {F::OPTO1_bis, "bis", "bis"},
    {F::OPTO1_VerzEin, "verzein", "Einschaltverzögerung"},
    {F::OPTO1_VerzAus, "verzaus", "Ausschaltverzögerung"},
    {F::OPTO1_Invertiert, "invertiert", "Invertiert"},
    {F::OPTO1_Out1k, "out1k", "1kHz"},
    {F::OPTO1_color, "farbe", "Farbe"},
    {F::OPTO2_Quelle, "quelle", "Quelle"},
    {F::OPTO2_Funktion, "funktion", "Funktion"},
    {F::OPTO2_von, "von", "von"},
    {F::OPTO2_bis, "bis", "bis"},
    {F::OPTO2_VerzEin, "verzein", "Einschaltverzögerung"},
    {F::OPTO2_VerzAus, "verzaus", "Ausschaltverzögerung"},
    {F::OPTO2_Invertiert, "invertiert", "Invertiert"},
    {F::OPTO2_Out1k, "out1k", "1kHz"},
    {F::OPTO2_color, "farbe", "Farbe"},
};

/// The page a section's controls are on, with its German caption.
struct PageCaption
{
    Section section;
    const char* page;
    const char* german;
};

constexpr PageCaption kPages[] = {
    {Section::Device, "TabSheetConfig", "Einstellungen"},
    {Section::Temp, "TabSheetTemperatur", "Temperatur"},
    {Section::LED, "TabSheetLED1", "LEDs"},
    {Section::RELAIS1, "TabSheetRelais1", "Relais"},
    {Section::PIEZO, "TabSheetPiezo", "Akustischer Signalgeber"},
    {Section::ANALOG1, "TabSheetAnalog1", "Analogausgang"},
    {Section::ANALOG2, "TabSheetAnalog2", "Analogausgang 2"},
    {Section::OPTO1, "TabSheetOpto1", "Optokoppler 1"},
    {Section::OPTO2, "TabSheetOpto2", "Optokoppler 2"},
};
// Kept out of kPages because pageOf takes the first row of a section there, and Section::Device
// already has its standard page.
constexpr PageCaption kPage1S = {Section::Device, "TabSheetConfig1S", "Einstellungen 1S"};

// The position in both arrays is the stored value of the cell-constant choice, 0 to 2, so they
// must keep the same order.
constexpr const char* kCellConstantButtons[] = {"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"};
constexpr const char* kCellConstantCaptions[] = {"ZK 1", "ZK 01", "ZK 001"};

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Keys are lower case: "TabSheetLED1" becomes "tmainform.tabsheetled1.caption".
QString pageKey(const char* page)
{
    return QStringLiteral("tmainform.%1.caption").arg(s(page).toLower());
}

QString itemKey(const ItemCaption& item)
{
    return QStringLiteral("tcompare.%1").arg(s(item.key));
}

// Only the device section depends on the type. An unknown code gets the standard page, and a
// section without a row falls back to the first page.
const PageCaption& pageOf(Section section, int code)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    if (section == Section::Device && type && type->is1000mS)
        return kPage1S;
    for (const PageCaption& p : kPages)
        if (p.section == section)
            return p;
    return kPages[0];
}

const ItemCaption& itemOf(FieldId id)
{
    return *std::find_if(std::begin(kItems), std::end(kItems),
                         [id](const ItemCaption& i) { return i.id == id; });
}

/// The unit label beside a switch point's number box.
QString unitLabelOf(const QString& control)
{
    const auto match = [&control](const char* lower, const char* upper, const char* unitLower,
                                  const char* unitUpper) -> QString {
        if (control == s(lower))
            return s(unitLower);
        if (control == s(upper))
            return s(unitUpper);
        return {};
    };
    // LEDs, switching outputs and the signaller are searched in turn; an empty result means that
    // the control has no unit label.
    for (const LedControls& led : Out::kLeds)
        if (QString u = match(led.lower, led.upper, led.unitLower, led.unitUpper); !u.isEmpty())
            return u;
    for (const SwitchOutputControls* out : Out::kSwitchOutputs)
        if (QString u = match(out->lower, out->upper, out->unitLower, out->unitUpper); !u.isEmpty())
            return u;
    return match(Out::kBuzzer.lower, Out::kBuzzer.upper, Out::kBuzzer.unitLower,
                 Out::kBuzzer.unitUpper);
}

QString yesNo(bool on, const Texts& texts)
{
    return on ? texts.window(QStringLiteral("tcompare.yes"), QStringLiteral("ja"))
              : texts.window(QStringLiteral("tcompare.no"), QStringLiteral("nein"));
}

QString colourText(int color)
{
    // 0x00BBGGRR shown the way colour pickers write it, red first.
    const int rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
    // The value 0x00FF8000, blue FF and green 80, is shown as #0080FF; padding to six digits keeps
    // the leading zeros.
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

QString withUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

} // namespace

namespace ConfigCompare {

// The type is set first because the tabs and the range that follow depend on it. The modified mark
// is cleared last, so that this set-up does not count as an edit.
void prepareModel(EditorModel& model, int code)
{
    model.setDeviceType(code);
    model.ShowDeviceTabs();
    model.ApplyMeasuringRange();
    model.markUnmodified();
}

bool loadFile(EditorModel& model, const QString& path, int code, UserMessages& messages,
              QString* error)
{
    // The loader reads a missing file as empty, which would compare as a file of defaults.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("cannot read \"%1\"").arg(path);
        return false;
    }
    // The model has to be set up for the type before the values arrive. After a failed load it is
    // not put back to what it held before.
    prepareModel(model, code);
    if (!LoadKez(path, model, code, messages)) {
        *error = QStringLiteral("\"%1\" is not a configuration file").arg(path);
        return false;
    }
    // Reached only after a successful load: the values just loaded are the file's own state and
    // must not count as changes.
    model.setFileName(path);
    model.markUnmodified();
    return true;
}

// Colours are kept in the file only; the configuration block has no place for them, and textLines
// marks them "[file only]".
bool isSent(const KonfigField& f)
{
    return f.kind != FieldKind::Colour;
}

QString caption(const KonfigField& f, int code, const Texts& texts)
{
    const PageCaption& page = pageOf(f.section, code);
    const ItemCaption& item = itemOf(f.id);
    return texts.window(pageKey(page.page), s(page.german)) + QStringLiteral(": ") +
           texts.window(itemKey(item), s(item.german));
}

// Searches the fields of the type for the one that uses this control, as controlOf depends on the
// code. A control that belongs to no field gets the message back unchanged.
QString fieldMessage(const QString& control, int code, const Texts& texts, const QString& message)
{
    for (const KonfigField* f : TKonfig::FieldsOfType(code))
        if (TKonfig::controlOf(*f, code) == control)
            return caption(*f, code, texts) + QStringLiteral(": ") + message;
    return message;
}

// The returned texts are dropped; only the lookups count. New rows in kItems are covered by the
// loop, while a text outside the table needs its own call, as yes and no have.
void askEveryText(const Texts& texts)
{
    for (const ItemCaption& item : kItems)
        texts.window(itemKey(item), s(item.german));
    yesNo(true, texts);
    yesNo(false, texts);
}

QString displayValue(const EditorModel& model, const KonfigField& f, int code, const Texts& texts)
{
    const QString control = TKonfig::controlOf(f, code);
    switch (f.kind) {
    case FieldKind::Choice: {
        if (f.binding == Binding::RadioGroup) {
            const int value = TKonfig::valueText(model, f, code).toInt();
            // The clamp keeps the index inside the two arrays: a stored 7 is shown as ZK 001, and
            // a text that is not a number counts as 0 and is shown as ZK 1.
            const auto i = static_cast<std::size_t>(std::clamp(value, 0, 2));
            return texts.window(
                QStringLiteral("tmainform.%1.caption").arg(s(kCellConstantButtons[i]).toLower()),
                s(kCellConstantCaptions[i]));
        }
        const QString item = model.currentText(control);
        return item.isEmpty() ? QStringLiteral("-") : item;
    }
    case FieldKind::Flag:
        return yesNo(model.checked(control), texts);
    case FieldKind::Point:
    case FieldKind::Coefficient:
        return model.valueText(control);
    case FieldKind::Seconds:
    case FieldKind::SecondsText:
        return TKonfig::valueText(model, f, code);
    case FieldKind::Colour:
        return colourText(model.color(control));
    }
    return {};
}

// Only a point's unit is read from the model, from the label beside its box, so it can differ
// between two models of the same type. The other units are fixed.
QString displayUnit(const EditorModel& model, const KonfigField& f, int code)
{
    switch (f.kind) {
    case FieldKind::Point:
        return model.text(unitLabelOf(TKonfig::controlOf(f, code))).trimmed();
    case FieldKind::Coefficient:
        return QStringLiteral("%");
    case FieldKind::Seconds:
    case FieldKind::SecondsText:
        return QStringLiteral("s");
    default:
        return {};
    }
}

// Both models must be prepared for the given code. Equal fields get a row too, and each row points
// to the field description of TKonfig instead of holding a copy.
std::vector<FieldComparison> compare(const EditorModel& a, const EditorModel& b, int code,
                                     const Texts& texts)
{
    std::vector<FieldComparison> rows;
    for (const KonfigField* f : TKonfig::FieldsOfType(code)) {
        FieldComparison row;
        row.field = f;
        row.caption = caption(*f, code, texts);
        row.valueA = displayValue(a, *f, code, texts);
        row.valueB = displayValue(b, *f, code, texts);
        row.unitA = displayUnit(a, *f, code);
        row.unitB = displayUnit(b, *f, code);
        row.sent = isSent(*f);
        // Equality is judged by the value text, not by the translated display text. The unit
        // counts as well: 20 µS/cm and 20 mS/cm carry the same number and still differ.
        row.differs = TKonfig::valueText(a, *f, code) != TKonfig::valueText(b, *f, code) ||
                      row.unitA != row.unitB;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool allEqual(const std::vector<FieldComparison>& rows)
{
    return std::none_of(rows.begin(), rows.end(),
                        [](const FieldComparison& r) { return r.differs; });
}

QStringList textLines(const std::vector<FieldComparison>& rows)
{
    QStringList lines;
    for (const FieldComparison& r : rows) {
        QString line = s(r.field->name) + QStringLiteral(": ");
        const QString arrow = r.differs ? QString::fromUtf8(" → ") : QStringLiteral(" = ");
        // A shared unit is written once at the end, as in "10 → 20 mS/cm"; different units stand
        // beside their own values, as in "10 µS/cm → 10 mS/cm".
        if (r.unitA == r.unitB)
            line += r.valueA + arrow + withUnit(r.valueB, r.unitB);
        else
            line += withUnit(r.valueA, r.unitA) + arrow + withUnit(r.valueB, r.unitB);
        if (!r.sent)
            line += QStringLiteral(" [file only]");
        lines << line;
    }
    return lines;
}

// The header has "unit" twice, each following the value column it belongs to. Equal fields are
// listed too, with 0 in the last column.
QString csv(const std::vector<FieldComparison>& rows, const QString& nameA, const QString& nameB)
{
    QStringList lines;
    lines << CsvLine({QStringLiteral("field"), QStringLiteral("caption"), nameA,
                      QStringLiteral("unit"), nameB, QStringLiteral("unit"), QStringLiteral("sent"),
                      QStringLiteral("differs")});
    for (const FieldComparison& r : rows)
        lines << CsvLine({s(r.field->name), r.caption, r.valueA, r.unitA, r.valueB, r.unitB,
                          r.sent ? QStringLiteral("1") : QStringLiteral("0"),
                          r.differs ? QStringLiteral("1") : QStringLiteral("0")});
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void takeOver(EditorModel& target, const EditorModel& source,
              const std::vector<const KonfigField*>& fields, int code)
{
    // Follows the load order, not the order of the caller's list, so that range and source are in
    // place before the points that depend on them. Fields are matched by address, so the list must
    // hold TKonfig's own pointers.
    for (const KonfigField* f : TKonfig::loadOrder(code)) {
        if (std::find(fields.begin(), fields.end(), f) == fields.end())
            continue;
        TKonfig::applyValueText(target, *f, code, TKonfig::valueText(source, *f, code));
        // Later points are clamped against the limits of the range and source just taken.
        if (f->drivesRange || f->binding == Binding::RadioGroup)
            target.ApplyMeasuringRange();
    }
    // Runs once more behind the last field, also when none of those taken drives the range, so
    // that the charts are drawn from the final state.
    target.ApplyMeasuringRange();
    target.DrawSwitchPointCharts();
}

// A point's number has its meaning only within its range and unit. Where these differ between
// source and target, the fields that set them are taken along and reported in alsoTaken.
// Afterwards the requested fields are compared again, and those that did not arrive as they were
// go into notTaken.
TakeOverResult takeOverWithRange(EditorModel& target, const EditorModel& source,
                                 const std::vector<const KonfigField*>& fields, int code)
{
    const auto differs = [&](const KonfigField& f) {
        return TKonfig::valueText(source, f, code) != TKonfig::valueText(target, f, code);
    };
    const auto drivesRange = [](const KonfigField& f) {
        return f.drivesRange || f.binding == Binding::RadioGroup;
    };
    const bool rangesDiffer = source.RangeFullScale != target.RangeFullScale ||
                              source.RangeUnit != target.RangeUnit ||
                              source.RangeFactor != target.RangeFactor;
    TakeOverResult result;
    std::vector<const KonfigField*> taken = fields;
    for (const KonfigField* point : fields) {
        // With the same range and the same unit on both sides the number means the same, so such a
        // point brings nothing else along.
        if (point->kind != FieldKind::Point ||
            (!rangesDiffer &&
             displayUnit(source, *point, code) == displayUnit(target, *point, code)))
            continue;
        for (const KonfigField* f : TKonfig::FieldsOfType(code)) {
            // Range fields come from the device section or the point's own section, so a relay
            // point does not pull in the source of an opto-coupler. differs() must be asked before
            // takeOver changes the target. The search in taken keeps a field from being listed
            // twice when two points need it or the caller already chose it.
            const bool ownRange = f->section == Section::Device || f->section == point->section;
            if (drivesRange(*f) && ownRange && differs(*f) &&
                std::find(taken.begin(), taken.end(), f) == taken.end()) {
                taken.push_back(f);
                result.alsoTaken.push_back(f);
            }
        }
    }
    takeOver(target, source, taken, code);
    // Both sides are rendered with the target's texts, so a difference in language does not count.
    // A point that the target's limits clamped to another value ends up in this list.
    for (const KonfigField* f : fields)
        if (displayValue(target, *f, code, target.texts()) !=
                displayValue(source, *f, code, target.texts()) ||
            displayUnit(target, *f, code) != displayUnit(source, *f, code))
            result.notTaken.push_back(f);
    return result;
}

} // namespace ConfigCompare
