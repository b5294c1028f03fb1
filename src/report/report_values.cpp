/*
 * Turns the editor's current settings into the texts a printed report shows, and works out which
 * template file that report uses. A table pairs each variable name with a function that builds its
 * text, and Report1GetValue looks a name up there and runs the function on a context of model,
 * texts and date. The functions share small helpers that read controls by name, so they follow
 * whatever the editor holds at the moment of the call. Separately, ReportTemplatePath builds a
 * file name from device type and language and lets FirstTemplate search the folders for it,
 * logging each result.
 */
#include "report/report_values.h"

#include "base/data_folders.h"
#include "base/logs.h"
#include "base/texts.h"
#include "base/version.h"
#include "config/konfig_fields.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/output_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

using Ctx = ReportValueContext;

const QString kDegrees = QString::fromUtf8("°C");
const QString kSeconds = QStringLiteral(" sec.");
const QString kCrLf = QStringLiteral("\r\n");

// The name must be a null-terminated UTF-16 literal, because the view finds its length by looking
// for the terminator.
QString rs(const Ctx& c, const char16_t* name)
{
    return c.texts.rs(QStringView(name));
}

QString spin(const Ctx& c, const char* box)
{
    return c.model.valueText(QString::fromLatin1(box));
}

QString edit(const Ctx& c, const char* field)
{
    return c.model.text(QString::fromLatin1(field));
}

bool ticked(const Ctx& c, const char* box)
{
    return c.model.checked(QString::fromLatin1(box));
}

int listIndex(const Ctx& c, const char* list)
{
    return c.model.index(QString::fromLatin1(list));
}

// Index 0 is the conductivity source, any other index temperature. unitOf splits at the same
// place, so the two must change together or a source would be printed with the wrong unit.
QString sourceText(const Ctx& c, const char* sourceList)
{
    return listIndex(c, sourceList) == 0 ? rs(c, u"rsquellelf") : rs(c, u"rsquelletemp");
}

/// A temperature-sourced output counts in °C, every other one in the range's unit.
QString unitOf(const Ctx& c, const char* sourceList)
{
    return listIndex(c, sourceList) != 0 ? kDegrees : c.model.RangeUnit;
}

QString signalText(const Ctx& c, const char* scaleList)
{
    return listIndex(c, scaleList) == 0 ? QStringLiteral("0..20mA") : QStringLiteral("4..20mA");
}

namespace Out = OutputControls;

/// A delay as printed. One the program would refuse to send is marked, never shown as fine.
QString delayText(const Ctx& c, const char* field)
{
    const QString mark =
        c.texts.window(QStringLiteral("treport.invaliddelay"),
                       QString::fromUtf8("(ungültig: 0 bis 255 Sekunden, wird nicht gesendet)"));
    // The field's text is printed as it was typed, even when it is refused, so the reader sees
    // what was entered. If parseDelay refuses 300, the result is "300 sec. " followed by the mark.
    const QString text = edit(c, field) + kSeconds;
    return TKonfig::parseDelay(edit(c, field), nullptr) ? text : text + QLatin1Char(' ') + mark;
}

// The relay and both opto-couplers share this builder; only the set of control names passed in
// differs.
QString functionText(const Ctx& c, const SwitchOutputControls& out)
{
    // Any function but the first gives a single line, since switching points and delays are
    // printed for the switching function only.
    if (listIndex(c, out.function) != 0)
        return rs(c, u"rsfunktionpf");
    const QString unit = unitOf(c, out.source);
    const QString sep = QStringLiteral(": ");
    // Five lines in a fixed order: function, switch-on point, switch-off point, on delay, off
    // delay. The lower control supplies the switch-on point and the upper one the switch-off
    // point, the same pairing as in the buzzer entries of the table.
    return QStringList{rs(c, u"rsfunktionsp"),
                       rs(c, u"rseinschaltpunkt") + sep + spin(c, out.lower) + unit,
                       rs(c, u"rsausschaltpunkt") + sep + spin(c, out.upper) + unit,
                       rs(c, u"rszeitverzoegerungein") + sep + delayText(c, out.delayOn),
                       rs(c, u"rszeitverzoegerungaus") + sep + delayText(c, out.delayOff)}
        .join(kCrLf);
}

