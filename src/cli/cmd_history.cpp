/*
 * Lists, shows, exports and verifies entries of the transfer history. RunHistory opens the store
 * and looks at the first operand: `export`, `verify` and `show` go to a helper each, and anything
 * else goes on to the listing, which turns the options into a filter and prints entries while the
 * store reads them. The helpers share the opened store and the same CommandArguments, whose
 * operands still begin with the subcommand word.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/display_text.h"
#include "base/texts.h"
#include "history/history_chain.h"
#include "history/history_configuration.h"
#include "history/history_details.h"
#include "history/history_verify.h"
#include "history/transfer_history.h"
#include "shell/program_settings.h"

#include <tuple>

namespace {

// Counts printed lines, the header included, not entries.
constexpr qint64 kLinesPerWrite = 256;

/// The columns a listing line shows.
constexpr HistoryColumn kLineColumns[] = {HistoryColumn::Id,      HistoryColumn::TimeUtc,
                                          HistoryColumn::Action,  HistoryColumn::TypeCode,
                                          HistoryColumn::Outcome, HistoryColumn::Checksum,
                                          HistoryColumn::File,    HistoryColumn::FileOutcome,
                                          HistoryColumn::Changed, HistoryColumn::Message};

// Six columns that are there for every entry, then the details that are set. An empty checksum
// becomes "-" so that the columns keep their places: id 7 with type 3 and no checksum gives "7
// TIME ACTION 3 OUTCOME -". The listing asks the store for kLineColumns only, so a field added
// here needs its column there as well.
QString lineOf(const HistoryEntry& e)
{
    QString line = QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(e.id)
                       .arg(e.timeUtc.toUTC().toString(Qt::ISODate), e.action)
                       .arg(e.typeCode)
                       .arg(e.outcome, e.checksum.isEmpty() ? QStringLiteral("-") : e.checksum);
    if (!e.file.isEmpty())
        line += QStringLiteral(" file=") + EscapeControlCharacters(e.file);
    if (!e.fileOutcome.isEmpty())
        line += QLatin1Char(' ') + e.fileOutcome;
    // Joined with commas and no spaces, so the names a and b give " changed=a,b".
    if (!e.changed.isEmpty())
        line += QStringLiteral(" changed=") + e.changed.join(QLatin1Char(','));
    if (!e.message.isEmpty())
        line += QStringLiteral(" message=") + EscapeControlCharacters(e.message);
    return line;
}

/// Reads entry `id`; false, said on standard error, when it is not there or cannot be read.
bool findEntry(TransferHistory& store, qint64 id, HistoryEntry& entry)
{
    switch (store.entry(id, entry)) {
    case HistoryLookup::Found:
        return true;
    case HistoryLookup::Missing:
        printError(QStringLiteral("no history entry %1").arg(id));
        return false;
    case HistoryLookup::Failed:
        printError(store.error());
        return false;
    }
    // Each case above returns, so this is reached only by a value outside the three, which counts
    // as not found.
    return false;
}

int exportEntry(const CommandLine& line, TransferHistory& store, CommandArguments& arguments)
{
    const std::optional<QString> output = arguments.takeOutputFile(QStringLiteral("-o"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    const QStringList operands = arguments.rest();
    bool ok = false;
    // Operand 0 is the word `export`, so `export 12` has two operands and the id is at index 1.
    // With another number of operands toLongLong() is not called and `ok` stays false; a text such
    // as "12x" makes it false as well. Both end in the usage error below.
    const qint64 id = operands.size() == 2 ? operands.at(1).toLongLong(&ok) : 0;
    if (!ok || id <= 0 || !output)
        return UsageError(QStringLiteral("history export needs ID -o FILE.kez"), line.command);
    HistoryEntry entry;
    if (!findEntry(store, id, entry))
        return CliExit::Failed;
    Texts texts;
    HistoryConfiguration configuration(texts);
    QString error;
    // The `||` keeps the order: save() runs only once decode() succeeded, so an entry that cannot
    // be decoded does not get as far as the output file. Whichever step fails leaves its reason in
    // `error`.
    if (!configuration.decode(entry, &error) || !configuration.save(*output, &error)) {
        printError(OneLine(error));
        return CliExit::Failed;
    }
    return CliExit::Ok;
}

/// Walks the chain; exit 0 when it is whole (and holds the head given), 1 when it breaks or
/// the head is not in it.
int verifyChain(const CommandLine& line, TransferHistory& store, CommandArguments& arguments)
{
    const std::optional<QString> head = arguments.takeValue(QStringLiteral("--head"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    // The one operand allowed is the word `verify` itself.
    if (arguments.rest().size() != 1)
        return UsageError(QStringLiteral("history verify takes no operands"), line.command);
    if (head && !HistoryChain::isHeadText(*head))
        return UsageError(QStringLiteral("--head needs a chain value: %1 to 64 hexadecimal "
                                         "digits, as printed")
                              .arg(HistoryChain::kShortestHead),
                          line.command);
    const QString headFile = ProgramSettings::auditSettings().headFile;
    // Without --head an empty text is passed. The head file comes from the program's settings, not
    // from the command line.
    const ChainCheck check = VerifyHistoryChain(store, head.value_or(QString()), headFile);
    // This verdict means that the check could not be carried out, which is not the same as a
    // broken chain. Both exit with Failed, so a script can tell them apart only by the message.
    if (check.verdict == ChainCheck::Verdict::Failed) {
        printError(OneLine(check.error));
        return CliExit::Failed;
    }
    const QString text = ChainCheckText(check);
    if (check.intact()) {
        printText(text + QLatin1Char('\n'));
        return CliExit::Ok;
    }
    printError(text);
    return CliExit::Failed;
}

/// Prints one entry's details, line by line, as the history window shows them.
int showEntry(const CommandLine& line, TransferHistory& store, CommandArguments& arguments)
{
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    const QStringList operands = arguments.rest();
    bool ok = false;
    const qint64 id = operands.size() == 2 ? operands.at(1).toLongLong(&ok) : 0;
    if (!ok || id <= 0)
        return UsageError(QStringLiteral("history show needs ID"), line.command);
    HistoryEntry entry;
    if (!findEntry(store, id, entry))
        return CliExit::Failed;
    Texts texts;
    QString text;
    // Escaped before the line end is added, so a line break inside a detail cannot start a new
    // line while the one added here stays real.
    for (const QString& detail : HistoryDetailLines(entry, texts))
        text += EscapeControlCharacters(detail) + QLatin1Char('\n');
    printText(text);
    return CliExit::Ok;
}

} // namespace

// Checks the filter's action and outcome against the known choices and returns the usage error's
// exit code for the first that is not among them, or nullopt when the caller may go on. An empty
// value counts as an option not given and passes.
std::optional<int> UnknownHistoryChoice(const HistoryFilter& filter, const CommandLine& line)
{
    for (const auto& [option, value, choices] :
         {std::tuple{"--action", filter.action, &HistoryActions()},
          std::tuple{"--outcome", filter.outcome, &HistoryOutcomes()}}) {
        // Built anew for each option, so the message lists only the choices of the option that was
        // wrong.
        QStringList known;
        for (const HistoryChoice& c : *choices)
            known << c.value;
        if (!value.isEmpty() && !known.contains(value))
            return UsageError(
                QStringLiteral("%1 is one of %2").arg(QLatin1String(option), known.join(", ")),
                line.command);
    }
    return std::nullopt;
}

int RunHistory(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    // Opened ahead of the option checks, so a store that cannot be opened is reported even if the
    // options are wrong too.
    TransferHistory store;
    if (!store.open(line.global.historyPath)) {
        printError(store.error());
        return CliExit::Failed;
    }
    // value(0) gives an empty string when there are no operands, so a plain `history` matches no
    // subcommand and goes on to the listing.
    const QString sub = arguments.rest().value(0);
    if (sub == QLatin1String("export"))
        return exportEntry(line, store, arguments);
    if (sub == QLatin1String("verify"))
        return verifyChain(line, store, arguments);
    if (sub == QLatin1String("show"))
        return showEntry(line, store, arguments);

    HistoryFilter filter;
    filter.typeCode = line.global.type;
    filter.action = arguments.takeValue(QStringLiteral("--action")).value_or(QString());
    filter.outcome = arguments.takeValue(QStringLiteral("--outcome")).value_or(QString());
    const std::optional<QString> since = arguments.takeValue(QStringLiteral("--since"));
    const bool asCsv = arguments.takeFlag(QStringLiteral("--csv"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;
    if (const std::optional<int> usage = UnknownHistoryChoice(filter, line))
        return *usage;
    if (since) {
        // The whole value, not a date that a longer text starts with.
        const QDate date = QDate::fromString(*since, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return UsageError(QStringLiteral("--since needs a date YYYY-MM-DD"), line.command);
        // The day starts at midnight UTC, not local midnight, in line with the UTC times that
        // lineOf() prints.
        filter.since = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    // Each entry is printed as it is read: the first line comes at once and memory stays the
    // same however long the history is. Later lines go out in blocks, not a write each. A
    // line's texts from outside (file, message) are escaped in lineOf, each on its one line.
    QString block;
    qint64 lines = 0;
    const auto print = [&block, &lines](const QString& text) {
        block += text + QLatin1Char('\n');
        // The header and the first entry at once.
        if (++lines <= 2 || lines % kLinesPerWrite == 0) {
            printText(block);
            block.clear();
        }
    };
    // The columns of lineOf(); scripts take --csv, which names its own.
    print(asCsv ? TransferHistory::csvHeader()
                : QStringLiteral("ID TIME(UTC) ACTION TYPE OUTCOME CHECKSUM DETAILS"));
    const bool read = store.forEach(
        filter,
        [asCsv, &print](const HistoryEntry& e) {
            print(asCsv ? TransferHistory::csvLine(e) : lineOf(e));
            return true;
        },
        asCsv ? std::span<const HistoryColumn>() : std::span<const HistoryColumn>(kLineColumns));
    // Writes what is left of the last block. It stands before the check of `read`, so entries read
    // ahead of a failure are still printed.
    printText(block);
    if (!read) {
        printError(store.error());
        return CliExit::Failed;
    }
    return CliExit::Ok;
}
