/*
 * Turns a parsed command line into an exit code. A static table ties each command word to its help
 * texts and its function; dispatch, the help and the usage lines after an error all read it, so
 * they stay in step. RunCommandLine settles help, version and usage errors first, then calls the
 * function from the table or hands the line to the caller's widget command. The checks further
 * down are shared by commands: they return an exit code to pass on at once, or nothing to carry
 * on.
 */
#include "cli/cli_commands.h"

#include "cli/cli_output.h"
#include "cli/cli_session.h"
#include "cli/widget_helper.h"
#include "history/transfer_history.h"
#include "shell/program_settings.h"

#include "base/audit_reason.h"
#include "base/version.h"

namespace {

// Row order is help order. Rows with two words serve the help: a history report arrives as command
// "history" with "report" as its first argument, so the lookup finds the plain "history" row. A
// null function is allowed only in a row marked CommandNeeds::Widgets, because RunCommandLine
// calls the pointer of other commands unchecked.
const CliCommand kCommands[] = {
    {"crc", "crc HEX...", "CRC-16 of the bytes, four hexadecimal digits", &RunCrc},
    {"frame", "frame [--type CODE] HEX...", "the 64-byte command frame of a payload", &RunFrame},
    {"decode", "decode [--selected CODE] HEX...",
     "what the program does with one received report, effect by effect", &RunDecode},
    {"monitor", "monitor [--count N] [--interval MS] [--csv] [--output FILE]",
     "polls the measured values and prints one line per answer; --csv prints the trend file "
     "format, --output appends every sample to FILE in it as it arrives",
     &RunMonitor},
    {"list", "list [--json]",
     "every connected transmitter: device path, product, serial number (- when it has none), "
     "accessible or not; tab-separated, or JSON (exit 1 when none is found)",
     &RunList},
    {"info", "info", "product string and device type of the transmitter", &RunInfo},
    {"checksums", "checksums", "the transmitter's six checksums", &RunChecksums},
    {"loop-test", "loop-test", "sends the loop test and waits for its echo", &RunLoopTest},
    {"identify", "identify", "family and download address of an older transmitter", &RunIdentify},
#ifndef Q_OS_WIN
    // Linux gives users no access to a hidraw node without it; Windows has no udev.
    {"udev-rule", "udev-rule", "prints the udev rule that lets users open the transmitter",
     &RunUdevRule},
#endif
    {"encode", "encode --type CODE FILE.kez", "the WriteConfig block of a configuration file",
     &RunEncode},
    {"apply", "apply --type CODE HEX... -o OUT.kez",
     "applies a read answer block (52 first) and saves the configuration", &RunApply},
    {"show", "show --type CODE FILE.kez", "the fields of a configuration file, SECTION.key=value",
     &RunShow},
    {"diff", "diff --type CODE [--all] [--csv] A B",
     "compares two configurations field by field; A and B are .kez files or \"device\" "
     "(exit 0 equal, 1 different, 2 wrong usage or unreadable)",
     &RunDiff},
    {"history", "history [--type CODE] [--since YYYY-MM-DD] [--action A] [--outcome O] [--csv]",
     "the transfers kept in the history, newest first, one a line as it is read, under a "
     "header: ID, time (UTC), action (A: read, write, trim-write, output-test, "
     "calibration), device type, "
     "outcome (O: verified, failed, timed-out, interrupted, abandoned), block checksum (- when "
     "there is none), then file=, changed= (the fields a write changed) and message= where "
     "they apply",
     &RunHistory},
    {"history export", "history export ID -o FILE.kez",
     "saves the configuration of a verified read or write from the history", &RunHistory},
    {"history show", "history show ID",
     "one entry in words: when, what and how it ended, the transmitter, who and why, the old "
     "-> new value of every field it changed, its place in the chain",
     &RunHistory},
    {"history report",
     "history report [--type CODE] [--transmitter SERIAL|#ID] [--since YYYY-MM-DD] [--until "
     "YYYY-MM-DD] [--action A] [--outcome O] [--user NAME] [--lang de|en] -o OUT.pdf|OUT.txt|"
     "OUT.csv",
     "the audit report of the history, oldest entry first: each with who, when, the transmitter, "
     "what and how it ended, the reason and the old -> new values, with the chain's check and "
     "head on every page; CSV with the same columns",
     &RunHistory, CommandNeeds::Widgets},
    {"history verify", "history verify [--head HEX]",
     "walks the history's chain: \"N entries, chain intact, head ...\" (exit 0), or the first "
     "entry that was changed, removed, inserted or moved (exit 1); --head checks that a head "
     "printed earlier is in the chain, and the head file (setting audit/headFile) is compared "
     "too",
     &RunHistory},
    {"transmitters", "transmitters [--csv]",
     "every transmitter the history has seen, most recently seen first: type, serial number "
     "(\"nicht identifiziert\" for one without, a record per connection), path, first and last "
     "seen, last write, last calibration, when the next is due (setting "
     "audit/calibrationIntervalDays, 365 by default) and the drift of its trims over its "
     "calibrations; tab-separated with - for none, or CSV",
     &RunTransmitters},
    {"read", "read [--retries N] -o FILE.kez",
     "reads the transmitter's configuration and saves it (\".kez\" is appended if missing)",
     &RunRead},
    {"write", "write [--retries N] FILE.kez", "writes a configuration file to the transmitter",
     &RunWrite},
    {"trim-zk", "trim-zk [--retries N] [--set PERCENT]",
     "reads or writes the cell-constant correction (-20 to 20 %)", &RunTrimZk},
    {"trim-temp", "trim-temp [--retries N] [--set OHM]",
     "reads or writes the cable compensation (-100 to 100 ohm; types 9 and 10)", &RunTrimTemp},
    {"calibrate", "calibrate standards",
     "the conductivity standards the cell-constant calibration knows, each with its source",
     &RunCalibrate},
    {"calibrate cell",
     "calibrate cell --standard NAME [--lot L] [--expiry YYYY-MM-DD] [--tolerance PCT] "
     "[--dry-run] [--technician NAME] [--comment TEXT] [--stable-time S] [--retries N]",
     "calibrates the cell constant in a standard solution: waits for a stable reading, "
     "writes the cell-constant correction and checks it until the reading agrees; prints as "
     "found, the trim old -> new, as left and the verdict, and keeps the record in the history "
     "(exit 0 passed, 1 failed, refused or cut short)",
     &RunCalibrate},
    {"calibrate temperature",
     "calibrate temperature --reference DEGC [--sensor pt1000|pt100] [--tolerance K] "
     "[--dry-run] [--technician NAME] [--comment TEXT] [--stable-time S] [--retries N]",
     "calibrates the cable compensation (types 9 and 10) against a reference thermometer's "
     "reading, the same way",
     &RunCalibrate},
    {"test-analog", "test-analog [--retries N] OUTPUT 0|4|10|20|measure",
     "forces a current (mA) on analog output 1 or 2, or lets it follow the measurement",
     &RunTestAnalog},
    {"test-freq", "test-freq [--retries N] HZ|measure",
     "forces a frequency (3 to 100 Hz) on the relay output, or lets it follow the measurement",
     &RunTestFreq},
    {"report", "report --type CODE FILE.kez [--lang de|en] -o OUT.pdf|OUT.txt",
     "the configuration report of a file as PDF or text, from the template of its type", nullptr,
     CommandNeeds::Widgets},
    {"diagnose", "diagnose [--retries N] -o FILE.zip",
     "reads the transmitter if one answers and saves a diagnostic bundle: summary, logs, the "
     "last 500 reports, the configuration and the newest 50 history entries (\".zip\" is "
     "appended if missing)",
     &RunDiagnose},
};

} // namespace

