#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/config_block.h"

int RunEncode(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    int code = 0;
    if (const std::optional<int> usage = RequireOfflineType(line, code))
        return *usage;
    const QStringList files = arguments.rest();
    if (files.size() != 1)
        return UsageError(QStringLiteral("encode needs one .kez file"), line.command);

    CliSession session(line.global);
    Workbench& bench = session.bench();
    PrepareEditor(bench, code);
    if (!LoadConfigFile(bench, files.first(), code))
        return CliExit::Failed;
    const BlockResult result = BuildConfigurationBlock(bench.editor(), code, bench.logs());
    if (!result.ok()) {
        printError(result.error);
        return CliExit::Failed;
    }
    printLine(FormatHex(result.block));
    return CliExit::Ok;
}
