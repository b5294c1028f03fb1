/*
 * Loads a configuration without a transmitter, builds the block of its type from the editor and
 * prints it in hexadecimal. The session comes first because loading fills its editor, and the same
 * step settles the type code.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/config_block.h"

int RunEncode(const CommandLine& line)
{
    CliSession session(line.global);
    int code = 0;
    if (const std::optional<int> exitCode = LoadForOfflineCommand(line, session, code))
        return *exitCode;
    Workbench& bench = session.bench();
    const BlockResult result = BuildConfigurationBlock(bench.editor(), code, bench.logs());
    if (!result.ok()) {
        printError(result.error);
        return CliExit::Failed;
    }
    printLine(FormatHex(result.block));
    return CliExit::Ok;
}
