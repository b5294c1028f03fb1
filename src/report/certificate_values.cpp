/*
 * Turns a calibration record into the texts a certificate prints, through one table that pairs
 * each variable name and its description with a function. The table is the single source of names:
 * CertificateVariables hands it out as it stands, while CertificateValue finds an entry by name
 * and calls its function with the record and the texts. The entries share small helpers for units,
 * missing readings and translated wording. They only read the record, so variables can be asked
 * for in any order and more than once.
 */
#include "report/certificate_values.h"

#include "base/texts.h"
#include "base/version.h"
#include "calibration/calibration_texts.h"
#include "model/device_catalog.h"

#include <QHash>

#include <cmath>

namespace {

using CalibrationNumbers::fixed;
using CalibrationNumbers::signedFixed;

using R = CalibrationRecord;

// Builds the full key, so "titlecell" is looked up as "tcertificate.titlecell", with the German
// wording handed along. The wording goes through fromUtf8 because it holds umlauts; the keys are
// plain ASCII.
QString window(const Texts& texts, const char* key, const char* german)
{
    return texts.window(QStringLiteral("tcertificate.") + QLatin1String(key),
                        QString::fromUtf8(german));
}

// Splits the wording two ways: a record of some other kind than CellConstant gets the temperature
// texts, so a further kind would need its own branch in KalTitel and KalArt.
bool cell(const R& r)
{
    return r.kind == CalibrationKind::CellConstant;
}

// The member pointer picks the measured value or the reference from the same reading, so one
// function serves four variables. The parameter hides the function's own name, hence the qualified
// call.
QString reading(const R& r, const std::optional<CalibrationReading>& reading,
                double CalibrationReading::*field)
{
    return reading ? CalibrationNumbers::reading(r.kind, (*reading).*field) : QStringLiteral("–");
}

QString deviation(const R& r, const std::optional<CalibrationReading>& reading)
{
    return reading ? signedFixed(reading->deviation, 2) + QLatin1Char(' ') + r.deviationUnit()
                   : QStringLiteral("–");
}

QString trim(const R& r, double v)
{
    return fixed(v, 1) + QLatin1Char(' ') + r.trimUnit();
}

// Has the signature of CertificateVariable::value and therefore stands in the table without a
// lambda. dryRun matters for a passed record alone, which then prints the passed text, a comma and
// the checked-only text.
QString verdict(const R& r, const Texts& t)
{
    switch (r.verdict) {
    case CalibrationVerdict::Passed:
        return r.dryRun ? calibrationText(&t, CalibrationText::Passed) + QStringLiteral(", ") +
                              calibrationText(&t, CalibrationText::CheckedOnly)
                        : calibrationText(&t, CalibrationText::Passed);
    case CalibrationVerdict::Failed:
        return calibrationText(&t, CalibrationText::Failed);
    case CalibrationVerdict::Refused:
        return calibrationText(&t, CalibrationText::Refused);
    case CalibrationVerdict::Aborted:
        return calibrationText(&t, CalibrationText::Cancelled);
    }
    // Reached only by a value outside the four cases. With no default label, a compiler can warn
    // when an enumerator is added.
    return {};
}

// Uses the time zone of the computer that prints: 23:30 UTC on the 5th reads 00:30 on the 6th in a
// zone one hour ahead.
QString localTime(const R& r)
{
    return r.timeUtc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// clang-format off
const CertificateVariable kVariables[] = {
    {"KalTitel", "Überschrift nach der Art der Kalibrierung",
     [](const R& r, const Texts& t) {
         return cell(r) ? window(t, "titlecell", "Kalibrierschein Zellkonstante")
                        : window(t, "titletemp", "Kalibrierschein Temperatur (Kabelkompensation)");
     }},
    {"KalArt", "Was kalibriert wurde",
     [](const R& r, const Texts& t) {
         return cell(r) ? window(t, "kindcell", "Zellkonstante gegen eine Standardlösung")
                        : window(t, "kindtemp", "Temperatur gegen ein Referenzthermometer");
     }},
    {"KalDatum", "Datum und Uhrzeit der Kalibrierung", [](const R& r, const Texts&) { return localTime(r); }},
    {"Gereat", "Gerätename des gewählten Typs",
     [](const R& r, const Texts&) {
         // A type code the catalog does not know gives a null pointer; the bare number is then
         // printed in place of a name.
         const DeviceType* type = DeviceCatalog::byCode(r.typeCode);
         return type ? QString::fromUtf8(type->reportName) : QString::number(r.typeCode);
     }},
    {"KalProdukt", "Produktbezeichnung, die der Transmitter meldet",
     [](const R& r, const Texts&) { return r.product; }},
    {"KalStandard", "Standardlösung oder Referenzthermometer",
     [](const R& r, const Texts&) { return r.standardName; }},
    {"KalCharge", "Charge der Standardlösung", [](const R& r, const Texts&) { return r.lot; }},
    {"KalAblauf", "Ablaufdatum der Charge",
     [](const R& r, const Texts&) {
         // A record without a valid expiry date prints nothing here, not a dash.
         return r.expiry.isValid() ? r.expiry.toString(QStringLiteral("dd.MM.yyyy")) : QString();
     }},
    {"KalQuelle", "Quelle der Tabelle des Standards (oder der Sensorkennlinie)",
     [](const R& r, const Texts&) { return r.standardSource; }},
    {"KalSensor", "Temperatursensor (Pt1000, Pt100)", [](const R& r, const Texts&) { return r.sensor; }},
    {"KalTemperatur", "Temperatur der Messung wie vorgefunden",
     [](const R& r, const Texts&) {
         return r.asFound ? fixed(r.asFound->temperatureC, 1) + QStringLiteral(" °C") : QStringLiteral("–");
     }},
    {"KalVorher", "Messwert wie vorgefunden",
     [](const R& r, const Texts&) { return reading(r, r.asFound, &CalibrationReading::value); }},
    {"KalVorherSoll", "Sollwert wie vorgefunden",
     [](const R& r, const Texts&) { return reading(r, r.asFound, &CalibrationReading::reference); }},
    {"KalVorherAbw", "Abweichung wie vorgefunden", [](const R& r, const Texts&) { return deviation(r, r.asFound); }},
    {"KalNachher", "Messwert wie verlassen",
     [](const R& r, const Texts&) { return reading(r, r.asLeft, &CalibrationReading::value); }},
    {"KalNachherSoll", "Sollwert wie verlassen",
     [](const R& r, const Texts&) { return reading(r, r.asLeft, &CalibrationReading::reference); }},
    {"KalNachherAbw", "Abweichung wie verlassen", [](const R& r, const Texts&) { return deviation(r, r.asLeft); }},
    {"KalAbgleichAlt", "Abgleich vorher", [](const R& r, const Texts&) { return trim(r, r.trimOld); }},
    {"KalAbgleichNeu", "Abgleich nachher",
     [](const R& r, const Texts& t) {
         // A dry run still has a new trim to show; the remark keeps it from reading as a written
         // one.
         return r.dryRun ? trim(r, r.trimNew) + QLatin1Char(' ') +
                               window(t, "notwritten", "(nicht geschrieben)")
                         : trim(r, r.trimNew);
     }},
    {"KalRunden", "Wie oft der Abgleich geschrieben wurde",
     [](const R& r, const Texts&) { return QString::number(r.rounds); }},
    {"KalToleranz", "Toleranz wie verlassen",
     [](const R& r, const Texts&) { return QStringLiteral("±") + fixed(r.tolerance, 2) + QLatin1Char(' ') + r.deviationUnit(); }},
    {"KalErgebnis", "Ergebnis: bestanden, nicht bestanden, abgelehnt", verdict},
    {"KalGrund", "Warum abgelehnt oder abgebrochen", [](const R& r, const Texts&) { return r.reason; }},
    {"KalTechniker", "Techniker", [](const R& r, const Texts&) { return r.technician; }},
    {"KalKommentar", "Kommentar", [](const R& r, const Texts&) { return r.comment; }},
    {"Version", "Programmversion (V.: ...)",
     [](const R&, const Texts&) { return QStringLiteral("V.: ") + GetFileVersion(); }},
};
// clang-format on

} // namespace

// The span refers to the static table, so it stays valid for the life of the program and the
// caller owns nothing.
std::span<const CertificateVariable> CertificateVariables()
{
    return kVariables;
}

QString CertificateValue(const QString& name, const CalibrationRecord& record, const Texts& texts)
{
    // Built on the first call and kept. The pointers stay good because kVariables is a constant
    // array that never moves. If two entries had the same name, the later one would replace the
    // earlier.
    static const QHash<QString, const CertificateVariable*> byName = [] {
        QHash<QString, const CertificateVariable*> map;
        for (const CertificateVariable& v : kVariables)
            map.insert(QString::fromLatin1(v.name), &v);
        return map;
    }();
    // Matches the whole name with its case, so "kaldatum" does not find KalDatum.
    const auto it = byName.constFind(name);
    if (it == byName.constEnd())
        return QStringLiteral("Var n/f:\"") + name + QLatin1Char('"');
    return (*it)->value(record, texts);
}

QStringList CertificateTemplateNames(const QString& languageCode)
{
    return {QStringLiteral("calibration_%1.lrf").arg(languageCode),
            QStringLiteral("calibration.lrf")};
}
