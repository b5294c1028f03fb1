#pragma once

#include "cli/cli_arguments.h"

#include <QString>

#include <optional>
#include <span>

/// Where a command runs: in konfig-cli itself, or in konfig-cli-widgets, which links the widget
/// layer (QApplication) and to which konfig-cli hands the command line (widget_helper.h).
enum class CommandNeeds {
    Core,
    Widgets,
};

/// One konfig-cli command: its word, its usage line, what it does, and the function that
/// runs it (returns the exit code). A command that needs the widgets has no function here:
/// konfig-cli-widgets brings it.
struct CliCommand
{
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const CommandLine& line);
    CommandNeeds needs = CommandNeeds::Core;
};

/// Every command, in the order the help lists them.
std::span<const CliCommand> CliCommands();
const CliCommand* FindCliCommand(const QString& name);

/// Whether the command line runs in konfig-cli-widgets: a command that lays out text and draws
/// (report, history report).
bool NeedsWidgets(const CommandLine& line);

/// What both konfig-cli and konfig-cli-widgets do with their command line: the help, the
/// version, a usage error, or the command, with the history in the user's data folder. A
/// command that needs the widgets (report) is run by `widgetCommand`.
int RunCommandLine(CommandLine line, int (*widgetCommand)(const CommandLine& line));

/// The help text: usage of the tool, the global options and every command.
void PrintUsage();
/// Prints `message` and the command's usage line on standard error; returns CliExit::Usage.
int UsageError(const QString& message, const QString& command = QString());
/// After a command has taken its options: the usage exit code when an option was wrong or left
/// over, or when operands were given to a command that takes none; nothing when all is well.
std::optional<int> UsageProblem(CommandArguments& arguments, const CommandLine& line,
                                bool takesOperands);

/// Before a command that changes the transmitter (a write, a trim or output test, a
/// calibration): the usage exit code, said on standard error, when the setting
/// audit/requireReason asks for a reason and --reason gave none, or when the reason is longer
/// than kMaxReasonLength; nothing when all is well.
std::optional<int> MissingReason(const CommandLine& line);

struct HistoryFilter;
/// The usage exit code, said on standard error, when --action or --outcome of a history
/// listing or report names none the history keeps; nothing when all is well.
std::optional<int> UnknownHistoryChoice(const HistoryFilter& filter, const CommandLine& line);

class CliSession;
/// The start of a command without options of its own that talks to the transmitter: rejects
/// any argument and opens the session. The exit code when that failed, nothing when it is open.
std::optional<int> OpenForPlainCommand(const CommandLine& line, CliSession& session);

// The commands, one file each.
int RunCrc(const CommandLine& line);
int RunFrame(const CommandLine& line);
int RunDecode(const CommandLine& line);
int RunMonitor(const CommandLine& line);
int RunInfo(const CommandLine& line);
int RunList(const CommandLine& line);
int RunChecksums(const CommandLine& line);
int RunLoopTest(const CommandLine& line);
int RunIdentify(const CommandLine& line);
int RunUdevRule(const CommandLine& line);
int RunEncode(const CommandLine& line);
int RunApply(const CommandLine& line);
int RunShow(const CommandLine& line);
int RunDiff(const CommandLine& line);
int RunHistory(const CommandLine& line);
int RunTransmitters(const CommandLine& line);
int RunRead(const CommandLine& line);
int RunWrite(const CommandLine& line);
int RunTrimZk(const CommandLine& line);
int RunTrimTemp(const CommandLine& line);
int RunTestAnalog(const CommandLine& line);
int RunTestFreq(const CommandLine& line);
int RunDiagnose(const CommandLine& line);
int RunCalibrate(const CommandLine& line);
