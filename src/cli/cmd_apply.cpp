/*
 * Turns a read answer typed in hexadecimal into a configuration file. RunApply checks the
 * arguments, wraps the bytes as a report, hands it to the workbench's receiver and saves the file
 * only when the receipt is Verified.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/config_receiver.h"
#include "link/reply_frame.h"
#include "model/device_catalog.h"

namespace {

constexpr char kReadAnswer = 0x52;

// The receiver takes whole reports: the block goes where a reply carries its payload.
QByteArray asReport(const QByteArray& block, int code)
{
    // The block overwrites zeros from kCodeByte on, the same number of bytes out as in, so the
    // report keeps kFrameSize as long as the block fits behind that byte.
    QByteArray report(kFrameSize, '\0');
    report[ReplyFrame::kTypeByte] = static_cast<char>(code);
    report.replace(ReplyFrame::kCodeByte, block.size(), block);
    return report;
}

} // namespace

int RunApply(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    const std::optional<QString> output = arguments.takeOutputFile(QStringLiteral("-o"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    int code = 0;
    if (const std::optional<int> usage = RequireOfflineType(line, code))
        return *usage;
    if (!output)
        return UsageError(QStringLiteral("apply needs -o OUT.kez"), line.command);
    const int length = DeviceCatalog::byCode(code)->blockLength;
    const std::optional<QByteArray> block = ParseHexArguments(arguments.rest());
    // The size is compared before at(0), which must not be reached with an empty block.
    if (!block || block->size() != length || block->at(0) != kReadAnswer)
        return UsageError(
            QStringLiteral(
                "apply needs the %1-byte read answer of type %2 (52 first) in hexadecimal")
                .arg(length)
                .arg(code),
            line.command);

    CliSession session(line.global);
    Workbench& bench = session.bench();
    PrepareEditor(session, code);
    QString failure;
    if (bench.receiver().ReceiveConfiguration(asReport(*block, code), &failure) !=
        ConfigReceipt::Verified) {
        // The parts of the failure text are separated by carriage returns, which printError would
        // show as \r, so each part is printed as its own line.
        for (const QString& part : failure.split(QLatin1Char('\r')))
            printError(part);
        return CliExit::Failed;
    }
    return SaveConfigFile(bench, *output) ? CliExit::Ok : CliExit::Failed;
}
