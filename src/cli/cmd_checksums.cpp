#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

namespace {

constexpr int kChecksumLines = 6;

} // namespace

int RunChecksums(const CommandLine& line)
{
    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForPlainCommand(line, session))
        return *exitCode;
    if (!session.request("C", 'C'))
        return session.failed();
    // The dispatcher ends its log of a checksum answer with the six checksum lines.
    const QStringList log = session.lastReportLog();
    for (const QString& checksum : log.mid(log.size() - kChecksumLines))
        printLine(checksum);
    return CliExit::Ok;
}
