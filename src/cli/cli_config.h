#pragma once

#include "cli/cli_arguments.h"

#include <QString>

#include <functional>
#include <optional>

class CliSession;
class Workbench;

/// Lays the configuration window's model out for a device type the way Start does before the
/// window opens: type, pages, range state.
void PrepareEditor(Workbench& bench, int code);

/// The --type an offline configuration command needs; the usage exit code when it is missing.
std::optional<int> RequireOfflineType(const CommandLine& line, int& code);

/// Loads a .kez file into the model with the type's loader. Its messages go to standard error;
/// false when the file was rejected.
bool LoadConfigFile(Workbench& bench, const QString& path, int code);

/// Saves the model as a .kez file of the type; false (with the reason on standard error) when
/// it could not be saved.
bool SaveConfigFile(Workbench& bench, const QString& path, int code);

/// How a supervised transfer is run from the command line.
struct TransferOptions
{
    int retries = 0;     ///< resends ("erneut senden") after a time-out or an error
    int dropReplies = 0; ///< simulator only: replies it leaves out, to try the error paths
};

/// Takes --retries N and the undocumented --simulate-drop N.
TransferOptions TakeTransferOptions(CommandArguments& arguments);

/// Opens the session for a configuration command: the transmitter, its type (--type or the
/// reported one), and the model prepared for that type. The exit code when that failed.
std::optional<int> OpenForConfiguration(CliSession& session, const TransferOptions& options);

/// Runs one supervised transfer: `start` is the button handler that sends the command and
/// starts the progress dialog. Waits until the transfer is done; after a time-out or an error it
/// resends up to `options.retries` times. On failure the progress dialog's message is printed and
/// false returned; a handler that refused to send (its message is already out) also gives false.
bool RunSupervisedTransfer(CliSession& session, const TransferOptions& options,
                           const std::function<void()>& start);