// The "history" row itself needs no widgets, hence the extra test on the first argument: "history
// report -o a.pdf" gives true, "history verify" false. A bare "history" is false too, because
// value(0) of an empty list is an empty string. An unknown command gives false, so callers must
// report it themselves.
bool NeedsWidgets(const CommandLine& line)
{
    const CliCommand* command = FindCliCommand(line.command);
    if (!command)
        return false;
    // The audit report is laid out like the other reports.
    return command->needs == CommandNeeds::Widgets ||
           (line.command == QLatin1String("history") &&
            CommandArguments(line.arguments).rest().value(0) == QLatin1String("report"));
}

std::span<const CliCommand> CliCommands()
{
    return kCommands;
}

// Matches the whole name, case included. The result points into the static table, so it stays
// valid and is not to be freed; it is null when nothing matches, as for the empty name.
const CliCommand* FindCliCommand(const QString& name)
{
    for (const CliCommand& c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// The first case that applies ends the run, so the order of the tests decides what the user sees.
// The line is taken by value because the history path is filled in here before it is passed on.
int RunCommandLine(CommandLine line, int (*widgetCommand)(const CommandLine& line))
{
    // Replaces any path already in the line, and comes before dispatch so that core and widget
    // commands use the same history.
    line.global.historyPath = TransferHistory::defaultPath();
    // Asked before line.error is looked at: a line that wants help gets it, with exit code Ok,
    // even when a global option was wrong.
    if (line.global.help) {
        PrintUsage();
        return CliExit::Ok;
    }
    if (line.global.version) {
        printLine(QStringLiteral("konfig-cli ") + GetFileVersion());
        return CliExit::Ok;
    }
    if (!line.error.isEmpty())
        return UsageError(line.error, line.command);
    if (line.command.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    const CliCommand* command = FindCliCommand(line.command);
    if (!command)
        return UsageError(QStringLiteral("unknown command \"%1\"").arg(line.command));
    // The one row with a null function, report, needs the widgets and so never reaches this call.
    if (!NeedsWidgets(line))
        return command->run(line);
    // A caller that cannot run widget commands passes null; the command then ends with a message
    // and Failed, not Usage, because the command word was a known one.
    if (widgetCommand)
        return widgetCommand(line);
    printError(MissingWidgetHelperText());
    return CliExit::Failed;
}

namespace {

/// `text` in lines of at most 79 characters, each after `indent` blanks; the first line goes
/// on after `tag` when the tag leaves room for it (the layout help2man makes a list of).
QString helpEntry(const QString& tag, const QString& text)
{
    constexpr int kIndent = 21;
    constexpr int kWidth = 79;
    QString out = QStringLiteral("  ") + tag;
    // At least two blanks must part tag and text. "--wait-for-device" has 17 characters: 2 + 17 +
    // 2 = 21 just fits and is padded. "--device PATH|SERIAL" has 20, which makes 24, so its text
    // starts on the next line.
    if (out.size() + 2 <= kIndent)
        out = out.leftJustified(kIndent);
    else
        out += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
    int column = kIndent;
    bool first = true;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // The 1 is the blank before the word. At column 70 a word of 8 characters ends at 79 and
        // stays; one of 9 would end at 80 and wraps. The first word of a line skips the test, so
        // one longer than 58 characters (79 - 21) is written whole and overruns the width.
        if (!first && column + 1 + word.size() > kWidth) {
            out += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
            column = kIndent;
            first = true;
        }
        if (!first) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
        first = false;
    }
    return out;
}

} // namespace

// Commands come from the table by themselves, but the options and exit codes are lists kept here:
// a new global option shows in the help only once it is added to kOptions.
void PrintUsage()
{
    struct Entry
    {
        const char* tag;
        const char* text;
    };
    static constexpr Entry kOptions[] = {
        {"--simulate[=CODE]", "a simulated transmitter of type CODE (default 1)"},
        {"--simulate=CODE,CODE,...",
         "one simulated transmitter per code, on paths sim:0, sim:1, ..."},
        {"--simulate-state=FOLDER",
         "simulated transmitters keep their configuration and trims there between runs"},
        {"--simulate-sensor=cell-error=PCT,solution=NAME|USCM,temperature=DEGC"
         "[,temperature-error=K][,sensor=pt1000|pt100][,trim=multiply|inverse]",
         "simulated transmitters measure a cell in a standard solution"},
        {"--simulate=old:F", "a simulated older transmitter of family F"},
        {"--device PATH|SERIAL", "the transmitter to talk to, by device path or serial number "
                                 "(see list; default: the first one found)"},
        {"--wait-for-device", "wait up to --timeout for a transmitter to be plugged in "
                              "(default: open the one attached at once, or fail at once)"},
        {"--type CODE", "the selected device type (default: the reported one)"},
        {"--timeout MS", "how long to wait for each answer (default 3000)"},
        {"--help", "show this help and exit"},
        {"--version", "show the version and exit"},
    };
    static constexpr Entry kExitCodes[] = {
        {"0", "success"},
        {"1", "the transmitter did not answer or answered with an error; the message is on "
              "standard error"},
        {"2", "wrong usage"},
        {"diff", "has its own: 0 equal, 1 different, 2 wrong usage or a side that could not be "
                 "read"},
    };
    // "Usage:" and "  or:" are what help2man makes the man page's synopsis of, the headings
    // ending in ":" its sections.
    printLine(QStringLiteral("Usage: konfig-cli [--simulate[=CODE[,CODE...]|=old:F]] "
                             "[--device PATH|SERIAL] [--wait-for-device] [--type CODE] "
                             "[--timeout MS] COMMAND ..."));
    printLine(QStringLiteral("  or:  konfig-cli --help | --version"));
    printLine(QString());
    printLine(QStringLiteral("Options:"));
    for (const Entry& e : kOptions)
        printLine(helpEntry(QLatin1String(e.tag), QLatin1String(e.text)));
    printLine(QString());
    printLine(QStringLiteral("Commands:"));
    // The tag is the whole usage line, not the name: "crc HEX..." shares its line with the
    // summary, "frame [--type CODE] HEX..." pushes it below.
    for (const CliCommand& c : kCommands)
        printLine(helpEntry(QLatin1String(c.usage), QLatin1String(c.summary)));
    printLine(QString());
    printLine(QStringLiteral("Exit status:"));
    for (const Entry& e : kExitCodes)
        printLine(helpEntry(QLatin1String(e.tag), QLatin1String(e.text)));
}

// Only prints and returns the code; it does not end the program, so the caller has to return the
// result. An empty or unknown command falls back to the line that points to --help.
int UsageError(const QString& message, const QString& command)
{
    printError(message);
    const CliCommand* c = FindCliCommand(command);
    printError(QStringLiteral("usage: konfig-cli %1")
                   .arg(c ? QLatin1String(c->usage) : QLatin1String("COMMAND ... (see --help)")));
    return CliExit::Usage;
}

// Call it after every option the command knows has been taken, since an option still in the list
// counts as wrong. With takesOperands set the operands pass unchecked; the caller reads them with
// rest() and tests their number.
std::optional<int> UsageProblem(CommandArguments& arguments, const CommandLine& line,
                                bool takesOperands)
{
    // This call must come before error() is read, because it is what records a leftover option as
    // an error. The first error met is the one kept, so a bad value found earlier wins over a
    // leftover.
    const QStringList operands = arguments.operands();
    if (!arguments.error().isEmpty())
        return UsageError(arguments.error(), line.command);
    if (!takesOperands && !operands.isEmpty())
        return UsageError(QStringLiteral("unexpected argument \"%1\"").arg(operands.first()),
                          line.command);
    return std::nullopt;
}

// Arguments are checked before the session opens, so "info extra" ends as a usage error without
// any transmitter being opened.
std::optional<int> OpenForPlainCommand(const CommandLine& line, CliSession& session)
{
    CommandArguments arguments(line.arguments);
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return usage;
    if (!session.open())
        return session.failed();
    return std::nullopt;
}

// Sends nothing and changes nothing; callers must ask before their first transfer, since the
// messages say that nothing was sent.
std::optional<int> MissingReason(const CommandLine& line)
{
    // The limit holds even when no reason is required. It counts the text as given, outer blanks
    // included, and a reason of exactly kMaxReasonLength passes.
    if (line.global.reason && line.global.reason->size() > kMaxReasonLength)
        return UsageError(QStringLiteral("--reason takes at most %1 characters; nothing was sent")
                              .arg(kMaxReasonLength),
                          line.command);
    // A reason of blanks alone counts as missing here, but only when the setting requires one.
    // KIND is not checked at this point.
    if (!ProgramSettings::auditSettings().requireReason ||
        (line.global.reason && !line.global.reason->trimmed().isEmpty()))
        return std::nullopt;
    return UsageError(QStringLiteral("a reason is required (setting audit/requireReason): "
                                     "--reason \"KIND: words\", KIND one of Inbetriebnahme, "
                                     "Kalibrierung, Wartung, Störung, Rücksetzen; nothing was "
                                     "sent"),
                      line.command);
}
