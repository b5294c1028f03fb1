#pragma once

#include "cli/cli_arguments.h"

#include <QString>

#include <functional>
#include <optional>

class CliSession;
class Workbench;

/// Selects a device type and lays the configuration window's model out for it the way Start does
/// before the window opens: type, pages, range state.
void PrepareEditor(CliSession& session, int code);

/// The --type an offline configuration command needs; the usage exit code when it is missing.
std::optional<int> RequireOfflineType(const CommandLine& line, int& code);

/// The start of an offline command on one .kez file: --type, the file operand, the model
/// prepared for the type and the file loaded into it. The exit code when something failed.
std::optional<int> LoadForOfflineCommand(const CommandLine& line, CliSession& session, int& code);

/// Loads a .kez file into the model with the type's loader. Its messages go to standard error;
/// false when the file was rejected.
bool LoadConfigFile(Workbench& bench, const QString& path, int code);

/// Saves the model for the selected type through the file menu's save step (".kez" is appended
/// unless the name ends in it); false, with the reason on standard error (and in `error` when
/// given), when it failed.
bool SaveConfigFile(Workbench& bench, const QString& path, QString* error = nullptr);

/// How a supervised transfer is run from the command line.
struct TransferOptions
{
    int retries = 0;     ///< resends ("erneut senden") after a time-out or an error
    int dropReplies = 0; ///< simulator only: replies it leaves out, to try the error paths
};

/// Takes --retries N and the undocumented --simulate-drop N, then checks what is left as
/// UsageProblem does. The usage exit code when something is wrong.
std::optional<int> TakeTransferOptions(CommandArguments& arguments, const CommandLine& line,
                                       bool takesOperands, TransferOptions& options);

/// TakeTransferOptions for a command that writes one file: also takes -o, which it needs (the
/// message names `file`, e.g. "FILE.kez"). The usage exit code when something is wrong.
std::optional<int> TakeOutputAndTransferOptions(CommandArguments& arguments,
                                                const CommandLine& line, const char* file,
                                                QString& output, TransferOptions& options);

/// Opens the session for a configuration command: the transmitter, its type (--type or the
/// reported one), and the model prepared for that type. The exit code when that failed.
std::optional<int> OpenForConfiguration(CliSession& session, const CommandLine& line,
                                        const TransferOptions& options);

/// Runs one supervised transfer: `start` is the button handler that sends the command and
/// starts the progress dialog. Waits until the transfer is done; after a time-out or an error it
/// resends up to `options.retries` times. On failure the progress dialog's message is printed and
/// false returned; a handler that refused to send (its message is already out) also gives false.
bool RunSupervisedTransfer(CliSession& session, const TransferOptions& options,
                           const std::function<void()>& start);
