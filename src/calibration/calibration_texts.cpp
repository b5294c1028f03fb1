/*
 * Maps message ids to a catalogue key and a built-in German text. One constant table serves both
 * functions: calibrationText searches it for a single id, and AskEveryCalibrationText walks it
 * from end to end, sending each id through that same lookup. The texts come back with their
 * placeholders `%1` to `%3` unfilled. The caller supplies the values with QString::arg, so a
 * changed text must keep the numbering.
 */
#include "calibration/calibration_texts.h"

#include "base/texts.h"

namespace {

// One row of the table. Rows are found by `id`, so their order is free; of two rows with the same
// id only the first would be returned.
struct Entry
{
    CalibrationText id;
    // Without the `calibration.` prefix, which calibrationText adds: `tableline` is asked for as
    // `calibration.tableline`. It is read as Latin-1, so it stays plain ASCII.
    const char* key;
    // UTF-8, because of the umlauts and signs such as °; calibrationText must decode it with
    // fromUtf8, or they would be garbled.
    const char* german;
};

// clang-format off
constexpr Entry kEntries[] = {
    {CalibrationText::TableTooShort, "tabletooshort", "Die Tabelle braucht mindestens zwei Zeilen."},
    {CalibrationText::TableNoValue, "tablenovalue", "Zeile %1 der Tabelle hat keinen positiven Wert."},
    {CalibrationText::TableTemperatures, "tabletemperatures",
     "Die Temperaturen der Tabelle steigen in Zeile %1 nicht an."},
    {CalibrationText::TableNotRising, "tablenotrising",
     "Die Werte der Tabelle steigen in Zeile %1 nicht mit der Temperatur an."},
    {CalibrationText::NoTableNorCoefficient, "notable",
     "Der Standard hat weder eine Tabelle noch einen Temperaturkoeffizienten."},
    {CalibrationText::NominalNotPositive, "nominal", "Der Wert bei 25 °C muss größer als 0 sein."},
    {CalibrationText::CoefficientRange, "coefficient",
     "Der Temperaturkoeffizient muss über 0 und höchstens 10 %/K liegen."},
    {CalibrationText::OutsideStandard, "outsidestandard",
     "Die gemessene Temperatur %1 °C liegt außerhalb des Bereichs des Standards (%2 bis %3 °C)."},
    {CalibrationText::CellTrimRefused, "celltrimrefused",
     "Der neue Abgleich von %1 % liegt außerhalb von ±20 % und wird nicht geschrieben. "
     "Wahrscheinliche Ursache: verschmutzte Messzelle, falsche Zellkonstante oder falscher "
     "Messbereich gewählt, oder ein falscher Standard."},
    {CalibrationText::TempTrimRefused, "temptrimrefused",
     "Die neue Kabelkompensation von %1 Ohm liegt außerhalb von ±100 Ohm und wird nicht "
     "geschrieben. Wahrscheinliche Ursache: falscher Sensortyp (Pt100 oder Pt1000), Sensor oder "
     "Kabel defekt, oder ein falscher Referenzwert."},
    {CalibrationText::TrimHasNoEffect, "noeffect",
     "Der geschriebene Abgleich ändert die Messung nicht: der Transmitter wendet ihn nicht an."},
    {CalibrationText::NotStable, "notstable",
     "Innerhalb von %1 s wurde keine stabile Messung erreicht."},
    {CalibrationText::NoReadings, "noreadings", "Seit %1 s kommen keine Messwerte."},
    {CalibrationText::TransferFailed, "transferfailed",
     "Der Transmitter hat die Übertragung nicht bestätigt."},
    {CalibrationText::Cancelled, "cancelled", "Abgebrochen."},
    {CalibrationText::Disconnected, "disconnected", "Der Transmitter wurde getrennt."},
    {CalibrationText::NoTrim, "notrim", "Dieser Gerätetyp hat keine Kabelkompensation."},
    {CalibrationText::DataFileMissing, "datafilemissing",
     "Die Daten der Standards fehlen: %1"},
    {CalibrationText::DataFileInvalid, "datafileinvalid", "Die Datei %1 ist ungültig: %2"},
    {CalibrationText::UnknownStandard, "unknownstandard", "Unbekannter Standard \"%1\"."},
    {CalibrationText::ReferenceOutside, "referenceoutside",
     "Der Referenzwert %1 °C liegt außerhalb von %2 bis %3 °C."},
    {CalibrationText::Passed, "passed", "bestanden"},
    {CalibrationText::Failed, "failed", "nicht bestanden"},
    {CalibrationText::Refused, "refused", "abgelehnt"},
    {CalibrationText::CheckedOnly, "checkedonly", "geprüft, nicht abgeglichen"},
    {CalibrationText::TransferUnderWay, "underway",
     "Eine Kalibrierung oder Übertragung läuft bereits."},
    {CalibrationText::NoSensor, "nosensor", "Der Sensortyp fehlt in den Daten der Standards."},
    {CalibrationText::ReferenceThermometer, "referencethermometer", "Referenzthermometer"},
    {CalibrationText::TableLine, "tableline",
     "Zeile %1 der Tabelle ist nicht \"Temperatur; Wert\"."},
};
// clang-format on

} // namespace

QString calibrationText(const Texts* texts, CalibrationText id)
{
    for (const Entry& e : kEntries) {
        if (e.id != id)
            continue;
        const QString german = QString::fromUtf8(e.german);
        // The German text goes along with the key, so the catalogue learns both from one call.
        return texts ? texts->window(QStringLiteral("calibration.") + QLatin1String(e.key), german)
                     : german;
    }
    // Reached when no row has the id. The empty text raises no error, so a new enumerator needs
    // its row in kEntries.
    return {};
}

// The returned texts are dropped, since only the asking counts. A new row in kEntries is included
// without a change here.
void AskEveryCalibrationText(const Texts& texts)
{
    for (const Entry& e : kEntries)
        calibrationText(&texts, e.id);
}
