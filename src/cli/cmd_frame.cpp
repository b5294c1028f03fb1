/*
 * Prints the command frame that would carry a payload given in hexadecimal, without sending it.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include "link/command_frame.h"

int RunFrame(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    const QStringList operands = arguments.rest();
    const std::optional<QByteArray> payload = ParseHexArguments(operands);
    // Missing operands need no test of their own, as an empty payload is refused too;
    // BuildCommandFrame thus gets only 1 to kMaxCommandPayload bytes.
    if (!payload || payload->isEmpty() || payload->size() > kMaxCommandPayload)
        return UsageError(QStringLiteral("frame needs a payload of 1 to %1 bytes in hexadecimal")
                              .arg(kMaxCommandPayload),
                          line.command);
    // Without --type the frame carries the type the program starts with.
    printLine(FormatHex(BuildCommandFrame(line.global.type.value_or(1), *payload)));
    return CliExit::Ok;
}
