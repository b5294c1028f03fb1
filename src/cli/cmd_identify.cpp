/*
 * Sends the identification request of the older transmitters and prints the family and download
 * address that follow from the answer. A current transmitter answers too, so the exchange accepts
 * either kind of reply, and a flag set in the acceptance tells them apart afterwards.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "link/command_sender.h"
#include "link/old_hardware.h"
#include "link/reply_dispatcher.h"

int RunIdentify(const CommandLine& line)
{
    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForPlainCommand(line, session))
        return *exitCode;
    // A current transmitter answers the request in its own format (a device error).
    bool identified = false;
    const auto answer = session.exchange([&session] { session.bench().sender().SendIdentifyOld(); },
                                         [&identified](ReplyVerdict verdict, const ReplyFrame&) {
                                             // Runs for each report received while waiting. The
                                             // flag is set anew each time, so it ends up
                                             // describing the accepted report; any verdict other
                                             // than these two keeps the wait going.
                                             identified =
                                                 verdict == ReplyVerdict::OldIdentification;
                                             return identified || verdict == ReplyVerdict::Intact;
                                         },
                                         QStringLiteral("identification"));
    if (!answer)
        return session.failed();
    const ReplyFrame reply(*answer);
    // An intact reply in the current format is a failure for this command, but it still names the
    // type that answered.
    if (!identified) {
        printError(QStringLiteral("not an older transmitter: one of the current generation "
                                  "(type %1) answered")
                       .arg(reply.deviceType()));
        return CliExit::Failed;
    }

    const int family = reply.oldFamily();
    const QString name = OldHardware::familyName(family);
    const QString address = session.bench().dispatcher().oldHardware().downloadAddress(family);
    // A family without a name or address still gets both lines, with a placeholder in brackets, so
    // the output keeps its shape.
    printLine(QStringLiteral("family: %1 %2")
                  .arg(family)
                  .arg(name.isEmpty() ? QStringLiteral("(unknown)") : name));
    printLine(QStringLiteral("download: ") +
              (address.isEmpty() ? QStringLiteral("(none)") : address));
    return CliExit::Ok;
}
