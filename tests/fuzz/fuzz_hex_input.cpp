// The hexadecimal operands of konfig-cli decode and apply: parsed, then handed to the
// dispatcher (decode) and to the receiver of a type whose block length they match (apply).
#include "cli/cli_output.h"
#include "model/device_catalog.h"
#include "support/receive_path.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static testsupport::ReceivePath path;

    // One operand per line, as the shell would pass them.
    const QStringList operands =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split(QLatin1Char('\n'));
    std::optional<QByteArray> bytes = ParseHexArguments(operands);
    if (!bytes)
        return 0;
    if (bytes->size() <= 64) {
        QByteArray report = *bytes;
        report.append(64 - report.size(), '\0');
        static_cast<void>(path.receive(report));
    }
    for (const DeviceType& type : DeviceCatalog::all()) {
        if (type.blockLength != bytes->size())
            continue;
        path.editor.setDeviceType(type.code);
        QByteArray report(64, '\0');
        report.replace(7, bytes->size(), *bytes);
        // Any outcome is fine; only a crash or a sanitizer report is a finding.
        static_cast<void>(path.receiver.ReceiveConfiguration(report));
    }
    return 0;
}
