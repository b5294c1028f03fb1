#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <span>

class Texts;

/// One row of the command table.
struct CommandInfo
{
    const char* code;         ///< payload byte 0 (and byte 1 for "T" commands): "M", "TK"
    const char* name;         ///< "ReadMeasurement", "WriteTempTrim", ...
    int payloadLength;        ///< n including the code; 0 where it depends on the device type (W)
    const char* progressName; ///< translatable progress caption ("rsleseconfig"), or nullptr
    /// The program message ("crcquery") captioning commands without a named text, or nullptr.
    const char* progressMessage;

    /// The code bytes as they start the payload.
    QByteArray codeBytes() const { return QByteArray(code); }
    /// Whether the sender opens the progress dialog after sending.
    bool hasProgress() const { return progressName != nullptr || progressMessage != nullptr; }
};

namespace CommandTable {

/// The ten commands sent through SendCommand, in table order.
std::span<const CommandInfo> all();
/// nullptr for an unknown name.
const CommandInfo* byName(QStringView name);
/// nullptr for an unknown code ("M", "TZ").
const CommandInfo* byCode(QByteArrayView code);

/// n of a command for a device type: WriteConfig takes the block length of the type (0 for an
/// unknown type); the others their fixed length.
int payloadLength(const CommandInfo& command, int deviceType);

/// The caption of the progress dialog for a command in the current language; empty for none.
QString progressText(const CommandInfo& command, const Texts& texts);

} // namespace CommandTable
