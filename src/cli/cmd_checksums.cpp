/*
 * Asks the transmitter for its checksums with command C and prints each word in hexadecimal behind
 * its caption. The dispatcher decodes the reply and emits checksumsReceived; the exchange ends
 * once that signal has filled the optional, so verdict and frame are ignored.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/crc.h"
#include "link/command_sender.h"
#include "link/reply_dispatcher.h"

namespace {

// The tool's own captions, in reply order; the program's log words them by itself.
const char* const kCaptions[] = {
    "Flash CRC aktuell: ", "Flash CRC beim start: ",  "Flash CRC nach Prog: ",
    "Konfig CRC soll: ",   "Konfig CRC beim start: ", "Konfig CRC aktuel: ",
};
// A word added without a caption stops the build; otherwise the print loop would index past the
// captions.
static_assert(std::size(kCaptions) == std::tuple_size_v<decltype(DeviceChecksums::words)>);

} // namespace

int RunChecksums(const CommandLine& line)
{
    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForPlainCommand(line, session))
        return *exitCode;
    std::optional<DeviceChecksums> checksums;
    QObject context;
    // Connected before the command goes out, because the acceptance below looks at what this slot
    // has stored.
    QObject::connect(&session.bench().dispatcher(), &ReplyDispatcher::checksumsReceived, &context,
                     [&checksums](const DeviceChecksums& received) { checksums = received; });
    if (!session.exchange(
            [&session] { session.bench().sender().SendCommand("C"); },
            [&checksums](ReplyVerdict, const ReplyFrame&) { return checksums.has_value(); },
            QStringLiteral("command C")))
        return session.failed();
    for (std::size_t i = 0; i < checksums->words.size(); ++i)
        printLine(QString::fromLatin1(kCaptions[i]) + Hex4(checksums->words[i]));
    return CliExit::Ok;
}
