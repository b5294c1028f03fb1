/*
 * Prints the transmitters of the history store as a table, tab-separated or as CSV. The store is
 * opened and the records are read before anything is printed, so a failure there gives an error
 * and no partial table. Header and cells both walk TransmitterTable::Columns(), which keeps them
 * in the same order.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include "base/csv_text.h"
#include "base/display_text.h"
#include "base/texts.h"
#include "history/transmitter_table.h"
#include "shell/program_settings.h"

int RunTransmitters(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    const bool asCsv = arguments.takeFlag(QStringLiteral("--csv"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;
    TransferHistory store;
    if (!store.open(line.global.historyPath)) {
        printError(store.error());
        return CliExit::Failed;
    }
    const std::optional<std::vector<TransmitterRecord>> records = TransmitterRecords::list(store);
    // A missing list means the read failed; an empty list is a valid result and prints the header
    // alone.
    if (!records) {
        printError(store.error());
        return CliExit::Failed;
    }
    // Built once per run, so all rows are judged by the same interval and the same day, even
    // across midnight.
    const TransmitterTable::Context context{
        ProgramSettings::auditSettings().calibrationIntervalDays, QDate::currentDate()};
    const Texts texts;
    // Tab-separated with "-" for an empty value, so a script can cut it; --csv as the other
    // tables. Texts from the transmitter (serial, path) are escaped on their one line.
    const auto row = [asCsv](const QStringList& fields) {
        if (asCsv)
            return CsvLine(fields);
        QStringList shown;
        for (const QString& f : fields)
            shown << (f.isEmpty() ? QStringLiteral("-") : EscapeControlCharacters(f));
        return shown.join(QLatin1Char('\t'));
    };
    QStringList header;
    for (const TransmitterTable::Column& c : TransmitterTable::Columns())
        header << QLatin1String(c.key);
    QString text = row(header) + QLatin1Char('\n');
    for (const TransmitterRecord& r : *records) {
        QStringList fields;
        for (const TransmitterTable::Column& c : TransmitterTable::Columns())
            fields << c.value(r, context, texts);
        text += row(fields) + QLatin1Char('\n');
    }
    printText(text);
    return CliExit::Ok;
}
