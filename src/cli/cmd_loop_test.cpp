/*
 * Sends one loop test to the transmitter and prints success once it has passed. The dispatcher's
 * signal sets a local flag, and the exchange's reply callback returns that flag.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "link/command_sender.h"
#include "link/reply_dispatcher.h"

int RunLoopTest(const CommandLine& line)
{
    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForPlainCommand(line, session))
        return *exitCode;
    bool passed = false;
    QObject context;
    // The context dies before the flag, which cuts the connection in time.
    QObject::connect(&session.bench().dispatcher(), &ReplyDispatcher::loopTestPassed, &context,
                     [&passed] { passed = true; });
    if (!session.exchange([&session] { session.bench().sender().SendLoopTest(); },
                          [&passed](ReplyVerdict, const ReplyFrame&) { return passed; },
                          QStringLiteral("loop test")))
        return session.failed();
    printLine(QStringLiteral("Looptest OK"));
    return CliExit::Ok;
}
