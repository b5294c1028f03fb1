/*
 * A constant table describes each command, and the lookups return pointers into it that stay valid
 * while the program runs. payloadLength and progressText settle what a row leaves open: the length
 * that depends on the device type and the caption in the current language.
 */
#include "link/command_table.h"

#include "base/texts.h"
#include "model/device_catalog.h"

#include <array>

namespace {

// Lengths include the code: "TK" with 4 has 2 code bytes and 2 more. Codes can differ in case
// alone, as "Tz" and "TZ" do, so comparisons must stay case-sensitive.
const std::array<CommandInfo, 10> kCommands = {{
    {"M", "ReadMeasurement", 1, nullptr, nullptr},
    {"R", "ReadConfig", 1, "rsleseconfig", nullptr},
    {"W", "WriteConfig", 0, "rsschreibeconfig", nullptr},
    {"C", "ReadChecksums", 1, nullptr, "crcquery"},
    {"Tg", "ReadTempTrim", 2, "rsleseabgleich", nullptr},
    {"TK", "WriteTempTrim", 4, "rsschreibeabgleich", nullptr},
    {"Tz", "ReadCellTrim", 2, "rsleseabgleich", nullptr},
    {"TZ", "WriteCellTrim", 4, "rsschreibeabgleich", nullptr},
    {"TA", "TestAnalogOutput", 4, "rsschreibetestparam", nullptr},
    {"TO", "TestFrequencyOutput", 4, "rsschreibetestparam", nullptr},
}};

} // namespace

namespace CommandTable {

std::span<const CommandInfo> all()
{
    return kCommands;
}

const CommandInfo* byName(QStringView name)
{
    for (const CommandInfo& c : kCommands)
        if (name == QLatin1StringView(c.name))
            return &c;
    return nullptr;
}

const CommandInfo* byCode(QByteArrayView code)
{
    // The whole code must match; "T" alone finds nothing.
    for (const CommandInfo& c : kCommands)
        if (code == QByteArrayView(c.code))
            return &c;
    return nullptr;
}

int payloadLength(const CommandInfo& command, int deviceType)
{
    if (command.payloadLength > 0)
        return command.payloadLength;
    const DeviceType* type = DeviceCatalog::byCode(deviceType);
    // An unknown type gives 0, a payload size for which UnsealedCommandFrame returns an empty
    // frame.
    return type ? type->blockLength : 0;
}

QString progressText(const CommandInfo& command, const Texts& texts)
{
    // A named text takes precedence over a program message; the two come from different lookups in
    // Texts.
    if (command.progressName)
        return texts.rs(QString::fromLatin1(command.progressName));
    if (command.progressMessage)
        return texts.message(QString::fromLatin1(command.progressMessage));
    return QString();
}

} // namespace CommandTable