QString inversionText(const Ctx& c, const SwitchOutputControls& out)
{
    const QString inverted =
        c.texts.window(QStringLiteral("treport.inverted"), QStringLiteral("Invertiert"));
    const QString notInverted =
        c.texts.window(QStringLiteral("treport.notinverted"), QStringLiteral("Nicht invertiert"));
    return ticked(c, out.invert) ? inverted : notInverted;
}

/// An opto-coupler's pulse output runs at 1 kHz while its 1 kHz button is selected, else 100 Hz.
QString frequencyText(const Ctx& c, const SwitchOutputControls& out)
{
    return ticked(c, out.out1k) ? QStringLiteral("1kHz") : QStringLiteral("100Hz");
}

bool buzzerActive(const Ctx& c)
{
    return ticked(c, Out::kBuzzer.active);
}

QString deviceName(const Ctx& c)
{
    const DeviceType* type = DeviceCatalog::byCode(c.model.deviceType());
    // A device code the catalog doesn't know gives an empty name instead of a null access.
    return type ? QString::fromUtf8(type->reportName) : QString();
}

QString cellConstant(const Ctx& c)
{
    // This test has to come first: without the standard page its buttons don't count, and a tick
    // left on one of them would otherwise decide the result.
    if (!c.model.standardPageVisible())
        return QStringLiteral("1"); // the 1000 mS types have the fixed cell constant 1
    if (ticked(c, "RB_ZK_01"))
        return QStringLiteral("01");
    if (ticked(c, "RB_ZK_001"))
        return QStringLiteral("001");
    // Also the result when neither of the two buttons above is ticked.
    return QStringLiteral("1");
}

QString compensation(const Ctx& c)
{
    // Each page has its own compensation controls. The one flag picks both the button and the
    // percentage box, so the two can't come from different pages.
    const bool standard = c.model.standardPageVisible();
    if (ticked(c, standard ? "RB_TK_NAT" : "RB_TK_NAT_1S"))
        return QStringLiteral("Nat");
    // A box text of 2 is printed as "Lin 2%".
    return QStringLiteral("Lin ") + spin(c, standard ? "SE_TK_LIN" : "SE_TK_LIN_1S") +
           QStringLiteral("%");
}

// The LEDs have no source list to consult here, so their points carry the range's unit and don't
// go through unitOf.
QString ledPoint(const Ctx& c, const char* box)
{
    return spin(c, box) + c.model.RangeUnit;
}

QString buzzerPoint(const Ctx& c, const char* box)
{
    // With the buzzer off the points and delays stay empty, so the report shows no settings that
    // have no effect; PIEZO_Enable still prints its state.
    return buzzerActive(c) ? spin(c, box) + c.model.RangeUnit : QString();
}

QString buzzerDelay(const Ctx& c, const char* field)
{
    return buzzerActive(c) ? delayText(c, field) : QString();
}

