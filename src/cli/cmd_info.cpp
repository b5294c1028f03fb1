/*
 * Prints the product string and device type of the attached transmitter after asking it for
 * measured values.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "link/hid_link.h"
#include "model/device_catalog.h"
#include "model/readings.h"

int RunInfo(const CommandLine& line)
{
    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForPlainCommand(line, session))
        return *exitCode;
    if (!session.request("M", 'M'))
        return session.failed();
    // The returned reply is not parsed here: the dispatcher has already handled it, and the
    // reported type is taken from the readings.
    const int code = session.bench().readings().ReportedDeviceType;
    // Null for a code outside the catalogue; the code is still printed.
    const DeviceType* type = DeviceCatalog::byCode(code);
    printLine(QStringLiteral("product: ") + session.bench().link().GetProductString());
    printLine(QStringLiteral("type: %1 %2")
                  .arg(code)
                  .arg(type ? QString::fromUtf8(type->connectedName).trimmed()
                            : QStringLiteral("(not in the catalogue)")));
    return CliExit::Ok;
}
