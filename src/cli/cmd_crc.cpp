/*
 * Prints the CRC-16 of bytes given in hexadecimal; no session is needed.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include "base/crc.h"

int RunCrc(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    const QStringList operands = arguments.rest();
    const std::optional<QByteArray> bytes = ParseHexArguments(operands);
    // Missing operands are tested separately, so they give a usage error and not the CRC of
    // nothing.
    if (operands.isEmpty() || !bytes)
        return UsageError(QStringLiteral("crc needs bytes in hexadecimal, e.g. 61 62 63"),
                          line.command);
    printLine(Hex4(CalcCrc16(*bytes)));
    return CliExit::Ok;
}