// clang-format off
const ReportVariable kVariables[] = {
    {"Gereat", "Gerätename des gewählten Typs", deviceName},
    {"Caption", "Gerätename des gewählten Typs (wie Gereat)", deviceName},
    {"Filename", "Name der Konfigurationsdatei",
     [](const Ctx& c) { return QDir::toNativeSeparators(c.model.fileName()); }},
    {"Seriennummer", "Seriennummer des angeschlossenen Messumformers",
     [](const Ctx& c) { return c.model.transmitterSerial(); }},
    {"Version", "Programmversion (V.: ...)",
     [](const Ctx&) { return QStringLiteral("V.: ") + GetFileVersion(); }},
    {"Datum", "Datum des Ausdrucks",
     [](const Ctx& c) { return c.today.toString(QStringLiteral("dd.MM.yyyy")); }},
    {"MBAW", "Messbereich, z. B. 0..200mS",
     [](const Ctx& c) {
         // A full scale of 200 with the unit mS gives "0..200mS".
         return QStringLiteral("0..") + QString::number(c.model.RangeFullScale) + c.model.RangeUnit;
     }},
    {"ZK", "Zellkonstante: 1, 01 oder 001", cellConstant},
    {"TkNatLin", "Temperaturkompensation: Nat oder Lin mit Prozentwert", compensation},
    {"RefTemp", "Referenztemperatur (25°)", [](const Ctx&) { return QString::fromUtf8("25°"); }},
    {"PTNTC", "Temperatursensor: Pt1000 oder NTC",
     [](const Ctx& c) {
         return ticked(c, "RB_ST_PTC") ? QStringLiteral("Pt1000") : QStringLiteral("NTC");
     }},
    {"rsTemperatur", "Text \"Temperatur\"", [](const Ctx& c) { return rs(c, u"rsquelletemp"); }},
    {"rsMessart", "Text \"LF\"", [](const Ctx& c) { return rs(c, u"rsquellelf"); }},
    {"LED_rot_min", "Rote LED: Schaltpunkt von",
     [](const Ctx& c) { return ledPoint(c, Out::kRedLed.lower); }},
    {"LED_rot_max", "Rote LED: Schaltpunkt bis",
     [](const Ctx& c) { return ledPoint(c, Out::kRedLed.upper); }},
    {"LED_gruen_min", "Grüne LED: Schaltpunkt von",
     [](const Ctx& c) { return ledPoint(c, Out::kGreenLed.lower); }},
    {"LED_gruen_max", "Grüne LED: Schaltpunkt bis",
     [](const Ctx& c) { return ledPoint(c, Out::kGreenLed.upper); }},
    {"ANALQuelle", "Analogausgang 1: Quelle",
     [](const Ctx& c) { return sourceText(c, Out::kAnalog1.source); }},
    {"ANALQuelle2", "Analogausgang 2: Quelle",
     [](const Ctx& c) { return sourceText(c, Out::kAnalog2.source); }},
    {"ANALSignal", "Analogausgang 1: Signal 0..20mA oder 4..20mA",
     [](const Ctx& c) { return signalText(c, Out::kAnalog1.scale); }},
    {"ANALSignal2", "Analogausgang 2: Signal 0..20mA oder 4..20mA",
     [](const Ctx& c) { return signalText(c, Out::kAnalog2.scale); }},
    {"REL1_Quelle", "Relais: Quelle",
     [](const Ctx& c) { return sourceText(c, Out::kRelay.source); }},
    {"Opto1_Quelle", "Optokoppler 1: Quelle",
     [](const Ctx& c) { return sourceText(c, Out::kOpto1.source); }},
    {"Opto2_Quelle", "Optokoppler 2: Quelle",
     [](const Ctx& c) { return sourceText(c, Out::kOpto2.source); }},
    {"REL1_Funktion", "Relais: Funktion mit Schaltpunkten und Verzögerungen (mehrzeilig)",
     [](const Ctx& c) { return functionText(c, Out::kRelay); }},
    {"Opto1_Funktion", "Optokoppler 1: Funktion mit Schaltpunkten und Verzögerungen (mehrzeilig)",
     [](const Ctx& c) { return functionText(c, Out::kOpto1); }},
    {"Opto2_Funktion", "Optokoppler 2: Funktion mit Schaltpunkten und Verzögerungen (mehrzeilig)",
     [](const Ctx& c) { return functionText(c, Out::kOpto2); }},
    {"REL1_Invert", "Relais: Invertiert oder Nicht invertiert",
     [](const Ctx& c) { return inversionText(c, Out::kRelay); }},
    {"Opto1_Invert", "Optokoppler 1: Invertiert oder Nicht invertiert",
     [](const Ctx& c) { return inversionText(c, Out::kOpto1); }},
    {"Opto2_Invert", "Optokoppler 2: Invertiert oder Nicht invertiert",
     [](const Ctx& c) { return inversionText(c, Out::kOpto2); }},
    {"Opto1_Frequenz", "Optokoppler 1: Impulsausgang 100Hz oder 1kHz",
     [](const Ctx& c) { return frequencyText(c, Out::kOpto1); }},
    {"Opto2_Frequenz", "Optokoppler 2: Impulsausgang 100Hz oder 1kHz",
     [](const Ctx& c) { return frequencyText(c, Out::kOpto2); }},
    {"PIEZO_Enable", "Akustischer Signalgeber: Aktiviert oder Deaktiviert",
     [](const Ctx& c) { return buzzerActive(c) ? rs(c, u"rsaktiviert") : rs(c, u"rsdeaktiviert"); }},
    {"PIEZO_Funktion", "Akustischer Signalgeber: Alarm oder Normal",
     [](const Ctx& c) {
         // Alarm or normal is only printed for an active buzzer, as with its points and delays.
         if (!buzzerActive(c))
             return QString();
         return ticked(c, Out::kBuzzer.alarm) ? rs(c, u"rsalarm") : rs(c, u"rsnormal");
     }},
    {"PIEZO_Ein", "Akustischer Signalgeber: Einschaltpunkt",
     [](const Ctx& c) { return buzzerPoint(c, Out::kBuzzer.lower); }},
    {"PIEZO_Aus", "Akustischer Signalgeber: Ausschaltpunkt",
     [](const Ctx& c) { return buzzerPoint(c, Out::kBuzzer.upper); }},
    {"PIEZO_VerzEin", "Akustischer Signalgeber: Einschaltverzögerung",
     [](const Ctx& c) { return buzzerDelay(c, Out::kBuzzer.delayOn); }},
    {"PIEZO_VerzAus", "Akustischer Signalgeber: Ausschaltverzögerung",
     [](const Ctx& c) { return buzzerDelay(c, Out::kBuzzer.delayOff); }},
};
// clang-format on

} // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
// Its order is that of the table.
std::span<const ReportVariable> ReportVariables()
{
    return kVariables;
}

