#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "link/command_sender.h"

int RunLoopTest(const CommandLine& line)
{
    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForPlainCommand(line, session))
        return *exitCode;
    const auto echo =
        session.exchange([&session] { session.bench().sender().SendLoopTest(); },
                         [](ReplyVerdict verdict, const ReplyFrame& r) {
                             return verdict == ReplyVerdict::Intact && r.deviceType() == 0;
                         },
                         QStringLiteral("loop test"));
    if (!echo)
        return session.failed();
    printLine(session.lastReportLog().value(session.lastReportLog().size() - 1));
    return CliExit::Ok;
}
