/*
 * Describes the list of transmitters as a table: each column has a key, a German heading and a
 * function that turns a record into the text of its cell. Callers walk Columns(), take the title
 * from Heading() and call the column's function with the record, a Context and the Texts. The
 * module holds no changing state; the day and the default interval for due dates come in through
 * the Context.
 */
#include "history/transmitter_table.h"

#include "base/texts.h"
#include "history/audit_changes.h"
#include "history/history_columns.h"

#include <array>

namespace {

using TransmitterTable::Context;

QString timeText(const QDateTime& time)
{
    return time.isValid() ? HistoryTimeText(time) : QString();
}

QString notIdentified(const Texts& texts)
{
    return texts.window(QStringLiteral("transmitters.notidentified"),
                        QStringLiteral("nicht identifiziert"));
}

/// Newest minus oldest trim over its calibrations, with its unit; empty below two.
QString driftText(const std::vector<TrimPoint>& trims, const char* unit)
{
    const std::optional<double> drift = TransmitterRecord::drift(trims);
    if (!drift)
        return {};
    // Only a rise gets a sign added here; a drift of exactly zero is shown without one.
    return (*drift > 0 ? QStringLiteral("+") : QString()) + AuditChanges::trimText(*drift) +
           QLatin1Char(' ') + QString::fromUtf8(unit);
}

// The order here is the order callers get. The array size is written out and has to change with
// the entries. The lambdas capture nothing, so all a cell needs comes through its parameters.
constexpr std::array<TransmitterTable::Column, 10> kColumns = {{
    {"type", "Typ",
     [](const TransmitterRecord& r, const Context&, const Texts&) {
         // The cell stays empty until a checksum reply has stored a type code above 0; code 7
         // named "A" gives "A (7)".
         return r.typeCode > 0 ? QStringLiteral("%1 (%2)").arg(r.typeName).arg(r.typeCode)
                               : QString();
     }},
    {"serial", "Seriennummer",
     [](const TransmitterRecord& r, const Context&, const Texts& texts) {
         return r.identified() ? r.serial : notIdentified(texts);
     }},
    {"path", "Pfad",
     [](const TransmitterRecord& r, const Context&, const Texts&) { return r.devicePath; }},
    {"first_seen", "Zuerst gesehen",
     [](const TransmitterRecord& r, const Context&, const Texts&) {
         return timeText(r.firstSeen);
     }},
    {"last_seen", "Zuletzt gesehen",
     [](const TransmitterRecord& r, const Context&, const Texts&) { return timeText(r.lastSeen); }},
    {"last_write", "Zuletzt geschrieben",
     [](const TransmitterRecord& r, const Context&, const Texts&) {
         return timeText(r.lastWrite);
     }},
    {"last_calibration", "Zuletzt kalibriert",
     [](const TransmitterRecord& r, const Context&, const Texts&) {
         return timeText(r.lastCalibration);
     }},
    {"calibration_due", "Kalibrierung fällig",
     [](const TransmitterRecord& r, const Context& c, const Texts&) {
         const QDate due = r.calibrationDue(c.defaultIntervalDays, c.today);
         // Empty when no interval is in force, since the due date is then invalid.
         return due.isValid() ? due.toString(Qt::ISODate) : QString();
     }},
    {"cell_trim_drift", "Drift ZK-Abgleich",
     [](const TransmitterRecord& r, const Context&, const Texts&) {
         return driftText(r.cellTrims, "%");
     }},
    {"cable_trim_drift", "Drift Kabelkompensation",
     [](const TransmitterRecord& r, const Context&, const Texts&) {
         return driftText(r.cableTrims, "Ohm");
     }},
}};

} // namespace

namespace TransmitterTable {

std::span<const Column> Columns()
{
    return kColumns;
}

QString Heading(const Column& column, const Texts& texts)
{
    // The key doubles as the end of the text's name: "serial" is looked up as
    // "transmitters.column.serial", so renaming a key also changes which text is found.
    return texts.window(QStringLiteral("transmitters.column.") + QLatin1String(column.key),
                        QString::fromUtf8(column.german));
}

// Requests each text this table can use and drops the results. A new text used inside a cell has
// to be requested here as well; new headings are covered by the loop.
void AskEveryText(const Texts& texts)
{
    for (const Column& c : kColumns)
        Heading(c, texts);
    notIdentified(texts);
}

} // namespace TransmitterTable