QString ReportLanguageCode(const QString& languageCaption)
{
    // German is the default when no language is set.
    if (languageCaption.isEmpty())
        return QStringLiteral("de");
    // The file name's language part is the caption's first two letters in lower case: "English"
    // gives "en". A new language therefore needs a caption that starts with the letters used in
    // its template names.
    return languageCaption.left(2).toLower();
}

QString ReportTemplatePath(int deviceType, const QString& languageCaption,
                           const QString& programDir, Logs& logs)
{
    // Wrapping the folder in a QStringList selects the other overload; a plain QString would call
    // this function again without end.
    return ReportTemplatePath(deviceType, languageCaption,
                              QStringList{QDir(programDir).filePath(QStringLiteral("reports"))},
                              logs);
}

QStringList DefaultTemplateFolders()
{
    // The order of this list matters, because FirstTemplate prefers earlier folders.
    return DataSearchPath(QStringLiteral("reports"), UserDataFolder(), ProgramDataFolders());
}

// The returned path need not exist: when nothing is found it still names a place to report, so the
// caller has to handle a failed load. The folder argument may be null.
QString FirstTemplate(const QStringList& templateFolders, const QStringList& names, QString* folder)
{
    QStringList dirs;
    for (QString dir : templateFolders) {
        // Names are simply appended below, so every folder needs its closing slash.
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        dirs.append(dir);
    }
    // An earlier name in any folder beats a later one; an earlier folder (the user's own)
    // beats a later one. Nothing found: the last name in the first folder there is.
    for (const QString& name : names) {
        // Folders form the inner loop so that the name decides first. With names A, B and folders
        // user, program, a program/A is chosen over a user/B.
        for (const QString& candidate : std::as_const(dirs)) {
            if (QFileInfo::exists(candidate + name)) {
                if (folder)
                    *folder = candidate;
                return candidate + name;
            }
        }
    }
    const auto existing = std::find_if(dirs.cbegin(), dirs.cend(),
                                       [](const QString& d) { return QFileInfo(d).isDir(); });
    // With no existing folder the first one listed is used, and with an empty list value(0) gives
    // an empty string instead of reading out of range.
    const QString dir = existing != dirs.cend() ? *existing : dirs.value(0);
    if (folder)
        *folder = dir;
    // An empty name list asks for index -1, for which value returns an empty string.
    return dir + names.value(names.size() - 1);
}

