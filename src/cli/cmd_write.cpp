/*
 * Sends a .kez file to a transmitter: it opens a session, loads the file into the editor and
 * triggers the editor's write action. The operand and the reason are checked first, so a wrong
 * call ends before a session is opened.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "editor/editor_actions.h"
#include "model/app_state.h"

int RunWrite(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    TransferOptions transfer;
    if (const std::optional<int> usage = TakeTransferOptions(arguments, line, true, transfer))
        return *usage;
    const QStringList files = arguments.rest();
    if (files.size() != 1)
        return UsageError(QStringLiteral("write needs one .kez file"), line.command);
    if (const std::optional<int> missing = MissingReason(line))
        return *missing;

    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForConfiguration(session, line, transfer))
        return *exitCode;
    Workbench& bench = session.bench();
    // The type comes from the opened session, not from the file, and the same code is used for
    // loading and for writing.
    const int code = bench.state().selectedDeviceType();
    if (!LoadConfigFile(bench, files.first(), code))
        return CliExit::Failed;
    // "Schreiben": a field that cannot be sent shows its message and nothing goes out.
    if (!RunSupervisedTransfer(session, transfer,
                               [&bench, code] { bench.editorActions().BtnSchreibenClick(code); }))
        return CliExit::Failed;
    printLine(QStringLiteral("OK"));
    return CliExit::Ok;
}
