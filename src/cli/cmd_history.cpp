#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "history/history_recorder.h"
#include "history/transfer_history.h"
#include "shell/workbench.h"

namespace {

const QStringList kActions = {QStringLiteral("read"), QStringLiteral("write"),
                              QStringLiteral("trim-write"), QStringLiteral("output-test")};

QString lineOf(const HistoryEntry& e)
{
    QString line = QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(e.id)
                       .arg(e.timeUtc.toUTC().toString(Qt::ISODate), e.action)
                       .arg(e.typeCode)
                       .arg(e.outcome, e.checksum.isEmpty() ? QStringLiteral("-") : e.checksum);
    if (!e.file.isEmpty())
        line += QStringLiteral(" file=") + e.file;
    if (!e.changed.isEmpty())
        line += QStringLiteral(" changed=") + e.changed.join(QLatin1Char(','));
    if (!e.message.isEmpty())
        line += QStringLiteral(" message=") + OneLine(e.message);
    return line;
}

int exportEntry(const CommandLine& line, TransferHistory& store, CommandArguments& arguments)
{
    const std::optional<QString> output = arguments.takeValue(QStringLiteral("-o"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    const QStringList operands = arguments.rest();
    bool ok = false;
    const qint64 id = operands.size() == 2 ? operands.at(1).toLongLong(&ok) : 0;
    if (!ok || !output)
        return UsageError(QStringLiteral("history export needs ID -o FILE.kez"), line.command);
    const std::optional<HistoryEntry> entry = store.entry(id);
    if (!entry) {
        printError(QStringLiteral("no history entry %1").arg(id));
        return CliExit::Failed;
    }
    CliSession session(line.global);
    PrepareEditor(session, entry->typeCode);
    QString error;
    if (!ApplyHistoryBlock(session.bench().receiver(), *entry, &error)) {
        printError(error);
        return CliExit::Failed;
    }
    return SaveConfigFile(session.bench(), *output) ? CliExit::Ok : CliExit::Failed;
}

} // namespace

int RunHistory(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    TransferHistory store;
    if (!store.open(line.global.historyPath)) {
        printError(QStringLiteral("cannot open the history: %1").arg(store.error()));
        return CliExit::Failed;
    }
    if (arguments.rest().value(0) == QLatin1String("export"))
        return exportEntry(line, store, arguments);

    HistoryFilter filter;
    filter.typeCode = line.global.type;
    filter.action = arguments.takeValue(QStringLiteral("--action")).value_or(QString());
    filter.outcome = arguments.takeValue(QStringLiteral("--outcome")).value_or(QString());
    const std::optional<QString> since = arguments.takeValue(QStringLiteral("--since"));
    const bool asCsv = arguments.takeFlag(QStringLiteral("--csv"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;
    if (!filter.action.isEmpty() && !kActions.contains(filter.action))
        return UsageError(QStringLiteral("--action is one of %1").arg(kActions.join(", ")),
                          line.command);
    if (since) {
        // The whole value, not a date that a longer text starts with.
        const QDate date = QDate::fromString(*since, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return UsageError(QStringLiteral("--since needs a date YYYY-MM-DD"), line.command);
        filter.since = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    const std::vector<HistoryEntry> entries = store.list(filter);
    if (asCsv) {
        printText(TransferHistory::csv(entries));
        return CliExit::Ok;
    }
    // The columns of lineOf(); scripts take --csv, which names its own.
    printLine(QStringLiteral("ID TIME(UTC) ACTION TYPE OUTCOME CHECKSUM DETAILS"));
    for (const HistoryEntry& e : entries)
        printLine(lineOf(e));
    return CliExit::Ok;
}