QString ReportTemplatePath(int deviceType, const QString& languageCaption,
                           const QStringList& templateFolders, Logs& logs)
{
    // Cleared first, so the log describes the latest search only.
    logs.clear(LogList::IntroMemoLog);
    const QString code = ReportLanguageCode(languageCaption);
    logs.append(LogList::IntroMemoLog, QStringLiteral("SP:") + code);

    const DeviceType* type = DeviceCatalog::byCode(deviceType);
    // An unknown device type yields a name such as "errorde.lrf"; unless such a file exists, the
    // search goes on to default.lrf.
    const QString prefix = type ? QString::fromLatin1(type->reportPrefix) : QStringLiteral("error");
    const QString wanted = prefix + code + QStringLiteral(".lrf");
    const QString fallback = QStringLiteral("default.lrf");

    QString dir;
    const QString path = FirstTemplate(templateFolders, {wanted, fallback}, &dir);
    logs.append(LogList::IntroMemoLog, QStringLiteral("DIR:") + dir);
    // Logs the wanted name in the chosen folder even when default.lrf was taken, so this path may
    // not exist. The entry after it holds the path really returned.
    logs.append(LogList::IntroMemoLog, QStringLiteral("All:") + dir + wanted);
    logs.append(LogList::IntroMemoLog, QStringLiteral("Alles:") + path);
    return path;
}

QString TemplateLoadError(const Texts& texts, const QString& path, const QString& why)
{
    // Both values go into one arg call, which fills the places in a single pass, so a "%2" inside
    // the path stays as it is. A translated text must keep %1 and %2.
    return texts
        .window(QStringLiteral("treport.loaderror"),
                QStringLiteral("Die Berichtsvorlage \"%1\" kann nicht geladen werden: %2"))
        .arg(QDir::toNativeSeparators(path), why);
}

QString TemplateSavePath(const QString& path, const QString& ownFolder, bool folderWritable)
{
    // Without an own folder the original path is returned even if its folder can't be written, so
    // saving may still fail.
    if (folderWritable || ownFolder.isEmpty())
        return path;
    // The file name is kept, so the copy can take the original's place in a search that lists the
    // own folder first.
    return QDir(ownFolder).filePath(QFileInfo(path).fileName());
}

QString Report1GetValue(const QString& name, const EditorModel& model, const Texts& texts,
                        const QDate& today)
{
    // Built once, on the first call, and then reused. The stored pointers stay valid because the
    // table is a constant static array.
    static const QHash<QString, const ReportVariable*> byName = [] {
        QHash<QString, const ReportVariable*> map;
        // Names must be unique in the table: insert replaces an earlier entry, so a duplicate
        // would hide the first one.
        for (const ReportVariable& v : kVariables)
            map.insert(QString::fromLatin1(v.name), &v);
        return map;
    }();
    const auto it = byName.constFind(name);
    // An unknown name comes back as visible text, so a misspelt variable shows up in the report
    // instead of vanishing. The lookup is case-sensitive: "datum" gives Var n/f:"datum".
    if (it == byName.constEnd())
        return QStringLiteral("Var n/f:\"") + name + QLatin1Char('"');
    const Ctx context{model, texts, today};
    return (*it)->value(context);
}
