/*
 * Lists the attached transmitters as tab-separated lines or as JSON. Only HID is initialised and
 * no transmitter is opened, so devices this user cannot access are listed as well. Remarks go out
 * through printError, apart from the list, which keeps the JSON parseable.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "link/access_obstacle.h"
#include "link/hid_link.h"
#include "shell/workbench.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Missing texts are passed on as they are, without the dash of the text form, and accessible is a
// real boolean.
QJsonObject toJson(const HidDeviceInfo& device)
{
    return QJsonObject{{QStringLiteral("path"), device.path},
                       {QStringLiteral("product"), device.product},
                       {QStringLiteral("serialNumber"), device.serialNumber},
                       {QStringLiteral("accessible"), device.accessible}};
}

/// Tab-separated, so a script can cut it; an absent product or serial number reads "-".
QString toLine(const HidDeviceInfo& device)
{
    const auto orDash = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    return QStringList{device.path, orDash(device.product), orDash(device.serialNumber),
                       device.accessible ? QStringLiteral("accessible")
                                         : QStringLiteral("not accessible")}
        .join(QLatin1Char('\t'));
}

} // namespace

int RunList(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    const bool json = arguments.takeFlag(QStringLiteral("--json"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;

    CliSession session(line.global);
    if (!session.initHid())
        return session.failed();
    const std::vector<HidDeviceInfo> devices = session.bench().link().ListDevices();
    if (json) {
        QJsonArray list;
        for (const HidDeviceInfo& device : devices)
            list.append(toJson(device));
        // toJson ends with a line break; trimming it avoids a blank line after the one printLine
        // writes.
        printLine(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        for (const HidDeviceInfo& device : devices)
            printLine(toLine(device));
    }
    // Checked after the output, so --json still prints an empty array before the command fails.
    if (devices.empty()) {
        // Both numbers are written as four hexadecimal digits padded with zeros, so 0x4d8 would
        // read 04d8.
        printError(QStringLiteral("no transmitter found (USB %1:%2)")
                       .arg(Workbench::kVendorId, 4, 16, QLatin1Char('0'))
                       .arg(Workbench::kProductId, 4, 16, QLatin1Char('0')));
        return CliExit::Failed;
    }
    const bool someLocked = std::any_of(devices.begin(), devices.end(),
                                        [](const HidDeviceInfo& d) { return !d.accessible; });
    // One remark covers all locked transmitters, with the likely cause chosen by
    // LikelyAccessObstacle. The exit code stays Ok, because the listing itself succeeded.
    if (someLocked)
        printError(LikelyAccessObstacle() == AccessObstacle::UdevRule
                       ? QStringLiteral("a transmitter that is not accessible needs the udev rule "
                                        "(konfig-cli udev-rule)")
                       : QStringLiteral("a transmitter that is not accessible is held by another "
                                        "program: close it and plug the transmitter in again"));
    return CliExit::Ok;
}
