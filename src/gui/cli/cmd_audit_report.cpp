/*
 * Runs the audit report of the history from the command line and chooses between the widget tool's
 * two commands. RunAuditReport() turns the options into a HistoryFilter and refuses wrong usage
 * before it builds a session. It then opens the history, switches the language and resolves the
 * transmitter. A CSV goes straight from the store to the file, while PDF and text need the
 * entries, the chain check and a template, which callbacks fill in while the report is prepared.
 * Failures after the usage checks are printed and end with CliExit::Failed.
 */
#include "gui/cli/cmd_report.h"

#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/texts.h"
#include "gui/report/report_engine.h"
#include "history/audit_report.h"
#include "history/history_details.h"
#include "history/history_recorder.h"
#include "history/history_verify.h"
#include "history/transmitter_records.h"
#include "report/report_template.h"
#include "report/report_values.h"
#include "shell/workbench.h"

#include <QDir>

namespace {

/// A day given as YYYY-MM-DD, the whole text; its start in local time as UTC.
std::optional<QDateTime> dayStart(const QString& text)
{
    // An impossible day such as 2026-02-30 gives an invalid date and so no value, which the caller
    // reports as wrong usage.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date.startOfDay().toUTC();
}

bool endsWith(const QString& path, const char* extension)
{
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

} // namespace

int RunAuditReport(const CommandLine& line)
{
    // The options are taken out first, so that operands() is left with what belongs to none of
    // them. error() is asked after the last take and before the values are checked.
    CommandArguments arguments(line.arguments);
    const QString language =
        arguments.takeValue(QStringLiteral("--lang")).value_or(QStringLiteral("de")).toLower();
    const std::optional<QString> output = arguments.takeOutputFile(QStringLiteral("-o"));
    HistoryFilter filter;
    filter.typeCode = line.global.type;
    filter.action = arguments.takeValue(QStringLiteral("--action")).value_or(QString());
    filter.outcome = arguments.takeValue(QStringLiteral("--outcome")).value_or(QString());
    filter.user = arguments.takeValue(QStringLiteral("--user")).value_or(QString());
    const std::optional<QString> transmitter = arguments.takeValue(QStringLiteral("--transmitter"));
    const std::optional<QString> since = arguments.takeValue(QStringLiteral("--since"));
    const std::optional<QString> until = arguments.takeValue(QStringLiteral("--until"));
    const QStringList operands = arguments.operands();
    if (!arguments.error().isEmpty())
        return UsageError(arguments.error(), line.command);
    // The word "report" itself arrives as an operand. It must be the only one, so a stray file
    // name or a misplaced word ends here.
    if (operands != QStringList{QStringLiteral("report")})
        return UsageError(QStringLiteral("history report takes no operands"), line.command);
    if (!output ||
        !(endsWith(*output, ".pdf") || endsWith(*output, ".txt") || endsWith(*output, ".csv")))
        return UsageError(QStringLiteral("history report needs -o OUT.pdf, OUT.txt or OUT.csv"),
                          line.command);
    if (!ValidReportLanguage(language))
        return UsageError(
            QStringLiteral("--lang needs a two-letter code, not \"%1\"").arg(language),
            line.command);
    if (const std::optional<int> usage = UnknownHistoryChoice(filter, line))
        return *usage;
    // Both options share one loop; the third tuple element points to the filter field to set, and
    // comparing that pointer tells --until from --since. One hour ahead of UTC, --since 2026-03-01
    // gives 2026-02-28 23:00 UTC. --until 2026-03-05 starts at 2026-03-04 23:00 UTC and moves on
    // one day to 2026-03-05 23:00 UTC. An option not given leaves its bound untouched.
    for (const auto& [option, text, bound] : {std::tuple{"--since", since, &filter.since},
                                              std::tuple{"--until", until, &filter.until}}) {
        if (!text)
            continue;
        const std::optional<QDateTime> start = dayStart(*text);
        if (!start)
            return UsageError(
                QStringLiteral("%1 needs a date YYYY-MM-DD").arg(QLatin1String(option)),
                line.command);
        // --until names the last day the report covers.
        *bound = bound == &filter.until ? start->addDays(1) : *start;
    }
    // This comes before the format is looked at, so a CSV needs the GUI layer and a font as well.
    if (const std::optional<int> problem = ReportLayerProblem())
        return *problem;

    // Built only after the usage checks, so a mistyped command never sets up a workbench.
    CliSession session(line.global);
    Workbench& bench = session.bench();
    // The language is switched before any value is fetched. `texts` refers to the same object that
    // is switched, so the entries, the rows and the footer all follow it.
    UseReportLanguage(language, bench);
    const Texts& texts = bench.texts();
    if (!bench.history()) {
        printError(QStringLiteral("no history is kept"));
        return CliExit::Failed;
    }
    TransferHistory& store = bench.history()->store();
    if (!store.isOpen()) {
        printError(store.error());
        return CliExit::Failed;
    }
    if (transmitter) {
        // A serial number, or "#ID" for a record (one not identified).
        const std::optional<std::vector<TransmitterRecord>> found =
            TransmitterRecords::find(store, *transmitter);
        // No value means that the store could not be read, an empty list that nothing matched; the
        // two get different messages.
        if (!found) {
            printError(store.error());
            return CliExit::Failed;
        }
        if (found->empty()) {
            printError(QStringLiteral("no transmitter \"%1\" in the history").arg(*transmitter));
            return CliExit::Failed;
        }
        // "#12" filters by the id of the record found. A plain serial number is kept as the filter
        // itself instead of one record's id, since the search can return several records.
        if (transmitter->startsWith(QLatin1Char('#')))
            filter.transmitter = found->front().id;
        else
            filter.serial = *transmitter;
    }

    QString error;
    // The CSV branch returns here, so it needs no template and runs no chain check.
    if (endsWith(*output, ".csv")) {
        if (!AuditReport::SaveCsv(store, filter, *output, texts, &error)) {
            printError(OneLine(error));
            return CliExit::Failed;
        }
        printLine(QStringLiteral("written: ") + QDir::toNativeSeparators(*output));
        return CliExit::Ok;
    }
    const std::optional<std::vector<HistoryEntry>> entries =
        AuditReport::Entries(store, filter, texts, &error);
    if (!entries) {
        printError(OneLine(error));
        return CliExit::Failed;
    }
    // The check gets the store without the filter, so its result does not depend on the options. A
    // broken chain does not stop the report: the result is only handed to AuditReport::Value() for
    // the template's fields.
    const ChainCheck check = VerifyHistoryChain(store);
    QString folder;
    const QString path =
        FirstTemplate(DefaultTemplateFolders(), AuditReport::TemplateNames(language), &folder);
    // There is no separate test for a template that was not found; whatever path came back goes to
    // load(), and its failure ends the command.
    QString why;
    const std::optional<ReportTemplate> report = ReportTemplate::load(path, &why);
    if (!report) {
        printError(OneLine(TemplateLoadError(texts, path, why)));
        return CliExit::Failed;
    }
    ReportCallbacks callbacks;
    const qint64 count = static_cast<qint64>(entries->size());
    // The callbacks capture by reference, so the filter, the check, the count and the entries must
    // stay alive and unchanged while they are in use. They are locals of this function, so
    // `callbacks` must not be kept beyond it.
    callbacks.value = [&](const QString& name) {
        return AuditReport::Value(name, filter, check, count, texts);
    };
    callbacks.enterRect = [](const QStringList&, PreparedBox&) {};
    callbacks.rows.prefix = QLatin1String(AuditReport::kRowPrefix);
    // Taken from the same vector that the row callback indexes. That access has no bounds check,
    // so rows must stay within 0 to count - 1.
    callbacks.rows.count = static_cast<int>(entries->size());
    callbacks.rows.value = [&](const QString& name, int row) {
        return AuditReport::RowValue(name, (*entries)[static_cast<std::size_t>(row)], texts);
    };
    // A year of entries runs to a few hundred pages.
    ReportLimits limits;
    limits.maxCharacters = 20'000'000;
    limits.maxPages = 2000;
    // The raised limits are passed in here; a report that cannot be prepared comes back as null
    // with the reason in `error`.
    const std::unique_ptr<PreparedReport> prepared =
        PreparedReport::prepare(*report, callbacks, PreparedReport::kPrinterDpi, &error, limits);
    if (!prepared) {
        printError(OneLine(error));
        return CliExit::Failed;
    }
    prepared->setSubject(
        AuditReport::Value(QStringLiteral("PruefTitel"), filter, check, count, texts));
    prepared->setFooter(AuditReport::HeadLine(&store, texts), AuditReport::PageText(texts));
    // Only .pdf and .txt are left at this point: other endings were refused as wrong usage and
    // .csv has returned, so "not PDF" means text.
    const bool written = endsWith(*output, ".pdf") ? prepared->exportPdf(*output, &error, &texts)
                                                   : prepared->exportText(*output, &error, &texts);
    if (!written) {
        printError(OneLine(error));
        return CliExit::Failed;
    }
    printLine(QStringLiteral("template: ") + QDir::toNativeSeparators(path));
    printLine(QStringLiteral("written: ") + QDir::toNativeSeparators(*output));
    return CliExit::Ok;
}

int RunWidgetCommand(const CommandLine& line)
{
    // Anything but "history" goes to RunReport(), so a new command needs its own branch here.
    return line.command == QLatin1String("history") ? RunAuditReport(line) : RunReport(line);
}
